#pragma once
// The tokenizer of the engine's small text languages. A client registers each token once as
// an id and a regular expression, loads a text and then asks, step by step, whether a given
// token comes next; the client's order of questions is the grammar. White space is skipped
// before every question.
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/DDFSystem/TRex.h"

class kLexer {
 public:
  static const kString ksDefaultWhiteSpaceExpression;

  kLexer();
  ~kLexer();
  kLexer(const kLexer&) = delete;
  kLexer& operator=(const kLexer&) = delete;

  // Compiles "^" followed by the pattern. The first pattern of an id is kept; a pattern that
  // does not compile makes its id never match.
  void registerToken(s32 id, const kString& pattern);
  // A private copy of the text; the cursor goes to its start and the last match is emptied.
  void loadString(const kString& text);

  // Whether the token comes next; on success the cursor moves past it.
  bool checkToken(s32 id);
  // The same test, leaving the cursor at the start of the token.
  bool peekToken(s32 id);
  kString getLastMatch() const { return m_lastMatch; }
  // Skips white space and tells whether the text is used up.
  bool isFinished();
  // 1 plus the line feeds before the cursor.
  s32 getCurrentLineNumber() const;

 private:
  bool testToken(s32 id, bool consume);
  void skipWhitespace();

  ktArray<char> m_text;
  const char* m_pCursor;
  const char* m_pEnd;
  kString m_lastMatch;
  TRex* m_pWhitespace;
  ktHashMap<s32, TRex*, 1> m_tokens;
};
