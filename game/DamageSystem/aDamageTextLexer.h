#pragma once
// The tokenizer that damage tables read their DDF list elements with: token 1 a name (word
// characters, white space and "|", possibly empty), token 2 a comma, token 3 a decimal number
// with an optional trailing "f".
#include "engine/framework/DDFSystem/kLexer.h"

enum : s32 { DAMAGE_LEX_NAME = 1, DAMAGE_LEX_COMMA = 2, DAMAGE_LEX_NUMBER = 3 };

inline void prepareDamageTextLexer(kLexer& lexer, const char* name, const char* comma, const char* number) {
  lexer.registerToken(DAMAGE_LEX_NAME, kString(name));
  lexer.registerToken(DAMAGE_LEX_COMMA, kString(comma));
  lexer.registerToken(DAMAGE_LEX_NUMBER, kString(number));
}
