// sq: runs a Squirrel script file; print() and error reports go to standard output.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "squirrel.h"
#include "sqstdaux.h"

namespace {
void sqrunner_print(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list vl;
  va_start(vl, fmt);
  std::vprintf(fmt, vl);
  va_end(vl);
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
  int rc = 0;
  if (SQ_SUCCEEDED(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), argv[1], SQTrue))) {
    sq_pushroottable(v);
    for (int i = 2; i < argc; i++) sq_pushstring(v, argv[i], -1);
    if (SQ_FAILED(sq_call(v, argc - 1, SQFalse, SQTrue))) rc = 1;
    sq_pop(v, 1);
  } else {
    rc = 1;
  }
  std::fflush(stdout);
  sq_close(v);
  return rc;
}
