#include "tools/src/devtools/NifTexture.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "tools/src/devtools/NifBuilder.h"

namespace qvtools {
namespace {

// Reads the header and values of an ASCII PNM of the magic with channels values a pixel.
bool parsePnm(const std::string& text, const char* magic, uint32_t channels, uint32_t& width, uint32_t& height,
              std::vector<uint8_t>& values, std::string& error) {
  size_t at = 0;
  auto next = [&](std::string& token) {
    token.clear();
    while (at < text.size()) {
      const char c = text[at];
      if (c == '#') {
        while (at < text.size() && text[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at;
      } else {
        break;
      }
    }
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '#')
      token += text[at++];
    return !token.empty();
  };
  auto number = [&](uint32_t& out, uint32_t limit) {
    std::string token;
    if (!next(token) || token.size() > 9) return false;
    out = 0;
    for (char c : token) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + static_cast<uint32_t>(c - '0');
    }
    return out <= limit;
  };
  std::string token;
  if (!next(token) || token != magic) {
    error = std::string("not an ASCII ") + (channels == 3 ? "PPM" : "PGM") + " image (" + magic + ")";
    return false;
  }
  uint32_t largest = 0;
  if (!number(width, kMaxImageSide) || !number(height, kMaxImageSide) || width == 0 || height == 0) {
    error = "width and height must be 1 to " + std::to_string(kMaxImageSide);
    return false;
  }
  if (!number(largest, 65535) || largest == 0) {
    error = "largest value must be 1 to 65535";
    return false;
  }
  const size_t count = size_t(width) * height * channels;
  values.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (!number(v, largest)) {
      error = "value " + std::to_string(i) + " missing or out of range";
      return false;
    }
    values[i] = static_cast<uint8_t>((v * 255u + largest / 2) / largest);
  }
  if (next(token)) {
    error = "more values than the image holds";
    return false;
  }
  return true;
}

}  // namespace

bool ParseTextImage(const std::string& ppm, NifImage& image, std::string& error) {
  image = NifImage();
  return parsePnm(ppm, "P3", 3, image.width, image.height, image.pixels, error);
}

bool AddTextAlpha(const std::string& pgm, NifImage& image, std::string& error) {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> alpha;
  if (!parsePnm(pgm, "P2", 1, width, height, alpha, error)) return false;
  if (image.alpha || width != image.width || height != image.height) {
    error = "the alpha image must match the colour image's size";
    return false;
  }
  std::vector<uint8_t> rgba(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = image.pixels[i * 3 + c];
    rgba[i * 4 + 3] = alpha[i];
  }
  image.pixels.swap(rgba);
  image.alpha = true;
  return true;
}

std::vector<NifMipLevel> BuildMipChain(const NifImage& image) {
  const uint32_t channels = image.alpha ? 4 : 3;
  std::vector<NifMipLevel> levels{{image.width, image.height, image.pixels}};
  while (levels.back().width > 1 || levels.back().height > 1) {
    const NifMipLevel& above = levels.back();
    NifMipLevel level{above.width > 1 ? above.width / 2 : 1, above.height > 1 ? above.height / 2 : 1, {}};
    level.pixels.resize(size_t(level.width) * level.height * channels);
    // Each pixel averages the 2 x 2 block above it (1 x 2 or 2 x 1 where that side is already 1).
    const uint32_t sx = above.width > 1 ? 2 : 1, sy = above.height > 1 ? 2 : 1;
    for (uint32_t y = 0; y < level.height; ++y)
      for (uint32_t x = 0; x < level.width; ++x)
        for (uint32_t c = 0; c < channels; ++c) {
          uint32_t sum = 0;
          for (uint32_t dy = 0; dy < sy; ++dy)
            for (uint32_t dx = 0; dx < sx; ++dx)
              sum += above.pixels[(size_t(y * sy + dy) * above.width + x * sx + dx) * channels + c];
          const uint32_t n = sx * sy;
          level.pixels[(size_t(y) * level.width + x) * channels + c] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    levels.push_back(std::move(level));
  }
  return levels;
}

bool ParseTextureFormat(const std::string& name, NifTextureFormat& format) {
  if (name == "rgb")
    format = NifTextureFormat::Natural;
  else if (name == "bgr888")
    format = NifTextureFormat::BGR888;
  else if (name == "rgba16")
    format = NifTextureFormat::RGBA16;
  else
    return false;
  return true;
}

std::vector<uint8_t> PackTexturePixels(const std::vector<uint8_t>& pixels, bool alpha, NifTextureFormat format) {
  const size_t channels = alpha ? 4 : 3;
  const size_t count = pixels.size() / channels;
  std::vector<uint8_t> out;
  switch (format) {
    case NifTextureFormat::Natural: return pixels;
    case NifTextureFormat::BGR888:
      out.resize(count * 3);
      for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) out[3 * i + c] = pixels[channels * i + 2 - c];
      return out;
    case NifTextureFormat::RGBA16:
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &pixels[channels * i];
        // The reader widens five bits by shifting: the nearest multiple of 8 up to 248.
        auto five = [](uint8_t v) { return std::min<uint32_t>(31, (v + 4u) >> 3); };
        const uint32_t a = !alpha || p[3] >= 128 ? 1 : 0;
        const uint32_t v = five(p[0]) | five(p[1]) << 5 | five(p[2]) << 10 | a << 15;
        out[2 * i] = static_cast<uint8_t>(v);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      return out;
  }
  return out;
}

std::vector<uint8_t> WriteTextureNif(const NifImage& image, bool little, NifTextureFormat format) {
  std::vector<NifBuilder::PixelLevel> levels;
  std::vector<uint8_t> pixels;
  for (const NifMipLevel& level : BuildMipChain(image)) {
    const std::vector<uint8_t> packed = PackTexturePixels(level.pixels, image.alpha, format);
    levels.push_back({level.width, level.height, static_cast<uint32_t>(packed.size())});
    pixels.insert(pixels.end(), packed.begin(), packed.end());
  }
  using Slot = NifBuilder::PixelSlot;
  // Component numbers: red 0, green 1, blue 2, alpha 3; 8-bit normalised integers unless given.
  const Slot r{0, 0, 8}, g{1, 0, 8}, b{2, 0, 8}, a{3, 0, 8};
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  NifBuilder::Body body = nif.Block();
  switch (format) {
    case NifTextureFormat::Natural:
      body.pixelData(image.alpha ? 1 : 0, image.alpha ? 32 : 24, {r, g, b, image.alpha ? a : Slot{}}, levels, pixels);
      break;
    case NifTextureFormat::BGR888: body.pixelData(0, 24, {b, g, r, Slot{}}, levels, pixels); break;
    case NifTextureFormat::RGBA16:
      body.pixelData(1, 16, {Slot{0, 0, 5}, Slot{1, 0, 5}, Slot{2, 0, 5}, Slot{3, 0, 1}}, levels, pixels);
      break;
  }
  nif.Add("NiPixelData", body);
  nif.Top(0);
  return nif.Build();
}

}  // namespace qvtools
