#pragma once
// The byte buffer under every archiver stream: its own array, or a caller's array after
// setBuffer, and one cursor for reading and writing.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kTokenPath;

class kCharStream : public kObject {
 public:
  kCharStream();
  virtual ~kCharStream();
  kCharStream(const kCharStream&) = delete;
  kCharStream& operator=(const kCharStream&) = delete;

  bool eof() const { return m_cursor >= m_pActive->getCount(); }
  // No end check: callers test eof() first.
  char getChar() { return (*m_pActive)[m_cursor++]; }
  char peek() const { return (*m_pActive)[m_cursor]; }

  // Overwrites the bytes under the cursor and appends the rest; the cursor advances by n.
  void write(const char* data, s32 n);

  // Loads a whole file through the asset system; false when it does not load.
  bool load(const kTokenPath& path);
  // Copies size bytes into the active array.
  bool loadBuffer(s32 size, const void* data);
  // Writes the whole active array to a file; false when the file does not open.
  bool save(const kTokenPath& path);
  // Makes the caller's array the active one (not owned).
  void setBuffer(ktArray<char>& buffer);

  ktArray<char>& getBuffer() { return *m_pActive; }
  const ktArray<char>& getBuffer() const { return *m_pActive; }
  s32 getCursor() const { return m_cursor; }
  void setCursor(s32 cursor) { m_cursor = cursor; }

 protected:
  ktArray<char> m_buffer;
  ktArray<char>* m_pActive;
  s32 m_cursor;
};
