// Memory streams and the stream methods common to blob and file.
#include "sqstdstream.h"

#include <cstring>
#include <new>

#include "sqstdblob.h"

SQMemStream::SQMemStream(SQInteger size, bool writable) : _writable(writable) {
  if (size > 0) {
    _buf = static_cast<unsigned char*>(sq_malloc(static_cast<SQUnsignedInteger>(size)));
    if (_buf) {
      std::memset(_buf, 0, static_cast<size_t>(size));
      _size = _allocated = size;
    }
  }
}

SQMemStream::~SQMemStream() {
  if (_buf) sq_free(_buf, static_cast<SQUnsignedInteger>(_allocated));
}

void SQMemStream::Adopt(SQUserPointer data, SQInteger size) {
  if (_buf) sq_free(_buf, static_cast<SQUnsignedInteger>(_allocated));
  _buf = static_cast<unsigned char*>(data);
  _size = _allocated = data ? size : 0;
  _ptr = 0;
}

bool SQMemStream::Resize(SQInteger n) {
  if (n < 0) return false;
  if (n > _allocated) {
    void* nb = _buf ? sq_realloc(_buf, static_cast<SQUnsignedInteger>(_allocated), static_cast<SQUnsignedInteger>(n))
                    : sq_malloc(static_cast<SQUnsignedInteger>(n));
    if (!nb) return false;  // the old block stays valid
    _buf = static_cast<unsigned char*>(nb);
    std::memset(_buf + _allocated, 0, static_cast<size_t>(n - _allocated));
    _allocated = n;
  } else if (n > _size) {
    std::memset(_buf + _size, 0, static_cast<size_t>(n - _size));
  }
  _size = n;
  if (_ptr > _size) _ptr = _size;
  return true;
}

SQInteger SQMemStream::Write(void* buffer, SQInteger size) {
  if (!_writable || size < 0) return 0;
  if (size > 0x7FFFFFF0 - _ptr) return 0;
  if (_ptr + size > _size) {
    SQInteger needed = _ptr + size;
    if (needed > _allocated) {
      SQInteger grow = (_allocated > 0x3FFFFFF0 || _allocated * 2 < needed) ? needed : _allocated * 2;
      SQInteger keep = _size;
      if (!Resize(grow)) return 0;
      _size = keep;
    }
    _size = needed;
  }
  std::memcpy(_buf + _ptr, buffer, static_cast<size_t>(size));
  _ptr += size;
  return size;
}

SQInteger SQMemStream::Read(void* buffer, SQInteger size) {
  if (size <= 0 || _ptr >= _size) return 0;
  SQInteger n = size < _size - _ptr ? size : _size - _ptr;
  std::memcpy(buffer, _buf + _ptr, static_cast<size_t>(n));
  _ptr += n;
  return n;
}

SQInteger SQMemStream::Seek(SQInteger offset, SQInteger origin) {
  int64_t newpos;
  switch (origin) {
    case SQ_SEEK_SET: newpos = offset; break;
    case SQ_SEEK_CUR: newpos = static_cast<int64_t>(_ptr) + offset; break;
    case SQ_SEEK_END: newpos = static_cast<int64_t>(_size) + offset; break;
    default: return -1;
  }
  if (newpos < 0 || newpos > _size) return -1;
  _ptr = static_cast<SQInteger>(newpos);
  return 0;
}

SQMemStream* sqstd_new_memstream(SQInteger size, bool writable) {
  void* mem = sq_malloc(sizeof(SQMemStream));
  if (!mem) return nullptr;
  SQMemStream* s = new (mem) SQMemStream(size, writable);
  if (size > 0 && !s->IsValid()) {
    s->~SQMemStream();
    sq_free(mem, sizeof(SQMemStream));
    return nullptr;
  }
  return s;
}

SQInteger sqstd_memstream_release(SQUserPointer p, SQInteger) {
  if (!p) return 0;
  SQMemStream* s = static_cast<SQMemStream*>(p);
  s->~SQMemStream();
  sq_free(p, sizeof(SQMemStream));
  return 1;
}

namespace {

SQInteger sqstd_stream_self(HSQUIRRELVM v, SQStream** self) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, sqstd_tag(SQSTD_STREAM_TYPE_TAG)))) return sq_throwerror(v, "invalid type tag");
  if (!p || !static_cast<SQStream*>(p)->IsValid()) return sq_throwerror(v, "the stream is invalid");
  *self = static_cast<SQStream*>(p);
  return SQ_OK;
}

#define SQSTD_SETUP_STREAM(v)                                  \
  SQStream* self = nullptr;                                    \
  if (SQ_FAILED(sqstd_stream_self(v, &self))) return SQ_ERROR;

SQInteger stream_readblob(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  SQInteger size = 0;
  sq_getinteger(v, 2, &size);
  if (size <= 0) return sq_throwerror(v, "invalid size");
  SQInteger avail = self->Len() - self->Tell();
  if (avail <= 0) return sq_throwerror(v, "no data left to read");
  if (size > avail) size = avail;
  SQUserPointer data = sqstd_createblob(v, size);
  if (!data) return SQ_ERROR;
  SQInteger res = self->Read(data, size);
  if (res <= 0) return sq_throwerror(v, "no data left to read");
  return 1;
}

template <typename T>
bool sqstd_read_value(SQStream* s, T& out) {
  return s->Read(&out, sizeof(T)) == static_cast<SQInteger>(sizeof(T));
}

SQInteger stream_readn(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  SQInteger format = 0;
  sq_getinteger(v, 2, &format);
  bool ok = false;
  switch (format) {
    case 'l': {
      int64_t i;
      if ((ok = sqstd_read_value(self, i))) sq_pushinteger(v, static_cast<SQInteger>(static_cast<uint32_t>(i)));
      break;
    }
    case 'i': {
      int32_t i;
      if ((ok = sqstd_read_value(self, i))) sq_pushinteger(v, i);
      break;
    }
    case 's': {
      int16_t s;
      if ((ok = sqstd_read_value(self, s))) sq_pushinteger(v, s);
      break;
    }
    case 'w': {
      uint16_t w;
      if ((ok = sqstd_read_value(self, w))) sq_pushinteger(v, w);
      break;
    }
    case 'c': {
      int8_t c;
      if ((ok = sqstd_read_value(self, c))) sq_pushinteger(v, c);
      break;
    }
    case 'b': {
      uint8_t c;
      if ((ok = sqstd_read_value(self, c))) sq_pushinteger(v, c);
      break;
    }
    case 'f': {
      float f;
      if ((ok = sqstd_read_value(self, f))) sq_pushfloat(v, f);
      break;
    }
    case 'd': {
      double d;
      if ((ok = sqstd_read_value(self, d))) sq_pushfloat(v, static_cast<SQFloat>(d));
      break;
    }
    default:
      return sq_throwerror(v, "invalid format");
  }
  if (!ok) return sq_throwerror(v, "io error");
  return 1;
}

SQInteger stream_writeblob(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  SQUserPointer data;
  if (SQ_FAILED(sqstd_getblob(v, 2, &data))) return sq_throwerror(v, "invalid parameter");
  SQInteger size = sqstd_getblobsize(v, 2);
  if (size > 0 && self->Write(data, size) != size) return sq_throwerror(v, "io error");
  sq_pushinteger(v, size);
  return 1;
}

template <typename T>
bool sqstd_write_value(SQStream* s, T val) {
  return s->Write(&val, sizeof(T)) == static_cast<SQInteger>(sizeof(T));
}

SQInteger stream_writen(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  SQInteger format = 0, i = 0;
  SQFloat f = 0;
  sq_getinteger(v, 3, &format);
  sq_getinteger(v, 2, &i);
  sq_getfloat(v, 2, &f);
  bool ok;
  switch (format) {
    case 'l': ok = sqstd_write_value<int64_t>(self, i); break;
    case 'i': ok = sqstd_write_value<int32_t>(self, i); break;
    case 's': ok = sqstd_write_value<int16_t>(self, static_cast<int16_t>(i)); break;
    case 'w': ok = sqstd_write_value<uint16_t>(self, static_cast<uint16_t>(i)); break;
    case 'c': ok = sqstd_write_value<int8_t>(self, static_cast<int8_t>(i)); break;
    case 'b': ok = sqstd_write_value<uint8_t>(self, static_cast<uint8_t>(i)); break;
    case 'f': ok = sqstd_write_value<float>(self, f); break;
    case 'd': ok = sqstd_write_value<double>(self, f); break;
    default: return sq_throwerror(v, "invalid format");
  }
  if (!ok) return sq_throwerror(v, "io error");
  return 0;
}

SQInteger stream_seek(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  SQInteger offset = 0, origin = SQ_SEEK_SET;
  sq_getinteger(v, 2, &offset);
  if (sq_gettop(v) > 2) {
    SQInteger t = 0;
    sq_getinteger(v, 3, &t);
    switch (t) {
      case 'b': origin = SQ_SEEK_SET; break;
      case 'c': origin = SQ_SEEK_CUR; break;
      case 'e': origin = SQ_SEEK_END; break;
      default: return sq_throwerror(v, "invalid origin");
    }
  }
  // 0 when the position moved, -1 (position unchanged) when it would leave the stream
  sq_pushinteger(v, self->Seek(offset, origin) == 0 ? 0 : -1);
  return 1;
}

SQInteger stream_tell(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  sq_pushinteger(v, self->Tell());
  return 1;
}

SQInteger stream_len(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  sq_pushinteger(v, self->Len());
  return 1;
}

SQInteger stream_flush(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  sq_pushbool(v, self->Flush() == 0 ? SQTrue : SQFalse);
  return 1;
}

SQInteger stream_eos(HSQUIRRELVM v) {
  SQSTD_SETUP_STREAM(v);
  // 1 at the end, null before it
  if (self->EOS()) sq_pushinteger(v, 1);
  else sq_pushnull(v);
  return 1;
}

const SQRegFunction kSqStdStreamMethods[] = {
    {"readblob", stream_readblob, 2, "xn"},   {"readn", stream_readn, 2, "xn"},
    {"writeblob", stream_writeblob, -2, "xx"}, {"writen", stream_writen, 3, "xnn"},
    {"seek", stream_seek, -2, "xnn"},        {"tell", stream_tell, 1, "x"},
    {"len", stream_len, 1, "x"},             {"eos", stream_eos, 1, "x"},
    {"flush", stream_flush, 1, "x"},         {nullptr, nullptr, 0, nullptr}};

void sqstd_register_functions(HSQUIRRELVM v, const SQRegFunction* funcs, bool bstatic) {
  for (SQInteger i = 0; funcs && funcs[i].name; i++) {
    sq_pushstring(v, funcs[i].name, -1);
    sq_newclosure(v, funcs[i].f, 0);
    sq_setnativeclosurename(v, -1, funcs[i].name);
    sq_setparamscheck(v, funcs[i].nparamscheck, funcs[i].typemask);
    sq_newslot(v, -3, bstatic ? SQTrue : SQFalse);
  }
}

// The shared base class, made once and kept in the registry.
SQRESULT sqstd_push_stream_class(HSQUIRRELVM v) {
  sq_pushregistrytable(v);
  sq_pushstring(v, "std_stream", -1);
  if (SQ_SUCCEEDED(sq_rawget(v, -2))) {
    sq_remove(v, -2);
    return SQ_OK;
  }
  sq_reseterror(v);
  sq_pushstring(v, "std_stream", -1);
  if (SQ_FAILED(sq_newclass(v, SQFalse))) {
    sq_pop(v, 2);
    return SQ_ERROR;
  }
  sq_settypetag(v, -1, sqstd_tag(SQSTD_STREAM_TYPE_TAG));
  sqstd_register_functions(v, kSqStdStreamMethods, false);
  sq_newslot(v, -3, SQFalse);
  sq_pushstring(v, "std_stream", -1);
  sq_rawget(v, -2);
  sq_remove(v, -2);
  return SQ_OK;
}

}  // namespace

SQRESULT sqstd_declare_stream(HSQUIRRELVM v, const SQChar* name, SQUserPointer typetag, const SQChar* regname,
                              const SQRegFunction* methods, const SQRegFunction* globals) {
  if (sq_gettype(v, -1) != OT_TABLE) return sq_throwerror(v, "table expected");
  SQInteger top = sq_gettop(v);
  sq_pushregistrytable(v);
  sq_pushstring(v, regname, -1);
  if (SQ_FAILED(sqstd_push_stream_class(v)) || SQ_FAILED(sq_newclass(v, SQTrue))) {
    sq_settop(v, top);
    return SQ_ERROR;
  }
  sq_settypetag(v, -1, typetag);
  sqstd_register_functions(v, methods, false);
  sq_newslot(v, -3, SQFalse);  // registry[regname] = class
  sq_pop(v, 1);
  // target[name] = class
  sq_pushstring(v, name, -1);
  sq_pushregistrytable(v);
  sq_pushstring(v, regname, -1);
  sq_rawget(v, -2);
  sq_remove(v, -2);
  sq_newslot(v, -3, SQFalse);
  sqstd_register_functions(v, globals, false);
  sq_settop(v, top);
  return SQ_OK;
}
