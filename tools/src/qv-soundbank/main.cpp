// qv-soundbank: builds a wave bank and a sound bank from a text description.
//   qv-soundbank --in DESCRIPTION --out PATH
// writes PATH.XWB and PATH.XSB.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/src/devtools/PakWriter.h"
#include "tools/src/devtools/SoundBankWriter.h"

int main(int argc, char** argv) {
  std::string in, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--in") == 0) in = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (in.empty() || out.empty()) {
    std::fprintf(stderr, "usage: qv-soundbank --in DESCRIPTION --out PATH\n");
    return 2;
  }
  std::ifstream file(in);
  if (!file) {
    std::fprintf(stderr, "qv-soundbank: cannot read %s\n", in.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  qvtools::SoundBankPair banks;
  std::string error;
  if (!qvtools::buildSoundBanks(text.str(), banks, error) ||
      !qvtools::writeFile(out + ".XWB", qvtools::writeWaveBank(banks.waves), error) ||
      !qvtools::writeFile(out + ".XSB", qvtools::writeSoundBank(banks.sounds), error)) {
    std::fprintf(stderr, "qv-soundbank: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
