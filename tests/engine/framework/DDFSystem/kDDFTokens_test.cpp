#include "engine/framework/DDFSystem/kDDFTokens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/framework/DDFSystem/TRex.h"

namespace {

// Pieces that the DDF expressions treat specially, and bytes outside ASCII.
const std::vector<std::string> kPieces = {
    "/", "//", "\n", "\r", "\t", " ", "\"", "\\", "\\\"", "[", "]", "|", "_", "-", ".", "f", "0", "1", "7",
    "a", "Z", "(", ")", "{", "}", "=", "+=", ",", ";", "~", "\x01", "\x7f", "\xc3\xa9", "true", "false",
    "null", "NULL", "int", "inherits", "child element", "self", "1.5", "\"\"",
};

// Small deterministic generator, so a failure names a reproducible text.
struct tRandom {
  u32 state = 12345;
  u32 next(u32 bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

class DDFTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    for (s32 id = 0; id < eDDFTokCount; ++id) {
      const std::string anchored = std::string("^") + kDDFTokens[id].pattern;
      compiled.push_back(trex_compile(anchored.c_str(), nullptr));
      ASSERT_NE(compiled.back(), nullptr) << kDDFTokens[id].pattern;
    }
  }
  void TearDown() override {
    for (TRex* exp : compiled) trex_free(exp);
  }
  // Every token at every start position of text: the scanner's match is the expression's.
  void expectSame(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
      for (s32 id = 0; id < eDDFTokCount; ++id) {
        const char* expected = nullptr;
        if (!trex_matchNext(compiled[id], p, end, nullptr, &expected)) expected = nullptr;
        const char* scanned = kDDFTokens[id].scanner(p, end);
        ASSERT_EQ(scanned, expected) << "token " << id << " at " << (p - begin) << " of \"" << text << "\"";
        // The lexer turns away every other first byte before scanning.
        const char* starts = kDDFTokens[id].starts;
        if (expected != nullptr && starts != nullptr) {
          ASSERT_TRUE(*p != '\0' && std::strchr(starts, *p) != nullptr)
              << "token " << id << " matches from a byte outside its starts at " << (p - begin) << " of \"" << text
              << "\"";
        }
      }
    }
  }
  std::vector<TRex*> compiled;
};

TEST_F(DDFTokens, ScannersFindWhatTheExpressionsFind) {
  for (const char* text : {"// note\nint a = 1;", "//\nx\n", "//", "//\n", "\"a\\\"b\" \"\" \"\"\"", "\"x", "[ | \t]",
                           "[]", "-12.5f", "-.5", "3.", "1.e", "string[] s = {\"a\"};", "child elementx", "|a_|9",
                           "nullNULL truefalse", "+=+", "\xc3\xa9t\xe9"}) {
    expectSame(text);
  }
  // Every byte before every piece, for the first bytes a match can have.
  for (int byte = 1; byte < 256; ++byte) {
    for (const std::string& piece : kPieces) expectSame(std::string(1, static_cast<char>(byte)) + piece);
    if (HasFatalFailure()) return;
  }
  tRandom random;
  for (int round = 0; round < 6000; ++round) {
    std::string text;
    const u32 pieces = 1 + random.next(8);
    for (u32 i = 0; i < pieces; ++i) text += kPieces[random.next(static_cast<u32>(kPieces.size()))];
    expectSame(text);
    if (HasFatalFailure()) return;
  }
}

TEST(LexerWhiteSpace, SkipsWhatTheDefaultExpressionSkips) {
  TRex* blank = trex_compile(kLexer::ksDefaultWhiteSpaceExpression.str(), nullptr);
  ASSERT_NE(blank, nullptr);
  kLexer lexer;
  lexer.registerToken(1, kString("."));
  tRandom random;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const u32 pieces = 1 + random.next(6);
    for (u32 i = 0; i < pieces; ++i) text += kPieces[random.next(static_cast<u32>(kPieces.size()))];
    const char* end = text.data() + text.size();
    const char* skipped = nullptr;
    if (!trex_matchNext(blank, text.data(), end, nullptr, &skipped)) skipped = text.data();
    lexer.loadString(kString(text.c_str()));
    if (skipped == end) {
      EXPECT_TRUE(lexer.isFinished()) << text;
    } else {
      ASSERT_TRUE(lexer.peekToken(1)) << text;
      EXPECT_EQ(lexer.getLastMatch().str()[0], *skipped) << text;
      EXPECT_FALSE(lexer.isFinished()) << text;
    }
  }
  trex_free(blank);
}

}  // namespace
