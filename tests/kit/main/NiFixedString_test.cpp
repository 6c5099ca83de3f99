#include <gtest/gtest.h>

#include <string>

#include "kit/main/NiFixedString.h"
#include "kit/main/NiTArray.h"
#include "kit/main/NiTFixedStringMap.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

class NiStringTable : public NiKitTest {};

TEST_F(NiStringTable, EqualTextsShareOneCountedEntry) {
  ASSERT_NE(NiGlobalStringTable::Get(), nullptr);
  const size_t before = NiGlobalStringTable::GetNumStrings();
  std::string text = "abc";
  NiFixedString a = text.c_str();
  NiFixedString b = "abc";
  EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
  EXPECT_NE(static_cast<const char*>(a), text.c_str());
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(a), 2u);
  EXPECT_EQ(a.GetLength(), 3u);
  EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before + 1);
  EXPECT_TRUE(a.Equals("abc"));
  EXPECT_FALSE(a.Equals("abd"));

  NiFixedString c = NiFixedString(static_cast<const char*>(a));  // the handle itself: found by address
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(a), 3u);
  NiFixedString d = "ABC";
  EXPECT_FALSE(d == a);
}

TEST_F(NiStringTable, HashesAsSignedBytesIntoFiveHundredThirteenBuckets) {
  struct Case {
    const char* text;
    u32 bucket;
  } cases[] = {{"abc", 210}, {"", 0}, {"\xE9", 458}, {"a", 97}, {"abcdefgh", NiStringHash("abcdefgh") % 513}};
  for (const Case& c : cases) {
    EXPECT_EQ(NiGlobalStringTable::HashFunction(c.text, static_cast<u32>(std::strlen(c.text))), c.bucket) << c.text;
    // Start-up interns names of its own: count what this text adds.
    const u32 before = NiGlobalStringTable::GetBucketSize(c.bucket);
    NiFixedString s = c.text;
    EXPECT_EQ(NiGlobalStringTable::GetBucketSize(c.bucket), before + 1);
  }
  // A length hint longer than the text does not read past its end.
  EXPECT_EQ(NiGlobalStringTable::HashFunction("abc", 64), 210u);
}

TEST_F(NiStringTable, BlocksHoldCountLengthTextAndPadding) {
  struct Case {
    u32 length;
    u32 block;
  } cases[] = {{0, 12}, {3, 12}, {4, 16}, {6, 16}, {7, 16}, {8, 20}};
  for (const Case& c : cases) EXPECT_EQ(NiGlobalStringTable::GetBlockSize(c.length), c.block) << c.length;

  NiFixedString warm = "warm";  // the node pool's first block comes with the first entry
  NiFixedString empty = "";
  ASSERT_TRUE(empty.Exists());
  EXPECT_EQ(empty.GetLength(), 0u);
  EXPECT_EQ(m_kAllocator.last.size, 12u);
  EXPECT_EQ(m_kAllocator.last.owner, NiGlobalStringTable::Get());
  EXPECT_EQ(m_kAllocator.last.alignment, 32u);
}

TEST_F(NiStringTable, TheLastReleaseFreesTheEntry) {
  const size_t before = NiGlobalStringTable::GetNumStrings();
  const int frees = m_kAllocator.deallocations;
  const char* first;
  {
    NiFixedString s = "transient";
    first = s;
    EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before + 1);
  }
  EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before);
  EXPECT_EQ(m_kAllocator.deallocations, frees + 1);
  NiFixedString again = "transient";
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(again), 1u);
  (void)first;
}

TEST_F(NiStringTable, AssignmentsCountOnlyRealChanges) {
  const size_t before = NiGlobalStringTable::GetNumStrings();
  NiFixedString a = "name";
  NiFixedString b = "other";
  a = a;
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(a), 1u);
  a = static_cast<const char*>(a);  // its own handle as a C string
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(a), 1u);
  a = b;
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(b), 2u);
  EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before + 1);  // "name" went with its last reference
  a = nullptr;
  EXPECT_FALSE(a.Exists());
  EXPECT_EQ(a.GetLength(), 0u);
  EXPECT_TRUE(a == NiFixedString());
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(b), 1u);
  NiFixedString c = b;
  EXPECT_EQ(NiGlobalStringTable::GetRefCount(b), 2u);
}

TEST_F(NiStringTable, ObjectArraysAndFixedStringMapsHoldReferences) {
  const size_t before = NiGlobalStringTable::GetNumStrings();
  {
    NiTLargeObjectArray<NiFixedString> names(0, 128);
    names.Add("one");
    names.Add("two");
    names.Add("one");
    EXPECT_EQ(names.GetAllocatedSize(), 128u);
    EXPECT_EQ(NiGlobalStringTable::GetRefCount(names.GetAt(0)), 2u);
    names.SetAt(1, NiFixedString());
    EXPECT_EQ(names.GetEffectiveSize(), 2u);
    EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before + 1);
  }
  EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before);

  int a = 1, b = 2;
  {
    NiTFixedStringMap<int*> map(37);
    NiFixedString key = "material";
    map.SetAt(key, &a);
    map.SetAt("material", &b);  // the same handle: replaced
    EXPECT_EQ(map.GetCount(), 1u);
    EXPECT_EQ(map.KeyToHashIndex(key), static_cast<u32>(reinterpret_cast<uintptr_t>(static_cast<const char*>(key)) % 37));
    int* value = nullptr;
    EXPECT_TRUE(map.GetAt(key, value));
    EXPECT_EQ(value, &b);
    EXPECT_EQ(NiGlobalStringTable::GetRefCount(key), 2u);
    EXPECT_EQ(NiTNodePool::CountBlocks(), 1u);  // only the string table's bucket list
    map.RemoveAt(key);
    EXPECT_EQ(NiGlobalStringTable::GetRefCount(key), 1u);
    map.SetAt(key, &a);
  }
  EXPECT_EQ(NiGlobalStringTable::GetNumStrings(), before);
}

}  // namespace
