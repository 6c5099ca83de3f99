// qv-textpak: packs a folder of text files into a text pack.
//   qv-textpak --out DIR/NAME_PAK.PAK [--swap] FOLDER
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/src/devtools/PakWriter.h"
#include "tools/src/devtools/TextPakWriter.h"

int main(int argc, char** argv) {
  std::string out, folder;
  bool swap = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--swap") == 0) {
      swap = true;
    } else {
      folder = argv[i];
    }
  }
  if (out.empty() || folder.empty()) {
    std::fprintf(stderr, "usage: qv-textpak --out FILE [--swap] FOLDER\n");
    return 2;
  }
  std::vector<qvtools::TextPakFile> files;
  std::vector<char> bytes;
  std::string error;
  if (!qvtools::collectTextFolder(folder, files, error) || !qvtools::buildTextPak(files, swap, bytes, error) ||
      !qvtools::writeFile(out, std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) {
    std::fprintf(stderr, "qv-textpak: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
