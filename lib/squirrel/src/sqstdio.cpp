// The io library, restricted to reading through the host's read hook.
#include "sqstdio.h"

#include <cstring>

#include "sqstdaux.h"
#include "sqstdstream.h"

namespace {

const SQChar* const kSqStdReadHookKey = "std_readhook";
const SQChar* const kSqStdReadHookUserKey = "std_readhook_user";

bool sqstd_get_registry_pointer(HSQUIRRELVM v, const SQChar* key, SQUserPointer* out) {
  SQInteger top = sq_gettop(v);
  sq_pushregistrytable(v);
  sq_pushstring(v, key, -1);
  bool ok = SQ_SUCCEEDED(sq_rawget(v, -2)) && SQ_SUCCEEDED(sq_getuserpointer(v, -1, out));
  if (!ok) sq_reseterror(v);
  sq_settop(v, top);
  return ok;
}

void sqstd_set_registry_pointer(HSQUIRRELVM v, const SQChar* key, SQUserPointer p) {
  sq_pushregistrytable(v);
  sq_pushstring(v, key, -1);
  sq_pushuserpointer(v, p);
  sq_rawset(v, -3);
  sq_pop(v, 1);
}

// Reads a whole file through the hook into a new read-only stream; sets the error otherwise.
SQMemStream* sqstd_read_through_hook(HSQUIRRELVM v, const SQChar* path) {
  SQUserPointer hookp = nullptr, user = nullptr;
  if (!sqstd_get_registry_pointer(v, kSqStdReadHookKey, &hookp) || !hookp) {
    sq_throwerror(v, "file access is not available");
    return nullptr;
  }
  sqstd_get_registry_pointer(v, kSqStdReadHookUserKey, &user);
  SQSTDREADHOOK hook = reinterpret_cast<SQSTDREADHOOK>(hookp);
  SQUserPointer data = nullptr;
  SQInteger size = 0;
  if (SQ_FAILED(hook(user, path, &data, &size)) || size < 0 || (size > 0 && !data)) {
    if (data && size > 0) sq_free(data, static_cast<SQUnsignedInteger>(size));
    sq_throwerror(v, "cannot open the file");
    return nullptr;
  }
  SQMemStream* s = sqstd_new_memstream(0, false);
  if (!s) {
    if (data) sq_free(data, static_cast<SQUnsignedInteger>(size));
    sq_throwerror(v, "out of memory");
    return nullptr;
  }
  s->Adopt(data, size);
  return s;
}

bool sqstd_mode_is_read_only(const SQChar* mode) {
  if (!mode || !*mode) return false;
  for (const SQChar* m = mode; *m; m++) {
    if (*m != 'r' && *m != 'b' && *m != 't') return false;
  }
  return true;
}

SQInteger file_constructor(HSQUIRRELVM v) {
  SQMemStream* s = nullptr;
  if (sq_gettype(v, 2) == OT_STRING) {
    const SQChar* path;
    const SQChar* mode = "r";
    sq_getstring(v, 2, &path);
    if (sq_gettop(v) > 2 && SQ_FAILED(sq_getstring(v, 3, &mode))) return sq_throwerror(v, "invalid mode");
    if (!sqstd_mode_is_read_only(mode)) return sq_throwerror(v, "files can only be opened for reading");
    s = sqstd_read_through_hook(v, path);
    if (!s) return SQ_ERROR;
  } else if (sq_gettype(v, 2) == OT_USERPOINTER) {
    // The standard streams: an empty stream that refuses writes.
    s = sqstd_new_memstream(0, false);
    if (!s) return sq_throwerror(v, "out of memory");
  } else {
    return sq_throwerror(v, "wrong parameter");
  }
  if (SQ_FAILED(sq_setinstanceup(v, 1, s))) {
    sqstd_memstream_release(s, 0);
    return sq_throwerror(v, "cannot create file");
  }
  sq_setreleasehook(v, 1, sqstd_memstream_release);
  return 0;
}

SQInteger file_close(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, sqstd_tag(SQSTD_FILE_TYPE_TAG)))) return SQ_ERROR;
  if (p) static_cast<SQMemStream*>(p)->Adopt(nullptr, 0);
  return 0;
}

SQInteger file_nowrite(HSQUIRRELVM v) { return sq_throwerror(v, "the io library does not write files"); }

const SQRegFunction kSqStdFileMethods[] = {{"constructor", file_constructor, -2, "x"},
                                           {"close", file_close, 1, "x"},
                                           {"writen", file_nowrite, -1, "x"},
                                           {"writeblob", file_nowrite, -1, "x"},
                                           {nullptr, nullptr, 0, nullptr}};

struct SQStdStreamReader {
  SQMemStream* s;
};

SQInteger sqstd_lexread(SQUserPointer up) {
  unsigned char c;
  SQStdStreamReader* r = static_cast<SQStdStreamReader*>(up);
  return r->s->Read(&c, 1) == 1 ? c : 0;
}

SQInteger io_loadfile(HSQUIRRELVM v) {
  const SQChar* filename;
  SQBool printerror = SQFalse;
  sq_getstring(v, 2, &filename);
  if (sq_gettop(v) >= 3) sq_getbool(v, 3, &printerror);
  if (SQ_SUCCEEDED(sqstd_loadfile(v, filename, printerror))) return 1;
  return SQ_ERROR;
}

SQInteger io_dofile(HSQUIRRELVM v) {
  const SQChar* filename;
  SQBool printerror = SQFalse;
  sq_getstring(v, 2, &filename);
  if (sq_gettop(v) >= 3) sq_getbool(v, 3, &printerror);
  sq_push(v, 1);  // `this` of the script
  if (SQ_SUCCEEDED(sqstd_dofile(v, filename, SQTrue, printerror))) return 1;
  return SQ_ERROR;
}

SQInteger io_writeclosuretofile(HSQUIRRELVM v) {
  const SQChar* filename = "";
  sq_getstring(v, 2, &filename);
  return sqstd_writeclosuretofile(v, filename);
}

const SQRegFunction kSqStdIoFuncs[] = {{"loadfile", io_loadfile, -2, ".sb"},
                                       {"dofile", io_dofile, -2, ".sb"},
                                       {"writeclosuretofile", io_writeclosuretofile, 3, ".sc"},
                                       {nullptr, nullptr, 0, nullptr}};

}  // namespace

void sqstd_setreadhook(HSQUIRRELVM v, SQSTDREADHOOK hook, SQUserPointer user) {
  sqstd_set_registry_pointer(v, kSqStdReadHookKey, reinterpret_cast<SQUserPointer>(hook));
  sqstd_set_registry_pointer(v, kSqStdReadHookUserKey, user);
}

SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
  SQMemStream* s = sqstd_read_through_hook(v, filename);
  if (!s) return SQ_ERROR;
  unsigned char tag[2] = {0, 0};
  if (s->Len() >= 2 && s->Read(tag, 2) == 2 && (tag[0] | (tag[1] << 8)) == SQ_BYTECODE_STREAM_TAG) {
    sqstd_memstream_release(s, 0);
    return sq_throwerror(v, "compiled scripts are not supported");
  }
  s->Seek(0, SQ_SEEK_SET);
  // Skip a UTF-8 byte order mark.
  unsigned char bom[3] = {0, 0, 0};
  if (!(s->Read(bom, 3) == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF)) s->Seek(0, SQ_SEEK_SET);
  SQStdStreamReader r{s};
  SQRESULT res = sq_compile(v, sqstd_lexread, &r, filename, printerror);
  sqstd_memstream_release(s, 0);
  return res;
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
  if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
  sq_push(v, -2);  // `this`: the value that was on top
  if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
    sq_pop(v, 1);
    return SQ_ERROR;
  }
  sq_remove(v, retval ? -2 : -1);  // the closure
  return SQ_OK;
}

SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar*) {
  return sq_throwerror(v, "the io library does not write files");
}

SQRESULT sqstd_register_iolib(HSQUIRRELVM v) {
  SQInteger top = sq_gettop(v);
  if (SQ_FAILED(sqstd_declare_stream(v, "file", sqstd_tag(SQSTD_FILE_TYPE_TAG), "std_file", kSqStdFileMethods,
                                     kSqStdIoFuncs))) {
    return SQ_ERROR;
  }
  // stdin, stdout and stderr: empty streams; writing to them fails like any write.
  const SQChar* names[] = {"stdin", "stdout", "stderr"};
  for (const SQChar* name : names) {
    sq_pushstring(v, name, -1);
    sq_pushregistrytable(v);
    sq_pushstring(v, "std_file", -1);
    sq_rawget(v, -2);
    sq_remove(v, -2);
    sq_pushroottable(v);
    sq_pushuserpointer(v, nullptr);
    if (SQ_FAILED(sq_call(v, 2, SQTrue, SQFalse))) {
      sq_settop(v, top);
      return SQ_ERROR;
    }
    sq_remove(v, -2);
    sq_newslot(v, -3, SQFalse);
  }
  sq_settop(v, top);
  return SQ_OK;
}
