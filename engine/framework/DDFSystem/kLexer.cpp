#include "engine/framework/DDFSystem/kLexer.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

const kString kLexer::ksDefaultWhiteSpaceExpression("[\\s|\\t|\\n]*");

kLexer::kLexer() : m_text(), m_pCursor(nullptr), m_pEnd(nullptr), m_pMatch(nullptr), m_matchLength(0), m_tokens() {
  for (tToken& token : m_direct) token = tToken{nullptr, nullptr};
  for (auto& starts : m_directStarts)
    for (u64& word : starts) word = ~0ull;
}

kLexer::~kLexer() {
  for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it) trex_free(it->data().regex);
  m_tokens.clear();
  m_text.clear();
}

void kLexer::registerToken(s32 id, const kString& pattern) { registerToken(id, pattern, nullptr); }

void kLexer::registerToken(s32 id, const kString& pattern, tScanner scanner, const char* starts) {
  const kString anchored = kString("^") + pattern;
  TRex* compiled = trex_compile(anchored.str(), nullptr);
  if (m_tokens.exists(id)) {
    trex_free(compiled);
    return;
  }
  if (m_tokens.insert(id, tToken{compiled, scanner}) == m_tokens.end()) {
    trex_free(compiled);  // out of memory: the id stays unknown
    return;
  }
  if (id >= 0 && id < DIRECT_TOKENS) {
    m_direct[id] = tToken{compiled, scanner};
    if (starts != nullptr) {
      u64* words = m_directStarts[id];
      for (s32 i = 0; i < 4; ++i) words[i] = 0;
      for (const unsigned char* c = reinterpret_cast<const unsigned char*>(starts); *c != 0; ++c)
        words[*c >> 6] |= 1ull << (*c & 63);
    }
  }
}

void kLexer::loadString(const kString& text) {
  // The buffer stays from text to text (lexers are reused); it only grows.
  const s32 length = text.length();
  m_pMatch = nullptr;
  m_matchLength = 0;
  if (!m_text.setCount(length + 1)) {
    m_text.clear();
    m_pCursor = nullptr;
    m_pEnd = nullptr;
    return;
  }
  if (length > 0) kMemcpy(m_text.getRaw(), text.str(), static_cast<u32>(length));
  m_text[length] = '\0';
  m_pCursor = m_text.getRaw();
  m_pEnd = m_text.getRaw() + length;
  m_pMatch = nullptr;
  m_matchLength = 0;
}

kString kLexer::getLastMatch() const {
  kString match;
  if (m_pMatch != nullptr) match.set(m_pMatch, m_matchLength);
  return match;
}

bool kLexer::copyLastMatch(char* buffer, s32 size) const {
  if (m_matchLength >= size) return false;
  if (m_matchLength > 0) kMemcpy(buffer, m_pMatch, static_cast<u32>(m_matchLength));
  buffer[m_matchLength] = '\0';
  return true;
}

void kLexer::skipWhitespace() {
  // ksDefaultWhiteSpaceExpression by hand: white space and '|' (a member of the class).
  if (m_pCursor == nullptr) return;
  const char* p = m_pCursor;
  while (p < m_pEnd && (*p == ' ' || (*p >= '\t' && *p <= '\r') || *p == '|')) ++p;
  m_pCursor = p;
}

bool kLexer::testToken(s32 id, bool consume) {
  skipWhitespace();
  if (m_pCursor == nullptr) return false;
  const tToken* token = nullptr;
  if (id >= 0 && id < DIRECT_TOKENS) {
    // A byte no match begins with fails before the scanner or the expression runs. (At the
    // end of the text this reads the terminator.)
    const unsigned char first = static_cast<unsigned char>(*m_pCursor);
    if (((m_directStarts[id][first >> 6] >> (first & 63)) & 1u) == 0) return false;
    token = &m_direct[id];
  } else {
    auto found = m_tokens.find(id);
    if (found == m_tokens.end()) return false;
    token = &found->data();
  }
  if (token->regex == nullptr) return false;
  const char* end = nullptr;
  if (tScanner scanner = token->scanner) {
    if (m_pCursor >= m_pEnd) return false;
    end = scanner(m_pCursor, m_pEnd);
    if (end == nullptr) return false;
  } else if (!trex_matchNext(token->regex, m_pCursor, m_pEnd, nullptr, &end)) {
    return false;
  }
  m_pMatch = m_pCursor;
  m_matchLength = static_cast<s32>(end - m_pCursor);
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
