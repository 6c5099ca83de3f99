// The development converter's pixel-format conversion: which pairs convert, the channel
// description of each format, and every converter on small images against hand-computed bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/renderer/NiDevImageConverter.h"
#include "tests/kit/renderer/NiConverterTest.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace ni_pixelconversion_test {

using PF = NiPixelFormat;
using Bytes = NiConverterTest::Bytes;

class NiPixelConversion : public NiConverterTest {
 protected:
  void TearDown() override {
    last = nullptr;
    NiConverterTest::TearDown();
  }
  static NiPalette* Palette(bool alpha, const std::vector<NiPalette::PaletteEntry>& entries) {
    return new (nullptr, __FILE__, __LINE__) NiPalette(alpha, static_cast<u32>(entries.size()), entries.data());
  }
  // The source converted into new pixel data of the format, or an empty vector on failure.
  Bytes Convert(const NiPixelData& source, const PF& format) {
    NiPixelDataPtr out = new (nullptr, __FILE__, __LINE__)
        NiPixelData(source.GetWidth(), source.GetHeight(), format, source.GetNumMipmapLevels());
    if (!converter->ConvertPixelDataFormat(*out, source, -1)) return {};
    last = out;
    return Level(*out);
  }
  NiPixelDataPtr last;
};

TEST(NiPixelBits, NamedFormatsPlaceTheirChannelsFromBitZero) {
  struct Case {
    const char* name;
    const PF& format;
    u32 mask[4];
    u8 shift[4];
    u8 loss[4];
  };
  const Case cases[] = {
      {"RGBA32", PF::RGBA32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0, 8, 16, 24}, {0, 0, 0, 0}},
      {"RGB24", PF::RGB24, {0xFF, 0xFF00, 0xFF0000, 0}, {0, 8, 16, 0}, {0, 0, 0, 8}},
      {"BGR888", PF::BGR888, {0xFF0000, 0xFF00, 0xFF, 0}, {16, 8, 0, 0}, {0, 0, 0, 8}},
      {"BGRA8888", PF::BGRA8888, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {16, 8, 0, 24}, {0, 0, 0, 0}},
      {"ARGB8888", PF::ARGB8888, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, {8, 16, 24, 0}, {0, 0, 0, 0}},
      {"RGBA16", PF::RGBA16, {0x1F, 0x3E0, 0x7C00, 0x8000}, {0, 5, 10, 15}, {3, 3, 3, 7}},
      {"BGRA16", PF::BGRA16, {0x7C00, 0x3E0, 0x1F, 0x8000}, {10, 5, 0, 15}, {3, 3, 3, 7}},
      {"BGR565", PF::BGR565, {0xF800, 0x7E0, 0x1F, 0}, {11, 5, 0, 0}, {3, 2, 3, 8}},
      {"BGRA4443", PF::BGRA4443, {0xF00, 0xF0, 0xF, 0x7000}, {8, 4, 0, 12}, {4, 4, 4, 5}},
      {"BUMP16", PF::BUMP16, {0xFF, 0xFF00, 0, 0}, {0, 8, 0, 0}, {0, 0, 8, 8}},
      {"BUMPLUMA32", PF::BUMPLUMA32, {0xFF, 0xFF00, 0, 0xFF0000}, {0, 8, 0, 16}, {0, 0, 8, 0}},
      {"PAL8", PF::PAL8, {0, 0, 0, 0}, {0, 0, 0, 0}, {8, 8, 8, 8}},
      {"RGBA128", PF::RGBA128, {0xFFFFFFFF, 0, 0, 0}, {0, 32, 64, 96}, {232, 232, 232, 232}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NiDevImageConverter::PixelBits bits(c.format);
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_EQ(bits.m_auiMask[i], c.mask[i]) << i;
      EXPECT_EQ(bits.m_aucShift[i], c.shift[i]) << i;
      EXPECT_EQ(bits.m_aucLoss[i], c.loss[i]) << i;
    }
  }
  // Put and get by shifting, except that a set one-bit alpha reads opaque; a channel beyond the
  // value's 32 bits gives nothing.
  const NiDevImageConverter::PixelBits rgba16(PF::RGBA16), wide(PF::RGBA128), bgra4443(PF::BGRA4443);
  EXPECT_EQ(rgba16.Put(255, 3), 0x8000u);
  EXPECT_EQ(rgba16.Get(0x8000, 3), 255u);
  EXPECT_EQ(rgba16.Get(0x7FFF, 3), 0u);
  EXPECT_EQ(rgba16.Get(0x7C00, 2), 248u);
  EXPECT_EQ(bgra4443.Get(0x7000, 3), 224u) << "a wider alpha keeps widening by shifting";
  EXPECT_EQ(wide.Put(255, 1), 0u);
  EXPECT_EQ(wide.Get(0xFFFFFFFF, 2), 0u);
}

TEST_F(NiPixelConversion, WhichPairsConvert) {
  NiPixelFormat bigEndian;
  const NiPixelFormat::ComponentSlot slots[4] = {{PF::COMP_RED, PF::REP_NORM_INT, 8, true},
                                                 {PF::COMP_GREEN, PF::REP_NORM_INT, 8, true},
                                                 {PF::COMP_BLUE, PF::REP_NORM_INT, 8, true},
                                                 {PF::COMP_ALPHA, PF::REP_NORM_INT, 8, true}};
  bigEndian.InitPixelFormat(PF::FORMAT_RGBA, 32, PF::TILE_NONE, false, PF::RENDERER_HINT_ANY, slots);
  // 24 bits with green lowest: neither byte-ordered RGB nor BGR.
  const PF greenFirst = PF::CreateFromRGBAMasks(24, 0xFF00, 0xFF, 0xFF0000, 0);
  struct Case {
    const PF& source;
    const PF& destination;
    bool converts;
  };
  const Case cases[] = {
      {PF::RGBA32, PF::RGBA32, true},    {PF::RGBA32, PF::BGRA4443, true},   {PF::RGBA32, PF::DXT1, false},
      {PF::DXT1, PF::DXT1, true},        {PF::DXT5, PF::RGBA32, true},       {PF::DXT1, PF::BUMP16, true},
      {PF::PAL8, PF::RGBA16, true},      {PF::PAL4, PF::RGBA16, false},      {PF::PAL4, PF::RGB24, true},
      {PF::PAL4, PF::PALA4, true},       {PF::PALA4, PF::PAL4, true},        {PF::PAL4, PF::PAL8, false},
      {PF::PAL8, PF::PALA8, true},       {PF::PALA8, PF::PAL4, false},       {PF::PALA8, PF::BGR888, true},
      {PF::RGB24, PF::BGR888, true},     {PF::RGB24, PF::BUMPLUMA32, true},  {PF::RGB24, PF::PAL8, false},
      {PF::RGB24, greenFirst, false},    {PF::BGR888, PF::RGB24, true},      {PF::BGR888, PF::BUMP16, false},
      {PF::BGRX8888, PF::RGBA32, true},  {PF::BGRA8888, PF::BGRA4443, true}, {PF::BUMP16, PF::BUMPLUMA32, true},
      {PF::BUMP16, PF::RGBA32, false},   {PF::BUMPLUMA32, PF::BUMP16, true}, {PF::RGBA16, PF::RGBA32, true},
      {PF::RGBA16, PF::BGRA16, true},    {PF::BGRA16, PF::RGBA16, true},     {PF::BGRA16, PF::RGBA32, false},
      {PF::RGBA16, PF::BGR565, false},   {PF::BGR565, PF::RGB24, true},      {PF::BGR565, PF::RGBA32, true},
      {PF::BGR565, PF::RGBA16, false},   {PF::BGRA4444, PF::RGBA32, false},  {PF::ARGB8888, PF::RGBA32, false},
      {bigEndian, PF::RGBA32, false},    {PF::RGBA32, bigEndian, false},     {bigEndian, bigEndian, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(converter->CanConvertPixelData(c.source, c.destination), c.converts)
        << &c - cases << ": kinds " << c.source.GetFormat() << " to " << c.destination.GetFormat();
}

TEST_F(NiPixelConversion, DirectColourConvertersMatchHandComputedBytes) {
  // Source pixels and the expected bytes of the destination. 16-bit values are written low
  // byte first; 24-bit ones in the format's component order.
  struct Case {
    const char* what;
    const PF& source;
    Bytes in;
    const PF& destination;
    Bytes out;
  };
  const NiPixelFormat& argb32 = PF::BGRA8888;  // the blit source's format: bytes b, g, r, a
  const Case cases[] = {
      {"RGB24 to RGBA32", PF::RGB24, {10, 20, 30}, PF::RGBA32, {10, 20, 30, 255}},
      {"RGB24 to BGR888", PF::RGB24, {10, 20, 30}, PF::BGR888, {30, 20, 10}},
      {"RGB24 to RGBA16: 1, 2, 3 and alpha", PF::RGB24, {10, 20, 30}, PF::RGBA16, {0x41, 0x8C}},
      {"RGB24 to ARGB32", PF::RGB24, {10, 20, 30}, argb32, {30, 20, 10, 255}},
      {"RGBA32 to BGRA4443", PF::RGBA32, {255, 128, 64, 200}, PF::BGRA4443, {0x84, 0x6F}},
      {"RGBA32 to BGR565", PF::RGBA32, {255, 128, 64, 200}, PF::BGR565, {0x08, 0xFC}},
      {"RGBA32 to RGB24", PF::RGBA32, {1, 2, 3, 4}, PF::RGB24, {1, 2, 3}},
      {"RGBA32 to BGR888", PF::RGBA32, {1, 2, 3, 4}, PF::BGR888, {3, 2, 1}},
      {"RGBA32 to ARGB32", PF::RGBA32, {10, 20, 30, 200}, argb32, {30, 20, 10, 200}},
      {"BGRA8888 to BGRA4443", PF::BGRA8888, {64, 128, 255, 200}, PF::BGRA4443, {0x84, 0x6F}},
      {"BGRA8888 to RGBA32", PF::BGRA8888, {30, 20, 10, 200}, PF::RGBA32, {10, 20, 30, 200}},
      {"RGBA16 to RGBA32: colours widened by shifting, the set alpha bit opaque", PF::RGBA16, {0x41, 0x8C},
       PF::RGBA32, {8, 16, 24, 255}},
      {"RGBA16 to RGBA32: the clear alpha bit transparent", PF::RGBA16, {0xFF, 0x7F}, PF::RGBA32, {248, 248, 248, 0}},
      {"RGBA16 to BGRA16", PF::RGBA16, {0x41, 0x8C}, PF::BGRA16, {0x43, 0x84}},
      {"BGRA16 to RGBA16", PF::BGRA16, {0x43, 0x84}, PF::RGBA16, {0x41, 0x8C}},
      {"BGR565 to RGB24", PF::BGR565, {0x08, 0xFC}, PF::RGB24, {248, 128, 64}},
      {"BGR565 to RGBA32", PF::BGR565, {0x08, 0xFC}, PF::RGBA32, {248, 128, 64, 255}},
      {"BGR888 to RGB24", PF::BGR888, {30, 20, 10}, PF::RGB24, {10, 20, 30}},
      {"BGR888 to RGBA32", PF::BGR888, {30, 20, 10}, PF::RGBA32, {10, 20, 30, 255}},
      {"BGRX8888 to RGBA32", PF::BGRX8888, {30, 20, 10, 99}, PF::RGBA32, {10, 20, 30, 255}},
      {"BGRX8888 to RGB24", PF::BGRX8888, {30, 20, 10, 99}, PF::RGB24, {10, 20, 30}},
      {"BUMP16 to BUMPLUMA32", PF::BUMP16, {5, 250}, PF::BUMPLUMA32, {5, 250, 255, 0}},
      {"BUMPLUMA32 to BUMP16", PF::BUMPLUMA32, {5, 250, 77, 9}, PF::BUMP16, {5, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(converter->CanConvertPixelData(c.source, c.destination));
    // Two pixels: the case's and the same again.
    Bytes in = c.in;
    in.insert(in.end(), c.in.begin(), c.in.end());
    Bytes out = c.out;
    out.insert(out.end(), c.out.begin(), c.out.end());
    NiPixelDataPtr source = Data(2, 1, c.source, in);
    EXPECT_EQ(Convert(*source, c.destination), out);
  }
}

TEST_F(NiPixelConversion, PaletteConvertersUseTablesOfAtMostTheirSize) {
  const std::vector<NiPalette::PaletteEntry> two = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  struct Case {
    const char* what;
    const PF& source;
    bool alphaPalette;
    Bytes indices;
    const PF& destination;
    Bytes out;
  };
  // Index 5 is past the two entries: black.
  const Case cases[] = {
      {"PAL8 to RGBA32", PF::PAL8, false, {1, 0, 5}, PF::RGBA32, {50, 60, 70, 255, 10, 20, 30, 255, 0, 0, 0, 255}},
      {"PALA8 to RGBA32", PF::PALA8, true, {1, 0, 5}, PF::RGBA32, {50, 60, 70, 80, 10, 20, 30, 40, 0, 0, 0, 255}},
      {"PAL8 to RGB24", PF::PAL8, false, {1, 0, 5}, PF::RGB24, {50, 60, 70, 10, 20, 30, 0, 0, 0}},
      {"PAL8 to BGR888", PF::PAL8, false, {1, 0, 5}, PF::BGR888, {70, 60, 50, 30, 20, 10, 0, 0, 0}},
      {"PALA8 to BGR888", PF::PALA8, true, {1, 0, 5}, PF::BGR888, {70, 60, 50, 30, 20, 10, 0, 0, 0}},
      {"PALA8 to RGBA16", PF::PALA8, true, {1, 0, 5}, PF::RGBA16, {0xE6, 0x20, 0x41, 0x0C, 0x00, 0x80}},
      {"PAL8 to BGR565", PF::PAL8, false, {1, 0, 5}, PF::BGR565, {0xE8, 0x31, 0xA3, 0x08, 0x00, 0x00}},
      // 3 x 1: one byte holds the first two indices, high nibble first; the third has none.
      {"PAL4 to RGBA32, odd width", PF::PAL4, false, {0x10}, PF::RGBA32,
       {50, 60, 70, 255, 10, 20, 30, 255, 10, 20, 30, 255}},
      {"PALA4 to RGB24, odd width", PF::PALA4, true, {0x01}, PF::RGB24, {10, 20, 30, 50, 60, 70, 10, 20, 30}},
      {"PAL4 to BGR888, odd width", PF::PAL4, false, {0x1F}, PF::BGR888, {70, 60, 50, 0, 0, 0, 30, 20, 10}},
      {"PALA4 to RGBA32, odd width", PF::PALA4, true, {0x10}, PF::RGBA32,
       {50, 60, 70, 80, 10, 20, 30, 40, 10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPixelDataPtr source = Data(3, 1, c.source, c.indices);
    EXPECT_EQ(Convert(*source, c.destination), Bytes{}) << "no palette";
    source->SetPalette(Palette(c.alphaPalette, two));
    EXPECT_EQ(Convert(*source, c.destination), c.out);
  }
  // 300 entries: the table takes the first 256 and no more.
  std::vector<NiPalette::PaletteEntry> many(300);
  for (u32 i = 0; i < 300; ++i) many[i] = {static_cast<u8>(i), 1, 2, 3};
  NiPixelDataPtr wide = Data(2, 1, PF::PALA8, {255, 7});
  wide->SetPalette(Palette(true, many));
  EXPECT_EQ(Convert(*wide, PF::RGBA32), (Bytes{255, 1, 2, 3, 7, 1, 2, 3}));
}

TEST_F(NiPixelConversion, IndexCopiesKeepIndicesAndSettleThePalettesAlpha) {
  const std::vector<NiPalette::PaletteEntry> two = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  // Without alpha to with alpha: every entry opaque.
  for (const PF* sizes : {&PF::PAL8, &PF::PAL4}) {
    SCOPED_TRACE(sizes->GetBitsPerPixel());
    NiPixelDataPtr source = Data(4, 2, *sizes, {0x10, 0x01, 0x11, 0x00});
    source->SetPalette(Palette(false, two));
    const PF& to = *sizes == PF::PAL8 ? PF::PALA8 : PF::PALA4;
    EXPECT_EQ(Convert(*source, to), Level(*source));
    const NiPalette* palette = last->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->GetAlpha());
    ASSERT_EQ(palette->GetNumEntries(), 2u);
    EXPECT_EQ(palette->GetEntries()[0].m_ucAlpha, 255);
    EXPECT_EQ(palette->GetEntries()[1].m_ucAlpha, 255);
    EXPECT_EQ(palette->GetEntries()[1].m_ucBlue, 70);
    EXPECT_EQ(source->GetPalette()->GetEntries()[1].m_ucAlpha, 80);
  }
  // With alpha to without: a full-size palette without alpha, black past the source's entries.
  for (const PF* sizes : {&PF::PALA8, &PF::PALA4}) {
    SCOPED_TRACE(sizes->GetBitsPerPixel());
    NiPixelDataPtr source = Data(4, 2, *sizes, {0x10, 0x01, 0x11, 0x00});
    source->SetPalette(Palette(true, two));
    const bool eight = *sizes == PF::PALA8;
    EXPECT_EQ(Convert(*source, eight ? PF::PAL8 : PF::PAL4), Level(*source));
    const NiPalette* palette = last->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_FALSE(palette->GetAlpha());
    ASSERT_EQ(palette->GetNumEntries(), eight ? 256u : 16u);
    EXPECT_EQ(palette->GetEntries()[1].m_ucRed, 50);
    EXPECT_EQ(palette->GetEntries()[2].m_ucRed, 0);
  }
}

TEST_F(NiPixelConversion, LevelsSizesAndPalettesOfAConversion) {
  NiPixelDataPtr three = Data(4, 4, PF::RGB24, Bytes(63, 7), 3);
  for (u32 i = 0; i < 63; ++i) three->GetPixels()[i] = static_cast<u8>(i);
  NiPixelDataPtr one = Data(4, 4, PF::RGB24, Bytes(48, 9));
  auto destination = [](u32 w, u32 h, const PF& f, u32 levels, u32 faces = 1) {
    auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, f, levels, faces);
    std::memset(data->GetPixels(), 0xEE, data->GetTotalSizeInBytes());
    return NiPixelDataPtr(data);
  };
  // Sizes and faces must match.
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*destination(8, 4, PF::RGBA32, 1), *one, -1));
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*destination(4, 4, PF::RGBA32, 1, 6), *one, -1));
  // Level 1 of a one-level source, and every level of a deeper destination, are refused and
  // leave the destination as it was.
  NiPixelDataPtr two = destination(4, 4, PF::RGBA32, 2);
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*two, *one, 1));
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*two, *one, -1));
  EXPECT_EQ(two->GetPixels()[0], 0xEE);
  // Every level of the destination from a deeper source; one chosen level alone.
  EXPECT_TRUE(converter->ConvertPixelDataFormat(*two, *three, -1));
  EXPECT_EQ(Level(*two, 1), (Bytes{48, 49, 50, 255, 51, 52, 53, 255, 54, 55, 56, 255, 57, 58, 59, 255}));
  NiPixelDataPtr chosen = destination(4, 4, PF::RGBA32, 3);
  EXPECT_TRUE(converter->ConvertPixelDataFormat(*chosen, *three, 2));
  EXPECT_EQ(Level(*chosen, 2), (Bytes{60, 61, 62, 255}));
  EXPECT_EQ(chosen->GetPixels(0)[0], 0xEE);
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*chosen, *three, 3));
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*chosen, *three, -2));
  // No compressed destination but an equal one.
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*destination(4, 4, PF::DXT1, 1), *one, -1));

  // Equal formats copy the bytes and the palette: a new copy, or assigned to the one there.
  NiPixelDataPtr pal = Data(2, 2, PF::PALA8, {0, 1, 1, 0});
  pal->SetPalette(Palette(true, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
  NiPixelDataPtr copy = destination(2, 2, PF::PALA8, 1);
  EXPECT_TRUE(converter->ConvertPixelDataFormat(*copy, *pal, -1));
  EXPECT_EQ(Level(*copy), Level(*pal));
  ASSERT_TRUE(copy->GetPalette());
  EXPECT_NE(copy->GetPalette(), pal->GetPalette());
  EXPECT_TRUE(copy->GetPalette()->IsEqual(const_cast<NiPalette*>(pal->GetPalette())));
  const NiPalette* kept = copy->GetPalette();
  pal->GetPalette()->GetEntries()[1].m_ucRed = 99;
  EXPECT_TRUE(converter->ConvertPixelDataFormat(*copy, *pal, -1));
  EXPECT_EQ(copy->GetPalette(), kept);
  EXPECT_EQ(copy->GetPalette()->GetEntries()[1].m_ucRed, 99);

  // A stream's level table that is not the halving chain of level 0 is not converted.
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7));
  nif.Add("NiPixelData", nif.Block().pixelData(false, {{4, 2}, {1, 4}}, Bytes(36, 1)));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(NiTestLoad(stream, nif.Build())) << stream.GetLastErrorMessage();
  auto* odd = NiDynamicCast(NiPixelData, stream.GetObjectAt(0));
  ASSERT_TRUE(odd);
  EXPECT_FALSE(converter->ConvertPixelDataFormat(*destination(4, 2, PF::RGBA32, 2), *odd, -1));
  EXPECT_TRUE(converter->ConvertPixelDataFormat(*destination(4, 2, PF::RGBA32, 2), *odd, 0));
}

}  // namespace ni_pixelconversion_test
