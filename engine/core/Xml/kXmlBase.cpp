#include "engine/core/Xml/kXmlBase.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"

const bool kXmlBase::condenseWhiteSpace = true;

const char* const kXmlBase::errorString[kXML_ERROR_STRING_COUNT] = {
    "No error",
    "Error",
    "Failed to open file",
    "Memory allocation failed.",
    "Error parsing Element.",
    "Failed to read Element name",
    "Error reading Element value.",
    "Error reading Attributes.",
    "Error: empty tag.",
    "Error reading end tag.",
    "Error parsing Unknown.",
    "Error parsing Comment.",
    "Error parsing Declaration.",
    "Error document empty.",
    "Error null (0) or unexpected EOF found in input stream.",
};

const kXmlBase::Entity kXmlBase::entity[5] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '\"'}, {"&apos;", 6, '\''},
};

// Byte length of a UTF-8 sequence by its lead byte.
const s32 kXmlBase::utf8ByteTable[256] = {
    //  0 1 2 3 4 5 6 7 8 9 a b c d e f
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x00
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x10
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x20
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x30
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x40
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x50
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x60
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x70
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x80
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x90
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xa0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xb0
    1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0xc0
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0xd0
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 0xe0
    4, 4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xf0
};

namespace {

inline unsigned char xmlByte(const char* p) { return static_cast<unsigned char>(*p); }

bool xmlIsZeroWidthMark(const char* p) {
  const unsigned char a = xmlByte(p);
  if (a != 0xEF) return false;
  const unsigned char b = xmlByte(p + 1);
  if (b != 0xBB && b != 0xBF) return false;
  const unsigned char c = xmlByte(p + 2);
  return (b == 0xBB && c == 0xBF) || (b == 0xBF && (c == 0xBE || c == 0xBF));
}

// The bytes a name goes on with (the default locale's letters and digits, every byte from
// 127, and "_-.:"), one table lookup a byte.
struct tXmlNameChars {
  bool member[256];
  constexpr tXmlNameChars() : member() {
    for (unsigned c = 0; c < 256; ++c) {
      member[c] = c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == ':';
    }
  }
};
constexpr tXmlNameChars kXmlNameChars;

inline bool xmlIsNameChar(unsigned char c) { return kXmlNameChars.member[c]; }

// The bytes that end a plain run of text, by class: bit 0 for those that always do (the
// terminator, a reference, every byte from 0x80: a character of more than one byte, or one
// to take on its own), then one bit for each end tag's first byte the parser reads up to,
// and the white space that trimming folds.
enum : u8 {
  kXmlRunStop = 1,
  kXmlRunLess = 2,
  kXmlRunQuote = 4,
  kXmlRunApostrophe = 8,
  kXmlRunDash = 16,
  kXmlRunBlank = 32,
};
struct tXmlRunClasses {
  u8 of[256];
  constexpr tXmlRunClasses() : of() {
    for (unsigned c = 0; c < 256; ++c) {
      u8 bits = 0;
      if (c == 0 || c == '&' || c >= 0x80) bits |= kXmlRunStop;
      if (c == '<') bits |= kXmlRunLess;
      if (c == '"') bits |= kXmlRunQuote;
      if (c == '\'') bits |= kXmlRunApostrophe;
      if (c == '-') bits |= kXmlRunDash;
      if (c == ' ' || (c >= '\t' && c <= '\r')) bits |= kXmlRunBlank;
      of[c] = bits;
    }
  }
};
constexpr tXmlRunClasses kXmlRunClasses;

// The classes a run stops at for an end tag starting with endByte; 0 when that byte has no
// class of its own (it is then compared on its own).
inline u8 xmlRunStopsFor(unsigned char endByte) {
  switch (endByte) {
    case '<':
      return kXmlRunStop | kXmlRunLess;
    case '"':
      return kXmlRunStop | kXmlRunQuote;
    case '\'':
      return kXmlRunStop | kXmlRunApostrophe;
    case '-':
      return kXmlRunStop | kXmlRunDash;
    default:
      return 0;
  }
}

}  // namespace

void kXmlBase::operator delete(kXmlBase* object, std::destroying_delete_t) noexcept {
  const bool inArena = object->m_inArena;
  object->~kXmlBase();
  if (!inArena) kMemorySystem::free(object);
}

kABCHeap& kXmlBase::Heap() const { return kMemorySystem::whatHeap(this); }

// The C library's classes in its default locale, inline: these run for every name byte.
bool kXmlBase::IsAlpha(unsigned char c) { return c >= 127 || static_cast<unsigned char>((c | 0x20) - 'a') < 26; }

bool kXmlBase::IsAlphaNum(unsigned char c) { return IsAlpha(c) || static_cast<unsigned char>(c - '0') < 10; }

const char* kXmlBase::SkipWhiteSpaceRun(const char* p, kXmlEncoding encoding) {
  if (p == nullptr || *p == '\0') return nullptr;
  if (encoding == kXML_ENCODING_UTF8) {
    for (;;) {
      if (xmlIsZeroWidthMark(p)) {
        p += 3;
      } else if (IsWhiteSpace(xmlByte(p))) {
        ++p;
      } else {
        break;
      }
    }
  } else {
    while (IsWhiteSpace(xmlByte(p))) ++p;
  }
  return p;
}

bool kXmlBase::StringEqual(const char* p, const char* tag, bool ignoreCase, kXmlEncoding) {
  if (p == nullptr || *p == '\0') return false;
  const char* q = p;
  if (ignoreCase) {
    while (*q != '\0' && *tag != '\0') {
      const unsigned char a = xmlByte(q);
      const unsigned char b = xmlByte(tag);
      const unsigned char fa = a >= 'A' && a <= 'Z' ? static_cast<unsigned char>(a | 0x20) : a;
      const unsigned char fb = b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b | 0x20) : b;
      if (fa != fb) break;
      ++q;
      ++tag;
    }
  } else {
    while (*q != '\0' && *q == *tag) {
      ++q;
      ++tag;
    }
  }
  return *tag == '\0';
}

const char* kXmlBase::ReadName(const char* p, kXmlString* name, kXmlEncoding) {
  name->clear();
  if (p == nullptr) return nullptr;
  const unsigned char first = xmlByte(p);
  if (first == '\0' || !(IsAlpha(first) || first == '_')) return nullptr;
  const char* start = p;
  while (*p != '\0' && xmlIsNameChar(xmlByte(p))) ++p;
  name->appendRun(start, static_cast<u32>(p - start));
  return p;
}

void kXmlBase::ConvertUTF32ToUTF8(u32 value, char* out, s32* length) {
  static const unsigned char firstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
  if (value < 0x80) {
    *length = 1;
  } else if (value < 0x800) {
    *length = 2;
  } else if (value < 0x10000) {
    *length = 3;
  } else if (value < 0x200000) {
    *length = 4;
  } else {
    *length = 0;
    return;
  }
  for (s32 i = *length - 1; i > 0; --i) {
    out[i] = static_cast<char>((value | 0x80) & 0xBF);
    value >>= 6;
  }
  out[0] = static_cast<char>(value | firstByteMark[*length]);
}

const char* kXmlBase::GetEntity(const char* p, char* out, s32* length, kXmlEncoding encoding) {
  *length = 0;
  if (p[1] == '#' && p[2] != '\0') {
    u32 value = 0;
    if (p[2] == 'x' && p[3] != '\0') {
      const char* end = std::strchr(p + 3, ';');
      if (end == nullptr) return nullptr;
      u32 mult = 1;
      for (const char* q = end - 1; q != p + 2; --q) {
        const unsigned char c = xmlByte(q);
        u32 digit;
        if (c >= '0' && c <= '9') {
          digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
          digit = 10u + (c - 'a');
        } else if (c >= 'A' && c <= 'F') {
          digit = 10u + (c - 'A');
        } else {
          return nullptr;
        }
        value += mult * digit;
        mult *= 16;
      }
      p = end;
    } else {
      const char* end = std::strchr(p + 2, ';');
      if (end == nullptr) return nullptr;
      u32 mult = 1;
      for (const char* q = end - 1; q != p + 1; --q) {
        const unsigned char c = xmlByte(q);
        if (c < '0' || c > '9') return nullptr;
        value += mult * (c - '0');
        mult *= 10;
      }
      p = end;
    }
    if (encoding == kXML_ENCODING_UTF8) {
      ConvertUTF32ToUTF8(value, out, length);
    } else {
      *out = static_cast<char>(value & 0xFF);
      *length = 1;
    }
    return p + 1;
  }
  for (const Entity& e : entity) {
    if (std::strncmp(e.str, p, e.length) == 0) {
      *out = e.chr;
      *length = 1;
      return p + e.length;
    }
  }
  // An unknown reference loses its '&'; the rest reads as ordinary text.
  *out = '&';
  return p + 1;
}

const char* kXmlBase::ReadText(const char* p, kXmlString* text, bool trimWhiteSpace, const char* endTag,
                               bool ignoreCase, kXmlEncoding encoding, bool* foundEnd) {
  text->clear();
  if (foundEnd != nullptr) *foundEnd = false;
  if (p == nullptr) return nullptr;
  const bool trim = trimWhiteSpace && condenseWhiteSpace;
  if (trim) {
    while (IsWhiteSpace(xmlByte(p))) ++p;
  }
  bool pendingBlank = false;
  // Outside folded comparisons the end tag can only start where its first byte does.
  const bool quickEnd = !ignoreCase && endTag[0] != '\0';
  const unsigned char endByte = xmlByte(endTag);
  const u8 stops = xmlRunStopsFor(endByte);
  for (;;) {
    if (quickEnd) {
      // The plain ASCII up to the next byte that needs a decision goes in at once, its
      // white space folded when trimming.
      const char* q = p;
      if (stops != 0) {
        while ((kXmlRunClasses.of[xmlByte(q)] & stops) == 0) ++q;
      } else {
        while ((kXmlRunClasses.of[xmlByte(q)] & kXmlRunStop) == 0 && xmlByte(q) != endByte) ++q;
      }
      if (!trim) {
        if (q != p) text->appendRun(p, static_cast<u32>(q - p));
        p = q;
      } else {
        while (p != q && IsWhiteSpace(xmlByte(p))) {
          pendingBlank = true;
          ++p;
        }
        // Room for the run and a blank still pending before it.
        char* out = p != q ? text->appendSpace(static_cast<u32>(q - p) + 1) : nullptr;
        if (out != nullptr) {
          char* o = out;
          for (; p != q; ++p) {
            const unsigned char c = xmlByte(p);
            if ((kXmlRunClasses.of[c] & kXmlRunBlank) != 0) {
              pendingBlank = true;
              continue;
            }
            if (pendingBlank) {
              *o++ = ' ';
              pendingBlank = false;
            }
            *o++ = static_cast<char>(c);
          }
          text->commitAppend(static_cast<u32>(o - out));
        }
        p = q;
      }
    }
    if (*p == '\0' || ((!quickEnd || *p == endTag[0]) && StringEqual(p, endTag, ignoreCase, encoding))) break;
    const unsigned char c = xmlByte(p);
    if (trim && IsWhiteSpace(c)) {
      pendingBlank = true;
      ++p;
      continue;
    }
    if (pendingBlank) {
      text->appendRun(" ", 1);
      pendingBlank = false;
    }
    const s32 size = encoding == kXML_ENCODING_UTF8 ? utf8ByteTable[c] : 1;
    if (size == 1) {
      if (c == '&') {
        char decoded[4];
        s32 length = 0;
        p = GetEntity(p, decoded, &length, encoding);
        if (p == nullptr) return nullptr;
        if (length > 0) text->append(decoded, static_cast<u32>(length));
        continue;
      }
      // One byte: the end tag's first byte where the tag is not complete, a byte from 0x80,
      // or any byte under folded comparisons.
      text->appendRun(p, 1);
      ++p;
      continue;
    }
    s32 taken = 1;
    while (taken < size && p[taken] != '\0') ++taken;
    text->appendRun(p, static_cast<u32>(taken));
    p += taken;
  }
  if (*p == '\0') return p;
  if (foundEnd != nullptr) *foundEnd = true;
  return p + (endTag[0] != '\0' && endTag[1] == '\0' ? 1 : std::strlen(endTag));
}

void kXmlBase::EncodeString(const char* text, kXmlString* out) {
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = xmlByte(p);
    bool done = false;
    for (const Entity& e : entity) {
      if (c == static_cast<unsigned char>(e.chr)) {
        out->append(e.str, e.length);
        done = true;
        break;
      }
    }
    if (done) continue;
    if (c < 32 && c != '\n' && c != '\r' && c != '\t') {
      char buffer[8];
      std::snprintf(buffer, sizeof(buffer), "&#x%02X;", static_cast<unsigned>(c));
      out->append(buffer);
    } else {
      out->append(p, 1);
    }
  }
}
