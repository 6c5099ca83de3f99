// qv-music: encodes a note list to an Ogg Vorbis music track.
//   qv-music --in NOTES --out FILE.OGG
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/src/devtools/MusicWriter.h"
#include "tools/src/devtools/PakWriter.h"

int main(int argc, char** argv) {
  std::string in, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--in") == 0) in = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (in.empty() || out.empty()) {
    std::fprintf(stderr, "usage: qv-music --in NOTES --out FILE.OGG\n");
    return 2;
  }
  std::ifstream file(in);
  if (!file) {
    std::fprintf(stderr, "qv-music: cannot read %s\n", in.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  qvtools::MusicDesc music;
  std::string error;
  if (!qvtools::parseMusic(text.str(), music, error)) {
    std::fprintf(stderr, "qv-music: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  const std::vector<uint8_t> ogg = qvtools::encodeMusic(music, error);
  if (ogg.empty() || !qvtools::writeFile(out, ogg, error)) {
    std::fprintf(stderr, "qv-music: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
