// The stream base class shared by blob and file.
#pragma once

#include <cstdint>

#include "sqstdio.h"
#include "squirrel.h"

#define SQSTD_FILE_TYPE_TAG (SQSTD_STREAM_TYPE_TAG | 0x00000001)
#define SQSTD_BLOB_TYPE_TAG (SQSTD_STREAM_TYPE_TAG | 0x00000002)

inline SQUserPointer sqstd_tag(uint32_t t) { return reinterpret_cast<SQUserPointer>(static_cast<uintptr_t>(t)); }

// A stream over a block of memory from the VM's allocator. Blobs grow on write; read-only
// streams (files read through the host's hook) refuse writes.
class SQMemStream : public SQStream {
public:
  SQMemStream(SQInteger size, bool writable);
  SQMemStream(const SQMemStream&) = delete;
  SQMemStream& operator=(const SQMemStream&) = delete;
  ~SQMemStream() override;
  // Takes ownership of a block allocated with sq_malloc.
  void Adopt(SQUserPointer data, SQInteger size);
  bool Resize(SQInteger n);
  // Sets the length within the allocated block (bytes past it stay allocated).
  void SetLen(SQInteger n) {
    if (n >= 0 && n <= _allocated) _size = n;
    if (_ptr > _size) _ptr = _size;
  }
  SQInteger Write(void* buffer, SQInteger size) override;
  SQInteger Read(void* buffer, SQInteger size) override;
  SQInteger Seek(SQInteger offset, SQInteger origin) override;
  bool IsValid() override { return _size == 0 || _buf != nullptr; }
  bool EOS() override { return _ptr == _size; }
  SQInteger Flush() override { return 0; }
  SQInteger Tell() override { return _ptr; }
  SQInteger Len() override { return _size; }
  SQUserPointer GetBuf() { return _buf; }
  bool IsWritable() const { return _writable; }

private:
  unsigned char* _buf = nullptr;
  SQInteger _size = 0;
  SQInteger _allocated = 0;
  SQInteger _ptr = 0;
  bool _writable;
};

// Frees an SQMemStream made with sqstd_new_memstream (a release hook).
SQInteger sqstd_memstream_release(SQUserPointer p, SQInteger size);
SQMemStream* sqstd_new_memstream(SQInteger size, bool writable);

// Registers the class `name` (derived from the shared stream class, with typetag and its own
// methods) under `name` in the table on top of the stack, and keeps it in the registry under
// regname; globals go into the same table.
SQRESULT sqstd_declare_stream(HSQUIRRELVM v, const SQChar* name, SQUserPointer typetag, const SQChar* regname,
                              const SQRegFunction* methods, const SQRegFunction* globals);
