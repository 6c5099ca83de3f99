#pragma once
// The XML model's own string. It knows its document so that a failed allocation records
// error 3 in that document instead of failing loudly; its buffer comes from the heap that
// holds the string object itself, or, while its document parses, from the document's arena
// (such a buffer is never freed on its own).
#include "platform/types.h"

class kABCHeap;
class kXmlDocument;

class kXmlString {
public:
  static constexpr u32 npos = 0xFFFFFFFFu;

  explicit kXmlString(const kXmlDocument* document = nullptr) : m_pDocument(document) {}
  kXmlString(const char* text, const kXmlDocument* document);
  kXmlString(const kXmlString& other);
  ~kXmlString();

  kXmlString& operator=(const char* text);
  kXmlString& operator=(const kXmlString& other);

  // Appends at most n characters, stopping early at a NUL.
  void append(const char* text, u32 n);
  void append(const char* text);
  void append(char c) { append(&c, 1); }
  // Appends exactly n characters, none of them a NUL (the parser's runs of text).
  void appendRun(const char* text, u32 n);
  // Room for up to n more characters at the end, to be written there and then committed
  // with their count; null when the room cannot be had (the failure is recorded).
  char* appendSpace(u32 n);
  void commitAppend(u32 written);

  // Index of the first c at or after start, or npos.
  u32 find(char c, u32 start) const;

  // False when either side has no buffer.
  bool operator==(const kXmlString& other) const;

  const char* c_str() const { return m_allocated != 0 ? m_pText : ""; }
  u32 length() const { return m_allocated != 0 ? m_length : 0; }
  bool empty() const { return length() == 0; }
  bool hasBuffer() const { return m_allocated != 0; }
  u32 capacity() const { return m_allocated; }

  // Length 0, buffer kept for reuse.
  void clear();
  // Frees the buffer: the string reads as empty and has no buffer.
  void release();

  const kXmlDocument* getDocument() const { return m_pDocument; }
  // The heap that holds this string object, when the owner already knows it (saves the
  // lookup by address on every allocation).
  void setHeap(kABCHeap* heap) { m_pHeap = heap; }
  kABCHeap& heap() const;
  void setDocument(const kXmlDocument* document) { m_pDocument = document; }

private:
  char* allocate(u32 bytes, bool& inArena) const;
  void adopt(char* buffer, u32 allocated, bool inArena);
  void reportFailure() const;
  // Makes room for newLength characters and the terminator, keeping the text; false (the
  // failure recorded) when it cannot.
  bool reserve(u32 newLength);

  const kXmlDocument* m_pDocument;
  char* m_pText = nullptr;
  // Allocations stop short of 2 GB, which leaves the top bit for the arena mark.
  u32 m_allocated : 31 = 0;
  u32 m_inArena : 1 = 0;  // m_pText belongs to the document's arena
  u32 m_length = 0;
  mutable kABCHeap* m_pHeap = nullptr;
};
