// qv-pak: packs a folder into a PAK archive.
//   qv-pak --out FILE [--little] FOLDER
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/src/devtools/PakWriter.h"

int main(int argc, char** argv) {
  std::string out, folder;
  qvtools::ByteOrder order = qvtools::ByteOrder::Big;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--little") == 0) {
      order = qvtools::ByteOrder::Little;
    } else {
      folder = argv[i];
    }
  }
  if (out.empty() || folder.empty()) {
    std::fprintf(stderr, "usage: qv-pak --out FILE [--little] FOLDER\n");
    return 2;
  }
  std::vector<qvtools::PakMember> members;
  std::vector<uint8_t> image;
  std::string error;
  if (!qvtools::collectFolder(folder, members, error) || !qvtools::buildPak(members, order, image, error) ||
      !qvtools::writeFile(out, image, error)) {
    std::fprintf(stderr, "qv-pak: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
