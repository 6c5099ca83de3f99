#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tpl/tpl.h"

namespace {

void putBE32(std::vector<u8>& f, size_t at, u32 v) {
  f[at] = static_cast<u8>(v >> 24);
  f[at + 1] = static_cast<u8>(v >> 16);
  f[at + 2] = static_cast<u8>(v >> 8);
  f[at + 3] = static_cast<u8>(v);
}
void putBE16(std::vector<u8>& f, size_t at, u16 v) {
  f[at] = static_cast<u8>(v >> 8);
  f[at + 1] = static_cast<u8>(v);
}

// One texture: file header at 0, descriptor table at 12, texture header at 20, data at 64
// (the layout of the save banner's images).
std::vector<u8> oneTexture(u16 width, u16 height, u32 format) {
  const u32 dataSize = TPLHostTextureSize(format, width, height);
  std::vector<u8> f(64 + dataSize, 0);
  putBE32(f, 0, TPL_VERSION);
  putBE32(f, 4, 1);
  putBE32(f, 8, 12);
  putBE32(f, 12, 20);
  putBE32(f, 16, 0);
  putBE16(f, 20, height);
  putBE16(f, 22, width);
  putBE32(f, 24, format);
  putBE32(f, 28, 64);
  for (u32 i = 0; i < dataSize; ++i) f[64 + i] = static_cast<u8>(i * 7);
  return f;
}

TEST(TPLSizes, TilesRoundUp) {
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_RGB5A3, 192, 64), 24576u);
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_RGB5A3, 48, 48), 4608u);
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_RGB5A3, 5, 5), 8u * 8u * 2u);  // four 4x4 tiles
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_I4, 1, 1), 32u);              // one 8x8 tile, 4 bits
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_I8, 9, 5), 16u * 8u);         // 2x2 tiles of 8x4
  EXPECT_EQ(TPLHostTextureSize(TPL_FMT_RGBA8, 4, 4), 64u);
  EXPECT_EQ(TPLHostTextureSize(7, 4, 4), 0u);  // no such format
}

TEST(TPLBind, BindsABannerSizedTexture) {
  const std::vector<u8> f = oneTexture(192, 64, TPL_FMT_RGB5A3);
  EXPECT_EQ(f.size(), 24640u);
  TPLPalette palette;
  ASSERT_TRUE(TPLBind(&palette, f.data(), static_cast<u32>(f.size())));
  EXPECT_EQ(palette.numDescriptors, 1u);
  TPLDescriptor* d = TPLGet(&palette, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->textureHeader->width, 192);
  EXPECT_EQ(d->textureHeader->height, 64);
  EXPECT_EQ(d->textureHeader->format, static_cast<u32>(TPL_FMT_RGB5A3));
  EXPECT_EQ(d->textureHeader->data, f.data() + 64);
  EXPECT_EQ(d->textureHeader->dataSize, 24576u);
  EXPECT_EQ(d->CLUTHeader, nullptr);
  EXPECT_EQ(TPLGet(&palette, 1), nullptr);
}

TEST(TPLBind, MipmappedTexturesCountEveryLevel) {
  // 16 x 8 RGBA8 with levels 16x8, 8x4, 4x2, 2x1, 1x1: 128 + 4 x 64 bytes of whole tiles.
  EXPECT_EQ(TPLHostTextureSizeLevels(TPL_FMT_RGBA8, 16, 8, 5), 512u + 128u + 3 * 64u);
  EXPECT_EQ(TPLHostTextureSizeLevels(TPL_FMT_CMPR, 8, 8, 2), 64u);
  EXPECT_EQ(TPLHostTextureSizeLevels(7, 8, 8, 2), 0u);
  std::vector<u8> f = oneTexture(16, 8, TPL_FMT_RGBA8);
  f[20 + 34] = 4;  // maxLOD
  TPLPalette palette;
  EXPECT_FALSE(TPLBind(&palette, f.data(), static_cast<u32>(f.size()))) << "levels past the file";
  f.resize(64 + 832);
  ASSERT_TRUE(TPLBind(&palette, f.data(), static_cast<u32>(f.size())));
  EXPECT_EQ(TPLGet(&palette, 0)->textureHeader->dataSize, 832u);
  EXPECT_EQ(TPLGet(&palette, 0)->textureHeader->maxLOD, 4u);
}

TEST(TPLBind, RefusesDamagedFiles) {
  const std::vector<u8> good = oneTexture(48, 48, TPL_FMT_RGB5A3);
  struct Case {
    const char* what;
    size_t at;
    u32 value;  // big-endian word written at `at`; size cut when at == SIZE_MAX
  };
  const Case cases[] = {
      {"wrong version", 0, 0x12345678},
      {"too many descriptors", 4, TPL_HOST_MAX_DESCRIPTORS + 1},
      {"descriptor table outside", 8, 0xFFFFFFF0},
      {"texture header outside", 12, static_cast<u32>(good.size()) - 8},
      {"data outside", 28, static_cast<u32>(good.size()) - 100},
      {"data offset wraps", 28, 0xFFFFFFFF},
      {"unknown format", 24, 7},
      {"clut outside", 16, 0x7FFFFFFF},
      {"truncated", SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    std::vector<u8> f = good;
    if (c.at == SIZE_MAX) f.resize(f.size() - 1);
    else putBE32(f, c.at, c.value);
    TPLPalette palette;
    EXPECT_FALSE(TPLBind(&palette, f.data(), static_cast<u32>(f.size()))) << c.what;
    EXPECT_EQ(palette.numDescriptors, 0u) << c.what;
    EXPECT_EQ(TPLGet(&palette, 0), nullptr) << c.what;
  }
  TPLPalette palette;
  EXPECT_FALSE(TPLBind(&palette, good.data(), 11));
  EXPECT_FALSE(TPLBind(&palette, nullptr, 100));
}

}  // namespace
