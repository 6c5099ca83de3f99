#include "tools/src/devtools/NifTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtools::AddTextAlpha;
using qvtools::BuildMipChain;
using qvtools::NifImage;
using qvtools::ParseTextImage;

TEST(NifTexture, TextImagesWithCommentsScaleToBytes) {
  NifImage image;
  std::string error;
  ASSERT_TRUE(ParseTextImage("P3 # colour\n2 1\n# largest\n15\n15 0 5#x\n 1 2 3\n", image, error)) << error;
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_FALSE(image.alpha);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 0, 85, 17, 34, 51}));
  ASSERT_TRUE(AddTextAlpha("P2\n2 1\n255\n128 7\n", image, error)) << error;
  EXPECT_TRUE(image.alpha);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 0, 85, 128, 17, 34, 51, 7}));
}

TEST(NifTexture, MalformedImagesAreRefused) {
  const struct {
    const char* ppm;
    const char* pgm;
    const char* message;
  } cases[] = {
      {"P6\n1 1\n255\n0 0 0\n", nullptr, "not an ASCII PPM image (P3)"},
      {"P3\n0 1\n255\n", nullptr, "width and height must be 1 to 4096"},
      {"P3\n4097 1\n255\n", nullptr, "width and height must be 1 to 4096"},
      {"P3\n1 1\n0\n", nullptr, "largest value must be 1 to 65535"},
      {"P3\n1 1\n255\n0 256 0\n", nullptr, "value 1 missing or out of range"},
      {"P3\n1 1\n255\n0 0\n", nullptr, "value 2 missing or out of range"},
      {"P3\n1 1\n255\n0 -1 0\n", nullptr, "value 1 missing or out of range"},
      {"P3\n1 1\n255\n0 0 0 0\n", nullptr, "more values than the image holds"},
      {"P3\n1 1\n255\n0 0 0\n", "P3\n1 1\n255\n0\n", "not an ASCII PGM image (P2)"},
      {"P3\n1 1\n255\n0 0 0\n", "P2\n2 1\n255\n0 0\n", "the alpha image must match the colour image's size"},
  };
  for (const auto& c : cases) {
    NifImage image;
    std::string error;
    const bool ok = ParseTextImage(c.ppm, image, error) && (!c.pgm || AddTextAlpha(c.pgm, image, error));
    EXPECT_FALSE(ok) << c.ppm;
    EXPECT_EQ(error, c.message) << c.ppm;
  }
}

// Sides halve down to 1 by 1, odd sides dropping their last row or column, each pixel the
// rounded mean of the block above it.
TEST(NifTexture, MipChainAveragesDownToOnePixel) {
  NifImage image;
  image.width = 5;
  image.height = 2;
  image.alpha = true;
  for (uint8_t i = 0; i < 10; ++i) image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(i * 10), 0, 255, 1});
  const auto levels = BuildMipChain(image);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].width, 2u);
  EXPECT_EQ(levels[1].height, 1u);
  EXPECT_EQ(levels[2].width, 1u);
  EXPECT_EQ(levels[2].height, 1u);
  // (0 + 10 + 50 + 60) / 4 and (20 + 30 + 70 + 80) / 4; alpha 1 stays 1.
  EXPECT_EQ(levels[1].pixels, (std::vector<uint8_t>{30, 0, 255, 1, 50, 0, 255, 1}));
  EXPECT_EQ(levels[2].pixels, (std::vector<uint8_t>{40, 0, 255, 1}));
}

// BGR888 reverses each pixel's bytes; RGBA16 keeps the nearest 5-bit value a shift widens back
// (255 stays 31), alpha from 128 up, and makes an image without alpha opaque.
TEST(NifTexture, PixelsPackIntoTheNamedFormats) {
  using qvtools::NifTextureFormat;
  using qvtools::PackTexturePixels;
  const std::vector<uint8_t> rgb = {10, 20, 30, 255, 4, 3};
  EXPECT_EQ(PackTexturePixels(rgb, false, NifTextureFormat::Natural), rgb);
  EXPECT_EQ(PackTexturePixels(rgb, false, NifTextureFormat::BGR888), (std::vector<uint8_t>{30, 20, 10, 3, 4, 255}));
  // (10, 20, 30) -> 1, 3, 4 and opaque; (255, 4, 3) -> 31, 1, 0 and opaque.
  EXPECT_EQ(PackTexturePixels(rgb, false, NifTextureFormat::RGBA16),
            (std::vector<uint8_t>{0x61, 0x90, 0x3F, 0x80}));
  const std::vector<uint8_t> rgba = {10, 20, 30, 127, 255, 4, 3, 128};
  EXPECT_EQ(PackTexturePixels(rgba, true, NifTextureFormat::RGBA16), (std::vector<uint8_t>{0x61, 0x10, 0x3F, 0x80}));
  NifTextureFormat format = NifTextureFormat::Natural;
  EXPECT_TRUE(qvtools::ParseTextureFormat("rgba16", format));
  EXPECT_EQ(format, NifTextureFormat::RGBA16);
  EXPECT_TRUE(qvtools::ParseTextureFormat("bgr888", format));
  EXPECT_EQ(format, NifTextureFormat::BGR888);
  EXPECT_FALSE(qvtools::ParseTextureFormat("dxt1", format));
}

}  // namespace
