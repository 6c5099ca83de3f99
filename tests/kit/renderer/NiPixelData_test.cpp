#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiPixelData.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NifBuilder.h"

namespace {

using PF = NiPixelFormat;
constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }

bool Load(NiStream& stream, std::vector<u8> bytes) {
  return stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
}

class NiPixelDataTest : public NiKitTest {};

TEST(NiPixelFormat, NamedFormatsHaveTheirKindsBitsAndComponents) {
  struct Case {
    const PF& format;
    u32 kind;
    u8 bpp;
    PF::Component first;
    u8 firstBits;
    PF::Component alpha;
    u8 alphaBits;
  };
  const Case cases[] = {
      {PF::PAL4, 2, 4, PF::COMP_INDEX, 4, PF::COMP_ALPHA, 0},   {PF::RGBA32, 1, 32, PF::COMP_RED, 8, PF::COMP_ALPHA, 8},
      {PF::RGB24, 0, 24, PF::COMP_RED, 8, PF::COMP_ALPHA, 0},   {PF::BGRA16, 1, 16, PF::COMP_BLUE, 5, PF::COMP_ALPHA, 1},
      {PF::DXT5, 6, 0, PF::COMP_COMPRESSED, 0, PF::COMP_ALPHA, 0}, {PF::BGR233, 0, 10, PF::COMP_BLUE, 2, PF::COMP_ALPHA, 0},
      {PF::ARGB8888, 1, 32, PF::COMP_ALPHA, 8, PF::COMP_ALPHA, 8}, {PF::BGRA4443, 1, 16, PF::COMP_BLUE, 4, PF::COMP_ALPHA, 3},
      {PF::STENCILXDEPTH4424, 15, 32, PF::COMP_STENCIL, 4, PF::COMP_ALPHA, 0},
      {PF::RGBA128, 1, 128, PF::COMP_RED, 32, PF::COMP_ALPHA, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format.GetFormat(), c.kind);
    EXPECT_EQ(c.format.GetBitsPerPixel(), c.bpp);
    EXPECT_EQ(c.format.GetComponent(0).m_eComponent, c.first);
    EXPECT_EQ(c.format.GetComponent(0).m_ucBPC, c.firstBits);
    EXPECT_EQ(c.format.GetBits(c.alpha), c.alphaBits);
  }
  u32 count = 0;
  const PF::Named* named = PF::GetNamedFormats(count);
  EXPECT_EQ(count, 62u);
  EXPECT_STREQ(named[0].m_pcName, "PAL4");
  EXPECT_STREQ(named[count - 1].m_pcName, "STENCILXDEPTH4424");
  EXPECT_EQ(PF(), PF::PAL8);
  EXPECT_TRUE(PF::DXT1.GetCompressed());
  EXPECT_FALSE(PF::RGBA32.GetCompressed());
  EXPECT_FALSE(PF::BUMPLUMA556.GetComponent(3).m_bComponentFlag);
  EXPECT_EQ(PF::BGRX4444.GetComponent(3).m_eRepresentation, PF::REP_NORM_INT);
  EXPECT_EQ(PF::RGB555.GetComponent(3).m_eRepresentation, PF::REP_UNKNOWN);
}

TEST(NiPixelFormat, EqualityMatchesAnyHintAndIgnoresExtras) {
  struct Case {
    u32 hintA, hintB, extraData, extraFlags;
    bool equal;
  };
  const Case cases[] = {{0xFFFFFFFF, 7, 0, 0, true}, {7, 7, 0, 0, true}, {6, 7, 0, 0, false}, {7, 0xFFFFFFFF, 5, 9, true}};
  for (const Case& c : cases) {
    PF a = PF::RGBA32, b = PF::RGBA32;
    a.SetRendererHint(c.hintA);
    b.SetRendererHint(c.hintB);
    b.SetExtraData(c.extraData);
    b.SetExtraFlags(c.extraFlags);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
  EXPECT_NE(PF::RGBA16, PF::BGRA16);
  EXPECT_EQ(PF::RGBA16, PF::RGBA5551);
}

TEST(NiPixelFormat, MasksGiveComponentsInBitOrder) {
  EXPECT_EQ(PF::CreateFromRGBAMasks(16, 0xF800, 0x7E0, 0x1F, 0), PF::BGR565);
  const PF f = PF::CreateFromRGBAMasks(16, 0xF00, 0xF0, 0xF, 0x7000);
  EXPECT_EQ(f.GetFormat(), PF::FORMAT_RGBA);
  EXPECT_EQ(f.GetComponent(3).m_eComponent, PF::COMP_ALPHA);
  EXPECT_EQ(f.GetComponent(3).m_ucBPC, 3);
  EXPECT_EQ(PF::CreateFromRGBAMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), PF::RGBA32);
  // Masks of whole 32-bit components do not overflow.
  EXPECT_EQ(PF::GetMask(32), 0xFFFFFFFFull);
  EXPECT_EQ(PF::GetMask(64), ~0ull);
  u32 offset = 0, bits = 0;
  EXPECT_TRUE(PF::RGBA128.GetComponentPlacement(PF::COMP_ALPHA, offset, bits));
  EXPECT_EQ(offset, 96u);
  EXPECT_EQ(bits, 32u);
}

// A pixel data block: the format as the version stores it, levels from the given tables.
NifBuilder::Body PixelBlock(NifBuilder& nif, const PF& f, u32 oldKind, std::vector<u32> masks, u32 bpp,
                            u32 levels, u32 stride, std::vector<std::array<u32, 3>> tables, u32 faceSize, u32 faces,
                            const std::vector<u8>& pixels, u32 palette = NUL, u32 extraFlags = 0) {
  auto b = nif.Block();
  b.object();
  if (nif.version >= V(10, 3, 0, 3)) {
    b.u32(f.GetFormat()).u8(f.GetBitsPerPixel()).u32(f.GetRendererHint()).u32(0).u8(1).u32(0);
    if (nif.version >= V(20, 2, 1, 7)) b.u32(extraFlags);
    for (u32 i = 0; i < 4; ++i) {
      const auto& c = f.GetComponent(i);
      b.u32(c.m_eComponent).u32(c.m_eRepresentation).u8(c.m_ucBPC).u8(c.m_bComponentFlag ? 1 : 0);
    }
  } else {
    b.u32(oldKind);
    for (u32 m : masks) b.u32(m);
    b.u32(bpp).u32(0).u32(0);
    if (nif.version >= V(10, 0, 1, 11)) b.u32(extraFlags);
  }
  b.link(palette).u32(levels).u32(stride);
  for (auto& t : tables) b.u32(t[0]).u32(t[1]).u32(t[2]);
  b.u32(faceSize);
  if (nif.version >= V(10, 3, 0, 6)) b.u32(faces);
  b.raw(pixels.data(), pixels.size());
  return b;
}

const u32 kVersions[] = {V(4, 2, 2, 0), V(10, 0, 1, 0), V(10, 1, 0, 0), V(10, 3, 0, 6), V(20, 0, 0, 5),
                         V(20, 2, 0, 7), V(20, 2, 2, 7)};

TEST_F(NiPixelDataTest, LevelTablesAndSizes) {
  NiPixelDataPtr a = new (nullptr, nullptr, 0) NiPixelData(256, 64, PF::RGBA32, 0, 1);
  EXPECT_EQ(a->GetNumMipmapLevels(), 9u);
  EXPECT_EQ(a->GetPixelStride(), 4u);
  EXPECT_EQ(a->GetFaceSize(), 87388u);
  EXPECT_EQ(a->GetHeight(6), 1u);
  EXPECT_EQ(a->GetWidth(8), 1u);
  NiPixelDataPtr dxt = new (nullptr, nullptr, 0) NiPixelData(64, 64, PF::DXT1, 0, 1);
  EXPECT_EQ(dxt->GetNumMipmapLevels(), 7u);
  EXPECT_EQ(dxt->GetSizeInBytes(5), 8u);
  EXPECT_EQ(dxt->GetSizeInBytes(6), 8u);
  EXPECT_EQ((*dxt)(0, 0), nullptr);
  NiPixelDataPtr pal = new (nullptr, nullptr, 0) NiPixelData(4, 4, PF::PAL4, 0, 1);
  EXPECT_EQ(pal->GetSizeInBytes(0), 8u);
  EXPECT_EQ(pal->GetSizeInBytes(2), 0u);
  NiPixelDataPtr cube = new (nullptr, nullptr, 0) NiPixelData(8, 4, PF::BGR233, 0, 6);
  EXPECT_EQ(cube->GetPixelStride(), 1u);
  EXPECT_EQ(cube->GetPixels(1, 2), cube->GetPixels(0, 0) + 2 * cube->GetFaceSize() + 32);
  EXPECT_EQ((*cube)(3, 1, 1, 2), cube->GetPixels(1, 2) + 3 + 1 * 4);
  NiPixelDataPtr huge = new (nullptr, nullptr, 0) NiPixelData(65536, 1, PF::A8, 0, 1);
  EXPECT_EQ(huge->GetNumMipmapLevels(), NiPixelData::MAX_MIPMAP_LEVELS);
}

TEST_F(NiPixelDataTest, RoundTripsInEveryVersionAndByteOrder) {
  for (u32 version : kVersions)
    for (bool little : {true, false}) {
      NifBuilder nif(version, little);
      const std::vector<u8> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
      nif.Add("NiPixelData", PixelBlock(nif, PF::RGBA32, 1, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 32, 2, 4,
                                        {{2, 2, 0}, {1, 1, 16}}, 20, 1, pixels, 1));
      std::vector<u8> entries = {10, 20, 30, 40, 50, 60, 70, 80};
      nif.Add("NiPalette", nif.Block().object().u8(1).u32(2).raw(entries.data(), entries.size()));
      nif.Top(0);
      NiStream stream;
      ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
      auto* data = NiDynamicCast(NiPixelData, stream.GetObjectAt(0));
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->GetPixelFormat(), PF::RGBA32);
      EXPECT_EQ(data->GetNumFaces(), 1u);
      EXPECT_EQ(data->GetWidth(1), 1u);
      EXPECT_EQ(std::memcmp(data->GetPixels(1), pixels.data() + 16, 4), 0);
      ASSERT_NE(data->GetPalette(), nullptr);
      EXPECT_TRUE(data->GetPalette()->GetAlpha());
      EXPECT_EQ(data->GetPalette()->GetEntries()[1].m_ucRed, 50);
      // Saved in the newest layout and read back equal.
      NiStream out;
      out.InsertObject(data);
      char* buffer = nullptr;
      int size = 0;
      ASSERT_TRUE(out.Save(buffer, size));
      NiStream back;
      ASSERT_TRUE(back.Load(buffer, size)) << back.GetLastErrorMessage();
      EXPECT_TRUE(data->IsEqual(back.GetObjectAt(0)));
      _NiFree(buffer);
    }
}

TEST_F(NiPixelDataTest, OldDescriptionsGiveNamedFormatsOrUnknown) {
  struct Case {
    u32 kind, bpp;
    std::vector<u32> masks;
    const PF* result;
  };
  const Case cases[] = {
      {0, 16, {0xF800, 0x7E0, 0x1F, 0}, &PF::BGR565},      {0, 24, {0xFF, 0xFF00, 0xFF0000, 0}, &PF::RGB24},
      {0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, &PF::BGR888},   {1, 16, {0x1F, 0x3E0, 0x7C00, 0x8000}, &PF::RGBA16},
      {1, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, &PF::BGRA16}, {1, 16, {0xF00, 0xF0, 0xF, 0xF000}, &PF::BGRA4444},
      {1, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, &PF::BGRA8888}, {1, 32, {1, 2, 3, 4}, &PF::RGBA32},
      {2, 4, {}, &PF::PAL4}, {2, 8, {}, &PF::PAL8}, {3, 4, {}, &PF::PALA4}, {3, 8, {}, &PF::PALA8},
      {4, 0, {}, &PF::DXT1}, {5, 0, {}, &PF::DXT3}, {6, 0, {}, &PF::DXT5}, {8, 16, {}, &PF::BUMP16},
      {9, 32, {}, &PF::BUMPLUMA32}, {0, 16, {0x7C00, 0x3E0, 0x1F, 0}, nullptr}, {2, 16, {}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<u32> masks = c.masks;
    masks.resize(4);
    PF f;
    f.ConvertOldPixelFormat(c.kind, static_cast<u8>(c.bpp), masks[0], masks[1], masks[2], masks[3]);
    if (c.result)
      EXPECT_EQ(f, *c.result) << c.kind << " " << c.bpp;
    else
      EXPECT_EQ(f.GetFormat(), PF::FORMAT_UNKNOWN);
  }
}

TEST_F(NiPixelDataTest, ExtraFlagsByVersion) {
  struct Case {
    u32 version, kind, flags, expect;
  };
  const Case cases[] = {{V(10, 0, 1, 0), 0x10001, 0, 1}, {V(10, 0, 1, 11), 1, 3, 3}, {V(20, 2, 0, 7), 1, 0, 0},
                        {V(20, 2, 2, 7), 1, 5, 5}};
  for (const Case& c : cases) {
    NifBuilder nif(c.version);
    std::vector<u8> px(4);
    nif.Add("NiPixelData", PixelBlock(nif, PF::RGBA32, c.kind, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 32, 1, 4,
                                      {{1, 1, 0}}, 4, 1, px, NUL, c.flags));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
    auto* data = static_cast<NiPixelData*>(stream.GetObjectAt(0));
    EXPECT_EQ(data->GetPixelFormat().GetExtraFlags(), c.expect) << std::hex << c.version;
    EXPECT_EQ(data->GetPixelFormat(), PF::RGBA32);
  }
}

TEST_F(NiPixelDataTest, MalformedBlocksFailCleanly) {
  struct Case {
    const PF& format;
    u32 levels, stride;
    std::vector<std::array<u32, 3>> tables;
    u32 faceSize, faces, pixelBytes;
    const char* message;
  };
  const char* const kDoesNotFit = "Mipmap level does not fit its face.";
  const char* const kZeroSide = "Mipmap level with a zero side.";
  const Case cases[] = {
      {PF::RGBA32, 16, 4, {}, 0, 1, 0, "Pixel data with more than 15 mipmap levels."},
      {PF::RGBA32, 1, 4, {{4, 4, 0}}, 16, 1, 16, kDoesNotFit},                // level larger than its face
      {PF::RGBA32, 2, 4, {{2, 2, 0}, {1, 1, 20}}, 20, 1, 20, kDoesNotFit},    // offset past the face
      {PF::RGBA32, 2, 4, {{2, 2, 8}, {1, 1, 4}}, 20, 1, 20, kDoesNotFit},     // offsets out of order
      {PF::RGBA32, 1, 4, {{1, 1, 0}}, 4, 0xFFFFFFF, 4, "Pixel data with more than 6 faces."},
      {PF::RGBA32, 1, 4, {{4, 4, 0}}, 64, 6, 64, "Pixel data passes the end of the stream."},
      {PF::RGBA32, 1, 3, {{1, 1, 0}}, 4, 1, 4, "Pixel stride does not match the pixel format."},
      {PF::RGBA32, 1, 4, {{1, 1, 0}}, 4, 0, 0, "Pixel data without faces."},
      // A zero side takes no bytes, whatever the other side claims.
      {PF::DXT3, 1, 0, {{0, 201326596, 0}}, 48, 1, 48, kZeroSide},
      {PF::RGBA32, 1, 4, {{65536, 0, 0}}, 0, 1, 0, kZeroSide},
      {PF::RGBA32, 2, 4, {{1, 1, 0}, {0, 1, 4}}, 4, 1, 4, kZeroSide},
      // 4-bit 1 x 1 levels take no bytes, so only the count bounds the faces.
      {PF::PAL4, 1, 0, {{1, 1, 0}}, 0, 7, 0, "Pixel data with more than 6 faces."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    NifBuilder nif(V(20, 2, 2, 7));
    nif.Add("NiPixelData", PixelBlock(nif, c.format, 0, {}, 0, c.levels, c.stride, c.tables, c.faceSize, c.faces,
                                      std::vector<u8>(c.pixelBytes)));
    nif.Top(0);
    NiStream stream;
    EXPECT_FALSE(Load(stream, nif.Build()));
    EXPECT_EQ(stream.GetLastError(), NiStream::ERR_MALFORMED);
    EXPECT_STREQ(stream.GetLastErrorMessage(), c.message);
  }
  // Six faces of no bytes are a cube map's.
  {
    NifBuilder nif(V(20, 2, 2, 7));
    nif.Add("NiPixelData", PixelBlock(nif, PF::PAL4, 0, {}, 0, 1, 0, {{1, 1, 0}}, 0, 6, {}));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
    EXPECT_EQ(static_cast<NiPixelData*>(stream.GetObjectAt(0))->GetNumFaces(), 6u);
  }
  NifBuilder nif(V(20, 2, 2, 7));
  nif.Add("NiPalette", nif.Block().object().u8(0).u32(0x40000000).u32(1));
  nif.Top(0);
  NiStream stream;
  EXPECT_FALSE(Load(stream, nif.Build()));
}

TEST_F(NiPixelDataTest, PalettesCompareAssignAndListThemselves) {
  NiPalette::PaletteEntry entries[256] = {};
  NiPalettePtr big = new (nullptr, nullptr, 0) NiPalette(false, 256, entries);
  NiPalettePtr small = new (nullptr, nullptr, 0) NiPalette(true, 16, entries);
  EXPECT_EQ(NiPalette::GetListHead(), big);
  EXPECT_EQ(NiPalette::GetListTail(), small);
  NiPalettePtr other = new (nullptr, nullptr, 0) NiPalette(*small);
  EXPECT_TRUE(small->IsEqual(other));
  other->GetEntries()[1].m_ucGreen = 9;
  EXPECT_FALSE(small->IsEqual(other));
  *big = *small;
  EXPECT_EQ(big->GetNumEntries(), 16u);
  EXPECT_TRUE(big->GetAlpha());
  EXPECT_TRUE(big->IsEqual(small));
  small = nullptr;
  EXPECT_EQ(big->GetListNext(), other);
  NiPixelDataPtr data = new (nullptr, nullptr, 0) NiPixelData(2, 2, PF::PAL8, 1, 1);
  data->SetPalette(big);
  NiPixelDataPtr copy = new (nullptr, nullptr, 0) NiPixelData(*data);
  EXPECT_NE(copy->GetPalette(), big);
  std::memcpy(copy->GetPixels(), data->GetPixels(), 4);
  EXPECT_TRUE(copy->IsEqual(data));
}

}  // namespace
