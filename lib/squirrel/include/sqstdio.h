/* The io library, restricted: scripts read files only through a read hook that the host
   supplies (the engine's file system); nothing writes, runs or opens host files directly. */
#ifndef QV_SQSTDIO_H
#define QV_SQSTDIO_H

#include "squirrel.h"

#define SQSTD_STREAM_TYPE_TAG 0x80000000

#define SQ_SEEK_CUR 0
#define SQ_SEEK_END 1
#define SQ_SEEK_SET 2

#ifdef __cplusplus
/* A byte stream behind the script classes blob and file. */
struct SQStream {
  virtual ~SQStream() {}
  virtual SQInteger Read(void* buffer, SQInteger size) = 0;
  virtual SQInteger Write(void* buffer, SQInteger size) = 0;
  virtual SQInteger Flush() = 0;
  virtual SQInteger Tell() = 0;
  virtual SQInteger Len() = 0;
  virtual SQInteger Seek(SQInteger offset, SQInteger origin) = 0;
  virtual bool IsValid() = 0;
  virtual bool EOS() = 0;
};

extern "C" {
#endif

/* The host's read hook: loads the whole file at path into a block allocated with sq_malloc
   and returns SQ_OK with the block and its size, or SQ_ERROR when the file cannot be read.
   The library frees the block with sq_free. */
typedef SQRESULT (*SQSTDREADHOOK)(SQUserPointer user, const SQChar* path, SQUserPointer* data,
                                  SQInteger* size);

/* Installs the read hook of v's shared state (null: no file can be read). */
SQUIRREL_API void sqstd_setreadhook(HSQUIRRELVM v, SQSTDREADHOOK hook, SQUserPointer user);
/* Compiles the file read through the hook and pushes the closure. */
SQUIRREL_API SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
/* Loads the file and calls it with the value on top of the stack as `this`. */
SQUIRREL_API SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);
/* Always fails: the io library does not write files. */
SQUIRREL_API SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename);
/* Registers the class file, dofile, loadfile, writeclosuretofile, stdin, stdout and stderr
   into the table on top of the stack. */
SQUIRREL_API SQRESULT sqstd_register_iolib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
