#include "engine/framework/StateSystem/kExpressionLexer.h"

#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"

void kExpressionLexer::registerTokens(kLexer& lexer) {
  typedef kStateSystemTokens T;
  lexer.registerToken(NAME_EXP, kString(T::nameExp));
  lexer.registerToken(LOGICAL_EXP, kString(T::logicalExp));
  lexer.registerToken(INT_EXP, kString(T::intExp));
  lexer.registerToken(FLOAT_EXP, kString(T::floatExp));
  lexer.registerToken(STRING_EXP, kString(T::stringExp));
  lexer.registerToken(BOOL_EXP, kString(T::boolExp));
  lexer.registerToken(BRACKET_OPEN_EXP, kString(T::bracketOpenExp));
  lexer.registerToken(BRACKET_CLOSE_EXP, kString(T::bracketCloseExp));
  lexer.registerToken(LT_EXP, kString(T::LT_STRING));
  lexer.registerToken(GTE_EXP, kString(T::GTE_STRING));
  lexer.registerToken(PLUS_EXP, kString(T::plusExp));
  lexer.registerToken(MINUS_EXP, kString(T::minusExp));
  lexer.registerToken(COMMA_EXP, kString(T::commaExp));
  lexer.registerToken(SEMICOLON_EXP, kString(T::semicolonExp));
  lexer.registerToken(ALL_CHARS_EXP, kString(T::allCharsExp));
}
