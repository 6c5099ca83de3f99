#include "engine/framework/DDFSystem/kLexer.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

const kString kLexer::ksDefaultWhiteSpaceExpression("[\\s|\\t|\\n]*");

kLexer::kLexer() : m_text(), m_pCursor(nullptr), m_pEnd(nullptr), m_lastMatch(), m_pWhitespace(nullptr), m_tokens() {
  m_pWhitespace = trex_compile(ksDefaultWhiteSpaceExpression.str(), nullptr);
}

kLexer::~kLexer() {
  for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it) trex_free(it->data());
  m_tokens.clear();
  trex_free(m_pWhitespace);
  m_text.clear();
}

void kLexer::registerToken(s32 id, const kString& pattern) {
  const kString anchored = kString("^") + pattern;
  TRex* compiled = trex_compile(anchored.str(), nullptr);
  if (m_tokens.exists(id)) {
    trex_free(compiled);
    return;
  }
  m_tokens.insert(id, compiled);
}

void kLexer::loadString(const kString& text) {
  m_text.clear();
  const s32 length = text.length();
  m_text.setCount(length + 1);
  if (length > 0) kMemcpy(m_text.getRaw(), text.str(), static_cast<u32>(length));
  m_text[length] = '\0';
  m_pCursor = m_text.getRaw();
  m_pEnd = m_text.getRaw() + length;
  m_lastMatch.empty();
}

void kLexer::skipWhitespace() {
  if (m_pCursor == nullptr) return;
  const char* end = nullptr;
  if (trex_matchNext(m_pWhitespace, m_pCursor, m_pEnd, nullptr, &end)) m_pCursor = end;
}

bool kLexer::testToken(s32 id, bool consume) {
  skipWhitespace();
  if (m_pCursor == nullptr) return false;
  auto found = m_tokens.find(id);
  if (found == m_tokens.end() || found->data() == nullptr) return false;
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!trex_matchNext(found->data(), m_pCursor, m_pEnd, &begin, &end)) return false;
  m_lastMatch.set(begin, static_cast<s32>(end - begin));
  if (consume) m_pCursor = end;
  return true;
}

bool kLexer::checkToken(s32 id) { return testToken(id, true); }

bool kLexer::peekToken(s32 id) { return testToken(id, false); }

bool kLexer::isFinished() {
  skipWhitespace();
  return m_pCursor == m_pEnd;
}

s32 kLexer::getCurrentLineNumber() const {
  s32 line = 1;
  if (m_pCursor == nullptr) return line;
  for (const char* p = m_text.getRaw(); p < m_pCursor; ++p)
    if (*p == '\n') ++line;
  return line;
}
