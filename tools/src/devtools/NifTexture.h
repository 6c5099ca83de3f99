#pragma once
// Plain-text images for sample textures and the texture NIFs written from them: one pixel-data
// object holding the full mipmap chain, in RGB24, or RGBA32 when an alpha image is given, or
// in a format asked for: BGR888 (blue, green, red bytes) or RGBA16 (a little-endian 16-bit
// value of 5-bit red from bit 0, green, blue and a 1-bit alpha at bit 15).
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
enum class NifTextureFormat { Natural, BGR888, RGBA16 };
// The format by its option name ("rgb", "bgr888", "rgba16"); false for another name.
bool ParseTextureFormat(const std::string& name, NifTextureFormat& format);
// One level's pixels (3 or 4 bytes each) in the format: RGBA16 keeps each colour's top five
// bits rounded to the nearest and alpha from 128 up; an image without alpha is opaque.
std::vector<uint8_t> PackTexturePixels(const std::vector<uint8_t>& pixels, bool alpha, NifTextureFormat format);
// The texture in the newest layout, big-endian unless asked otherwise.
std::vector<uint8_t> WriteTextureNif(const NifImage& image, bool little = false,
                                     NifTextureFormat format = NifTextureFormat::Natural);

}  // namespace qvtools
