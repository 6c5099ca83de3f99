#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/ngc/NiNGCBltSourceData.h"
#include "kit/renderer/NiImageConverter.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

// A 4 x 4 ARGB32 image whose pixel (c, r) is ARGB 0xFF, c, r, 0x11.
NiPixelData* Image(u32 width = 4, u32 height = 4) {
  auto* pixels = new (nullptr, __FILE__, __LINE__) NiPixelData(width, height, NiNGCBltSourceData::ARGB32, 1);
  for (u32 r = 0; r < height; ++r)
    for (u32 c = 0; c < width; ++c) {
      u8* p = (*pixels)(c, r);
      p[0] = 0x11;
      p[1] = static_cast<u8>(r);
      p[2] = static_cast<u8>(c);
      p[3] = 0xFF;
    }
  return pixels;
}

// The EFB's colours, red highest.
std::vector<u32> Efb() {
  std::vector<u32> efb(GX_HOST_EFB_WIDTH * GX_HOST_EFB_HEIGHT);
  for (u32 y = 0; y < GX_HOST_EFB_HEIGHT; ++y)
    for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) efb[y * GX_HOST_EFB_WIDTH + x] = GXHostGetEfbPixel(x, y);
  return efb;
}

TEST(NiNGCImageBlt, WritesTheSourceClippedToItselfAndToTheEfb) {
  struct Case {
    const char* what;
    bool hasRect;
    NiRect<unsigned int> rect;
    u32 x, y;
    // The source block expected at (x, y).
    u32 left, top, columns, rows;
  };
  const Case cases[] = {
      {"no rectangle: all but the last column and row", false, {}, 10, 20, 0, 0, 3, 3},
      {"a rectangle inside", true, {1, 3, 1, 3}, 30, 5, 1, 1, 2, 2},
      {"a rectangle past the source's edges", true, {2, 100, 0, 100}, 50, 5, 2, 0, 2, 4},
      {"a rectangle right of the source", true, {5, 8, 0, 2}, 60, 5, 0, 0, 0, 0},
      {"an inverted rectangle", true, {3, 1, 0, 2}, 70, 5, 0, 0, 0, 0},
      {"at the EFB's right and bottom edges", false, {}, 638, 478, 0, 0, 2, 2},
      {"past the EFB's width", false, {}, 640, 5, 0, 0, 0, 0},
      {"far past the EFB (no wrap to the left)", false, {}, 65536 + 5, 65536 + 5, 0, 0, 0, 0},
  };
  NiNGCTestRenderer r;
  NiBltSourcePtr source = new (nullptr, __FILE__, __LINE__) NiBltSource(Image());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<u32> before = Efb();
    r->ImageBlt(source, c.hasRect ? &c.rect : nullptr, c.x, c.y);
    const std::vector<u32> after = Efb();
    u32 written = 0, stray = 0;
    for (u32 y = 0; y < GX_HOST_EFB_HEIGHT; ++y)
      for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) {
        const u32 got = after[y * GX_HOST_EFB_WIDTH + x];
        if (x >= c.x && x < c.x + c.columns && y >= c.y && y < c.y + c.rows) {
          const u32 column = c.left + (x - c.x), row = c.top + (y - c.y);
          EXPECT_EQ(got, column << 24 | row << 16 | 0x11FFu) << x << "," << y;
          ++written;
        } else {
          stray += got != before[y * GX_HOST_EFB_WIDTH + x];
        }
      }
    EXPECT_EQ(written, c.columns * c.rows);
    EXPECT_EQ(stray, 0u);
  }
}

TEST(NiNGCImageBlt, SourcesWithoutAUsableImageWriteNothing) {
  NiNGCTestRenderer r;
  // Too large to allocate: an ARGB32 image of no pixels.
  NiBltSourcePtr empty = new (nullptr, __FILE__, __LINE__)
      NiBltSource(new (nullptr, __FILE__, __LINE__) NiPixelData(70000, 70000, NiNGCBltSourceData::ARGB32, 1));
  NiBltSourcePtr single = new (nullptr, __FILE__, __LINE__) NiBltSource(Image(1, 1));
  NiBltSourcePtr odd = new (nullptr, __FILE__, __LINE__)
      NiBltSource(new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, NiPixelFormat::BGRA4444, 1));
  NiBltSourcePtr file = new (nullptr, __FILE__, __LINE__) NiBltSource("missing.nif");
  const std::vector<u32> before = Efb();
  for (NiBltSource* source : {static_cast<NiBltSource*>(empty), static_cast<NiBltSource*>(single),
                               static_cast<NiBltSource*>(file), static_cast<NiBltSource*>(nullptr)})
    r->ImageBlt(source, nullptr, 0, 0);
  EXPECT_TRUE(Efb() == before);
  // No file to read; a format the converter takes no pair from.
  EXPECT_FALSE(r->CreateBltSourceRendererData(file));
  EXPECT_FALSE(r->CreateBltSourceRendererData(odd));
  EXPECT_EQ(odd->GetRendererData(), nullptr);
}

TEST(NiNGCImageBlt, OtherFormatsAreConvertedToArgb32) {
  // Pixel (c, r) is red c, green r, blue 0x11, opaque, in each source format.
  struct Case {
    const char* what;
    const NiPixelFormat& format;
    std::vector<u8> (*pixel)(u8 c, u8 r);
  };
  const Case cases[] = {
      {"RGBA32", NiPixelFormat::RGBA32, [](u8 c, u8 r) { return std::vector<u8>{c, r, 0x11, 0xFF}; }},
      {"RGB24", NiPixelFormat::RGB24, [](u8 c, u8 r) { return std::vector<u8>{c, r, 0x11}; }},
      {"BGR888", NiPixelFormat::BGR888, [](u8 c, u8 r) { return std::vector<u8>{0x11, r, c}; }},
  };
  NiNGCTestRenderer r;
  u32 x = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPixelDataPtr image = new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, c.format, 1);
    for (u8 row = 0; row < 4; ++row)
      for (u8 column = 0; column < 4; ++column) {
        const std::vector<u8> bytes = c.pixel(column, row);
        std::memcpy((*image)(column, row), bytes.data(), bytes.size());
      }
    NiBltSourcePtr source = new (nullptr, __FILE__, __LINE__) NiBltSource(image);
    ASSERT_TRUE(r->CreateBltSourceRendererData(source));
    auto* data = static_cast<NiNGCBltSourceData*>(source->GetRendererData());
    EXPECT_EQ(data->GetPixelData()->GetPixelFormat(), NiNGCBltSourceData::ARGB32);
    r->ImageBlt(source, nullptr, x, 30);
    for (u32 row = 0; row < 3; ++row)
      for (u32 column = 0; column < 3; ++column)
        EXPECT_EQ(GXHostGetEfbPixel(x + column, 30 + row), column << 24 | row << 16 | 0x11FFu) << column << "," << row;
    x += 10;
  }
}

TEST(NiNGCImageBlt, RendererDataIsMadeOnceAndUsesAnArgb32ImageAsItIs) {
  NiNGCTestRenderer r;
  NiPixelDataPtr image = Image(8, 2);
  NiBltSourcePtr source = new (nullptr, __FILE__, __LINE__) NiBltSource(image);
  ASSERT_TRUE(r->CreateBltSourceRendererData(source));
  auto* data = static_cast<NiNGCBltSourceData*>(source->GetRendererData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetPixelData(), image);
  EXPECT_EQ(data->m_pkBltSource, source);
  EXPECT_EQ(data->GetWidth(), 8u);
  EXPECT_EQ(data->GetHeight(), 2u);
  ASSERT_TRUE(r->CreateBltSourceRendererData(source));
  EXPECT_EQ(source->GetRendererData(), data);
}

TEST(NiNGCImageBlt, TheBaseConverterConvertsOnlyBetweenEqualFormats) {
  NiNGCTestRenderer r;
  NiImageConverter::SetImageConverter(new (nullptr, __FILE__, __LINE__) NiImageConverter);
  NiImageConverter* converter = NiImageConverter::GetImageConverter();
  ASSERT_NE(converter, nullptr);
  NiBltSourcePtr rgba = new (nullptr, __FILE__, __LINE__)
      NiBltSource(new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, NiPixelFormat::RGBA32, 1));
  EXPECT_FALSE(r->CreateBltSourceRendererData(rgba));
  EXPECT_EQ(rgba->GetRendererData(), nullptr);
  NiPixelDataPtr image = Image();
  EXPECT_TRUE(converter->CanConvertPixelData(NiNGCBltSourceData::ARGB32, NiNGCBltSourceData::ARGB32));
  EXPECT_FALSE(converter->CanConvertPixelData(NiNGCBltSourceData::ARGB32, NiPixelFormat::RGBA32));
  EXPECT_FALSE(converter->ConvertPixelData(*image, NiPixelFormat::RGB24, nullptr, false));
  EXPECT_EQ(converter->ConvertPixelData(*image, NiNGCBltSourceData::ARGB32, image, false), image);
  NiPixelDataPtr copy = converter->ConvertPixelData(*image, NiNGCBltSourceData::ARGB32, nullptr, false);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, image);
  EXPECT_TRUE(copy->IsEqual(image));
}

}  // namespace
