// The development converter's conversions, mipmaps, bump maps, alpha scaling, plane split,
// pyramids from files and closest formats per platform.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "kit/renderer/NiDevImageConverter.h"
#include "platform/dvd/dvd.h"
#include "tests/kit/renderer/NiConverterTest.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace fs = std::filesystem;

namespace ni_devimageconverter_test {

using PF = NiPixelFormat;
using Prefs = NiTexture::FormatPrefs;

class NiDevImageConverterTest : public NiConverterTest {};

TEST_F(NiDevImageConverterTest, ConvertingDecodesFirstThenMakesMipmapsThenUsesTheHint) {
  // DXT1 to DXT1 is a copy, not a decode; to RGBA32 it is decoded (one red block).
  const Bytes red = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  NiPixelDataPtr dxt = Data(4, 4, PF::DXT1, red);
  NiPixelDataPtr same = converter->ConvertPixelData(*dxt, PF::DXT1, nullptr, false);
  ASSERT_TRUE(same);
  EXPECT_NE(same, dxt);
  EXPECT_EQ(same->GetPixelFormat(), PF::DXT1);
  EXPECT_EQ(Level(*same), red);
  NiPixelDataPtr decoded = converter->ConvertPixelData(*dxt, PF::RGBA32, nullptr, false);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(Bytes(decoded->GetPixels(), decoded->GetPixels() + 4), (Bytes{248, 0, 0, 255}));
  // Decoded, then the mipmaps of its power-of-two level.
  NiPixelDataPtr decodedChain = converter->ConvertPixelData(*dxt, PF::RGBA32, nullptr, true);
  ASSERT_TRUE(decodedChain);
  EXPECT_EQ(decodedChain->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(Level(*decodedChain, 2), (Bytes{248, 0, 0, 255}));

  // Mipmaps only for single power-of-two levels of a direct-colour or bump destination.
  struct Case {
    u32 w, h;
    const PF& to;
    bool mipmap;
    u32 levels;
  };
  const Case cases[] = {
      {256, 256, PF::RGB24, true, 9}, {256, 100, PF::RGB24, true, 1}, {256, 256, PF::RGB24, false, 1},
      {8, 2, PF::RGBA32, true, 4},    {1, 1, PF::RGB24, true, 1},     {8, 8, PF::BUMP16, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mipmap " << c.mipmap);
    NiPixelDataPtr source = Data(c.w, c.h, PF::RGB24);
    NiPixelDataPtr out = converter->ConvertPixelData(*source, c.to, nullptr, c.mipmap);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixelFormat(), c.to);
    EXPECT_EQ(out->GetNumMipmapLevels(), c.levels);
  }

  // The hint: the source itself comes back when it has the format (and levels enough for
  // mipmaps); another hint of the format is filled; one of another format is not used.
  NiPixelDataPtr rgba = Data(4, 4, PF::RGBA32, {1, 2, 3, 4});
  EXPECT_EQ(converter->ConvertPixelData(*rgba, PF::RGBA32, rgba, false), rgba);
  NiPixelDataPtr chain = Data(4, 4, PF::RGBA32, {1, 2, 3, 4}, 3);
  EXPECT_EQ(converter->ConvertPixelData(*chain, PF::RGBA32, chain, true), chain);
  NiPixelDataPtr fresh = converter->ConvertPixelData(*rgba, PF::RGBA32, rgba, true);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, rgba);
  EXPECT_EQ(fresh->GetNumMipmapLevels(), 3u);
  NiPixelDataPtr hint = Data(4, 4, PF::RGB24, {}, 3);
  NiPixelDataPtr rgb = Data(4, 4, PF::RGB24, {10, 20, 30});
  EXPECT_EQ(converter->ConvertPixelData(*rgb, PF::RGB24, hint, true), hint);
  EXPECT_EQ(Bytes(hint->GetPixels(), hint->GetPixels() + 3), (Bytes{10, 20, 30}));
  NiPixelDataPtr otherHint = Data(4, 4, PF::BGR888);
  NiPixelDataPtr converted = converter->ConvertPixelData(*rgb, PF::RGBA32, otherHint, false);
  ASSERT_TRUE(converted);
  EXPECT_NE(converted, otherHint);
  EXPECT_EQ(Bytes(converted->GetPixels(), converted->GetPixels() + 4), (Bytes{10, 20, 30, 255}));

  // A big-endian format or an impossible pair gives nothing, and leaves nothing behind.
  NiPixelFormat bigEndian = PF::RGBA32;
  const NiPixelFormat::ComponentSlot slots[4] = {PF::RGBA32.GetComponent(0), PF::RGBA32.GetComponent(1),
                                                 PF::RGBA32.GetComponent(2), PF::RGBA32.GetComponent(3)};
  bigEndian.InitPixelFormat(PF::FORMAT_RGBA, 32, PF::TILE_NONE, false, PF::RENDERER_HINT_ANY, slots);
  const u32 objects = NiRefObject::GetTotalObjectCount();
  EXPECT_EQ(converter->ConvertPixelData(*rgba, bigEndian, nullptr, false), nullptr);
  EXPECT_EQ(converter->ConvertPixelData(*rgb, PF::PAL8, nullptr, true), nullptr);
  EXPECT_EQ(converter->ConvertPixelData(*dxt, PF::PAL8, nullptr, true), nullptr);
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects);
}

TEST_F(NiDevImageConverterTest, MipmapsAverageAndTruncate) {
  // 2 x 2 blocks sum and shift: (1 + 2 + 2 + 2) >> 2 = 1.
  NiPixelDataPtr square = Data(2, 2, PF::RGB24, {1, 10, 0, 2, 20, 0, 2, 30, 255, 2, 41, 255});
  NiPixelDataPtr squareChain = converter->GenerateMipmapLevels(square, nullptr);
  ASSERT_TRUE(squareChain);
  EXPECT_EQ(Level(*squareChain, 1), (Bytes{1, 25, 127}));
  // Thin levels: pairs across a 1-high level and down a 1-wide one.
  NiPixelDataPtr row = Data(4, 1, PF::RGBA32, {0, 0, 0, 0, 3, 5, 7, 255, 10, 10, 10, 10, 21, 21, 21, 21});
  NiPixelDataPtr rowChain = converter->GenerateMipmapLevels(row, nullptr);
  ASSERT_TRUE(rowChain);
  ASSERT_EQ(rowChain->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(Level(*rowChain, 1), (Bytes{1, 2, 3, 127, 15, 15, 15, 15}));
  EXPECT_EQ(Level(*rowChain, 2), (Bytes{8, 8, 9, 71}));
  NiPixelDataPtr column = Data(1, 2, PF::RGB24, {9, 0, 255, 10, 1, 254});
  NiPixelDataPtr columnChain = converter->GenerateMipmapLevels(column, nullptr);
  ASSERT_TRUE(columnChain);
  EXPECT_EQ(Level(*columnChain, 1), (Bytes{9, 0, 254}));
  // Palettes average through their working format; formats without one give nothing.
  NiPixelDataPtr pal = Data(2, 1, PF::PALA8, {0, 1});
  const NiPalette::PaletteEntry entries[2] = {{0, 0, 0, 0}, {100, 50, 20, 200}};
  pal->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(true, 2, entries));
  NiPixelDataPtr palChain = converter->GenerateMipmapLevels(pal, nullptr);
  ASSERT_TRUE(palChain);
  EXPECT_EQ(palChain->GetPixelFormat(), PF::RGBA32);
  EXPECT_EQ(Level(*palChain, 1), (Bytes{50, 25, 10, 100}));
  EXPECT_TRUE(converter->IsASupportedMipmapGenerationFormat(PF::PAL4));
  EXPECT_FALSE(converter->IsASupportedMipmapGenerationFormat(PF::BGR888));
  EXPECT_EQ(converter->GenerateMipmapLevels(NiPixelDataPtr(Data(2, 2, PF::BGR888)), nullptr), nullptr);
  // A hint of the working format with levels is filled; one of another size fails.
  NiPixelDataPtr hint = Data(2, 2, PF::RGB24, {}, 2);
  EXPECT_EQ(converter->GenerateMipmapLevels(square, hint), hint);
  EXPECT_EQ(Level(*hint, 1), (Bytes{1, 25, 127}));
  NiPixelDataPtr wrong = Data(4, 4, PF::RGB24, {}, 3);
  EXPECT_EQ(converter->GenerateMipmapLevels(square, wrong), nullptr);
}

TEST_F(NiDevImageConverterTest, BumpMapsBySourceKind) {
  // Heights (red) 10, 250 / 30, 30: du and dv modulo 256, the last column and row looking back.
  const Bytes rgb = {10, 0, 0, 250, 0, 0, 30, 0, 0, 30, 0, 0};
  const Bytes rgba = {10, 0, 0, 1, 250, 0, 0, 2, 30, 0, 0, 3, 30, 0, 0, 4};
  struct Case {
    const char* what;
    const PF& source;
    Bytes heights;
    const PF& wanted;
    const PF* result;
    Bytes bytes;
  };
  const Case cases[] = {
      {"RGBA32: alpha, then height", PF::RGBA32, rgba, PF::BUMP16, &PF::BUMPLUMA32,
       {240, 20, 1, 10, 240, 36, 2, 250, 0, 20, 3, 30, 0, 36, 4, 30}},
      {"RGB24 asking for luminance", PF::RGB24, rgb, PF::BUMPLUMA32, &PF::BUMPLUMA32,
       {240, 20, 255, 10, 240, 36, 255, 250, 0, 20, 255, 30, 0, 36, 255, 30}},
      {"RGB24 otherwise", PF::RGB24, rgb, PF::BUMP16, &PF::BUMP16, {240, 20, 240, 36, 0, 20, 0, 36}},
      {"PAL8", PF::PAL8, {0, 0, 0, 0}, PF::BUMP16, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPixelDataPtr heights = Data(2, 2, c.source, c.heights);
    NiPixelDataPtr bump = converter->GenerateBumpMap(*heights, c.wanted);
    ASSERT_EQ(bump != nullptr, c.result != nullptr);
    if (!bump) continue;
    EXPECT_EQ(bump->GetPixelFormat(), *c.result);
    EXPECT_EQ(Level(*bump), c.bytes);
  }
  // One pixel wide: no horizontal difference anywhere.
  NiPixelDataPtr thin = Data(1, 3, PF::RGB24, {5, 0, 0, 9, 0, 0, 2, 0, 0});
  NiPixelDataPtr bump = converter->GenerateBumpMap(*thin, PF::BUMP16);
  ASSERT_TRUE(bump);
  EXPECT_EQ(Level(*bump), (Bytes{0, 4, 0, 249, 0, 249}));
}

TEST_F(NiDevImageConverterTest, AlphaScalingAndThePlaneSplitHoldToAByte) {
  NiPixelDataPtr rgba = Data(2, 1, PF::RGBA32, {1, 2, 3, 255, 4, 5, 6, 128}, 2);
  rgba->GetPixels(1)[3] = 200;
  EXPECT_TRUE(converter->ScalePixelDataAlpha(rgba, 255.0f));
  EXPECT_EQ(rgba->GetPixels()[3], 255);
  EXPECT_TRUE(converter->ScalePixelDataAlpha(rgba, 127.5f));
  EXPECT_EQ(Level(*rgba), (Bytes{1, 2, 3, 127, 4, 5, 6, 64}));
  EXPECT_EQ(rgba->GetPixels(1)[3], 100);
  // A scale past 255 holds at 255 instead of wrapping in the byte.
  EXPECT_TRUE(converter->ScalePixelDataAlpha(rgba, 1020.0f));
  EXPECT_EQ(Level(*rgba), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  EXPECT_TRUE(converter->ScalePixelDataAlpha(rgba, -3.0f));
  EXPECT_EQ(rgba->GetPixels()[3], 0);
  // Palettes with alpha scale their entries; other formats are refused.
  NiPixelDataPtr pal = Data(1, 1, PF::PALA8);
  const NiPalette::PaletteEntry entries[1] = {{1, 2, 3, 100}};
  pal->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(true, 1, entries));
  EXPECT_TRUE(converter->ScalePixelDataAlpha(pal, 510.0f));
  EXPECT_EQ(pal->GetPalette()->GetEntries()[0].m_ucAlpha, 200);
  EXPECT_FALSE(converter->ScalePixelDataAlpha(NiPixelDataPtr(Data(1, 1, PF::RGB24)), 2.0f));
  EXPECT_FALSE(converter->ScalePixelDataAlpha(nullptr, 2.0f));

  // Three planes of red, green and blue, scaled the same way; other formats go through RGB24.
  NiPixelDataPtr rgb = Data(2, 1, PF::RGBA32, {10, 20, 30, 0, 200, 50, 60, 0});
  NiPixelDataPtr planes = converter->ConvertForPS2ThreePass(rgb, 255.0f);
  ASSERT_TRUE(planes);
  EXPECT_EQ(planes->GetPixelFormat().GetFormat(), 7u);
  EXPECT_EQ(planes->GetPixelFormat().GetBitsPerPixel(), 24u);
  EXPECT_EQ(Level(*planes), (Bytes{10, 200, 20, 50, 30, 60}));
  NiPixelDataPtr doubled = converter->ConvertForPS2ThreePass(rgb, 510.0f);
  ASSERT_TRUE(doubled);
  EXPECT_EQ(Level(*doubled), (Bytes{20, 255, 40, 100, 60, 120}));
  EXPECT_EQ(converter->ConvertForPS2ThreePass(NiPixelDataPtr(Data(1, 1, PF::BGRA4444)), 255.0f), nullptr);
  EXPECT_EQ(converter->ConvertForPS2ThreePass(nullptr, 255.0f), nullptr);
}

// Level files for pyramids: 4 x 4, 2 x 2 and 1 x 1 RGBA32 images, a wrong-sized one and a PAL8
// image with its palette.
class NiPyramidFiles : public NiDevImageConverterTest {
 protected:
  void SetUp() override {
    NiDevImageConverterTest::SetUp();
    root = fs::path(QV_TEST_BINARY_DIR) / "pyramid_disc";
    fs::remove_all(root);
    fs::create_directories(root);
    Write("l0.nif", Data(4, 4, PF::RGBA32, Bytes(64, 1)));
    Write("l1.nif", Data(2, 2, PF::RGBA32, Bytes(16, 2)));
    Write("l2.nif", Data(1, 1, PF::RGBA32, Bytes(4, 3)));
    Write("wrong.nif", Data(2, 1, PF::RGBA32, Bytes(8, 4)));
    NiPixelDataPtr pal = Data(2, 2, PF::PAL8, {0, 1, 1, 0});
    const NiPalette::PaletteEntry entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    pal->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(false, 2, entries));
    Write("pal.nif", pal);
    Write("pal1.nif", Data(1, 1, PF::PAL8, {1}));
    DVDInit();
    ASSERT_TRUE(DVDHostSetRoot(root.c_str()));
  }
  void TearDown() override {
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    NiDevImageConverterTest::TearDown();
  }
  void Write(const char* name, NiPixelData* data) {
    NiPixelDataPtr hold = data;
    const std::vector<u8> bytes = NiTestSaveToBytes(data);
    std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  fs::path root;
};

TEST_F(NiPyramidFiles, LevelsComeFromTheirFilesOrTheGivenLevelZero) {
  const char* names[] = {"l0.nif", "l1.nif", "l2.nif"};
  NiPixelDataPtr pyramid = converter->GenerateMipmapPyramidFromFiles(names, 3, nullptr);
  ASSERT_TRUE(pyramid);
  EXPECT_EQ(pyramid->GetPixelFormat(), PF::RGBA32);
  EXPECT_EQ(Level(*pyramid, 0), Bytes(64, 1));
  EXPECT_EQ(Level(*pyramid, 1), Bytes(16, 2));
  EXPECT_EQ(Level(*pyramid, 2), Bytes(4, 3));
  NiPixelDataPtr ready = Data(4, 4, PF::RGBA32, Bytes(64, 9));
  NiPixelDataPtr given = converter->GenerateMipmapPyramidFromFiles(names, 2, ready);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->GetNumMipmapLevels(), 2u);
  EXPECT_EQ(Level(*given, 0), Bytes(64, 9));

  const char* palNames[] = {"pal.nif", "pal1.nif"};
  NiPixelDataPtr pal = converter->GenerateMipmapPyramidFromFiles(palNames, 2, nullptr);
  ASSERT_TRUE(pal);
  ASSERT_TRUE(pal->GetPalette());
  EXPECT_EQ(pal->GetPalette()->GetEntries()[1].m_ucRed, 5);
  EXPECT_EQ(Level(*pal, 1), Bytes{1});

  // Failures leave nothing allocated: the reader keeps only the last file read, as before.
  NiPixelDataPtr last = converter->ReadImageFile("wrong.nif", nullptr);
  last = nullptr;
  const int live = m_kAllocator.live;
  const u32 objects = NiRefObject::GetTotalObjectCount();
  const char* wrong[] = {"l0.nif", "wrong.nif", "l2.nif"};
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(wrong, 3, nullptr), nullptr);
  EXPECT_EQ(m_kAllocator.live, live);
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects);
  const char* missing[] = {"l0.nif", "none.nif"};
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(missing, 2, nullptr), nullptr);
  const char* nulls[] = {"l0.nif", nullptr};
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(nulls, 2, nullptr), nullptr);
  const char* none[] = {nullptr};
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(none, 1, nullptr), nullptr);
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(names, 0, nullptr), nullptr);
  EXPECT_EQ(converter->GenerateMipmapPyramidFromFiles(names, 16, nullptr), nullptr);
}

TEST_F(NiDevImageConverterTest, ClosestFormatsForEveryPlatform) {
  using P = NiDevImageConverter;
  struct Case {
    P::Platform platform;
    Prefs::PixelLayout layout;
    Prefs::AlphaFormat alpha;
    const PF& source;
    const PF& fallback;
    const PF* expected;
  };
  const Prefs::AlphaFormat none = Prefs::ALPHA_NONE, binary = Prefs::ALPHA_BINARY, smooth = Prefs::ALPHA_SMOOTH,
                           any = Prefs::ALPHA_DEFAULT;
  const Case cases[] = {
      {P::PLATFORM_GENERIC, Prefs::BUMPMAP, any, PF::RGB24, PF::PAL8, &PF::RGBA32},
      {P::PLATFORM_GENERIC, Prefs::BUMPMAP, any, PF::RGB24, PF::BGR565, &PF::RGBA32},
      {P::PLATFORM_GENERIC, Prefs::BUMPMAP, any, PF::RGB24, PF::RGB24, &PF::RGB24},
      {P::PLATFORM_GENERIC, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::PAL8, &PF::PAL8},
      {P::PLATFORM_NGC, Prefs::TRUE_COLOR_32, any, PF::RGB24, PF::PAL8, &PF::RGBA32},
      {P::PLATFORM_NGC, Prefs::HIGH_COLOR_16, any, PF::RGB24, PF::PAL8, &PF::DXT1},
      {P::PLATFORM_NGC, Prefs::HIGH_COLOR_16, any, PF::RGBA32, PF::PAL8, &PF::BGRA4443},
      {P::PLATFORM_NGC, Prefs::HIGH_COLOR_16, any, PF::PALA8, PF::PAL8, &PF::BGRA4443},
      {P::PLATFORM_NGC, Prefs::COMPRESSED, any, PF::RGBA32, PF::PAL8, &PF::DXT1},
      {P::PLATFORM_NGC, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::PAL8, &PF::RGBA32},
      {P::PLATFORM_PS2, Prefs::HIGH_COLOR_16, any, PF::RGB24, PF::RGB24, &PF::RGBA5551},
      {P::PLATFORM_PS2, Prefs::PALETTIZED_4, any, PF::RGB24, PF::RGB24, &PF::PALA4},
      {P::PLATFORM_PS2, Prefs::PALETTIZED_8, any, PF::RGB24, PF::RGB24, &PF::PALA8},
      {P::PLATFORM_PS2, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::PAL4, &PF::PALA4},
      {P::PLATFORM_PS2, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::BGR565, &PF::RGBA5551},
      {P::PLATFORM_PS2, Prefs::PIX_DEFAULT, any, PF::DXT1, PF::RGBA32, &PF::RGBA32},
      {P::PLATFORM_PS2, Prefs::TRUE_COLOR_32, any, PF::RGB24, PF::RGBA32, &PF::RGB24},
      {P::PLATFORM_XENON, Prefs::FLOAT_COLOR_128, any, PF::RGB24, PF::RGB24, &PF::RGBA128},
      {P::PLATFORM_XENON, Prefs::FLOAT_COLOR_64_B, any, PF::RGB24, PF::RGB24, &PF::RGBA64},
      {P::PLATFORM_XENON, Prefs::TRUE_COLOR_32, any, PF::RGB24, PF::RGB24, &PF::BGRA8888},
      {P::PLATFORM_XENON, Prefs::HIGH_COLOR_16, any, PF::RGBA32, PF::RGB24, &PF::BGRA4444},
      {P::PLATFORM_XENON, Prefs::HIGH_COLOR_16, any, PF::RGB24, PF::RGB24, &PF::BGR565},
      {P::PLATFORM_XENON, Prefs::PALETTIZED_4, any, PF::PALA8, PF::RGB24, &PF::DXT5},
      {P::PLATFORM_XENON, Prefs::PALETTIZED_8, any, PF::PAL8, PF::RGB24, &PF::DXT1},
      {P::PLATFORM_XENON, Prefs::COMPRESSED, any, PF::RGB24, PF::DXT3, &PF::DXT3},
      {P::PLATFORM_XENON, Prefs::COMPRESSED, any, PF::RGBA32, PF::RGB24, &PF::DXT5},
      {P::PLATFORM_XENON, Prefs::BUMPMAP, any, PF::RGB24, PF::RGB24, &PF::BUMPLUMA32},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::PAL8, &PF::DXT1},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::DXT5, &PF::DXT5},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGBA32, PF::BGR565, &PF::BGRA4444},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBA64, &PF::RGBA64},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBA128, &PF::RGBA128},
      {P::PLATFORM_XENON, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGB24, &PF::BGRA8888},
      {P::PLATFORM_XENON, Prefs::SINGLE_COLOR_8, any, PF::RGB24, PF::RGB24, &PF::BGRA8888},
      {P::PLATFORM_PS3, Prefs::FLOAT_COLOR_128, any, PF::RGB24, PF::RGB24, &PF::RGBA128},
      {P::PLATFORM_PS3, Prefs::FLOAT_COLOR_64, any, PF::RGB24, PF::RGB24, &PF::RGBA64},
      {P::PLATFORM_PS3, Prefs::HIGH_COLOR_16, any, PF::DXT1, PF::RGB24, &PF::BGRA4444},
      {P::PLATFORM_PS3, Prefs::PALETTIZED_8, smooth, PF::RGB24, PF::RGB24, &PF::DXT5},
      {P::PLATFORM_PS3, Prefs::PALETTIZED_4, binary, PF::RGBA32, PF::RGB24, &PF::DXT1},
      {P::PLATFORM_PS3, Prefs::COMPRESSED, any, PF::RGB24, PF::DXT1, &PF::DXT1},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, smooth, PF::RGB24, PF::PAL8, &PF::DXT5},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, binary, PF::RGB24, PF::BGR565, &PF::BGRA4444},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, none, PF::RGB24, PF::RGBA16, &PF::BGR565},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBA16, &PF::BGRA4444},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::BGR565, &PF::BGR565},
      {P::PLATFORM_PS3, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGB24, &PF::ARGB8888},
      {P::PLATFORM_PS3, Prefs::TRUE_COLOR_32, any, PF::RGB24, PF::RGB24, &PF::ARGB8888},
      {P::PLATFORM_DX9, Prefs::SINGLE_COLOR_8, none, PF::RGB24, PF::RGB24, &PF::L8},
      {P::PLATFORM_DX9, Prefs::SINGLE_COLOR_8, any, PF::RGB24, PF::RGB24, &PF::A8},
      {P::PLATFORM_DX9, Prefs::SINGLE_COLOR_16, any, PF::RGB24, PF::RGB24, &PF::R16},
      {P::PLATFORM_DX9, Prefs::SINGLE_COLOR_32, any, PF::RGB24, PF::RGB24, &PF::R32},
      {P::PLATFORM_DX9, Prefs::DOUBLE_COLOR_32, any, PF::RGB24, PF::RGB24, &PF::RG32},
      {P::PLATFORM_DX9, Prefs::DOUBLE_COLOR_64, any, PF::RGB24, PF::RGB24, &PF::RG64},
      {P::PLATFORM_DX9, Prefs::FLOAT_COLOR_128, any, PF::RGB24, PF::RGB24, &PF::RGBA128},
      {P::PLATFORM_DX9, Prefs::FLOAT_COLOR_64, any, PF::RGB24, PF::RGB24, &PF::RGBA64},
      {P::PLATFORM_DX9, Prefs::TRUE_COLOR_32, none, PF::RGB24, PF::RGB24, &PF::BGRX8888},
      {P::PLATFORM_DX9, Prefs::TRUE_COLOR_32, any, PF::RGB24, PF::RGB24, &PF::BGRA8888},
      {P::PLATFORM_DX9, Prefs::HIGH_COLOR_16, binary, PF::RGB24, PF::RGB24, &PF::BGRA5551},
      {P::PLATFORM_DX9, Prefs::HIGH_COLOR_16, smooth, PF::RGB24, PF::RGB24, &PF::BGRA4444},
      {P::PLATFORM_DX9, Prefs::HIGH_COLOR_16, any, PF::RGB24, PF::RGB24, &PF::BGR565},
      {P::PLATFORM_DX9, Prefs::PALETTIZED_8, smooth, PF::RGB24, PF::RGB24, &PF::DXT5},
      {P::PLATFORM_DX9, Prefs::COMPRESSED, any, PF::RGB24, PF::DXT3, &PF::DXT3},
      {P::PLATFORM_DX9, Prefs::BUMPMAP, any, PF::RGB24, PF::RGB24, &PF::BUMPLUMA32},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::PALA8, &PF::DXT1},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, binary, PF::RGB24, PF::BGR565, &PF::BGRA5551},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBA16, &PF::BGRA4444},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, none, PF::RGB24, PF::RGBA32, &PF::BGRX8888},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, smooth, PF::RGB24, PF::RGBX8888, &PF::BGRA8888},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBX8888, &PF::BGRX8888},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGBA32, &PF::BGRA8888},
      {P::PLATFORM_DX9, Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGB24, &PF::RGB24},
      {static_cast<P::Platform>(6), Prefs::PIX_DEFAULT, any, PF::RGB24, PF::RGB24, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases << ": platform " << c.platform << " layout " << c.layout);
    Prefs prefs;
    prefs.m_ePixelLayout = c.layout;
    prefs.m_eAlphaFormat = c.alpha;
    const PF* got = converter->FindClosestPixelFormat(c.platform, prefs, c.source, c.fallback);
    ASSERT_EQ(got != nullptr, c.expected != nullptr);
    if (got) {
      EXPECT_TRUE(*got == *c.expected);
    }
  }
}

TEST_F(NiDevImageConverterTest, ConvertingForAPlatform) {
  Prefs prefs;
  prefs.m_ePixelLayout = Prefs::TRUE_COLOR_32;
  NiPixelDataPtr rgb = Data(2, 2, PF::RGB24, {10, 20, 30}, 2);
  NiPixelDataPtr rgba = converter->ConvertForPlatform(NiDevImageConverter::PLATFORM_NGC, prefs, rgb, PF::RGB24);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->GetPixelFormat(), PF::RGBA32);
  EXPECT_EQ(rgba->GetNumMipmapLevels(), 2u);
  EXPECT_EQ(Bytes(rgba->GetPixels(), rgba->GetPixels() + 4), (Bytes{10, 20, 30, 255}));
  // Already there: the data itself. A pair that does not convert, or no format: nothing.
  EXPECT_EQ(converter->ConvertForPlatform(NiDevImageConverter::PLATFORM_NGC, prefs, rgba, PF::RGB24), rgba);
  prefs.m_ePixelLayout = Prefs::COMPRESSED;
  EXPECT_EQ(converter->ConvertForPlatform(NiDevImageConverter::PLATFORM_NGC, prefs, rgb, PF::RGB24), nullptr);
  EXPECT_EQ(converter->ConvertForPlatform(static_cast<NiDevImageConverter::Platform>(9), prefs, rgb, PF::RGB24),
            nullptr);
  EXPECT_EQ(converter->ConvertForPlatform(NiDevImageConverter::PLATFORM_NGC, prefs, nullptr, PF::RGB24), nullptr);
}

// Results are sized from level 0, so a source whose level 1 is not the half of its level 0
// cannot be converted; it is refused before anything is allocated.
TEST_F(NiDevImageConverterTest, SourcesWhoseLevelsDoNotHalveAreRefusedBeforeAllocating) {
  // 2 x 2 levels under 2 x 2 level 0s, each level holding its pixels.
  NifBuilder rgbFile(NifBuilder::V(20, 2, 2, 7));
  rgbFile.Add("NiPixelData", rgbFile.Block().pixelData(false, {{2, 2}, {2, 2}}, std::vector<u8>(24, 7)));
  rgbFile.Top(0);
  NifBuilder dxtFile(NifBuilder::V(20, 2, 2, 7));
  dxtFile.Add("NiPixelData", dxtFile.Block().pixelData(4, 0, {NifBuilder::PixelSlot{4, 4, 0}, {}, {}, {}},
                                                       {{2, 2, 8}, {2, 2, 8}}, std::vector<u8>(16, 0)));
  dxtFile.Top(0);
  NiStream rgbStream, dxtStream;
  ASSERT_TRUE(NiTestLoad(rgbStream, rgbFile.Build())) << rgbStream.GetLastErrorMessage();
  ASSERT_TRUE(NiTestLoad(dxtStream, dxtFile.Build())) << dxtStream.GetLastErrorMessage();
  NiPixelData* rgb = NiDynamicCast(NiPixelData, rgbStream.GetObjectAt(0));
  NiPixelData* dxt = NiDynamicCast(NiPixelData, dxtStream.GetObjectAt(0));
  ASSERT_TRUE(rgb && dxt);
  ASSERT_FALSE(rgb->IsLevelChain(2));
  EXPECT_TRUE(rgb->IsLevelChain(1));
  Prefs trueColour;
  trueColour.m_ePixelLayout = Prefs::TRUE_COLOR_32;
  struct Case {
    const char* what;
    NiPixelData* (*run)(NiDevImageConverter&, NiPixelData& rgb, NiPixelData& dxt, const Prefs&);
  };
  const Case cases[] = {
      {"converting with mipmaps",
       [](NiDevImageConverter& c, NiPixelData& rgb, NiPixelData&, const Prefs&) {
         return c.ConvertPixelData(rgb, PF::RGBA32, nullptr, true);
       }},
      {"converting compressed data with mipmaps",
       [](NiDevImageConverter& c, NiPixelData&, NiPixelData& dxt, const Prefs&) {
         return c.ConvertPixelData(dxt, PF::DXT1, nullptr, true);
       }},
      {"decoding", [](NiDevImageConverter& c, NiPixelData&, NiPixelData& dxt,
                      const Prefs&) { return c.ConvertPixelData(dxt, PF::RGBA32, nullptr, false); }},
      {"a bump map", [](NiDevImageConverter& c, NiPixelData& rgb, NiPixelData&,
                        const Prefs&) { return c.GenerateBumpMap(rgb, PF::BUMP16); }},
      {"three planes", [](NiDevImageConverter& c, NiPixelData& rgb, NiPixelData&,
                          const Prefs&) { return c.ConvertForPS2ThreePass(&rgb, 255.0f); }},
      {"a platform's format",
       [](NiDevImageConverter& c, NiPixelData& rgb, NiPixelData&, const Prefs& prefs) {
         return c.ConvertForPlatform(NiDevImageConverter::PLATFORM_NGC, prefs, &rgb, PF::RGB24);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int allocations = m_kAllocator.allocations;
    EXPECT_EQ(c.run(*converter, *rgb, *dxt, trueColour), nullptr);
    EXPECT_EQ(m_kAllocator.allocations, allocations);
  }
  // Level 0 alone is a chain: without mipmaps the conversion goes ahead.
  NiPixelDataPtr single = converter->ConvertPixelData(*rgb, PF::RGBA32, nullptr, false);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->GetNumMipmapLevels(), 1u);
}

}  // namespace ni_devimageconverter_test
