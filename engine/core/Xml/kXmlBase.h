#pragma once
// The root of every XML model object: its document, its place in the text (zero-based row
// and column, -1 while unknown) and a user pointer; plus the parser's shared readers and
// tables.
#include <cstdio>
#include <new>

#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/Xml/kXmlEncoding.h"
#include "engine/core/Xml/kXmlParsingData.h"
#include "engine/core/Xml/kXmlString.h"
#include "platform/types.h"

class kXmlDocument;
class kXmlOutStream;

class kXmlBase : public kObject {
public:
  enum {
    kXML_NO_ERROR = 0,
    kXML_ERROR,
    kXML_ERROR_OPENING_FILE,
    kXML_ERROR_OUT_OF_MEMORY,
    kXML_ERROR_PARSING_ELEMENT,
    kXML_ERROR_FAILED_TO_READ_ELEMENT_NAME,
    kXML_ERROR_READING_ELEMENT_VALUE,
    kXML_ERROR_READING_ATTRIBUTES,
    kXML_ERROR_PARSING_EMPTY,
    kXML_ERROR_READING_END_TAG,
    kXML_ERROR_PARSING_UNKNOWN,
    kXML_ERROR_PARSING_COMMENT,
    kXML_ERROR_PARSING_DECLARATION,
    kXML_ERROR_DOCUMENT_EMPTY,
    kXML_ERROR_EMBEDDED_NULL,
    kXML_ERROR_STRING_COUNT
  };

  // Deepest element nesting the parser accepts.
  static constexpr s32 MAX_ELEMENT_DEPTH = 512;

  struct Entity {
    const char* str;
    u32 length;
    char chr;
  };

  static const bool condenseWhiteSpace;
  static const char* const errorString[kXML_ERROR_STRING_COUNT];
  static const Entity entity[5];
  static const s32 utf8ByteTable[256];

  kXmlBase() = default;
  kXmlBase(const kXmlBase&) = delete;
  kXmlBase& operator=(const kXmlBase&) = delete;
  virtual ~kXmlBase() = default;

  virtual void Print(FILE* file, s32 depth) const = 0;
  virtual const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) = 0;
  virtual void StreamOut(kXmlOutStream* out) const = 0;

  // Zero-based row and column of the object in the parsed text; -1 when unknown.
  s32 Row() const { return m_location.row; }
  s32 Column() const { return m_location.col; }
  void SetUserData(void* user) { m_pUserData = user; }

  // The heap that holds this object (looked up by address, or as told at creation).
  virtual kABCHeap& Heap() const;
  // Tells the strings inside the object the heap that holds them (and it).
  virtual void SetHeap(kABCHeap&) {}
  // A new object of kind T in heap (null when the heap is exhausted), told its heap.
  template <class T, class... Args>
  static T* CreateIn(kABCHeap& heap, Args... args) {
    T* object = new (heap) T(args...);
    if (object != nullptr) object->SetHeap(heap);
    return object;
  }
  // The same for an object the parse of document makes: from the document's arena while
  // it parses, else as CreateIn.
  template <class T, class... Args>
  static T* CreateParsed(kXmlDocument* document, kABCHeap& heap, Args... args) {
    if (void* place = ArenaPlace(document, sizeof(T))) {
      // Every member has its initialiser: default-initialising skips zeroing the object first.
      T* object;
      if constexpr (sizeof...(Args) == 0) {
        object = new (place) T;
      } else {
        object = new (place) T(args...);
      }
      object->m_inArena = true;
      object->SetHeap(heap);
      return object;
    }
    return CreateIn<T>(heap, args...);
  }
  // Objects from the arena are only destroyed; the rest go back to their heap.
  static void operator delete(kXmlBase* object, std::destroying_delete_t) noexcept;
  using kObject::operator delete;

  void* GetUserData() const { return m_pUserData; }

  // ---- Shared readers -----------------------------------------------------------
  static bool IsWhiteSpace(unsigned char c) { return (c < 128 && (c == ' ' || (c >= '\t' && c <= '\r'))); }
  static bool IsAlpha(unsigned char c);
  static bool IsAlphaNum(unsigned char c);
  // Null when p is null or at the terminator; otherwise the first byte that is not white
  // space (nor, in UTF-8, a zero-width mark); that may be the terminator.
  static const char* SkipWhiteSpace(const char* p, kXmlEncoding encoding) {
    // Most calls stand on markup already: a byte above the space that cannot start a mark.
    if (p != nullptr && static_cast<unsigned char>(*p) > ' ' && static_cast<unsigned char>(*p) != 0xEF) return p;
    return SkipWhiteSpaceRun(p, encoding);
  }
  // Prefix test of tag at p; false when p is null or at the terminator.
  static bool StringEqual(const char* p, const char* tag, bool ignoreCase, kXmlEncoding encoding);
  static const char* ReadName(const char* p, kXmlString* name, kXmlEncoding encoding);
  // Reads the reference at p ("&..."): out receives up to 4 bytes, length their count.
  static const char* GetEntity(const char* p, char* out, s32* length, kXmlEncoding encoding);
  static void ConvertUTF32ToUTF8(u32 value, char* out, s32* length);
  // Reads text up to endTag. Returns the position after endTag, the terminator's position
  // when endTag never came (foundEnd false), or null for a malformed reference.
  static const char* ReadText(const char* p, kXmlString* text, bool trimWhiteSpace, const char* endTag,
                              bool ignoreCase, kXmlEncoding encoding, bool* foundEnd = nullptr);
  // Appends the markup form of text (the five entities, control bytes as references).
  static void EncodeString(const char* text, kXmlString* out);

protected:
  static const char* SkipWhiteSpaceRun(const char* p, kXmlEncoding encoding);
  static void* ArenaPlace(kXmlDocument* document, u32 bytes);
  void SetLocation(const kXmlCursor& cursor) { m_location = cursor; }
  void CopyBaseTo(kXmlBase& target) const { target.m_pUserData = m_pUserData; }

  kXmlDocument* m_pDocument = nullptr;
  kXmlCursor m_location;
  void* m_pUserData = nullptr;
  bool m_inArena = false;

  friend class kXmlDocument;
};
