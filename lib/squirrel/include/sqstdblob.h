/* The blob library: a byte buffer class with stream functions, and byte-swap helpers. */
#ifndef QV_SQSTDBLOB_H
#define QV_SQSTDBLOB_H

#include "squirrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Pushes a new blob of size bytes (zeroed) and returns its data, or null on failure. */
SQUIRREL_API SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size);
SQUIRREL_API SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr);
SQUIRREL_API SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx);
/* Registers the class blob and castf2i, casti2f, swap2, swap4, swapfloat into the table on
   top of the stack. */
SQUIRREL_API SQRESULT sqstd_register_bloblib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
