#include "engine/core/Foundation/kToken.h"

#include <cstring>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenManager.h"

kToken kToken::EMPTY;

kToken::kToken(const char* text) : m_pData(getTokenManager().getToken(text, false)) {}

kToken::kToken(const kStaticString& text) : m_pData(getTokenManager().getToken(text.str(), true)) {}

kToken::kToken(const kString& text) : m_pData(getTokenManager().getToken(text.str(), false)) {}

kToken::kToken(const kToken& other) : m_pData(getTokenManager().getToken(other.m_pData)) {}

kToken::~kToken() {
  if (m_pData != nullptr) {
    kTokenData* data = m_pData;
    m_pData = nullptr;
    getTokenManager().returnToken(*data);
  }
}

kToken& kToken::operator=(const kToken& other) {
  if (m_pData != other.m_pData) {
    kTokenManager& manager = getTokenManager();
    kTokenData* old = m_pData;
    m_pData = nullptr;
    if (old != nullptr) manager.returnToken(*old);
    m_pData = manager.getToken(other.m_pData);
  }
  return *this;
}

kToken& kToken::operator=(const char* text) {
  // Intern first: the text may be this token's own.
  kTokenManager& manager = getTokenManager();
  kTokenData* data = manager.getToken(text, false);
  kTokenData* old = m_pData;
  m_pData = data;
  if (old != nullptr) manager.returnToken(*old);
  return *this;
}

kToken& kToken::operator=(const kString& text) { return *this = text.str(); }

kToken& kToken::operator+=(const char* text) {
  if (text == nullptr || text[0] == 0) return *this;
  if (m_pData == nullptr) return *this = text;
  kString joined(str());
  joined += text;
  return *this = joined;
}

kToken& kToken::operator+=(const kToken& other) {
  if (other.m_pData == nullptr) return *this;
  if (m_pData == nullptr) return *this = other;
  kString joined(str());
  joined += other.str();
  return *this = joined;
}

s8 kToken::operator[](s32 index) const {
  if (m_pData == nullptr) return 0;
  return static_cast<s8>(m_pData->str[index]);
}

bool operator==(const kToken& a, const char* b) { return std::strcmp(a.str(), b) == 0; }

bool operator==(const kToken& a, const kString& b) { return std::strcmp(a.str(), b.str()) == 0; }

bool operator==(const kString& a, const kToken& b) { return std::strcmp(a.str(), b.str()) == 0; }

bool operator<(const kToken& a, const kToken& b) {
  if (a.getData() == b.getData()) return false;
  return std::strcmp(a.str(), b.str()) < 0;
}

kToken operator+(const kToken& a, const char* b) {
  kToken result(a);
  result += b;
  return result;
}

kToken operator+(const kToken& a, const kToken& b) {
  kToken result(a);
  result += b;
  return result;
}

kToken operator+(const char* a, const kToken& b) {
  kToken result(a);
  result += b;
  return result;
}

kString operator+(const kToken& a, const kString& b) {
  kString result(a);
  result += b;
  return result;
}

kString operator+(const kString& a, const kToken& b) {
  kString result(a);
  result += b.str();
  return result;
}
