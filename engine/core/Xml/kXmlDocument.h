#pragma once
// The document: the root node, its load entry points and its error record. The first
// error recorded wins until the next parse clears it.
#include "engine/core/Xml/kXmlArena.h"
#include "engine/core/Xml/kXmlNode.h"

class kString;

class kXmlDocument : public kXmlNode {
public:
  kXmlDocument();
  explicit kXmlDocument(const char* name);
  ~kXmlDocument() override;

  // Reads the named file through the asset system's synchronous raw-data load and parses
  // it. False when the file is missing (error 2), empty (no error), cannot be copied
  // (error 3) or does not parse.
  bool LoadFile(const char* name, kXmlEncoding encoding);
  // The same with the name given to the constructor.
  bool LoadFile(kXmlEncoding encoding);
  // Parses the text; true whatever the parse gave (callers ask for the first element).
  bool LoadString(const kString& text, kXmlEncoding encoding);
  // Parses length bytes; false only when the working copy cannot be allocated.
  bool LoadMemory(u32 length, const char* bytes, kXmlEncoding encoding);

  bool Error() const { return m_error; }
  s32 ErrorId() const { return m_errorId; }
  const char* ErrorDesc() const { return m_errorDesc.c_str(); }
  // Zero-based place of the first error; -1 when it was recorded without a position.
  s32 ErrorRow() const { return m_errorLocation.row; }
  s32 ErrorCol() const { return m_errorLocation.col; }
  s32 TabSize() const { return m_tabSize; }
  void SetTabSize(s32 tabSize) { m_tabSize = tabSize; }
  void ClearError();

  // Records an error unless one is already recorded. With a position and parsing data the
  // cursor is advanced to the position and kept as the error location.
  void SetError(s32 id, const char* position, kXmlParsingData* data, kXmlEncoding encoding);

  // SetError on a document that may be absent.
  static void recordError(kXmlDocument* document, s32 id, const char* position, kXmlParsingData* data,
                          kXmlEncoding encoding);
  static void recordAllocationFailure(const kXmlDocument* document);

  // Room for a node or string made by this document's parse, while the parse runs; null
  // otherwise or when the heap has no room for another arena block.
  void* ArenaAllocate(u32 bytes) const {
    if (!m_arenaOpen) return nullptr;
    void* place = m_arena.AllocateInBlock(bytes);
    return place != nullptr ? place : m_arena.AllocateSlow(bytes, m_value.heap());
  }

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  void Print() const { Print(stdout, 0); }
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;

private:
  // Destroyed after every other member: the error text may live in it.
  mutable kXmlArena m_arena;
  bool m_arenaOpen = false;

  bool ParseCopy(const char* bytes, u32 length, kXmlEncoding encoding);

  bool m_error = false;
  s32 m_errorId = 0;
  kXmlString m_errorDesc;
  s32 m_tabSize = 4;
  kXmlCursor m_errorLocation;
};
