#pragma once
// The token set of the state engine's expression language, registered in a kLexer under
// fixed ids. Callers register their own patterns from FIRST_FREE_ID on.
#include "platform/types.h"

class kLexer;

class kExpressionLexer {
 public:
  enum {
    NAME_EXP = 0,
    LOGICAL_EXP = 1,
    INT_EXP = 2,
    FLOAT_EXP = 3,
    STRING_EXP = 4,
    BOOL_EXP = 5,
    BRACKET_OPEN_EXP = 6,
    BRACKET_CLOSE_EXP = 7,
    LT_EXP = 8,
    GTE_EXP = 9,
    PLUS_EXP = 10,
    MINUS_EXP = 11,
    COMMA_EXP = 12,
    SEMICOLON_EXP = 13,
    ALL_CHARS_EXP = 14,
    FIRST_FREE_ID = 15,
  };

  kExpressionLexer() = delete;

  static void registerTokens(kLexer& lexer);
};
