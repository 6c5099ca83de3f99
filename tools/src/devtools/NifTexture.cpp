#include "tools/src/devtools/NifTexture.h"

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

std::vector<uint8_t> WriteTextureNif(const NifImage& image, bool little) {
  std::vector<std::array<uint32_t, 2>> sizes;
  std::vector<uint8_t> pixels;
  for (const NifMipLevel& level : BuildMipChain(image)) {
    sizes.push_back({level.width, level.height});
    pixels.insert(pixels.end(), level.pixels.begin(), level.pixels.end());
  }
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  nif.Add("NiPixelData", nif.Block().pixelData(image.alpha, sizes, pixels));
  nif.Top(0);
  return nif.Build();
}

}  // namespace qvtools
