// qv-anim: writes a model-data file and its clips from a short text description (the
// statements of qvtools::parseAnimationText).
//   qv-anim --in FILE.txt --model OUT.KMF [--clips DIR [--clip-ext EXT] | --clip-file OUT.KA]
// With --clips each clip goes to DIR/NAME.EXT, NAME upper-cased and EXT "KAF" unless named;
// --clip-file names the file of a description's one clip (none is written for a description
// without clips, which needs neither option).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/src/devtools/AnimationWriter.h"
#include "tools/src/devtools/PakWriter.h"

int main(int argc, char** argv) {
  std::string in, model, clips, clipFile, clipExt = "KAF";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--in") == 0) in = argv[i + 1];
    else if (std::strcmp(argv[i], "--model") == 0) model = argv[i + 1];
    else if (std::strcmp(argv[i], "--clips") == 0) clips = argv[i + 1];
    else if (std::strcmp(argv[i], "--clip-file") == 0) clipFile = argv[i + 1];
    else if (std::strcmp(argv[i], "--clip-ext") == 0) clipExt = argv[i + 1];
  }
  if (in.empty() || model.empty() || (!clips.empty() && !clipFile.empty())) {
    std::fprintf(stderr, "usage: qv-anim --in FILE.txt --model OUT.KMF [--clips DIR [--clip-ext EXT] | --clip-file OUT.KA]\n");
    return 2;
  }
  std::ifstream file(in);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) {
    std::fprintf(stderr, "qv-anim: cannot read %s\n", in.c_str());
    return 1;
  }
  qvtools::AnimationSet set;
  std::string error;
  if (!qvtools::parseAnimationText(text.str(), set, error)) {
    std::fprintf(stderr, "qv-anim: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  if (!set.clips.empty() && clips.empty() && clipFile.empty()) {
    std::fprintf(stderr, "qv-anim: %s has clips: name --clips or --clip-file\n", in.c_str());
    return 1;
  }
  if (!clipFile.empty() && set.clips.size() > 1) {
    std::fprintf(stderr, "qv-anim: %s: --clip-file takes one clip, the text has %zu\n", in.c_str(), set.clips.size());
    return 1;
  }
  std::filesystem::create_directories(std::filesystem::path(model).parent_path());
  if (!clips.empty()) std::filesystem::create_directories(clips);
  if (!clipFile.empty()) std::filesystem::create_directories(std::filesystem::path(clipFile).parent_path());
  if (!qvtools::writeFile(model, qvtools::buildModelData(set.model), error)) {
    std::fprintf(stderr, "qv-anim: %s\n", error.c_str());
    return 1;
  }
  for (size_t i = 0; i < set.clips.size(); ++i) {
    std::vector<uint8_t> bytes;
    std::string name = set.clipNames[i];
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::filesystem::path out =
        clipFile.empty() ? std::filesystem::path(clips) / (name + "." + clipExt) : std::filesystem::path(clipFile);
    if (!qvtools::buildClipFile(set.clips[i], bytes, error) || !qvtools::writeFile(out, bytes, error)) {
      std::fprintf(stderr, "qv-anim: clip %s: %s\n", set.clipNames[i].c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
