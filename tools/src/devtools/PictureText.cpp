#include "tools/src/devtools/PictureText.h"

#include <sstream>

namespace qvtools {

namespace {

bool pictureFail(std::string& error, size_t line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

const FontGlyph* findGlyph(const std::vector<FontGlyph>& font, unsigned char code) {
  for (const FontGlyph& glyph : font)
    if (glyph.code == code) return &glyph;
  return nullptr;
}

bool readColour(std::istringstream& in, uint8_t rgb[3]) {
  for (int i = 0; i < 3; ++i) {
    long v = -1;
    if (!(in >> v) || v < 0 || v > 255) return false;
    rgb[i] = static_cast<uint8_t>(v);
  }
  return true;
}

void paint(NifImage& image, long x, long y, long w, long h, const uint8_t rgb[3]) {
  const long width = image.width, height = image.height;
  for (long row = y < 0 ? 0 : y; row < y + h && row < height; ++row)
    for (long col = x < 0 ? 0 : x; col < x + w && col < width; ++col) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(row) * width + col) * 3];
      p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
    }
}

// The rest of the stream after one separating space.
std::string restOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  return rest.size() > 0 && rest[0] == ' ' ? rest.substr(1) : rest;
}

}  // namespace

long TextWidth(const std::string& text, const std::vector<FontGlyph>& font, long scale) {
  long width = 0;
  for (unsigned char c : text) {
    const FontGlyph* glyph = findGlyph(font, c);
    if (glyph == nullptr) return -1;
    width += (static_cast<long>(glyph->rows[0].size()) + 1) * scale;
  }
  return width > 0 ? width - scale : 0;
}

bool DrawPicture(const std::string& description, const std::vector<FontGlyph>& font, NifImage& image,
                 std::string& error) {
  image = NifImage();
  std::istringstream lines(description);
  std::string line;
  size_t number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (image.width == 0) {
      long w = 0, h = 0;
      if (word != "size" || !(in >> w >> h) || w < 1 || h < 1 || w > static_cast<long>(kMaxImageSide) ||
          h > static_cast<long>(kMaxImageSide))
        return pictureFail(error, number, "expected \"size W H\" first, 1 to " + std::to_string(kMaxImageSide));
      image.width = static_cast<uint32_t>(w);
      image.height = static_cast<uint32_t>(h);
      image.pixels.assign(static_cast<size_t>(w) * h * 3, 0);
      continue;
    }
    uint8_t rgb[3];
    if (word == "fill") {
      if (!readColour(in, rgb)) return pictureFail(error, number, "expected \"fill R G B\"");
      paint(image, 0, 0, image.width, image.height, rgb);
    } else if (word == "rect") {
      long x = 0, y = 0, w = 0, h = 0;
      if (!(in >> x >> y >> w >> h) || !readColour(in, rgb)) return pictureFail(error, number, "expected \"rect X Y W H R G B\"");
      paint(image, x, y, w, h, rgb);
    } else if (word == "text" || word == "centre") {
      long x = 0, y = 0, scale = 0;
      const bool centred = word == "centre";
      if (!centred && !(in >> x)) return pictureFail(error, number, "expected \"text X Y SCALE R G B WORDS\"");
      if (!(in >> y >> scale) || scale < 1 || scale > 16 || !readColour(in, rgb))
        return pictureFail(error, number, "expected \"" + word + (centred ? "" : " X") + " Y SCALE R G B WORDS\"");
      const std::string text = restOf(in);
      const long width = TextWidth(text, font, scale);
      if (width < 0) return pictureFail(error, number, "the font lacks a character of \"" + text + "\"");
      if (centred) x = (static_cast<long>(image.width) - width) / 2;
      if (x < 0 || x + width > static_cast<long>(image.width) || y < 0)
        return pictureFail(error, number, "\"" + text + "\" runs past the picture's edge");
      for (unsigned char c : text) {
        const FontGlyph& glyph = *findGlyph(font, c);
        const long rows = static_cast<long>(glyph.rows.size());
        if (y + (static_cast<long>(glyph.vpad) + rows) * scale > static_cast<long>(image.height))
          return pictureFail(error, number, "\"" + text + "\" runs past the picture's edge");
        for (long r = 0; r < rows; ++r)
          for (size_t col = 0; col < glyph.rows[r].size(); ++col)
            if (glyph.rows[r][col] == '#')
              paint(image, x + static_cast<long>(col) * scale, y + (static_cast<long>(glyph.vpad) + r) * scale, scale,
                    scale, rgb);
        x += (static_cast<long>(glyph.rows[0].size()) + 1) * scale;
      }
    } else {
      return pictureFail(error, number, "unknown command \"" + word + "\"");
    }
  }
  if (image.width == 0) return pictureFail(error, number, "no size");
  return true;
}

}  // namespace qvtools
