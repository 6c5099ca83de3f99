#include "tools/src/devtools/TplWriter.h"

#include <ucl/ucl.h>

namespace qvtools {

namespace {

void tplPutBE32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = static_cast<uint8_t>(v >> 24);
  f[at + 1] = static_cast<uint8_t>(v >> 16);
  f[at + 2] = static_cast<uint8_t>(v >> 8);
  f[at + 3] = static_cast<uint8_t>(v);
}

void tplPutBE16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v >> 8);
  f[at + 1] = static_cast<uint8_t>(v);
}

size_t tplAlign32(size_t v) { return (v + 31) & ~static_cast<size_t>(31); }

}  // namespace

uint16_t toRgb5a3(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 255) return static_cast<uint16_t>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  return static_cast<uint16_t>(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

std::vector<uint8_t> tileRgb5a3(const RgbaImage& image) {
  const uint32_t w = (image.width + 3) / 4 * 4;
  const uint32_t h = (image.height + 3) / 4 * 4;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 2, 0);
  size_t at = 0;
  for (uint32_t ty = 0; ty < h; ty += 4)
    for (uint32_t tx = 0; tx < w; tx += 4)
      for (uint32_t y = ty; y < ty + 4; ++y)
        for (uint32_t x = tx; x < tx + 4; ++x, at += 2) {
          uint16_t texel = 0;
          if (x < image.width && y < image.height) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            texel = toRgb5a3(p[0], p[1], p[2], p[3]);
          }
          tplPutBE16(out, at, texel);
        }
  return out;
}

bool buildTpl(const std::vector<RgbaImage>& images, std::vector<uint8_t>& out, std::string& error) {
  if (images.empty()) {
    error = "a TPL needs at least one image";
    return false;
  }
  const size_t count = images.size();
  out.assign(12 + 8 * count, 0);
  tplPutBE32(out, 0, cTplVersion);
  tplPutBE32(out, 4, static_cast<uint32_t>(count));
  tplPutBE32(out, 8, 12);
  for (size_t i = 0; i < count; ++i) {
    const RgbaImage& image = images[i];
    if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
      error = "image " + std::to_string(i) + " has a bad size";
      return false;
    }
    const size_t header = out.size();
    out.resize(header + 36, 0);
    const size_t data = tplAlign32(out.size());
    const std::vector<uint8_t> texels = tileRgb5a3(image);
    out.resize(data + texels.size(), 0);
    std::copy(texels.begin(), texels.end(), out.begin() + static_cast<long>(data));
    tplPutBE32(out, 12 + 8 * i, static_cast<uint32_t>(header));
    tplPutBE16(out, header, static_cast<uint16_t>(image.height));
    tplPutBE16(out, header + 2, static_cast<uint16_t>(image.width));
    tplPutBE32(out, header + 4, cTplFormatRgb5a3);
    tplPutBE32(out, header + 8, static_cast<uint32_t>(data));
    // wrap clamp (0), filters linear (1); LOD bias 0, LODs 0.
    tplPutBE32(out, header + 20, 1);
    tplPutBE32(out, header + 24, 1);
  }
  return true;
}

bool uclPack(UclMethod method, const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error) {
  if (ucl_init() != UCL_E_OK) {
    error = "UCL does not start";
    return false;
  }
  out.resize(in.size() + in.size() / 8 + 256);
  ucl_uint outLength = static_cast<ucl_uint>(out.size());
  int r = UCL_E_ERROR;
  switch (method) {
    case UclMethod::Nrv2b: r = ucl_nrv2b_99_compress(in.data(), static_cast<ucl_uint>(in.size()), out.data(), &outLength, nullptr, 10, nullptr, nullptr); break;
    case UclMethod::Nrv2d: r = ucl_nrv2d_99_compress(in.data(), static_cast<ucl_uint>(in.size()), out.data(), &outLength, nullptr, 10, nullptr, nullptr); break;
    case UclMethod::Nrv2e: r = ucl_nrv2e_99_compress(in.data(), static_cast<ucl_uint>(in.size()), out.data(), &outLength, nullptr, 10, nullptr, nullptr); break;
  }
  if (r != UCL_E_OK) {
    error = "UCL compression failed (" + std::to_string(r) + ")";
    return false;
  }
  out.resize(outLength);
  return true;
}

}  // namespace qvtools
