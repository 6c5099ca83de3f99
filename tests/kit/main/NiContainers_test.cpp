#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kit/main/NiSmartPointer.h"
#include "kit/main/NiTArray.h"
#include "kit/main/NiTPointerList.h"
#include "kit/main/NiTPointerMap.h"
#include "kit/main/NiTSet.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

// A minimal reference-counted element that records its deletion.
struct Counted {
  explicit Counted(int* deleted) : deleted(deleted) {}
  void IncRefCount() { ++refs; }
  void DecRefCount() {
    if (--refs == 0) {
      ++*deleted;
      delete this;
    }
  }
  u32 refs = 0;
  int* deleted;
};
typedef NiPointer<Counted> CountedPtr;

class NiContainers : public NiKitTest {};

TEST_F(NiContainers, SmartPointerCountsReferences) {
  int deleted = 0;
  Counted* object = new Counted(&deleted);
  {
    CountedPtr a = object;
    {
      CountedPtr b = a;
      EXPECT_EQ(object->refs, 2u);
    }
    EXPECT_EQ(deleted, 0);
    a = object;  // the object already held: nothing released
    EXPECT_EQ(object->refs, 1u);
  }
  EXPECT_EQ(deleted, 1);
}

// Every way the kit compares a smart pointer with a raw, const, derived or null pointer, in
// both orders: each must pick one operator under C++20's reversed candidates (g++ and clang).
struct CountedChild : Counted {
  using Counted::Counted;
};

TEST_F(NiContainers, SmartPointerComparisonsAreUnambiguousInEitherOrder) {
  int deleted = 0;
  auto* held = new CountedChild(&deleted);
  Counted* other = new Counted(&deleted);
  {
    CountedPtr p = held;
    CountedPtr q = other;
    NiPointer<CountedChild> child = held;
    Counted* raw = held;
    const Counted* constRaw = held;
    EXPECT_TRUE(raw == p && p == raw && !(raw != p) && !(p != raw));
    EXPECT_TRUE(constRaw == p && p == constRaw);
    EXPECT_TRUE(p == child && child == p && child == raw && raw == child);
    EXPECT_TRUE(p != q && q != raw && other != p && p != nullptr && nullptr != p);
    EXPECT_TRUE(CountedPtr() == nullptr && nullptr == CountedPtr());
  }
  EXPECT_EQ(deleted, 2);
}

TEST_F(NiContainers, ArraySlotsCountFilledAndEffectiveSizes) {
  NiTPrimitiveArray<int*> array(4, 3);
  int a = 1, b = 2;
  array.SetAt(2, nullptr);  // an empty slot beyond the filled size
  EXPECT_EQ(array.GetSize(), 3u);
  EXPECT_EQ(array.GetEffectiveSize(), 0u);
  array.SetAt(1, &a);
  array.SetAt(1, &b);
  EXPECT_EQ(array.GetEffectiveSize(), 1u);
  array.SetAt(1, nullptr);
  EXPECT_EQ(array.GetEffectiveSize(), 0u);
  array.SetAt(9, &a);  // beyond the capacity: ignored
  EXPECT_EQ(array.GetSize(), 3u);

  // Growing at the capacity adds the growth step, it does not double.
  EXPECT_EQ(array.SetAtGrow(4, &a), 4u);
  EXPECT_EQ(array.GetAllocatedSize(), 7u);
  EXPECT_EQ(array.GetSize(), 5u);
  EXPECT_EQ(array.Add(&b), 5u);
  EXPECT_EQ(array.GetEffectiveSize(), 2u);
  EXPECT_EQ(array.GetAt(4), &a);

  // Removing the last filled index lowers the filled size by one only.
  EXPECT_EQ(array.RemoveAt(5), &b);
  EXPECT_EQ(array.GetSize(), 5u);
  EXPECT_EQ(array.RemoveAt(4), &a);
  EXPECT_EQ(array.GetSize(), 4u);
  EXPECT_EQ(array.GetEffectiveSize(), 0u);
  EXPECT_EQ(array.RemoveAt(40), nullptr);
  array.RemoveAll();
  EXPECT_EQ(array.GetSize(), 0u);
  EXPECT_EQ(array.GetAllocatedSize(), 7u);
}

TEST_F(NiContainers, ObjectArraysReleaseWhatTheyDropAndOwnerHintIsTheArray) {
  int deleted = 0;
  NiTObjectArray<CountedPtr>* array = new (nullptr, nullptr, 0) NiTObjectArray<CountedPtr>(0, 2);
  for (int i = 0; i < 5; ++i) array->Add(new Counted(&deleted));
  EXPECT_EQ(m_kAllocator.last.owner, array);
  EXPECT_EQ(array->GetAllocatedSize(), 6u);
  array->SetSize(2);  // cuts off three references
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(array->GetSize(), 2u);
  EXPECT_EQ(array->GetEffectiveSize(), 2u);
  CountedPtr kept = array->RemoveAt(0);
  EXPECT_EQ(deleted, 3);
  delete array;
  EXPECT_EQ(deleted, 4);
  kept = nullptr;
  EXPECT_EQ(deleted, 5);
}

TEST_F(NiContainers, SixteenBitArraysRefuseCountsTheyCannotHold) {
  NiTPrimitiveArray<u8> array(0, 100);
  EXPECT_FALSE(array.SetSize(65536));
  EXPECT_EQ(array.GetAllocatedSize(), 0u);
  EXPECT_EQ(array.SetAtGrow(65535, 1), NiTPrimitiveArray<u8>::INVALID_INDEX);
  EXPECT_EQ(array.SetAtGrow(70000, 1), NiTPrimitiveArray<u8>::INVALID_INDEX);
  EXPECT_EQ(array.GetSize(), 0u);

  // Growth stops at 65535 slots instead of wrapping.
  ASSERT_TRUE(array.SetSize(65500));
  EXPECT_EQ(array.SetAtGrow(65499, 7), 65499u);
  EXPECT_EQ(array.GetSize(), 65500u);
  for (u32 i = 65500; i < 65535; ++i) ASSERT_EQ(array.Add(1), i);
  EXPECT_EQ(array.GetAllocatedSize(), 65535u);
  EXPECT_EQ(array.Add(1), NiTPrimitiveArray<u8>::INVALID_INDEX);
  EXPECT_EQ(array.GetSize(), 65535u);
  EXPECT_EQ(array.GetAt(65499), 7);

  NiTPrimitiveArray<u8> huge(70000, 1);  // a capacity beyond 16 bits is refused
  EXPECT_EQ(huge.GetAllocatedSize(), 0u);

  NiTLargePrimitiveArray<u8> large(0, 1);
  EXPECT_EQ(large.SetAtGrow(70000, 3), 70000u);
  EXPECT_EQ(large.GetSize(), 70001u);

  NiTPrimitiveArray<u8> still(0, 0);  // no growth step: Add fails instead of overrunning
  EXPECT_EQ(still.Add(1), NiTPrimitiveArray<u8>::INVALID_INDEX);
}

TEST_F(NiContainers, ListsLinkBothWaysAndReleaseTheirElements) {
  int deleted = 0;
  {
    NiTPointerList<CountedPtr> list;
    Counted* a = new Counted(&deleted);
    Counted* b = new Counted(&deleted);
    Counted* c = new Counted(&deleted);
    list.AddTail(b);
    list.AddHead(a);
    list.AddTail(c);
    EXPECT_EQ(list.GetSize(), 3u);
    EXPECT_EQ(list.GetHead(), a);
    EXPECT_EQ(list.GetTail(), c);
    NiTListIterator pos = list.FindPos(b);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.RemovePos(pos), b);  // the middle item; b's last reference went with it
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(list.Get(pos), c);
    EXPECT_EQ(list.GetPrevPos(pos), list.GetHeadPos());
    EXPECT_EQ(list.RemovePos(pos), c);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(list.GetSize(), 1u);
    EXPECT_EQ(list.GetTail(), a);
    list.AddTail(new Counted(&deleted));
  }
  EXPECT_EQ(deleted, 4);

  NiTPointerList<int*> plain;
  EXPECT_EQ(plain.RemoveHead(), nullptr);
  EXPECT_EQ(plain.RemoveTail(), nullptr);
  int x = 0, y = 0;
  plain.AddHead(&x);
  plain.AddHead(&y);
  EXPECT_EQ(plain.RemoveTail(), &x);
  EXPECT_EQ(plain.RemoveHead(), &y);
  EXPECT_TRUE(plain.IsEmpty());
  EXPECT_EQ(plain.GetHeadPos(), nullptr);
  EXPECT_EQ(plain.GetTailPos(), nullptr);
}

TEST_F(NiContainers, NodesComeFromPooledBlocksReturnedAtShutdown) {
  // Start-up took the first block: the stream's loader registry keeps its items there.
  ASSERT_EQ(NiTNodePool::CountBlocks(), 1u);
  const u32 free = NiTNodePool::CountFreeNodes();
  ASSERT_GT(free, 8000u);
  const int arrays = m_kAllocator.arrays;
  NiTPointerList<int*> list;
  int x = 0;
  list.AddHead(&x);
  EXPECT_EQ(NiTNodePool::CountBlocks(), 1u);
  EXPECT_EQ(NiTNodePool::CountFreeNodes(), free - 1);
  EXPECT_EQ(m_kAllocator.arrays, arrays);
  EXPECT_EQ(m_kAllocator.GetArrayCount(NiTNodePool::ms_pkBlockHeader, NiTNodePool::NODE_SIZE), 8192u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(NiTNodePool::ms_pkBlockHeader) % 32, 0u);

  // Nodes return to the free list and are reused; a second block only when it runs dry.
  list.RemoveHead();
  EXPECT_EQ(NiTNodePool::CountFreeNodes(), free);
  for (u32 i = 0; i <= free; ++i) list.AddTail(&x);
  EXPECT_EQ(NiTNodePool::CountBlocks(), 2u);
  EXPECT_EQ(m_kAllocator.arrays, arrays + 1);
  EXPECT_EQ(m_kAllocator.last.count, 8192);
  EXPECT_EQ(NiTNodePool::CountFreeNodes(), 8190u);
  list.RemoveAll();
  EXPECT_EQ(NiTNodePool::CountFreeNodes(), free + 8191u);
}

TEST_F(NiContainers, PointerMapsHashByAddressIntoFixedBuckets) {
  NiTPointerMap<const void*, u32> map(37);
  const void* at0 = reinterpret_cast<const void*>(uintptr_t(37) * 1000);
  const void* at1 = reinterpret_cast<const void*>(uintptr_t(37) * 1000 + 1);
  EXPECT_EQ(map.KeyToHashIndex(at0), 0u);
  EXPECT_EQ(map.KeyToHashIndex(at1), 1u);
  map.SetAt(at0, 1);
  map.SetAt(at1, 2);
  map.SetAt(at0, 3);  // replaces
  EXPECT_EQ(map.GetCount(), 2u);
  u32 value = 0;
  EXPECT_TRUE(map.GetAt(at0, value));
  EXPECT_EQ(value, 3u);
  map.RemoveAt(at0);
  map.RemoveAt(at0);  // absent: nothing
  EXPECT_EQ(map.GetCount(), 1u);
  EXPECT_FALSE(map.GetAt(at0, value));

  u32 seen = 0;
  for (NiTMapIterator pos = map.GetFirstPos(); pos;) {
    const void* key;
    map.GetNext(pos, key, value);
    EXPECT_EQ(key, at1);
    ++seen;
  }
  EXPECT_EQ(seen, 1u);
}

TEST_F(NiContainers, MapsKeepSmartPointerValuesAlive) {
  int deleted = 0;
  {
    NiTPointerMap<int, CountedPtr> map(5);
    map.SetAt(1, new Counted(&deleted));
    map.SetAt(1, new Counted(&deleted));  // the first value goes
    EXPECT_EQ(deleted, 1);
    map.SetAt(2, new Counted(&deleted));
    map.RemoveAt(2);
    EXPECT_EQ(deleted, 2);
  }
  EXPECT_EQ(deleted, 3);
}

TEST_F(NiContainers, StringMapsHashTextAndCompareWithCase) {
  NiTStringPointerMap<int> map(37, true);
  EXPECT_EQ(NiStringHash("abc"), 108966u);
  EXPECT_EQ(map.KeyToHashIndex("abc"), 1u);
  EXPECT_EQ(NiStringHash("\xE9"), 0xFFFFFFE9u);  // bytes of 128 and above count as negative

  std::string first = "Name", second = "Name";
  map.SetAt(first.c_str(), 1);
  map.SetAt(second.c_str(), 2);  // same text at another address: the same key
  map.SetAt("name", 3);
  EXPECT_EQ(map.GetCount(), 2u);
  int value = 0;
  EXPECT_TRUE(map.GetAt("Name", value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(map.GetAt("name", value));
  EXPECT_EQ(value, 3);

  // Copied keys do not depend on the caller's text, and the first copy is kept.
  NiTMapIterator pos = map.GetFirstPos();
  const char* storedKeys[2];
  for (int i = 0; i < 2; ++i) map.GetNext(pos, storedKeys[i], value);
  for (const char* key : storedKeys) {
    EXPECT_NE(key, first.c_str());
    EXPECT_NE(key, second.c_str());
  }
  first.assign("Zzzz");
  EXPECT_TRUE(map.GetAt("Name", value));

  NiTStringPointerMap<int> borrowed(59, false);
  static const char kStatic[] = "NiNode";
  borrowed.SetAt(kStatic, 4);
  pos = borrowed.GetFirstPos();
  const char* key;
  borrowed.GetNext(pos, key, value);
  EXPECT_EQ(key, kStatic);
}

TEST_F(NiContainers, PrimitiveSetsGrowAndEmpty) {
  NiTPrimitiveSet<int> set;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(set.Add(i), u32(i));
  EXPECT_EQ(set.GetAllocatedSize(), 15u);  // 0 -> 1 -> 3 -> 7 -> 15
  EXPECT_EQ(set.AddUnique(3), 3u);
  set.RemoveAt(0);  // the last element takes the slot
  EXPECT_EQ(set.GetAt(0), 9);
  EXPECT_EQ(set.GetSize(), 9u);
  set.RemoveAll();
  EXPECT_EQ(set.GetSize(), 0u);
  EXPECT_EQ(set.GetAllocatedSize(), 0u);
}

}  // namespace
