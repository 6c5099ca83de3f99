// sq: runs a Squirrel script file; print() and error reports go to standard output.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "squirrel.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "sqstdio.h"

namespace {
void sqrunner_print(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list vl;
  va_start(vl, fmt);
  std::vprintf(fmt, vl);
  va_end(vl);
}

std::string g_sqrunnerBaseDir;

// Scripts read files through this hook only: relative paths below the script's folder.
SQRESULT sqrunner_readhook(SQUserPointer, const SQChar* path, SQUserPointer* data, SQInteger* size) {
  std::string p(path);
  if (p.empty() || p[0] == '/' || p.find("..") != std::string::npos) return SQ_ERROR;
  FILE* f = std::fopen((g_sqrunnerBaseDir + p).c_str(), "rb");
  if (!f) return SQ_ERROR;
  std::vector<char> buf;
  char tmp[65536];
  size_t n;
  while ((n = std::fread(tmp, 1, sizeof(tmp), f)) > 0 && buf.size() < 0x10000000) buf.insert(buf.end(), tmp, tmp + n);
  std::fclose(f);
  *size = static_cast<SQInteger>(buf.size());
  *data = buf.empty() ? nullptr : sq_malloc(static_cast<SQUnsignedInteger>(buf.size()));
  if (!buf.empty() && !*data) return SQ_ERROR;
  if (*data) std::memcpy(*data, buf.data(), buf.size());
  return SQ_OK;
}

bool sqrunner_readfile(const char* path, std::vector<char>& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sq <script> [arguments...]\n");
    return 2;
  }
  std::vector<char> src;
  if (!sqrunner_readfile(argv[1], src)) {
    std::fprintf(stderr, "sq: cannot read '%s'\n", argv[1]);
    return 2;
  }
  HSQUIRRELVM v = sq_open(1024);
  if (!v) return 3;
  sq_setprintfunc(v, sqrunner_print);
  sqstd_seterrorhandlers(v);
  std::string script(argv[1]);
  size_t slash = script.rfind('/');
  g_sqrunnerBaseDir = slash == std::string::npos ? std::string() : script.substr(0, slash + 1);
  sqstd_setreadhook(v, sqrunner_readhook, nullptr);
  sq_pushroottable(v);
  sqstd_register_bloblib(v);
  sqstd_register_iolib(v);
  sq_pop(v, 1);
  int rc = 0;
  if (SQ_SUCCEEDED(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), argv[1], SQTrue))) {
    sq_pushroottable(v);
    for (int i = 2; i < argc; i++) sq_pushstring(v, argv[i], -1);
    if (SQ_FAILED(sq_call(v, argc - 1, SQFalse, SQTrue))) rc = 1;
    sq_pop(v, 1);
  } else {
    // the stock runner's closing line for a script that does not compile
    const SQChar* err = nullptr;
    sq_getlasterror(v);
    if (SQ_SUCCEEDED(sq_getstring(v, -1, &err))) std::printf("Error [%s]\n", err);
    sq_pop(v, 1);
    rc = 1;
  }
  std::fflush(stdout);
  sq_close(v);
  return rc;
}
