// qv-fontpack: packs the sample font's glyph source into its texture and template.
//   qv-fontpack --in SOURCE --xml TEMPLATE --texture NIF
// The source format is described in devtools/FontPacker.h.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/src/devtools/FontPacker.h"
#include "tools/src/devtools/NifTexture.h"

namespace {

int fontPackFail(const std::string& what) {
  std::fprintf(stderr, "qv-fontpack: %s\n", what.c_str());
  return 1;
}

bool fontPackWrite(const char* path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const char* in = nullptr;
  const char* xml = nullptr;
  const char* texture = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--in") == 0)
      in = argv[i + 1];
    else if (std::strcmp(argv[i], "--xml") == 0)
      xml = argv[i + 1];
    else if (std::strcmp(argv[i], "--texture") == 0)
      texture = argv[i + 1];
    else
      return fontPackFail(std::string("unknown option ") + argv[i]);
  }
  if (in == nullptr || xml == nullptr || texture == nullptr || argc % 2 == 0)
    return fontPackFail("usage: qv-fontpack --in SOURCE --xml TEMPLATE --texture NIF");
  std::ifstream source(in, std::ios::binary);
  if (!source) return fontPackFail(std::string(in) + ": cannot read");
  std::stringstream text;
  text << source.rdbuf();
  std::vector<qvtools::FontGlyph> glyphs;
  qvtools::FontSheet sheet;
  std::string error;
  float scaleX = 1.0f;
  if (!qvtools::ParseFontSource(text.str(), glyphs, error, &scaleX) || !qvtools::PackFont(glyphs, sheet, error))
    return fontPackFail(std::string(in) + ": " + error);
  sheet.scaleX = scaleX;
  const std::string fontTemplate = qvtools::FontTemplate(sheet);
  const std::vector<uint8_t> nif = qvtools::WriteTextureNif(qvtools::FontImage(sheet));
  if (!fontPackWrite(xml, fontTemplate.data(), fontTemplate.size())) return fontPackFail(std::string(xml) + ": cannot write");
  if (!fontPackWrite(texture, nif.data(), nif.size())) return fontPackFail(std::string(texture) + ": cannot write");
  return 0;
}
