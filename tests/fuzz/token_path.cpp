// Token paths: path texts as data files name other files. Lines of the input are paths; each
// is parsed, printed, parsed again and edited, and neighbours are joined and compared.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Foundation/kTokenPath.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "token path %s: \"%s\"\n", what, line.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = qvfuzz::text(data, size);
  kTokenPath previous;
  size_t at = 0;
  for (int lines = 0; at <= input.size() && lines < 64; ++lines) {
    const size_t end = std::min(input.find('\n', at), input.size());
    const std::string line = input.substr(at, end - at);
    at = end + 1;

    kTokenPath path{kString(line.c_str())};
    const kTokenPath reparsed{path.asString('\\')};
    if (path.getCount() > kTokenPath::MAX_ELEMENTS) fail("has too many elements", line);
    for (u32 i = 0; i <= path.getCount(); ++i) path.getAt(i);
    path.getFilename();
    path.getExtension();
    const kTokenPath parent = path.getParentFolder();
    const kTokenPath joined = previous + path;
    (void)(joined < parent);

    kTokenPath edited = path;
    edited.insertAt(0, kToken(line.c_str()), 0);
    edited.setExtension(line.c_str());
    edited.setFilename(line.c_str());
    edited.addFolderBack(line.c_str());
    edited.delAt(edited.getCount() / 2, 0);
    edited.asString('/');
    previous = path;
  }
  return 0;
}
