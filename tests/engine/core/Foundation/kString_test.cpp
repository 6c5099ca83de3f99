#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

TEST(kString, DefaultStringIsEmptyText) {
  const kString s;
  EXPECT_STREQ(s.str(), "");
  EXPECT_NE(s.str(), nullptr);
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.length(), 0);
  EXPECT_TRUE(s == "");
  EXPECT_TRUE(s == kString::EMPTY);
  EXPECT_EQ(s.find(0, 'a'), -1);
  EXPECT_EQ(s.find(0, "a"), -1);
  EXPECT_EQ(s.rfind(10, 'a'), -1);
  EXPECT_TRUE(kString(static_cast<const char*>(nullptr)).isEmpty());
  EXPECT_TRUE(kString("").isEmpty());
  EXPECT_TRUE(kString(kToken()).isEmpty());
}

TEST(kString, Construction) {
  EXPECT_STREQ(kString("abc").str(), "abc");
  EXPECT_STREQ(kString(kToken("tok")).str(), "tok");
  EXPECT_STREQ(kString('x').str(), "x");
  const kString copy(kString("copy"));
  EXPECT_STREQ(copy.str(), "copy");
  kString t;
  t = kToken("assigned");
  EXPECT_STREQ(t.str(), "assigned");
  t = static_cast<const char*>(nullptr);
  EXPECT_TRUE(t.isEmpty());
  t.set("ab\0cd", 5);
  EXPECT_EQ(t.length(), 5);
  EXPECT_EQ(std::memcmp(t.str(), "ab\0cd", 6), 0);
  t.set("zz", 0);
  EXPECT_TRUE(t.isEmpty());
  t.set("zz", -3);
  EXPECT_TRUE(t.isEmpty());
}

TEST(kString, NulCharacter) {
  const kString nul('\0');
  EXPECT_EQ(nul.length(), 1);
  EXPECT_FALSE(nul.isEmpty());
  kString s("ab");
  s += '\0';
  EXPECT_EQ(s.length(), 2);
  EXPECT_EQ((s + '\0').length(), 2);
  s += 'c';
  EXPECT_STREQ(s.str(), "abc");
}

TEST(kString, ExactBuffers) {
  kString s("ab");
  s += "cde";
  EXPECT_EQ(s.length(), 5);
  EXPECT_STREQ(s.str(), "abcde");
  // The buffer is as large as a 6-byte request from the same heap: no spare capacity.
  void* probe = kMemorySystem::malloc(6, 16, kMemorySystem::whatHeap(&s));
  EXPECT_EQ(kMemorySystem::getBlockSize(s.str()), kMemorySystem::getBlockSize(probe));
  kMemorySystem::free(probe);
  EXPECT_GE(kMemorySystem::getBlockSize(s.str()), 6u);
}

TEST(kString, SelfAssignmentAndSelfAppend) {
  kString s("abc");
  const kString& alias = s;
  s = alias;
  EXPECT_STREQ(s.str(), "abc");
  s += alias;
  EXPECT_STREQ(s.str(), "abcabc");
  s += s.str();
  EXPECT_STREQ(s.str(), "abcabcabcabc");
  s = s.str() + 3;
  EXPECT_STREQ(s.str(), "abcabcabc");
  s.set(s.str() + 6, 3);
  EXPECT_STREQ(s.str(), "abc");
}

TEST(kString, Concatenation) {
  const kString a("ab");
  EXPECT_STREQ((a + kString("cd")).str(), "abcd");
  EXPECT_STREQ((a + "cd").str(), "abcd");
  EXPECT_STREQ((a + 'c').str(), "abc");
  EXPECT_STREQ(("x" + a).str(), "xab");
  EXPECT_STREQ((static_cast<const char*>(nullptr) + a).str(), "ab");
  EXPECT_STREQ((a + static_cast<const char*>(nullptr)).str(), "ab");
  EXPECT_STREQ(a.str(), "ab");
}

TEST(kString, Comparison) {
  EXPECT_TRUE(kString("abc") == kString("abc"));
  EXPECT_TRUE(kString("abc") != "abd");
  EXPECT_TRUE(kString("B") < kString("a"));
  EXPECT_FALSE(kString("a") < kString("a"));
  EXPECT_TRUE(kString() < kString("a"));
}

TEST(kString, Searching) {
  const kString s("hello");
  EXPECT_EQ(s.find(0, 'l'), 2);
  EXPECT_EQ(s.find(3, 'l'), 3);
  EXPECT_EQ(s.find(-4, 'h'), 0);
  EXPECT_EQ(s.find(5, 'o'), -1);
  EXPECT_EQ(s.find(2, "lo"), 3);
  EXPECT_EQ(s.find(4, "lo"), -1);
  EXPECT_EQ(s.find(0, "hello!"), -1);
  EXPECT_EQ(s.find(0, ""), -1);
  EXPECT_EQ(s.find(0, static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(s.rfind(10, 'o'), 4);
  EXPECT_EQ(s.rfind(10, 'l'), 3);
  EXPECT_EQ(s.rfind(2, 'l'), 2);
  EXPECT_EQ(s.rfind(1, 'l'), -1);
  EXPECT_EQ(s.rfind(-1, 'h'), -1);
}

TEST(kString, Substrings) {
  const kString s("abcde");
  struct Case {
    s32 start;
    s32 count;
    const char* expected;
  };
  const Case cases[] = {
      {-5, 2, "ab"}, {3, 10, "de"}, {5, 1, ""}, {0, 0, ""}, {1, -3, ""}, {9, 2, ""}, {2, 0x7FFFFFFF, "cde"},
  };
  for (const Case& c : cases) EXPECT_STREQ(s.substr(c.start, c.count).str(), c.expected) << c.start;
  EXPECT_STREQ(s.substr(5).str(), "");
  EXPECT_STREQ(s.substr(-2).str(), "abcde");
  EXPECT_STREQ(s.substr(3).str(), "de");
  EXPECT_STREQ(kString().substr(0).str(), "");
}

TEST(kString, CopyTo) {
  const kString s("abcde");
  char buffer[8];
  std::memset(buffer, '#', sizeof(buffer));
  s.copyTo(buffer, 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  std::memset(buffer, '#', sizeof(buffer));
  s.copyTo(buffer + 1, 1);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(buffer[2], '#');
  // Size 0 has no room for the terminator: nothing is written, in particular not before
  // the buffer.
  std::memset(buffer, '#', sizeof(buffer));
  s.copyTo(buffer + 1, 0);
  for (char c : buffer) EXPECT_EQ(c, '#');
  s.copyTo(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "abcde");
  kString().copyTo(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "");
}

TEST(kString, CaseFolding) {
  kString s("aZ09!\x80\xE9z{`@[");
  EXPECT_STREQ(s.uppercase().str(), "AZ09!\x80\xE9Z{`@[");
  EXPECT_STREQ(s.lowercase().str(), "az09!\x80\xE9z{`@[");
}

TEST(kString, Replacing) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {"aaaa", "aa", "a", "aa"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"a-b-c", "-", nullptr, "abc"},
      {"a-b-c", "-", "", "abc"},
      {"abc", "", "x", "abc"},
      {"abc", nullptr, "x", "abc"},
      {"abcabc", "bc", "XYZ", "aXYZaXYZ"},
      {"abc", "abcd", "x", "abc"},
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    kString s(c.text);
    s.replace(c.from, c.to);
    EXPECT_STREQ(s.str(), c.expected) << c.text << " " << (c.from ? c.from : "(null)");
  }
  kString chars("a.b.c");
  chars.replace('.', '/');
  EXPECT_STREQ(chars.str(), "a/b/c");
  kString self("xyx");
  self.replace(self.str() + 2, self.str());
  EXPECT_STREQ(self.str(), "xyxyxyx");
}

TEST(kString, Trimming) {
  kString bracket("[abc]");
  bracket.rtrim(1);
  EXPECT_STREQ(bracket.str(), "abc]");
  kString all("abc");
  all.rtrim(5);
  EXPECT_TRUE(all.isEmpty());

  kString s(" \t a b\t \t");
  s.clean(" \t");
  EXPECT_STREQ(s.str(), "a b");
  kString blank(" \t \t");
  blank.clean(" \t");
  EXPECT_TRUE(blank.isEmpty());
  kString left("  x  ");
  left.cleanl(" ");
  EXPECT_STREQ(left.str(), "x  ");
  kString right("  x  ");
  right.cleanr(" ");
  EXPECT_STREQ(right.str(), "  x");
  right.clean(nullptr);
  EXPECT_STREQ(right.str(), "  x");
  kString none;
  none.clean(" ");
  EXPECT_TRUE(none.isEmpty());
}

TEST(kString, Formatting) {
  EXPECT_STREQ(kString::format("%d-%s", 7, "x").str(), "7-x");
  EXPECT_TRUE(kString::format(nullptr).isEmpty());
  const std::string fits(2047, 'f');
  const std::string tooLong(2048, 'f');
  EXPECT_EQ(kString::format("%s", fits.c_str()).length(), 2047);
  EXPECT_TRUE(kString::format("%s", tooLong.c_str()).isEmpty());
  kString s("old");
  s.printf("%s=%u", "n", 12u);
  EXPECT_STREQ(s.str(), "n=12");
  s.printf("%s", tooLong.c_str());
  EXPECT_TRUE(s.isEmpty());
}

TEST(kString, StringsInHeapObjectsUseThatHeap) {
  kABCHeap* heap = kMemorySystem::createHeap("kString_test", true, false);
  ASSERT_NE(heap, nullptr);
  kString* s = new (*heap) kString("in the test heap");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(&kMemorySystem::whatHeap(s->str()), &kMemorySystem::whatHeap(s));
  *s += " grows";
  EXPECT_EQ(&kMemorySystem::whatHeap(s->str()), &kMemorySystem::whatHeap(s));
  delete s;
}
