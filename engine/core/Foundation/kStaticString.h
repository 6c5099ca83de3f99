#pragma once
// A literal text from which a token is made without copying it. The text must outlive
// every token made from it (string literals do).

class kStaticString {
public:
  constexpr explicit kStaticString(const char* text) : m_str(text) {}
  constexpr const char* str() const { return m_str; }

private:
  const char* m_str;
};
