#include "engine/framework/DDFSystem/kDDFTokens.h"

#include <cstring>

// The scanners follow the matcher's rules, not the usual ones: a repeat never gives
// characters back, '|' inside a class is a member, and a repeat followed by a literal checks
// for that literal only after taking at least one character. Each is called with p < end.
namespace {

inline bool ddfAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool ddfDigit(char c) { return c >= '0' && c <= '9'; }
inline bool ddfSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <size_t N>
const char* ddfLiteral(const char* p, const char* end, const char (&text)[N]) {
  constexpr size_t length = N - 1;
  if (static_cast<size_t>(end - p) < length || std::memcmp(p, text, length) != 0) return nullptr;
  return p + length;
}

// "//.*(\n)": the first character after the slashes is taken whatever it is (a line feed
// too), then everything up to and including the next line feed.
const char* ddfScanComment(const char* p, const char* end) {
  if (end - p < 3 || p[0] != '/' || p[1] != '/') return nullptr;
  const void* feed = std::memchr(p + 3, '\n', static_cast<size_t>(end - (p + 3)));
  return feed != nullptr ? static_cast<const char*>(feed) + 1 : nullptr;
}

// "[\a|_][\w|_]*"
const char* ddfScanIdentifier(const char* p, const char* end) {
  if (!(ddfAlpha(*p) || *p == '_' || *p == '|')) return nullptr;
  ++p;
  while (p < end && (ddfAlpha(*p) || ddfDigit(*p) || *p == '_' || *p == '|')) ++p;
  return p;
}

// "-?[0-9]+"
const char* ddfScanInt(const char* p, const char* end) {
  if (*p == '-') ++p;
  const char* digits = p;
  while (p < end && ddfDigit(*p)) ++p;
  return p != digits ? p : nullptr;
}

// "-?[0-9]+(\.[0-9]+)?f?"
const char* ddfScanFloat(const char* p, const char* end) {
  p = ddfScanInt(p, end);
  if (p == nullptr) return nullptr;
  if (end - p >= 2 && p[0] == '.' && ddfDigit(p[1])) {
    p += 2;
    while (p < end && ddfDigit(*p)) ++p;
  }
  if (p < end && *p == 'f') ++p;
  return p;
}

// "\"((\\\")|.)*\"": the character after the opening quote is always taken (so "" alone
// is no match), a backslash-quote pair goes as one, and the first quote after that closes.
const char* ddfScanString(const char* p, const char* end) {
  if (*p != '"') return nullptr;
  const char* q = p + 1;
  if (q >= end) return nullptr;
  for (;;) {
    q += (end - q >= 2 && q[0] == '\\' && q[1] == '"') ? 2 : 1;
    if (q >= end) return nullptr;
    if (*q == '"') return q + 1;
  }
}

// "\[[\s|\t]*\]"
const char* ddfScanArraySuffix(const char* p, const char* end) {
  if (*p != '[') return nullptr;
  ++p;
  while (p < end && (ddfSpace(*p) || *p == '|')) ++p;
  return p < end && *p == ']' ? p + 1 : nullptr;
}

// "[\w|\p]+": any run of printable characters other than the space.
const char* ddfScanAnyWord(const char* p, const char* end) {
  const char* start = p;
  while (p < end && *p > ' ' && *p < 127) ++p;
  return p != start ? p : nullptr;
}

const char* ddfScanBool(const char* p, const char* end) {
  if (const char* q = ddfLiteral(p, end, "0")) return q;
  if (const char* q = ddfLiteral(p, end, "1")) return q;
  if (const char* q = ddfLiteral(p, end, "true")) return q;
  return ddfLiteral(p, end, "false");
}

const char* ddfScanNull(const char* p, const char* end) {
  if (const char* q = ddfLiteral(p, end, "null")) return q;
  return ddfLiteral(p, end, "NULL");
}

constexpr const char* kDDFIdentifierStarts = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_|";

#define QV_DDF_LITERAL(text) [](const char* p, const char* end) { return ddfLiteral(p, end, text); }

}  // namespace

const kDDFTokenDef kDDFTokens[eDDFTokCount] = {
    {"//.*(\\n)", ddfScanComment, "/"},  // comment, up to and including its line feed
    {"inherits", QV_DDF_LITERAL("inherits"), "i"},
    {"self", QV_DDF_LITERAL("self"), "s"},
    {"unspecified", QV_DDF_LITERAL("unspecified"), "u"},
    {"override", QV_DDF_LITERAL("override"), "o"},
    {"static", QV_DDF_LITERAL("static"), "s"},
    {"derivable", QV_DDF_LITERAL("derivable"), "d"},
    {"bool", QV_DDF_LITERAL("bool"), "b"},
    {"int", QV_DDF_LITERAL("int"), "i"},
    {"float", QV_DDF_LITERAL("float"), "f"},
    {"string", QV_DDF_LITERAL("string"), "s"},
    {"vector", QV_DDF_LITERAL("vector"), "v"},
    {"instance", QV_DDF_LITERAL("instance"), "i"},
    {"element", QV_DDF_LITERAL("element"), "e"},
    {"child element", QV_DDF_LITERAL("child element"), "c"},
    {"[\\a|_][\\w|_]*", ddfScanIdentifier, kDDFIdentifierStarts},
    {"0|1|true|false", ddfScanBool, "01tf"},
    {"-?[0-9]+", ddfScanInt, "-0123456789"},
    {"-?[0-9]+(\\.[0-9]+)?f?", ddfScanFloat, "-0123456789"},
    {"\"\"", QV_DDF_LITERAL("\"\""), "\""},               // empty string
    {"\"((\\\\\")|.)*\"", ddfScanString, "\""},            // backslash-quote or any character, between quotes
    {"null|NULL", ddfScanNull, "nN"},
    {"=", QV_DDF_LITERAL("="), "="},
    {"\\+=", QV_DDF_LITERAL("+="), "+"},
    {"\\(", QV_DDF_LITERAL("("), "("},
    {"\\)", QV_DDF_LITERAL(")"), ")"},
    {"{", QV_DDF_LITERAL("{"), "{"},
    {"}", QV_DDF_LITERAL("}"), "}"},
    {",", QV_DDF_LITERAL(","), ","},
    {";", QV_DDF_LITERAL(";"), ";"},
    {"\\[[\\s|\\t]*\\]", ddfScanArraySuffix, "["},  // array suffix
    {"[\\w|\\p]+", ddfScanAnyWord, nullptr},            // any word, to quote an unknown type
};
