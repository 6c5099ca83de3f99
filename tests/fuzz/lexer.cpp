// The regular-expression lexer: the first line of the input is a token pattern, the rest a
// text that is asked, step by step, for that token and for the state-machine expression
// tokens (the lexer's real client), the way the state items read their attribute texts.
#include <cstdint>
#include <string>

#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = qvfuzz::text(data, size);
  const size_t newline = input.find('\n');
  const std::string pattern = input.substr(0, newline);
  const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);

  constexpr s32 kFuzzToken = 1000;
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.registerToken(kFuzzToken, kString(pattern.c_str()));
  lexer.loadString(kString(text.c_str()));
  // Every step either moves the cursor or ends the walk.
  for (int step = 0; step < 100000 && !lexer.isFinished(); ++step) {
    lexer.getCurrentLineNumber();
    if (lexer.peekToken(kFuzzToken) && lexer.checkToken(kFuzzToken)) continue;
    bool moved = false;
    for (s32 id = kExpressionLexer::NAME_EXP; id <= kExpressionLexer::ALL_CHARS_EXP && !moved; ++id)
      moved = lexer.checkToken(id);
    if (!moved) break;
  }
  return 0;
}
