#pragma once
// Compares the frame buffer's top-left corner with a small golden image made by this renderer
// with QV_GX_WRITE_GOLDENS=1 and checked by eye once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "tests/support/PngRead.h"

// Channels of the corner further than the tolerance from the golden image. A frame compared
// with another's golden does not write it.
inline u32 NiNGCChannelsOffGolden(const char* name, u32 width, u32 height, int tolerance = 2, bool owner = true) {
  const std::string golden = std::string(QV_TEST_SOURCE_DIR) + "/golden/" + name;
  if (owner && std::getenv("QV_GX_WRITE_GOLDENS")) {
    EXPECT_TRUE(GXHostDumpEfb(golden.c_str(), 0, 0, width, height));
  }
  std::vector<u8> rgb;
  u32 w = 0, h = 0;
  EXPECT_TRUE(readPngRgb(golden, &rgb, &w, &h)) << golden;
  if (w != width || h != height) return width * height * 3;
  u32 off = 0;
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) {
      const u32 got = GXHostGetEfbPixel(x, y);
      for (u32 i = 0; i < 3; ++i) {
        const int channel = static_cast<int>((got >> (24 - 8 * i)) & 0xFF);
        if (std::abs(channel - static_cast<int>(rgb[(y * width + x) * 3 + i])) > tolerance) ++off;
      }
    }
  return off;
}
