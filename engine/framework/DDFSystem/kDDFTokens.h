#pragma once
// The tokens of the DDF language: each one's regular expression and a hand-written scanner
// that finds exactly the match the expression finds (the lexer runs the scanner instead; the
// expressions stay the definition, and the tests hold the two together).
#include "engine/framework/DDFSystem/kLexer.h"

enum : s32 {
  eDDFTokComment = 0,
  eDDFTokInherits = 1,
  eDDFTokSelf = 2,
  eDDFTokUnspecified = 3,
  eDDFTokOverride = 4,
  eDDFTokStatic = 5,
  eDDFTokDerivable = 6,
  eDDFTokFirstType = 7,  // bool, int, float, string, vector, instance, element, child element
  eDDFTokLastType = 14,
  eDDFTokIdentifier = 15,
  eDDFTokBool = 16,
  eDDFTokInt = 17,
  eDDFTokFloat = 18,
  eDDFTokEmptyString = 19,
  eDDFTokString = 20,
  eDDFTokNull = 21,
  eDDFTokAssign = 22,
  eDDFTokAdd = 23,
  eDDFTokOpenParen = 24,
  eDDFTokCloseParen = 25,
  eDDFTokOpenBrace = 26,
  eDDFTokCloseBrace = 27,
  eDDFTokComma = 28,
  eDDFTokSemicolon = 29,
  eDDFTokArraySuffix = 30,
  eDDFTokAnyWord = 31,
  eDDFTokCount = 32,
};

struct kDDFTokenDef {
  const char* pattern;
  kLexer::tScanner scanner;
  const char* starts;  // every byte a match can begin with; null: any byte
};

// Indexed by token id.
extern const kDDFTokenDef kDDFTokens[eDDFTokCount];
