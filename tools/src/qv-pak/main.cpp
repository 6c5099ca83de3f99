// qv-pak: packs a folder into a PAK archive.
//   qv-pak --out FILE [--little] [--alias PATH=EXISTING]... FOLDER
// An alias names an existing member's bytes under a second path.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/src/devtools/PakWriter.h"

int main(int argc, char** argv) {
  std::string out, folder;
  std::vector<qvtools::PakAlias> aliases;
  qvtools::ByteOrder order = qvtools::ByteOrder::Big;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--alias") == 0 && i + 1 < argc) {
      const std::string alias = argv[++i];
      const size_t equals = alias.find('=');
      if (equals == std::string::npos) {
        std::fprintf(stderr, "qv-pak: an alias is PATH=EXISTING, not %s\n", alias.c_str());
        return 2;
      }
      aliases.push_back({alias.substr(0, equals), alias.substr(equals + 1)});
    } else if (std::strcmp(argv[i], "--little") == 0) {
      order = qvtools::ByteOrder::Little;
    } else {
      folder = argv[i];
    }
  }
  if (out.empty() || folder.empty()) {
    std::fprintf(stderr, "usage: qv-pak --out FILE [--little] [--alias PATH=EXISTING]... FOLDER\n");
    return 2;
  }
  std::vector<qvtools::PakMember> members;
  std::vector<uint8_t> image;
  std::string error;
  if (!qvtools::collectFolder(folder, members, error) || !qvtools::buildPak(members, order, image, error, aliases) ||
      !qvtools::writeFile(out, image, error)) {
    std::fprintf(stderr, "qv-pak: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
