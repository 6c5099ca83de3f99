#include "engine/framework/ScriptSystem/SquirrelVM.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "sqstdio.h"

HSQUIRRELVM SquirrelVM::_VM = nullptr;
SquirrelObject* SquirrelVM::_root = nullptr;
u32 SquirrelVM::s_generation = 0;

namespace {
char s_squirrelPrintBuffer[SquirrelVM::PRINT_BUFFER_SIZE];

// Largest file a script may read through the io library.
constexpr u32 kSquirrelMaxReadBytes = 16u * 1024u * 1024u;

// Scripts name disc files only: no absolute paths, drive names or parent steps.
bool squirrelIsDiscPath(const char* path) {
  if (path[0] == '\0' || path[0] == '/' || path[0] == '\\') return false;
  if (strchr(path, ':') != nullptr) return false;
  const char* p = path;
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != '/' && *end != '\\') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    p = *end != '\0' ? end + 1 : end;
  }
  return true;
}

// The io library's only way to files: the engine's file system, read-only.
SQRESULT squirrelReadThroughFileSystem(SQUserPointer, const SQChar* path, SQUserPointer* data, SQInteger* size) {
  *data = nullptr;
  *size = 0;
  kFileSystem* fileSystem = kFileSystem::get();
  if (fileSystem == nullptr || path == nullptr || !squirrelIsDiscPath(path)) return SQ_ERROR;
  kFile* file = fileSystem->open(kTokenPath(kString(path)), 0, 0);
  if (file == nullptr) return SQ_ERROR;
  const s64 length = file->size();
  if (length < 0 || static_cast<u64>(length) > kSquirrelMaxReadBytes) {
    delete file;
    return SQ_ERROR;
  }
  const u32 bytes = static_cast<u32>(length);
  void* block = sq_malloc(bytes > 0 ? bytes : 1);
  if (block == nullptr) {
    delete file;
    return SQ_ERROR;
  }
  u32 got = 0;
  while (got < bytes) {
    const s32 n = file->read(static_cast<char*>(block) + got, bytes - got);
    if (n <= 0) break;
    got += static_cast<u32>(n);
  }
  delete file;
  if (got != bytes) {
    sq_free(block, bytes > 0 ? bytes : 1);
    return SQ_ERROR;
  }
  *data = block;
  *size = static_cast<SQInteger>(bytes);
  return SQ_OK;
}
}  // namespace

void SquirrelVM::PrintFunc(HSQUIRRELVM, const SQChar* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  // vsnprintf never writes past the buffer: longer text is cut, and it is dropped anyway.
  vsnprintf(s_squirrelPrintBuffer, sizeof(s_squirrelPrintBuffer), format, args);
  va_end(args);
}

const char* SquirrelVM::GetLastPrinted() { return s_squirrelPrintBuffer; }

void SquirrelVM::Init() {
  if (_VM != nullptr) return;
  HSQUIRRELVM v = sq_open(MAIN_STACK_SIZE);
  if (v == nullptr) return;
  _VM = v;
  ++s_generation;
  s_squirrelPrintBuffer[0] = '\0';
  sq_enabledebuginfo(v, SQTrue);
  sqstd_seterrorhandlers(v);
  sqstd_setreadhook(v, &squirrelReadThroughFileSystem, nullptr);
  sq_pushroottable(v);
  sqstd_register_iolib(v);
  sqstd_register_bloblib(v);
  sq_pop(v, 1);
  sq_setprintfunc(v, &SquirrelVM::PrintFunc);
  sq_pushroottable(v);
  _root = new SquirrelObject();
  _root->AttachToStackObject(-1);
  sq_pop(v, 1);
}

void SquirrelVM::Shutdown() {
  if (_VM == nullptr) return;
  HSQUIRRELVM v = _VM;
  sq_pushnull(v);
  sq_setroottable(v);
  delete _root;
  _root = nullptr;
  _VM = nullptr;
  // Handles still held anywhere belong to this run and turn stale now.
  ++s_generation;
  sq_close(v);
}

SquirrelObject SquirrelVM::CompileBuffer(const char* text, const char* sourceName) {
  SquirrelObject result;
  if (_VM == nullptr) return result;
  const char* source = text != nullptr ? text : "";
  const SQInteger top = sq_gettop(_VM);
  if (SQ_SUCCEEDED(sq_compilebuffer(_VM, source, static_cast<SQInteger>(strlen(source)),
                                    sourceName != nullptr ? sourceName : "", SQTrue)))
    result.AttachToStackObject(-1);
  sq_settop(_VM, top);
  return result;
}

SquirrelObject SquirrelVM::RunScript(const SquirrelObject& closure, SquirrelObject* table) {
  SquirrelObject result;
  if (_VM == nullptr || closure.IsNull()) return result;
  const SQInteger top = sq_gettop(_VM);
  sq_pushobject(_VM, closure.GetObjectHandle());
  if (table != nullptr && !table->IsNull()) sq_pushobject(_VM, table->GetObjectHandle());
  else sq_pushroottable(_VM);
  if (SQ_SUCCEEDED(sq_call(_VM, 1, SQTrue, SQTrue))) result.AttachToStackObject(-1);
  sq_settop(_VM, top);
  return result;
}

SquirrelObject SquirrelVM::CreateTable() {
  SquirrelObject result;
  if (_VM == nullptr) return result;
  sq_newtable(_VM);
  result.AttachToStackObject(-1);
  sq_pop(_VM, 1);
  return result;
}

SquirrelObject SquirrelVM::CreateArray(s32 size) {
  SquirrelObject result;
  if (_VM == nullptr) return result;
  sq_newarray(_VM, size < 0 ? 0 : size);
  result.AttachToStackObject(-1);
  sq_pop(_VM, 1);
  return result;
}

SquirrelObject SquirrelVM::CreateFunction(SQFUNCTION function, const char* name, const char* typeMask) {
  SquirrelObject result;
  if (_VM == nullptr || name == nullptr) return result;
  sq_pushstring(_VM, name, -1);
  sq_newclosure(_VM, function, 0);
  result.AttachToStackObject(-1);
  char mask[PARAM_MASK_SIZE];
  if (typeMask == nullptr) {
    snprintf(mask, sizeof(mask), "t|y|x");
    sq_setparamscheck(_VM, SQ_MATCHTYPEMASKSTRING, mask);
  } else if (typeMask[0] != '*') {
    // A mask longer than the buffer would be cut into a different check: refuse it.
    const int n = snprintf(mask, sizeof(mask), "t|y|x%s", typeMask);
    if (n < 0 || n >= static_cast<int>(sizeof(mask))) {
      sq_pop(_VM, 2);
      return SquirrelObject();
    }
    sq_setparamscheck(_VM, SQ_MATCHTYPEMASKSTRING, mask);
  }
  sq_newslot(_VM, -3, SQFalse);
  return result;
}

SquirrelObject SquirrelVM::CreateFunction(SquirrelObject& target, SQFUNCTION function, const char* name,
                                          const char* typeMask) {
  if (_VM == nullptr || target.IsNull()) return SquirrelObject();
  sq_pushobject(_VM, target.GetObjectHandle());
  SquirrelObject result = CreateFunction(function, name, typeMask);
  sq_pop(_VM, 1);
  return result;
}
