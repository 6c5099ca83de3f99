#pragma once
// Dev tool: writes texture palette (TPL) files with RGB5A3 textures from RGBA pixels, and
// packs bytes with the UCL compressors. Used to make the save banner and icon images.
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, rows top to bottom
};

constexpr uint32_t cTplVersion = 0x0020AF30u;
constexpr uint32_t cTplFormatRgb5a3 = 5;

// One RGBA pixel in the 16-bit RGB5A3 texel format: opaque pixels as 1:5:5:5, others as
// 0:3:4:4:4.
uint16_t toRgb5a3(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The texel data of one image in 4 x 4 tiles, big-endian (the size rounded up to tiles).
std::vector<uint8_t> tileRgb5a3(const RgbaImage& image);

// A TPL file of the images in order: 12-byte file header, descriptor table, then for each
// image its 36-byte texture header and its texel data at the next 32-byte boundary. A single
// 192 x 64 image gives 24640 bytes, a single 48 x 48 image 4672.
bool buildTpl(const std::vector<RgbaImage>& images, std::vector<uint8_t>& out, std::string& error);

enum class UclMethod { Nrv2b, Nrv2d, Nrv2e };

// Best compression (level 10) with the given method.
bool uclPack(UclMethod method, const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error);

}  // namespace qvtools
