#include "engine/framework/DDFSystem/kLexer.h"

#include <gtest/gtest.h>

namespace {

enum { eIdent = 1, eNumber = 2, eMaybeX = 3, eEquals = 4, eX = 5, eBroken = 6, eNever = 99 };

class LexerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lexer.registerToken(eIdent, kString("[a-zA-Z_]\\w*"));
    lexer.registerToken(eNumber, kString("-?[0-9]+(\\.[0-9]+)?f?"));
    lexer.registerToken(eMaybeX, kString("x*"));
    lexer.registerToken(eEquals, kString("="));
    lexer.registerToken(eX, kString("x"));
    lexer.registerToken(eBroken, kString("[z-a]"));
  }
  std::string last() const { return lexer.getLastMatch().str(); }
  kLexer lexer;
};

TEST_F(LexerTest, ScansItemsInTheClientsOrder) {
  lexer.loadString(kString("speed = 12.5f\n  name=door"));
  EXPECT_EQ(lexer.getCurrentLineNumber(), 1);
  ASSERT_TRUE(lexer.checkToken(eIdent));
  EXPECT_EQ(last(), "speed");
  EXPECT_FALSE(lexer.checkToken(eNumber));  // the cursor stands before "="
  EXPECT_TRUE(lexer.checkToken(eEquals));
  ASSERT_TRUE(lexer.checkToken(eNumber));
  EXPECT_EQ(last(), "12.5f");
  ASSERT_TRUE(lexer.peekToken(eIdent));
  EXPECT_EQ(last(), "name");
  EXPECT_EQ(lexer.getCurrentLineNumber(), 2);  // the white space before the peek was skipped
  ASSERT_TRUE(lexer.checkToken(eIdent));
  EXPECT_EQ(last(), "name");
  EXPECT_TRUE(lexer.checkToken(eEquals));
  EXPECT_FALSE(lexer.isFinished());
  EXPECT_TRUE(lexer.checkToken(eIdent));
  EXPECT_TRUE(lexer.isFinished());
}

TEST_F(LexerTest, EndOfText) {
  lexer.loadString(kString("a  \n"));
  EXPECT_TRUE(lexer.checkToken(eIdent));
  EXPECT_FALSE(lexer.checkToken(eMaybeX));  // even a pattern that can match nothing fails
  EXPECT_TRUE(lexer.isFinished());
  EXPECT_EQ(last(), "a");
}

TEST_F(LexerTest, EmptyMatchInTheMiddle) {
  lexer.loadString(kString("abc"));
  EXPECT_TRUE(lexer.checkToken(eMaybeX));
  EXPECT_EQ(last(), "");
  EXPECT_TRUE(lexer.checkToken(eIdent));
  EXPECT_EQ(last(), "abc");
}

TEST_F(LexerTest, FirstRegistrationWinsAndBrokenPatternsNeverMatch) {
  lexer.registerToken(eEquals, kString("=="));
  lexer.loadString(kString("= [ z"));
  EXPECT_TRUE(lexer.checkToken(eEquals));
  EXPECT_FALSE(lexer.checkToken(eBroken));
}

TEST_F(LexerTest, UnknownIdStillSkipsWhitespace) {
  lexer.loadString(kString("\n\n  | |\nvalue"));
  EXPECT_FALSE(lexer.checkToken(eNever));
  EXPECT_EQ(lexer.getCurrentLineNumber(), 4);  // "|" is skipped as white space too
  lexer.registerToken(eNever, kString("value"));
  EXPECT_TRUE(lexer.checkToken(eNever));
}

TEST_F(LexerTest, MatchesNeverSearchForward) {
  lexer.loadString(kString("ax"));
  EXPECT_FALSE(lexer.checkToken(eX));
  EXPECT_TRUE(lexer.checkToken(eIdent));
  EXPECT_EQ(last(), "ax");
}

TEST_F(LexerTest, NumbersStopWhereTheGrammarDoes) {
  struct Case {
    const char* text;
    const char* match;  // null: no match
  };
  const Case cases[] = {{"12.5", "12.5"}, {"-300", "-300"}, {"7.25f", "7.25f"}, {"5.", "5"}, {".5", nullptr}};
  for (const Case& c : cases) {
    lexer.loadString(kString(c.text));
    const bool matched = lexer.checkToken(eNumber);
    EXPECT_EQ(matched, c.match != nullptr) << c.text;
    if (matched) {
      EXPECT_EQ(last(), c.match) << c.text;
    }
  }
}

TEST(Lexer, UnloadedLexer) {
  kLexer lexer;
  lexer.registerToken(1, kString("a"));
  EXPECT_FALSE(lexer.checkToken(1));
  EXPECT_TRUE(lexer.isFinished());
  EXPECT_EQ(lexer.getCurrentLineNumber(), 1);
}

}  // namespace
