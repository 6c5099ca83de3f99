#pragma once
// Plain-text images for sample textures and the texture NIFs written from them: one pixel-data
// object in RGB24, or RGBA32 when an alpha image is given, holding the full mipmap chain.
//
// Images are ASCII PPM ("P3": width, height, largest value, then red, green and blue per pixel)
// for colour and ASCII PGM ("P2": one grey value per pixel) for alpha; '#' starts a comment
// running to the end of its line. Values are scaled to 0..255.
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

struct NifImage {
  uint32_t width = 0, height = 0;
  bool alpha = false;
  std::vector<uint8_t> pixels;  // rows top first; 3 bytes a pixel, or 4 with alpha
};

constexpr uint32_t kMaxImageSide = 4096;

// False with a message for anything but a well-formed image of at most kMaxImageSide a side.
bool ParseTextImage(const std::string& ppm, NifImage& image, std::string& error);
// Adds the PGM's values as the image's alpha; the sizes must match.
bool AddTextAlpha(const std::string& pgm, NifImage& image, std::string& error);
// Every level from the image down to 1 by 1, each a box average of the one above (sides
// halve and stop at 1), as width, height and bytes.
struct NifMipLevel {
  uint32_t width, height;
  std::vector<uint8_t> pixels;
};
std::vector<NifMipLevel> BuildMipChain(const NifImage& image);
// The texture in the newest layout, big-endian unless asked otherwise.
std::vector<uint8_t> WriteTextureNif(const NifImage& image, bool little = false);

}  // namespace qvtools
