#pragma once
// A growable byte buffer with one cursor, into which a record is written field by field and
// from which it is read back in the same order. A record's single save-and-load function
// tests isWriting() at every field and calls write() or read() with the same memory, so
// one function serves both directions. Numbers are copied as raw memory (callers store
// them big-endian); a string is a 32-bit big-endian length followed by its characters.
// Failures are never returned: they clear the good flag, which nothing sets again.
#include "engine/core/Foundation/kString.h"
#include "platform/types.h"

class kSink {
 public:
  // An empty sink, for writing a record.
  kSink();
  // A sink holding a copy of size bytes, for reading a record back. Bad arguments or
  // missing memory leave it empty and not good.
  kSink(const char* data, s32 size);
  ~kSink();

  kSink(const kSink&) = delete;
  kSink& operator=(const kSink&) = delete;

  // Reuse of one sink for record after record. The storage is kept, so a sink allocates only
  // when a record outgrows every earlier one. An empty writing sink again:
  void restartWriting();
  // A reading sink over a copy of size bytes, as the constructor makes it; false (empty, not
  // good) for bad arguments or missing memory.
  bool restartReading(const char* data, s32 size);

  // The bytes and, as the length, the cursor: after writing a record from the start, the
  // record's byte count. The pointer stays valid until the sink grows or goes away.
  void getBuffer(char** buffer, s32& length);

  // Copies n bytes at the cursor and advances it, growing the buffer to exactly what is
  // needed; writing before the end overwrites in place.
  void write(const char* data, s32 n);
  // Copies n bytes from the cursor and advances it; when fewer than n remain, copies
  // nothing, keeps the cursor and clears good.
  void read(char* destination, s32 n);

  // A string of any length: its length big-endian in 4 bytes, then its characters.
  void put(const kString& text);
  // Reads a string written by put(). Fewer than 4 bytes left: the cursor stays, the text
  // becomes empty and good is cleared. A length beyond the remaining bytes (a corrupt
  // record): the cursor stays after the length word, the text becomes empty, good is
  // cleared; nothing past the end is read.
  void get(kString& text);

  bool isWriting() const { return m_writing != 0; }
  bool isGood() const { return m_good; }
  s32 getPosition() const { return m_position; }
  s32 getSize() const { return m_size; }

 private:
  // Makes room for n more bytes at the cursor; false (good cleared) when it cannot. The
  // bytes past the old size are left for the caller to fill.
  bool ensureRoom(s32 n);
  // Storage for at least n bytes (exactly n when it must grow), keeping the bytes held.
  bool reserve(s32 n);

  // One block from the heap that holds the sink: m_size bytes in use of m_capacity.
  char* m_pBytes;
  s32 m_size;
  s32 m_capacity;
  s32 m_writing;
  s32 m_position;
  bool m_good;
};
