#include "engine/framework/DDFSystem/TRex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Matches pattern at the start of text; returns the matched text, or "<none>".
std::string matchOf(const char* pattern, const std::string& text) {
  const char* error = nullptr;
  TRex* exp = trex_compile(pattern, &error);
  EXPECT_NE(exp, nullptr) << pattern << ": " << (error ? error : "");
  if (exp == nullptr) return "<compile error>";
  const char* begin = nullptr;
  const char* end = nullptr;
  const bool ok = trex_matchNext(exp, text.data(), text.data() + text.size(), &begin, &end);
  trex_free(exp);
  if (!ok) return "<none>";
  EXPECT_EQ(begin, text.data());
  return std::string(begin, end);
}

struct MatchCase {
  const char* pattern;
  const char* text;
  const char* expected;  // "<none>" when the pattern must not match
};

TEST(TRex, MatchTable) {
  const MatchCase cases[] = {
      {"-?[0-9]+", "12.5", "12"},
      {"-?[0-9]+(\\.[0-9]+)?f?", "12.5", "12.5"},
      {"-?[0-9]+(\\.[0-9]+)?f?", "-300", "-300"},
      {"-?[0-9]+(\\.[0-9]+)?f?", "7.25f", "7.25f"},
      {"-?[0-9]+(\\.[0-9]+)?f?", "5.", "5"},
      {"-?[0-9]+(\\.[0-9]+)?f?", ".5", "<none>"},
      {"x", "ax", "<none>"},
      {"^x", "xa", "x"},
      {"a*a", "a", "<none>"},  // the repeat never gives characters back
      {"a*a", "aab", "aa"},    // the stop node ends the repeat once it matches
      {"[]a]+", "]a]b", "]a]"},
      {"[-+]+", "+-+x", "+-+"},
      {"*a", "*a", "*a"},      // a star at the start is a literal
      {"a*?", "aa?", "aa?"},   // a question mark after a quantifier is a literal
      {"a*?", "aa", "<none>"},
      {"[\\s|\\t|\\n]*", " |\t\n|x", " |\t\n|"},
      {"cat|dog", "dog!", "dog"},
      {"ca|cat", "cat", "ca"},  // the first branch that matches wins
      {"(?:ab)+c", "ababc", "ababc"},
      {"a{3}", "aaaa", "aaa"},
      {"a{2,}", "aaaa", "aaaa"},
      {"a{1,2}", "aaaa", "aa"},
      {"a{3}", "aa", "<none>"},
      {"\\d+\\s\\w+", "42 foo_1 x", "42 foo_1"},
      {"\\D\\W\\S", "a! ", "<none>"},
      {"\\D\\W\\S", "a!x", "a!x"},
      {"[^a-c]+", "xyzab", "xyz"},
      {"\\x+", "09afAFg", "09afAF"},
      {"\\p+", "!?,a", "!?,"},
      {"\\l\\u", "aB", "aB"},
      {"\\a+", "abc1", "abc"},
      {"\\c", "\x01", "\x01"},
      {"\\C", "\x80", "\x80"},      // high bytes belong to no class
      {"[\\w]", "\xC3", "<none>"},
      {".+", "any", "any"},
      {"ab$", "ab", "ab"},
      {"ab$", "abc", "<none>"},
      {"\\bword\\b", "word next", "word"},
      {"a\\Bb", "ab", "ab"},  // boundaries are between blanks and non-blanks
      {"a\\b", "a b", "a"},
      {"a\\B", "a b", "<none>"},
      {"\\.\\*", ".*", ".*"},
      {"[a\\-z]+", "a-z", "a-z"},
      {"x*", "y", ""},  // a pattern that can match nothing matches nothing
      {"[\\t-\\r]+", "\t\n\r", "\t\n\r"},
      {"(x*)*y", "xxy", "xxy"},  // a repeat of an empty-matching element ends
      {"(a|b)*c", "abbac", "abbac"},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchOf(c.pattern, c.text), c.expected) << "pattern " << c.pattern << " on " << c.text;
  }
}

TEST(TRex, FailsAtTheEndOfTheText) {
  const char* error = nullptr;
  TRex* exp = trex_compile("^x*", &error);
  ASSERT_NE(exp, nullptr);
  const char text[] = "abc";
  EXPECT_FALSE(trex_matchNext(exp, text + 3, text + 3, nullptr, nullptr));
  EXPECT_TRUE(trex_matchNext(exp, text, text + 3, nullptr, nullptr));
  trex_free(exp);
}

TEST(TRex, NeverReadsAtOrPastTheEndBound) {
  const char* error = nullptr;
  TRex* exp = trex_compile("ab+", &error);
  ASSERT_NE(exp, nullptr);
  const std::string text = "abbbb";
  const char* end = nullptr;
  ASSERT_TRUE(trex_matchNext(exp, text.data(), text.data() + 3, nullptr, &end));
  EXPECT_EQ(end, text.data() + 3);
  trex_free(exp);
}

struct ErrorCase {
  const char* pattern;
  const char* message;
};

TEST(TRex, CompileErrorTable) {
  const ErrorCase cases[] = {
      {"a{1234567890}", "overflow in numeric constant"},
      {"[ab-]", "unfinished range"},
      {"[z-a]", "invalid range"},
      {"[\\d-z]", "cannot use character classes in ranges"},
      {"(ab", "expected paren"},
      {"(?=a)", "expected paren"},
      {"a{2,3", "expected paren"},
      {"ab)", "unexpected character"},
      {"a**", "unexpected character"},
      {"a+*", "unexpected character"},
      {"[ab", "letter expected"},
      {"a\tb", "letter expected"},
      {"a{x}", "number expected"},
      {"a{2x}", ", or } expected"},
      {"a|", "letter expected"},
      {"ab\\", "letter expected"},
  };
  for (const ErrorCase& c : cases) {
    const char* error = nullptr;
    TRex* exp = trex_compile(c.pattern, &error);
    EXPECT_EQ(exp, nullptr) << c.pattern;
    trex_free(exp);
    ASSERT_NE(error, nullptr) << c.pattern;
    EXPECT_STREQ(error, c.message) << c.pattern;
  }
}

TEST(TRex, CompileErrorWithoutMessageSlot) {
  EXPECT_EQ(trex_compile("(", nullptr), nullptr);
}

TEST(TRex, LargePatternGrowsItsNodeArray) {
  // Classes make more nodes than the pattern has characters.
  std::string pattern;
  for (int i = 0; i < 50; ++i) pattern += "[a-c]";
  const char* error = nullptr;
  TRex* exp = trex_compile(pattern.c_str(), &error);
  ASSERT_NE(exp, nullptr);
  const std::string text(50, 'b');
  const char* end = nullptr;
  EXPECT_TRUE(trex_matchNext(exp, text.data(), text.data() + text.size(), nullptr, &end));
  EXPECT_EQ(end, text.data() + text.size());
  trex_free(exp);
}

TEST(TRex, NestingIsLimited) {
  auto nested = [](int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
  auto alternatives = [](int count) {
    std::string pattern = "a";
    for (int i = 1; i < count; ++i) pattern += "|a";
    return pattern;
  };
  // At the limit a pattern compiles and matches; one level deeper it is refused, and
  // thousands deep it is refused without exhausting the stack.
  EXPECT_EQ(matchOf(nested(256).c_str(), "ab"), "a");
  EXPECT_EQ(matchOf(alternatives(257).c_str(), "ab"), "a");
  for (const std::string& pattern : {nested(257), alternatives(258), std::string(16000, '('), alternatives(20000)}) {
    const char* error = nullptr;
    EXPECT_EQ(trex_compile(pattern.c_str(), &error), nullptr) << pattern.size();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "pattern nested too deeply");
  }
}

}  // namespace
