// Squirrel scripts: compiled as the script system compiles them (debug information on, the
// standard error handlers and the blob library), then run when they cannot loop forever.
// The file library stays out: a fuzzed script must not reach host files.
#include <cstdint>
#include <string>

#include "squirrel.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}

// The VM has no step limit, so only scripts without loops are run.
bool mayLoop(const std::string& source) {
  for (const char* word : {"while", "for", "do", "resume", "wakeup", "call", "acall"})
    if (source.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source = qvfuzz::text(data, size);
  HSQUIRRELVM v = sq_open(1024);
  if (v == nullptr) return 0;
  sq_enabledebuginfo(v, SQTrue);
  sq_setprintfunc(v, quietPrint);
  sqstd_seterrorhandlers(v);
  sq_pushroottable(v);
  sqstd_register_bloblib(v);
  sq_pop(v, 1);
  if (SQ_SUCCEEDED(sq_compilebuffer(v, source.data(), static_cast<SQInteger>(source.size()), "fuzz", SQTrue)) &&
      !mayLoop(source)) {
    sq_pushroottable(v);
    sq_call(v, 1, SQFalse, SQTrue);
  }
  sq_close(v);
  return 0;
}
