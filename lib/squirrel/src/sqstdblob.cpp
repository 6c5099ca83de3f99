// The blob library.
#include "sqstdblob.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "sqstdstream.h"

namespace {

SQMemStream* sqstd_blob_self(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, sqstd_tag(SQSTD_BLOB_TYPE_TAG))) || !p) return nullptr;
  return static_cast<SQMemStream*>(p);
}

#define SQSTD_SETUP_BLOB(v)                             \
  SQMemStream* self = sqstd_blob_self(v);               \
  if (!self) return sq_throwerror(v, "invalid type tag");

SQInteger blob_constructor(HSQUIRRELVM v) {
  SQInteger size = 0;
  if (sq_gettop(v) > 1 && SQ_FAILED(sq_getinteger(v, 2, &size))) return sq_throwerror(v, "invalid size");
  if (size < 0) return sq_throwerror(v, "cannot create blob with negative size");
  SQMemStream* b = sqstd_new_memstream(size, true);
  if (!b) return sq_throwerror(v, "out of memory");
  if (SQ_FAILED(sq_setinstanceup(v, 1, b))) {
    sqstd_memstream_release(b, 0);
    return sq_throwerror(v, "cannot create blob");
  }
  sq_setreleasehook(v, 1, sqstd_memstream_release);
  return 0;
}

SQInteger blob_resize(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  SQInteger size = 0;
  sq_getinteger(v, 2, &size);
  if (size < 0) return sq_throwerror(v, "negative size");
  // Growing makes room (zeroed) without lengthening the blob; shrinking cuts it.
  SQInteger len = self->Len();
  if (!self->Resize(size)) return sq_throwerror(v, "resize failed");
  if (size > len) self->SetLen(len);
  return 0;
}

SQInteger blob_swap4(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  SQInteger n = self->Len() / 4;
  uint32_t* t = static_cast<uint32_t*>(self->GetBuf());
  for (SQInteger i = 0; i < n; i++) {
    uint32_t w;
    std::memcpy(&w, &t[i], sizeof(w));
    w = __builtin_bswap32(w);
    std::memcpy(&t[i], &w, sizeof(w));
  }
  return 0;
}

SQInteger blob_swap2(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  SQInteger n = self->Len() / 2;
  uint16_t* t = static_cast<uint16_t*>(self->GetBuf());
  for (SQInteger i = 0; i < n; i++) {
    uint16_t w;
    std::memcpy(&w, &t[i], sizeof(w));
    w = __builtin_bswap16(w);
    std::memcpy(&t[i], &w, sizeof(w));
  }
  return 0;
}

// A byte index outside the blob (or not a number) reads as a missing index.
SQInteger sqstd_blob_noindex(HSQUIRRELVM v) {
  const SQChar* text = "";
  sq_tostring(v, 2);
  sq_getstring(v, -1, &text);
  SQChar msg[96];
  std::snprintf(msg, sizeof(msg), "the index '%.50s' does not exist", text);
  return sq_throwerror(v, msg);
}

SQInteger blob__set(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  SQInteger idx = 0, val = 0;
  if (SQ_FAILED(sq_getinteger(v, 2, &idx))) return sqstd_blob_noindex(v);
  sq_getinteger(v, 3, &val);
  if (idx < 0 || idx >= self->Len()) return sqstd_blob_noindex(v);
  static_cast<unsigned char*>(self->GetBuf())[idx] = static_cast<unsigned char>(val);
  sq_push(v, 3);
  return 1;
}

SQInteger blob__get(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  SQInteger idx = 0;
  if (SQ_FAILED(sq_getinteger(v, 2, &idx))) return sqstd_blob_noindex(v);
  if (idx < 0 || idx >= self->Len()) return sqstd_blob_noindex(v);
  sq_pushinteger(v, static_cast<unsigned char*>(self->GetBuf())[idx]);
  return 1;
}

SQInteger blob__nexti(HSQUIRRELVM v) {
  SQSTD_SETUP_BLOB(v);
  if (sq_gettype(v, 2) == OT_NULL) {
    if (self->Len() > 0) {
      sq_pushinteger(v, 0);
      return 1;
    }
    return 0;
  }
  SQInteger idx = 0;
  if (SQ_SUCCEEDED(sq_getinteger(v, 2, &idx))) {
    if (idx + 1 < self->Len()) {
      sq_pushinteger(v, idx + 1);
      return 1;
    }
    return 0;
  }
  return sq_throwerror(v, "internal error (_nexti) wrong argument type");
}

SQInteger blob__typeof(HSQUIRRELVM v) {
  sq_pushstring(v, "blob", -1);
  return 1;
}

// A clone gets its own copy of the bytes.
SQInteger blob__cloned(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 2, &p, sqstd_tag(SQSTD_BLOB_TYPE_TAG))) || !p) return SQ_ERROR;
  SQMemStream* other = static_cast<SQMemStream*>(p);
  SQMemStream* b = sqstd_new_memstream(other->Len(), true);
  if (!b) return sq_throwerror(v, "out of memory");
  if (other->Len()) std::memcpy(b->GetBuf(), other->GetBuf(), static_cast<size_t>(other->Len()));
  if (SQ_FAILED(sq_setinstanceup(v, 1, b))) {
    sqstd_memstream_release(b, 0);
    return SQ_ERROR;
  }
  sq_setreleasehook(v, 1, sqstd_memstream_release);
  return 0;
}

const SQRegFunction kSqStdBlobMethods[] = {
    {"constructor", blob_constructor, -1, "xn"}, {"resize", blob_resize, 2, "xn"},
    {"swap2", blob_swap2, 1, "x"},               {"swap4", blob_swap4, 1, "x"},
    {"_set", blob__set, 3, "x.n"},               {"_get", blob__get, 2, "x."},
    {"_typeof", blob__typeof, 1, "x"},           {"_nexti", blob__nexti, 2, "x"},
    {"_cloned", blob__cloned, 2, "xx"},          {nullptr, nullptr, 0, nullptr}};

SQInteger bloblib_castf2i(HSQUIRRELVM v) {
  SQFloat f = 0;
  sq_getfloat(v, 2, &f);
  sq_pushinteger(v, std::bit_cast<SQInteger>(f));
  return 1;
}

SQInteger bloblib_casti2f(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  sq_pushfloat(v, std::bit_cast<SQFloat>(i));
  return 1;
}

SQInteger bloblib_swap2(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  sq_pushinteger(v, static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(i))));
  return 1;
}

SQInteger bloblib_swap4(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  sq_pushinteger(v, static_cast<SQInteger>(__builtin_bswap32(static_cast<uint32_t>(i))));
  return 1;
}

SQInteger bloblib_swapfloat(HSQUIRRELVM v) {
  SQFloat f = 0;
  sq_getfloat(v, 2, &f);
  sq_pushfloat(v, std::bit_cast<SQFloat>(__builtin_bswap32(std::bit_cast<uint32_t>(f))));
  return 1;
}

const SQRegFunction kSqStdBlobFuncs[] = {
    {"castf2i", bloblib_castf2i, 2, ".n"}, {"casti2f", bloblib_casti2f, 2, ".n"},
    {"swap2", bloblib_swap2, 2, ".n"},     {"swap4", bloblib_swap4, 2, ".n"},
    {"swapfloat", bloblib_swapfloat, 2, ".n"}, {nullptr, nullptr, 0, nullptr}};

}  // namespace

SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, idx, &p, sqstd_tag(SQSTD_BLOB_TYPE_TAG))) || !p) return SQ_ERROR;
  *ptr = static_cast<SQMemStream*>(p)->GetBuf();
  return SQ_OK;
}

SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, idx, &p, sqstd_tag(SQSTD_BLOB_TYPE_TAG))) || !p) return -1;
  return static_cast<SQMemStream*>(p)->Len();
}

SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size) {
  SQInteger top = sq_gettop(v);
  sq_pushregistrytable(v);
  sq_pushstring(v, "std_blob", -1);
  if (SQ_SUCCEEDED(sq_get(v, -2))) {
    sq_remove(v, -2);  // the registry
    sq_pushroottable(v);  // `this` for the call
    sq_pushinteger(v, size);
    if (SQ_SUCCEEDED(sq_call(v, 2, SQTrue, SQFalse))) {
      sq_remove(v, -2);  // the class
      SQUserPointer p = nullptr;
      if (SQ_SUCCEEDED(sq_getinstanceup(v, -1, &p, sqstd_tag(SQSTD_BLOB_TYPE_TAG))) && p) {
        SQUserPointer data = static_cast<SQMemStream*>(p)->GetBuf();
        static unsigned char empty;  // an empty blob has no bytes, but the call succeeded
        return data ? data : &empty;
      }
    }
  }
  sq_settop(v, top);
  return nullptr;
}

SQRESULT sqstd_register_bloblib(HSQUIRRELVM v) {
  return sqstd_declare_stream(v, "blob", sqstd_tag(SQSTD_BLOB_TYPE_TAG), "std_blob", kSqStdBlobMethods,
                              kSqStdBlobFuncs);
}
