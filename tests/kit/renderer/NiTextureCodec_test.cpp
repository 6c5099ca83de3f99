// DXT blocks decoded against hand-computed bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTextureCodec.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace ni_texturecodec_test {

using PF = NiPixelFormat;

class NiTextureCodecTest : public NiKitTest {
 protected:
  // The RGBA32 pixel (x, y) of level 0.
  static std::vector<u8> Pixel(const NiPixelData& data, u32 x, u32 y, u32 level = 0) {
    const u8* p = data.GetPixels(level) + (u64(y) * data.GetWidth(level) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static NiPixelData* Blocks(u32 w, u32 h, const PF& format, const std::vector<u8>& bytes, u32 levels = 1) {
    auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, format, levels);
    EXPECT_LE(bytes.size(), data->GetTotalSizeInBytes());
    std::memset(data->GetPixels(), 0, data->GetTotalSizeInBytes());
    std::memcpy(data->GetPixels(), bytes.data(), bytes.size());
    return data;
  }
  NiTextureCodec codec;
};

// Blue 0x001F and red 0xF800 widened by shifting: 0xF8.
const std::vector<u8> kBlueRed = {0x1F, 0x00, 0x00, 0xF8};
const std::vector<u8> kRedBlue = {0x00, 0xF8, 0x1F, 0x00};

TEST_F(NiTextureCodecTest, Dxt1BlocksInFourAndThreeColourModes) {
  struct Case {
    const char* what;
    std::vector<u8> ends;
    std::vector<u8> colours[4];
  };
  const Case cases[] = {
      {"c0 > c1: four opaque colours",
       kRedBlue,
       {{248, 0, 0, 255}, {0, 0, 248, 255}, {165, 0, 82, 255}, {82, 0, 165, 255}}},
      {"c0 < c1: the average, then the average transparent",
       kBlueRed,
       {{0, 0, 248, 255}, {248, 0, 0, 255}, {124, 0, 124, 255}, {124, 0, 124, 0}}},
      {"c0 = c1: three-colour mode too",
       {0xE0, 0x07, 0xE0, 0x07},
       {{0, 252, 0, 255}, {0, 252, 0, 255}, {0, 252, 0, 255}, {0, 252, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Row 0 takes indices 0, 1, 2, 3; row 3 index 3 everywhere.
    std::vector<u8> block = c.ends;
    block.insert(block.end(), {0xE4, 0x00, 0x00, 0xFF});
    NiPixelDataPtr source = Blocks(4, 4, PF::DXT1, block);
    NiPixelDataPtr out = codec.ExpandCompressedData(*source);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixelFormat(), PF::RGBA32);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(Pixel(*out, i, 0), c.colours[i]) << i;
    EXPECT_EQ(Pixel(*out, 2, 1), c.colours[0]);
    EXPECT_EQ(Pixel(*out, 1, 3), c.colours[3]);
  }
}

TEST_F(NiTextureCodecTest, Dxt3AlphaIsTheNibbleTableAndColoursAlwaysFour) {
  for (u32 v = 0; v < 256; ++v) {
    EXPECT_EQ(codec.GetNibbleExpand(static_cast<u8>(v))[0], (v & 0xF) * 17);
    EXPECT_EQ(codec.GetNibbleExpand(static_cast<u8>(v))[1], (v >> 4) * 17);
  }
  // Alpha: pixel 0 low nibble 0xF, pixel 1 high nibble 0x1, pixel 15 high nibble 0x8.
  std::vector<u8> block = {0x1F, 0, 0, 0, 0, 0, 0, 0x80};
  block.insert(block.end(), kBlueRed.begin(), kBlueRed.end());  // c0 < c1, still four colours
  block.insert(block.end(), {0xE4, 0, 0, 0});
  NiPixelDataPtr out = codec.ExpandCompressedData(*NiPixelDataPtr(Blocks(4, 4, PF::DXT3, block)));
  ASSERT_TRUE(out);
  EXPECT_EQ(Pixel(*out, 0, 0), (std::vector<u8>{0, 0, 248, 255}));
  EXPECT_EQ(Pixel(*out, 1, 0), (std::vector<u8>{248, 0, 0, 17}));
  EXPECT_EQ(Pixel(*out, 2, 0), (std::vector<u8>{82, 0, 165, 0}));
  EXPECT_EQ(Pixel(*out, 3, 0), (std::vector<u8>{165, 0, 82, 0}));
  EXPECT_EQ(Pixel(*out, 3, 3), (std::vector<u8>{0, 0, 248, 136}));
}

TEST_F(NiTextureCodecTest, Dxt5AlphaInterpolatesInEightAndSixValueModes) {
  struct Case {
    u8 a0, a1;
    u8 values[8];
  };
  const Case cases[] = {
      {200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
      {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.a0));
    // Pixels 0 to 7 take indices 0 to 7 (bits 3k of the first group); pixel 15 index 2.
    u32 first = 0;
    for (u32 k = 0; k < 8; ++k) first |= k << (3 * k);
    const u32 second = 2u << 21;
    std::vector<u8> block = {c.a0,
                             c.a1,
                             static_cast<u8>(first),
                             static_cast<u8>(first >> 8),
                             static_cast<u8>(first >> 16),
                             static_cast<u8>(second),
                             static_cast<u8>(second >> 8),
                             static_cast<u8>(second >> 16)};
    block.insert(block.end(), kRedBlue.begin(), kRedBlue.end());
    block.insert(block.end(), {0, 0, 0, 0});
    NiPixelDataPtr out = codec.ExpandCompressedData(*NiPixelDataPtr(Blocks(4, 4, PF::DXT5, block)));
    ASSERT_TRUE(out);
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(Pixel(*out, k % 4, k / 4)[3], c.values[k]) << k;
    EXPECT_EQ(Pixel(*out, 3, 3)[3], c.values[2]);
    EXPECT_EQ(Pixel(*out, 0, 2)[3], c.values[0]);
    EXPECT_EQ(Pixel(*out, 3, 3)[0], 248);
  }
}

TEST_F(NiTextureCodecTest, PartialBlocksCopyOnlyTheirLevelsPixels) {
  // Two DXT1 blocks side by side: the first all colour 0 (red), the second all colour 1 (blue)
  // with its first two columns index 0 and the rest index 1.
  const std::vector<u8> red = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  const std::vector<u8> mixed = {0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50};
  std::vector<u8> twoBlocks = red;
  twoBlocks.insert(twoBlocks.end(), mixed.begin(), mixed.end());
  const std::vector<u8> redPixel = {248, 0, 0, 255};

  NiPixelDataPtr wide = codec.ExpandCompressedData(*NiPixelDataPtr(Blocks(6, 4, PF::DXT1, twoBlocks)));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetSizeInBytes(), 6u * 4 * 4);
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 6; ++x) EXPECT_EQ(Pixel(*wide, x, y), redPixel) << x << "," << y;

  NiPixelDataPtr two = codec.ExpandCompressedData(*NiPixelDataPtr(Blocks(2, 2, PF::DXT1, mixed)));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->GetSizeInBytes(), 16u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(Pixel(*two, i % 2, i / 2), redPixel);

  // A 4 x 4 image with its 2 x 2 and 1 x 1 levels, one block each, in storage order.
  std::vector<u8> chain = red;
  const std::vector<u8> blue = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55};
  chain.insert(chain.end(), blue.begin(), blue.end());
  chain.insert(chain.end(), red.begin(), red.end());
  NiPixelDataPtr levels = codec.ExpandCompressedData(*NiPixelDataPtr(Blocks(4, 4, PF::DXT1, chain, 3)));
  ASSERT_TRUE(levels);
  ASSERT_EQ(levels->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(levels->GetSizeInBytes(2), 4u);
  EXPECT_EQ(Pixel(*levels, 1, 1, 1), (std::vector<u8>{0, 0, 248, 255}));
  EXPECT_EQ(Pixel(*levels, 0, 0, 2), redPixel);
}

TEST_F(NiTextureCodecTest, UncompressedOrInconsistentSourcesGiveNothing) {
  NiPixelDataPtr rgba = new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, PF::RGBA32, 1);
  EXPECT_EQ(codec.ExpandCompressedData(*rgba), nullptr);
  // A stream whose level 1 claims 4 x 8 under an 8 x 4 level 0: as many blocks as its bytes
  // hold, but not the level the result would have.
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7));
  nif.Add("NiPixelData", nif.Block().pixelData(4, 0, {NifBuilder::PixelSlot{4, 4, 0}, {}, {}, {}},
                                               {{8, 4, 16}, {4, 8, 16}}, std::vector<u8>(32, 0)));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(NiTestLoad(stream, nif.Build())) << stream.GetLastErrorMessage();
  auto* odd = NiDynamicCast(NiPixelData, stream.GetObjectAt(0));
  ASSERT_TRUE(odd);
  ASSERT_EQ(odd->GetPixelFormat(), PF::DXT1);
  const u32 before = NiRefObject::GetTotalObjectCount();
  const int allocations = m_kAllocator.allocations;
  EXPECT_EQ(codec.ExpandCompressedData(*odd), nullptr);
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
  // Refused from its tables alone: no result was sized from level 0 first.
  EXPECT_EQ(m_kAllocator.allocations, allocations);
}

}  // namespace ni_texturecodec_test
