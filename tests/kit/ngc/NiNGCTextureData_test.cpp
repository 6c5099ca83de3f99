#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/ngc/NiNGCSourceTextureData.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

u32 BE32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u16 BE16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

NiPixelDataPtr Pixels(u32 w, u32 h, const NiPixelFormat& format, u32 levels = 1) {
  NiPixelDataPtr data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, format, levels);
  for (u32 l = 0; l < data->GetNumMipmapLevels(); ++l) {
    u8* p = data->GetPixels(l);
    for (u32 i = 0; i < data->GetSizeInBytes(l); ++i) p[i] = static_cast<u8>(i * 13 + l);
  }
  return data;
}

NiPalettePtr Palette(u32 entries) {
  std::vector<NiPalette::PaletteEntry> e(entries);
  for (u32 i = 0; i < entries; ++i) e[i] = {static_cast<u8>(i * 16), static_cast<u8>(255 - i), 0x18, 0x80};
  return new (nullptr, __FILE__, __LINE__) NiPalette(false, entries, e.data());
}

u32 g_uiLastFailure = 0;
NiPixelData* RecordFailure(const NiMemObject* owner, NiTexture::RendererData::CreationFailure failure) {
  g_uiLastFailure = failure;
  return NiTexture::RendererData::DefaultTextureFailureCallback(owner, failure);
}

class NiNGCTextureDataTest : public ::testing::Test {
 protected:
  NiNGCTextureDataTest() {
    r.m_kAllocator.physicalMemory = true;
    g_uiLastFailure = 0;
    NiTexture::RendererData::SetTextureFailureCallback(RecordFailure);
  }
  ~NiNGCTextureDataTest() override { NiTexture::RendererData::SetTextureFailureCallback(nullptr); }

  NiSourceTexturePtr Texture(NiPixelData* data, NiTexture::FormatPrefs::PixelLayout layout =
                                                    NiTexture::FormatPrefs::PIX_DEFAULT) {
    NiTexture::FormatPrefs prefs;
    prefs.m_ePixelLayout = layout;
    return NiSourceTexture::Create(nullptr, data, prefs);
  }
  static NiNGCSourceTextureData* Data(NiTexture* texture) {
    return static_cast<NiNGCSourceTextureData*>(texture->GetRendererData());
  }

  NiNGCTestRenderer r;
};

TEST_F(NiNGCTextureDataTest, BlockLayoutsAndSizesForEachFormatFamily) {
  struct Case {
    const char* name;
    NiPixelDataPtr data;
    u32 gxFormat, headerAt, imageAt, size, maxLOD;
  };
  NiPixelDataPtr pal16 = Pixels(8, 4, NiPixelFormat::PAL8);
  pal16->SetPalette(Palette(16));
  NiPixelDataPtr pal256 = Pixels(9, 5, NiPixelFormat::PALA8);
  pal256->SetPalette(Palette(256));
  const u32 mips = 96 + 262144 + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 64 + 64;
  const Case cases[] = {
      {"RGB24 with nine levels", Pixels(256, 256, NiPixelFormat::RGB24, 9), 6, 32, 96, mips, 8},
      {"RGBA32 smaller than a tile", Pixels(2, 2, NiPixelFormat::RGBA32), 6, 32, 96, 96 + 64, 0},
      {"16-entry palette", pal16, 9, 64, 128, 128 + 32, 0},
      {"256-entry palette over two tiles each way", pal256, 9, 544, 608, 608 + 4 * 32, 0},
      {"RGB565", Pixels(4, 4, NiNGCSourceTextureData::RGB565), 4, 32, 96, 128, 0},
      {"RGBA4443", Pixels(5, 4, NiNGCSourceTextureData::RGBA4443, 2), 5, 32, 96, 96 + 64 + 32, 1},
      {"DXT1", Pixels(12, 4, NiPixelFormat::DXT1), 14, 32, 96, 96 + 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiSourceTexturePtr texture = Texture(c.data);
    ASSERT_TRUE(texture);
    NiNGCSourceTextureData* data = Data(texture);
    ASSERT_TRUE(data && data->IsLoaded());
    EXPECT_EQ(g_uiLastFailure, 0u);
    EXPECT_EQ(data->GetTexPaletteSize(), c.size);
    EXPECT_EQ(data->IsMipMapped(), c.maxLOD > 0);
    const u8* block = data->GetTexPalette();
    EXPECT_EQ(BE32(block), NiNGCTextureData::ms_uiTEXPalVersion);
    EXPECT_EQ(BE32(block + 4), 1u);
    EXPECT_EQ(BE32(block + 8), 12u);
    EXPECT_EQ(BE32(block + 12), c.headerAt);
    EXPECT_EQ(BE32(block + c.headerAt + 8), c.imageAt);
    const TPLDescriptor* d = data->GetTexDescriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textureHeader->format, c.gxFormat);
    EXPECT_EQ(d->textureHeader->width, c.data->GetWidth());
    EXPECT_EQ(d->textureHeader->height, c.data->GetHeight());
    EXPECT_EQ(d->textureHeader->maxLOD, c.maxLOD);
    EXPECT_EQ(d->textureHeader->wrapS, 1u);
    EXPECT_EQ(d->textureHeader->data, block + c.imageAt);
    EXPECT_EQ(data->GetTexDescriptor(1), nullptr);
    const NiPalette* palette = c.data->GetPalette();
    ASSERT_EQ(d->CLUTHeader != nullptr, palette != nullptr);
    if (palette) {
      EXPECT_EQ(BE32(block + 16), 20u);
      EXPECT_EQ(d->CLUTHeader->numEntries, palette->GetNumEntries());
      EXPECT_EQ(d->CLUTHeader->data, block + 32);
      // Entry 3 of the test palette: red 48, green 252, blue 0x18, alpha dropped.
      EXPECT_EQ(BE16(block + 32 + 6), ((48 & 0xF8) << 8) | ((252 & 0xFC) << 3) | (0x18 >> 3));
    } else {
      EXPECT_EQ(BE32(block + 16), 0u);
    }
  }
}

TEST_F(NiNGCTextureDataTest, RGBWriterFillsAlphaAndThe3ByteLevelsRoundTrip) {
  NiSourceTexturePtr texture = Texture(Pixels(6, 5, NiPixelFormat::RGB24));
  const NiPixelData* source = texture->GetSourcePixelData();
  const TPLDescriptor* d = Data(texture)->GetTexDescriptor(0);
  ASSERT_NE(d, nullptr);
  std::vector<u8> back(6 * 5 * 4);
  EXPECT_EQ(NiNGCTextureData::WriteRGBA32FromNGCRGBA8(d->textureHeader->data, back.data(), 6, 5), 4u * 64u);
  for (u32 i = 0; i < 30; ++i) {
    EXPECT_EQ(back[4 * i], source->GetPixels()[3 * i]);
    EXPECT_EQ(back[4 * i + 2], source->GetPixels()[3 * i + 2]);
    EXPECT_EQ(back[4 * i + 3], 0xFF);
  }
}

TEST(NiNGCTileWriters, PartialTilesAreZeroFilledAndMatchHandComputedTiles) {
  // RGBA8, 2 x 2: texels 0, 1 go to tile slots 0, 1; texels 2, 3 to slots 4, 5.
  const u8 rgba[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<u8> tile(64, 0xEE);
  EXPECT_EQ(NiNGCTextureData::WriteNGCRGBA8(rgba, tile.data(), 2, 2), 64u);
  std::vector<u8> want(64, 0);
  const u32 slot[4] = {0, 1, 4, 5};
  for (u32 t = 0; t < 4; ++t) {
    want[2 * slot[t]] = rgba[4 * t + 3];
    want[2 * slot[t] + 1] = rgba[4 * t];
    want[32 + 2 * slot[t]] = rgba[4 * t + 1];
    want[32 + 2 * slot[t] + 1] = rgba[4 * t + 2];
  }
  EXPECT_EQ(tile, want);

  // CI8, 9 x 1: two 8 x 4 tiles; the second holds one index.
  u8 indices[9];
  for (u32 i = 0; i < 9; ++i) indices[i] = static_cast<u8>(i + 1);
  std::vector<u8> ci(64, 0xEE);
  EXPECT_EQ(NiNGCTextureData::WriteNGCCI8(indices, ci.data(), 9, 1), 64u);
  std::vector<u8> wantCi(64, 0);
  for (u32 i = 0; i < 8; ++i) wantCi[i] = indices[i];
  wantCi[32] = 9;
  EXPECT_EQ(ci, wantCi);

  // 16-bit, 2 x 5: two bands of 4 x 4 tiles, texels copied unchanged.
  const u16 high[10] = {0x1122, 0x3344, 0x5566, 0x7788, 0x99AA, 0xBBCC, 0xDDEE, 0xF001, 0x0203, 0x0405};
  std::vector<u8> hc(64, 0xEE);
  EXPECT_EQ(NiNGCTextureData::WriteNGC16Bit(reinterpret_cast<const u8*>(high), hc.data(), 2, 5), 64u);
  u16 got[32];
  std::memcpy(got, hc.data(), 64);
  EXPECT_EQ(got[0], high[0]);
  EXPECT_EQ(got[1], high[1]);
  EXPECT_EQ(got[2], 0u);
  EXPECT_EQ(got[4], high[2]);
  EXPECT_EQ(got[13], high[7]);
  EXPECT_EQ(got[16], high[8]);
  EXPECT_EQ(got[17], high[9]);
  EXPECT_EQ(got[20], 0u);

  // CMPR, 8 x 4: blocks top-left, top-right, then two blocks outside the level.
  const u8 dxt[16] = {0x34, 0x12, 0x78, 0x56, 0xE4, 0x1B, 0x00, 0xFF,
                      0xCD, 0xAB, 0x01, 0xEF, 0x03, 0xC0, 0x0C, 0x30};
  std::vector<u8> cmpr(32, 0xEE);
  EXPECT_EQ(NiNGCTextureData::WriteNGCCmpr(dxt, cmpr.data(), 8, 4), 32u);
  const std::vector<u8> wantCmpr = {0x12, 0x34, 0x56, 0x78, 0x1B, 0xE4, 0x00, 0xFF, 0xAB, 0xCD, 0xEF,
                                    0x01, 0xC0, 0x03, 0x30, 0x0C, 0,    0,    0,    0,    0,    0,
                                    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(cmpr, wantCmpr);
}

TEST_F(NiNGCTextureDataTest, FormatsTheConsoleCannotKeepShowReplacements) {
  using Prefs = NiTexture::FormatPrefs;
  struct Case {
    const char* name;
    NiPixelDataPtr data;
    Prefs::PixelLayout layout;
    u32 failure;  // 0: formatted as given
    bool loads = true;
  };
  NiPixelDataPtr extra = Pixels(4, 4, NiPixelFormat::RGBA32);
  const Case cases[] = {
      {"1024 square is formatted", Pixels(1024, 1024, NiPixelFormat::RGBA32), Prefs::PIX_DEFAULT, 0},
      {"wider than 1024", Pixels(1025, 4, NiPixelFormat::RGBA32), Prefs::PIX_DEFAULT, 5},
      {"PAL4 matches nothing", Pixels(8, 8, NiPixelFormat::PAL4), Prefs::PIX_DEFAULT, 1},
      {"DXT3 is decoded", Pixels(8, 8, NiPixelFormat::DXT3), Prefs::PIX_DEFAULT, 0},
      {"RGBA16 is converted", Pixels(8, 4, NiPixelFormat::RGBA16), Prefs::PIX_DEFAULT, 0},
      {"BGR888 is converted", Pixels(4, 8, NiPixelFormat::BGR888), Prefs::PIX_DEFAULT, 0},
      {"BGRA4444 is no pair the converter takes", Pixels(8, 8, NiPixelFormat::BGRA4444), Prefs::PIX_DEFAULT, 3},
      {"bump layout makes a bump map", Pixels(8, 8, NiPixelFormat::RGB24), Prefs::BUMPMAP, 0},
      // The replacement itself would need converting to bump data: nothing can be shown.
      // The replacement is then made a bump map.
      {"bump layout from a format without a bump map", Pixels(8, 8, NiPixelFormat::BGR888), Prefs::BUMPMAP, 3},
      {"no pixel data", nullptr, Prefs::PIX_DEFAULT, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_uiLastFailure = 0;
    NiSourceTexturePtr texture = Texture(c.data, c.layout);
    EXPECT_EQ(g_uiLastFailure, c.failure ? (NiTexture::RendererData::FAILURE_BIT | c.failure) : 0u);
    ASSERT_EQ(texture != nullptr, c.loads);
    if (!c.loads) continue;
    NiNGCSourceTextureData* data = Data(texture);
    ASSERT_TRUE(data && data->IsLoaded());
    const u32 side = c.failure ? 32 : c.data->GetWidth();
    EXPECT_EQ(data->GetWidth(), side);
  }
}

TEST_F(NiNGCTextureDataTest, ConvertedTexelsAndGeneratedMipmapsReachTheBlock) {
  using Prefs = NiTexture::FormatPrefs;
  struct Case {
    const char* name;
    NiPixelDataPtr data;
    Prefs::MipFlag mipmaps;
    u32 gxFormat, size, maxLOD;
  };
  // RGBA8 tiles of 64 x 64 down to 1 x 1: 16384 + 4096 + 1024 + 256 + 64 + 64 + 64.
  const u32 chain = 96 + 21952;
  const Case cases[] = {
      {"one RGB24 level asking for mipmaps", Pixels(64, 64, NiPixelFormat::RGB24), Prefs::MIP_YES, 6, chain, 6},
      {"one RGBA16 level asking for mipmaps", Pixels(64, 64, NiPixelFormat::RGBA16), Prefs::MIP_YES, 6, 96 + 16384, 0},
      {"one RGB24 level by default", Pixels(64, 64, NiPixelFormat::RGB24), Prefs::MIP_DEFAULT, 6, 96 + 16384, 0},
      {"not a power of two", Pixels(64, 48, NiPixelFormat::RGBA32), Prefs::MIP_YES, 6, 96 + 16 * 12 * 64, 0},
      {"DXT1 is kept as it is", Pixels(8, 8, NiPixelFormat::DXT1), Prefs::MIP_YES, 14, 96 + 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiTexture::FormatPrefs prefs;
    prefs.m_eMipMapped = c.mipmaps;
    NiSourceTexturePtr texture = NiSourceTexture::Create(nullptr, c.data, prefs);
    ASSERT_TRUE(texture);
    NiNGCSourceTextureData* data = Data(texture);
    ASSERT_TRUE(data && data->IsLoaded());
    EXPECT_EQ(g_uiLastFailure, 0u);
    EXPECT_EQ(data->GetTexPaletteSize(), c.size);
    EXPECT_EQ(data->IsMipMapped(), c.maxLOD > 0);
    const TPLDescriptor* d = data->GetTexDescriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textureHeader->format, c.gxFormat);
    EXPECT_EQ(d->textureHeader->maxLOD, c.maxLOD);
  }

  // RGBA16 texels widened by shifting (a set alpha bit opaque); BGR888 texels in RGB order.
  struct Texel {
    const NiPixelFormat& format;
    std::vector<u8> pixel;
    std::vector<u8> rgba;
  };
  const Texel texels[] = {
      {NiPixelFormat::RGBA16, {0x41, 0x8C}, {8, 16, 24, 255}},
      {NiPixelFormat::BGR888, {30, 20, 10}, {10, 20, 30, 255}},
  };
  for (const Texel& t : texels) {
    NiPixelDataPtr pixels = new (nullptr, __FILE__, __LINE__) NiPixelData(2, 2, t.format, 1);
    for (u32 i = 0; i < 4; ++i) std::memcpy(pixels->GetPixels() + i * t.pixel.size(), t.pixel.data(), t.pixel.size());
    NiSourceTexturePtr texture = Texture(pixels);
    const TPLDescriptor* d = Data(texture)->GetTexDescriptor(0);
    ASSERT_NE(d, nullptr);
    std::vector<u8> back(16);
    NiNGCTextureData::WriteRGBA32FromNGCRGBA8(d->textureHeader->data, back.data(), 2, 2);
    EXPECT_EQ(std::vector<u8>(back.begin() + 12, back.end()), t.rgba);
  }
}

TEST_F(NiNGCTextureDataTest, BumpLuminanceTexelsAreInvertedAndWrittenWhole) {
  NiPixelDataPtr bump = Pixels(1, 1, NiPixelFormat::BUMPLUMA32);
  u8* p = bump->GetPixels();
  p[0] = 0x10, p[1] = 0x20, p[2] = 0x30, p[3] = 0x40;
  NiNGCSourceTextureData::InvertBumpLumaData(bump);
  EXPECT_EQ(p[0], 0x40);
  EXPECT_EQ(p[1], 0xFF);
  EXPECT_EQ(p[2], 0xA0);
  EXPECT_EQ(p[3], 0x90);
}

TEST_F(NiNGCTextureDataTest, RebuildsOnlyOnARevisionChangeAndOnlyFromTheBreakPoint) {
  NiPixelDataPtr pixels = Pixels(4, 4, NiPixelFormat::PAL8);
  NiPalettePtr palette = Palette(4);
  pixels->SetPalette(palette);
  NiSourceTexturePtr texture = Texture(pixels);
  NiNGCSourceTextureData* data = Data(texture);
  ASSERT_TRUE(data && data->IsLoaded());
  const u8* image = data->GetTexDescriptor(0)->textureHeader->data;
  EXPECT_TRUE(data->UpdateAndUseTexture());
  EXPECT_EQ(NiNGCSourceTextureData::GetScheduledCount(), 0u);

  pixels->GetPixels()[0] = 0x77;
  pixels->MarkAsChanged();
  EXPECT_TRUE(data->UpdateAndUseTexture());
  EXPECT_TRUE(data->UpdateAndUseTexture());
  EXPECT_EQ(NiNGCSourceTextureData::GetScheduledCount(), 1u);
  EXPECT_NE(image[0], 0x77);
  NiNGCSourceTextureData::RebuildDynamicTextures();
  EXPECT_EQ(NiNGCSourceTextureData::GetScheduledCount(), 0u);
  EXPECT_EQ(data->GetTexDescriptor(0)->textureHeader->data[0], 0x77);
  EXPECT_EQ(data->GetPixelRevID(), pixels->GetRevisionID());

  // A palette change alone schedules too; a texture destroyed while scheduled leaves the list.
  palette->MarkAsChanged();
  data->UpdateAndUseTexture();
  EXPECT_EQ(NiNGCSourceTextureData::GetScheduledCount(), 1u);
  texture = nullptr;
  EXPECT_EQ(NiNGCSourceTextureData::GetScheduledCount(), 0u);
  NiNGCSourceTextureData::RebuildDynamicTextures();
}

TEST_F(NiNGCTextureDataTest, ALargerBlockReplacesTheOldOneOnlyAfterQueuedFramesPass) {
  NiSourceTexturePtr texture = Texture(Pixels(4, 4, NiPixelFormat::RGBA32));
  NiNGCSourceTextureData* data = Data(texture);
  const int before = r.m_kAllocator.livePhysical;
  ASSERT_TRUE(data->FormatPixelData(Pixels(8, 8, NiPixelFormat::RGBA32)));
  EXPECT_EQ(data->GetTexPaletteSize(), 96u + 4 * 64u);
  EXPECT_EQ(r.m_kAllocator.livePhysical, before + 1) << "the old block waits for the frame cycle";
  // A smaller image reuses the block.
  ASSERT_TRUE(data->FormatPixelData(Pixels(4, 4, NiPixelFormat::RGBA32)));
  EXPECT_EQ(data->GetTexPaletteSize(), 96u + 4 * 64u);
  EXPECT_EQ(data->GetTexDescriptor(0)->textureHeader->width, 4u);
  NiNGCRenderer::ms_uiFrameID += 2;
  NiNGCTextureData::FreeDeferredBlocks(false);
  EXPECT_EQ(r.m_kAllocator.livePhysical, before + 1);
  NiNGCRenderer::ms_uiFrameID += 1;
  NiNGCTextureData::FreeDeferredBlocks(false);
  EXPECT_EQ(r.m_kAllocator.livePhysical, before);
  // When the larger block cannot be had, the old one stays and still decodes.
  r.m_kAllocator.physicalMemory = false;
  EXPECT_TRUE(data->FormatPixelData(Pixels(16, 16, NiPixelFormat::RGBA32)));
  r.m_kAllocator.physicalMemory = true;
  EXPECT_TRUE(data->IsLoaded());
  EXPECT_NE(data->GetTexDescriptor(0), nullptr);
}

}  // namespace
