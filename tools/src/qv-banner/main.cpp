// qv-banner: makes the save banner (192 x 64) and icon (48 x 48) images as TPL files
// packed with UCL (banner NRV2E, icon NRV2D), and writes them either as files or as the
// engine source file that carries them.
//   qv-banner --out-dir DIR      banner.tpl, icon.tpl and their packed forms *.ucl
//   qv-banner --cpp FILE         the C++ source with both packed images
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/src/devtools/TplWriter.h"

namespace {

using qvtools::RgbaImage;

// 5 x 7 capitals of the title, one row per byte, bit 4 the leftmost column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
};

const Glyph* glyphOf(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

RgbaImage blank(uint32_t w, uint32_t h) {
  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  return image;
}

void put(RgbaImage& image, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
  uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = 255;
}

// A night-sky gradient from deep blue at the top to violet at the bottom.
void sky(RgbaImage& image) {
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const double t = static_cast<double>(y) / (image.height - 1);
      const double glow = 0.15 * std::sin(static_cast<double>(x) * 0.07);
      put(image, static_cast<int>(x), static_cast<int>(y), static_cast<uint8_t>(20 + 90 * t),
          static_cast<uint8_t>(24 + 30 * t + 40 * glow), static_cast<uint8_t>(90 + 70 * t));
    }
}

// Draws text in the block font; each font pixel becomes a scale x scale square with a
// darker shadow one pixel down and right.
void text(RgbaImage& image, const char* s, int x, int y, int scale) {
  for (int pass = 0; pass < 2; ++pass) {
    int pen = x;
    for (const char* c = s; *c; ++c, pen += 6 * scale) {
      const Glyph* g = glyphOf(*c);
      if (!g) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (!(g->rows[row] & (0x10 >> col))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              const int px = pen + col * scale + dx + (pass == 0 ? 1 : 0);
              const int py = y + row * scale + dy + (pass == 0 ? 1 : 0);
              if (pass == 0) put(image, px, py, 10, 8, 30);
              else put(image, px, py, 250, 214, 90 + static_cast<uint8_t>(row * 12));
            }
        }
    }
  }
}

RgbaImage makeBanner() {
  RgbaImage image = blank(192, 64);
  sky(image);
  const char* title = "QUORVEL";
  const int scale = 4;
  const int width = static_cast<int>(std::strlen(title)) * 6 * scale - scale;
  text(image, title, (192 - width) / 2, (64 - 7 * scale) / 2, scale);
  return image;
}

RgbaImage makeIcon() {
  RgbaImage image = blank(48, 48);
  sky(image);
  for (int i = 0; i < 48; ++i) {  // a thin gold frame
    put(image, i, 0, 250, 214, 90);
    put(image, i, 47, 250, 214, 90);
    put(image, 0, i, 250, 214, 90);
    put(image, 47, i, 250, 214, 90);
  }
  text(image, "Q", (48 - 25) / 2, (48 - 35) / 2, 5);
  return image;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void writeArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "extern const unsigned char " << name << "[" << bytes.size() << "];\n";
  out << "const unsigned char " << name << "[" << bytes.size() << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) out << "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x,", bytes[i]);
    out << hex;
  }
  out << "\n};\n";
  out << "extern const unsigned long " << name << "Size;\n";
  out << "const unsigned long " << name << "Size = " << bytes.size() << ";\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, cppFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out-dir") == 0 && i + 1 < argc) outDir = argv[++i];
    else if (std::strcmp(argv[i], "--cpp") == 0 && i + 1 < argc) cppFile = argv[++i];
  }
  if (outDir.empty() && cppFile.empty()) {
    std::fprintf(stderr, "usage: qv-banner --out-dir DIR | --cpp FILE\n");
    return 2;
  }
  std::string error;
  std::vector<uint8_t> bannerTpl, iconTpl, bannerPacked, iconPacked;
  if (!qvtools::buildTpl({makeBanner()}, bannerTpl, error) || !qvtools::buildTpl({makeIcon()}, iconTpl, error) ||
      !qvtools::uclPack(qvtools::UclMethod::Nrv2e, bannerTpl, bannerPacked, error) ||
      !qvtools::uclPack(qvtools::UclMethod::Nrv2d, iconTpl, iconPacked, error)) {
    std::fprintf(stderr, "qv-banner: %s\n", error.c_str());
    return 1;
  }
  if (!outDir.empty()) {
    const bool ok = writeBytes(outDir + "/banner.tpl", bannerTpl) && writeBytes(outDir + "/icon.tpl", iconTpl) &&
                    writeBytes(outDir + "/banner.tpl.ucl", bannerPacked) && writeBytes(outDir + "/icon.tpl.ucl", iconPacked);
    if (!ok) {
      std::fprintf(stderr, "qv-banner: cannot write to %s\n", outDir.c_str());
      return 1;
    }
  }
  if (!cppFile.empty()) {
    std::ofstream out(cppFile);
    out << "// The save banner (192 x 64) and icon (48 x 48) as TPL files, RGB5A3 texels, packed\n"
           "// with UCL: the banner with NRV2E, the icon with NRV2D. Made by tools/src/qv-banner\n"
           "// (qv-banner --cpp <this file>); do not edit by hand.\n\n";
    out << "// Unpacked sizes: banner " << bannerTpl.size() << " bytes, icon " << iconTpl.size() << " bytes.\n\n";
    writeArray(out, "c_bannerTplPacked", bannerPacked);
    writeArray(out, "c_iconTplPacked", iconPacked);
    if (!out) {
      std::fprintf(stderr, "qv-banner: cannot write %s\n", cppFile.c_str());
      return 1;
    }
  }
  return 0;
}
