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
  // The texts the engine lexes are attribute values, a line or two; longer ones only slow the
  // search down.
  const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1, 4096);

  // Any pattern is compiled; only short ones are matched, as the matcher does not bound its
  // work for a pathological pattern and the engine's own patterns are all short.
  constexpr s32 kFuzzToken = kExpressionLexer::FIRST_FREE_ID;
  const bool matchPattern = pattern.size() <= 64;
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.registerToken(kFuzzToken, kString(pattern.c_str()));
  lexer.loadString(kString(text.c_str()));
  // Every step either moves the cursor or ends the walk.
  for (int step = 0; step < 100000 && !lexer.isFinished(); ++step) {
    // Tokens may match nothing; only a match that takes characters moves on.
    auto consumed = [&](s32 id) { return lexer.checkToken(id) && lexer.getLastMatch().length() > 0; };
    if (matchPattern && lexer.peekToken(kFuzzToken) && consumed(kFuzzToken)) continue;
    bool moved = false;
    for (s32 id = kExpressionLexer::NAME_EXP; id <= kExpressionLexer::ALL_CHARS_EXP && !moved; ++id)
      moved = consumed(id);
    if (!moved) break;
  }
  lexer.getCurrentLineNumber();
  return 0;
}
