#pragma once
// The tokenizer of the engine's small text languages. A client registers each token once as
// an id and a regular expression, loads a text and then asks, step by step, whether a given
// token comes next; the client's order of questions is the grammar. White space is skipped
// before every question. A token may also be given a scanner that finds exactly what its
// expression finds, for a hot token class where running the expression costs too much.
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/DDFSystem/TRex.h"

class kLexer {
 public:
  static const kString ksDefaultWhiteSpaceExpression;

  // Finds the token at p (p < end): the end of the match, or null.
  typedef const char* (*tScanner)(const char* p, const char* end);

  kLexer();
  ~kLexer();
  kLexer(const kLexer&) = delete;
  kLexer& operator=(const kLexer&) = delete;

  // Compiles "^" followed by the pattern. The first pattern of an id is kept; a pattern that
  // does not compile makes its id never match.
  void registerToken(s32 id, const kString& pattern);
  // The same, with the scanner run in place of the compiled pattern; starts, when given,
  // holds every byte a match can begin with, so that other bytes fail at once.
  void registerToken(s32 id, const kString& pattern, tScanner scanner, const char* starts = nullptr);
  // A private copy of the text; the cursor goes to its start and the last match is emptied.
  void loadString(const kString& text);

  // Whether the token comes next; on success the cursor moves past it.
  bool checkToken(s32 id);
  // The same test, leaving the cursor at the start of the token.
  bool peekToken(s32 id);
  kString getLastMatch() const;
  // The last match into buffer with its terminator, when it fits in size bytes.
  bool copyLastMatch(char* buffer, s32 size) const;
  s32 getLastMatchLength() const { return m_matchLength; }
  // Skips white space and tells whether the text is used up.
  bool isFinished();
  // 1 plus the line feeds before the cursor.
  s32 getCurrentLineNumber() const;

 private:
  bool testToken(s32 id, bool consume);
  void skipWhitespace();

  struct tToken {
    TRex* regex;
    tScanner scanner;
  };

  ktArray<char> m_text;
  const char* m_pCursor;
  const char* m_pEnd;
  // The last match, inside m_text; the string is made only when asked for.
  const char* m_pMatch;
  s32 m_matchLength;
  ktHashMap<s32, tToken, 1> m_tokens;
  // The tokens of the small ids, looked up without hashing (null regex: not registered).
  static constexpr s32 DIRECT_TOKENS = 64;
  tToken m_direct[DIRECT_TOKENS];
  // For each small id, the bytes its match may begin with, 64 to a word.
  u64 m_directStarts[DIRECT_TOKENS][4];
};
