#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestRenderer.h"
#include "tests/kit/NifBuilder.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_texture_test {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }
using TP = NiTexturingProperty;

bool Load(NiStream& stream, std::vector<u8> bytes) {
  return stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
}

class NiTextureTest : public NiKitTest {};

NiPixelData* Data(u32 w, u32 h, u32 faces = 1) {
  return new (nullptr, nullptr, 0) NiPixelData(w, h, NiPixelFormat::RGBA32, 0, faces);
}

TEST_F(NiTextureTest, CreateWithoutWithAcceptingAndWithRefusingRenderer) {
  NiTexture::FormatPrefs prefs;
  NiSourceTexturePtr a = NiSourceTexture::Create(nullptr, Data(8, 4), prefs);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRendererData(), nullptr);
  EXPECT_EQ(a->GetWidth(), 8u);
  NiSourceTexturePtr empty = NiSourceTexture::Create(nullptr, static_cast<NiPixelData*>(nullptr), prefs);
  EXPECT_EQ(empty->GetWidth(), 0u);
  EXPECT_EQ(NiTexture::GetListHead(), a);
  EXPECT_EQ(NiTexture::GetListTail(), empty);
  a = nullptr;
  EXPECT_EQ(NiTexture::GetListHead(), empty);
  TestRenderer renderer;
  NiSourceTexturePtr b = NiSourceTexture::Create(nullptr, Data(8, 4), prefs);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWidth(), 1008u);
  renderer.refuseTextures = true;
  NiPixelDataPtr data = Data(8, 4);
  const u32 before = NiRefObject::GetTotalObjectCount();
  EXPECT_EQ(NiSourceTexture::Create(nullptr, data, prefs), nullptr);
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
  renderer.refuseTextures = false;
  EXPECT_EQ(NiSourceCubeMap::Create(nullptr, data, &renderer, prefs), nullptr);
  NiSourceCubeMapPtr cube = NiSourceCubeMap::Create(nullptr, Data(4, 4, 6), &renderer, prefs);
  EXPECT_NE(cube, nullptr);
  EXPECT_EQ(renderer.cubeMapsCreated, 1u);
}

TEST_F(NiTextureTest, ReplacementImagesByKindAndTheCallback) {
  using RD = NiTexture::RendererData;
  EXPECT_EQ(RD::GetReplacementData(nullptr, 5), nullptr);
  NiPixelData* five = RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 5), five);
  EXPECT_EQ(five->GetWidth(), 32u);
  EXPECT_EQ(RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 2)->GetNumFaces(), 6u);
  EXPECT_EQ(RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 12), nullptr);
  NiPixelData* one = RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 1);
  const u8 blue[4] = {0, 0, 255, 255}, yellow[4] = {255, 255, 0, 255};
  EXPECT_EQ(std::memcmp((*one)(0, 0), blue, 4), 0);
  EXPECT_EQ(std::memcmp((*one)(31, 31), blue, 4), 0);
  EXPECT_EQ(std::memcmp((*one)(16, 0), yellow, 4), 0);
  EXPECT_EQ(std::memcmp((*one)(0, 16), yellow, 4), 0);
  static int calls = 0;
  RD::SetTextureFailureCallback([](const NiMemObject*, RD::CreationFailure) -> NiPixelData* {
    ++calls;
    return nullptr;
  });
  EXPECT_EQ(RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 1), nullptr);
  EXPECT_EQ(calls, 1);
  RD::SetTextureFailureCallback(nullptr);
  EXPECT_EQ(RD::GetReplacementData(nullptr, RD::FAILURE_BIT | 1), one);
}

TEST_F(NiTextureTest, CubeMapsRefuseMissingOrDifferingFaces) {
  NiTexture::FormatPrefs prefs;
  NiSourceCubeMapPtr cube = NiSourceCubeMap::Create(nullptr, Data(4, 4, 6), nullptr, prefs);
  NiPixelDataPtr faces[6];
  for (auto& f : faces) {
    f = Data(4, 4);
    std::memset(f->GetPixels(), 0, f->GetFaceSize());
  }
  std::memset(faces[3]->GetPixels(1), 7, faces[3]->GetSizeInBytes(1));
  NiPixelData* raw[6] = {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]};
  ASSERT_TRUE(cube->LoadFromPixelData(raw));
  EXPECT_EQ(cube->GetSourcePixelData()->GetPixels(1, 3)[0], 7);
  NiPixelData* before = cube->GetSourcePixelData();
  raw[4] = nullptr;
  EXPECT_FALSE(cube->LoadFromPixelData(raw));
  NiPixelDataPtr small = Data(2, 2);
  raw[4] = small;
  EXPECT_FALSE(cube->LoadFromPixelData(raw));
  EXPECT_EQ(cube->GetSourcePixelData(), before);
}

// A palette that knows one path and answers others with the asking texture.
class TestPalette : public NiTexturePalette {
 public:
  NiTexturePtr known;
  std::string path;
  std::vector<std::string> registered;
  NiTexture* GetTexture(const char* p, NiTexture* asking) const override {
    return p == path ? static_cast<NiTexture*>(known) : asking;
  }
  void SetTexture(const char* p, NiTexture*) override { registered.push_back(p); }
};

// A source texture block: an external name or a pixel data link, then the preferences.
NifBuilder::Body TextureBlock(NifBuilder& nif, bool external, const char* name, u32 link, u32 layout) {
  return nif.Block().sourceTexture("Tex", external, name, link, layout, 1, 2);
}

TEST_F(NiTextureTest, ExternalNamesResolveThroughThePalette) {
  for (u32 version : {V(4, 2, 2, 0), V(10, 0, 1, 4), V(20, 2, 2, 7)})
    for (bool little : {true, false}) {
      NifBuilder nif(version, little);
      nif.Add("NiSourceTexture", TextureBlock(nif, true, "known.nif", NUL, 6));
      nif.Add("NiSourceTexture", TextureBlock(nif, true, "unknown.nif", NUL, 6));
      nif.Top(0);
      nif.Top(1);
      NiPointer<TestPalette> palette = new (nullptr, nullptr, 0) TestPalette;
      NiTexture::FormatPrefs prefs;
      palette->known = NiSourceTexture::Create(nullptr, Data(2, 2), prefs);
      palette->path = "known.nif";
      NiStream stream;
      stream.SetTexturePalette(palette);
      ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
      EXPECT_EQ(stream.GetObjectAt(0), palette->known);
      // The known texture keeps its data; the unknown one stays named, without data.
      EXPECT_NE(static_cast<NiSourceTexture*>(static_cast<NiTexture*>(palette->known))->GetSourcePixelData(),
                nullptr);
      auto* unknown = NiDynamicCast(NiSourceTexture, stream.GetObjectAt(1));
      ASSERT_NE(unknown, nullptr);
      EXPECT_STREQ(unknown->GetFilename(), "unknown.nif");
      EXPECT_EQ(unknown->GetSourcePixelData(), nullptr);
      EXPECT_EQ(unknown->GetFormatPrefs().m_eMipMapped, NiTexture::FormatPrefs::MIP_YES);
      EXPECT_EQ(unknown->GetFormatPrefs().m_eAlphaFormat, NiTexture::FormatPrefs::ALPHA_SMOOTH);
    }
}

TEST_F(NiTextureTest, PreferencesFromEveryFileEra) {
  struct Case {
    u32 version, stored, expect;
  };
  const Case cases[] = {{V(4, 2, 2, 0), 5, 6}, {V(5, 0, 0, 0), 5, 6}, {V(5, 0, 0, 1), 5, 5},
                        {V(10, 0, 1, 0), 4, 4}, {V(20, 2, 2, 7), 2, 2}};
  for (const Case& c : cases) {
    NifBuilder nif(c.version);
    nif.Add("NiSourceTexture", TextureBlock(nif, false, nullptr, NUL, c.stored));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
    auto* t = static_cast<NiSourceTexture*>(stream.GetObjectAt(0));
    EXPECT_EQ(u32(t->GetFormatPrefs().m_ePixelLayout), c.expect) << std::hex << c.version;
    EXPECT_FALSE(t->GetFilename().Exists());
  }
}

// A texturing property block of the version with maps at the given entries, each naming the
// texture in block 1, and the given number of shader maps.
std::vector<u8> Texturing(u32 version, u32 count, const std::vector<u32>& entries, u32 shaders, bool little = true) {
  NifBuilder nif(version, little);
  auto map = [&](NifBuilder::Body& b, u32 set) { b.textureMap(1, 3, 2, set); };
  auto b = nif.Block();
  b.property("T");
  if (version < V(20, 1, 0, 2))
    b.u32(2);
  else
    b.u16(0x0004);
  b.u32(count);
  for (u32 i = 0; i < count; ++i) {
    const bool has = std::find(entries.begin(), entries.end(), i) != entries.end();
    b.u8(has ? 1 : 0);
    if (!has) continue;
    map(b, i);
    if (i == 5) b.f32(2).f32(0.25f).f32(1).f32(0).f32(0).f32(1);
    if (i == 7 && version >= V(20, 2, 0, 5)) b.f32(0.75f);
  }
  if (version >= V(5, 0, 0, 17)) {
    b.u32(shaders);
    for (u32 j = 0; j < shaders; ++j) {
      b.u8(1);
      map(b, 0);
      b.u32(40 + j);
    }
  }
  nif.Add("NiTexturingProperty", b);
  nif.Add("NiSourceTexture", TextureBlock(nif, false, nullptr, NUL, 6));
  nif.Top(0);
  return nif.Build();
}

TEST_F(NiTextureTest, TexturingSlotsConvertForEachFileEra) {
  struct Case {
    u32 version, count;
    std::vector<u32> entries, slots;
    u32 decals;
  };
  const Case cases[] = {
      {V(20, 2, 2, 7), 13, {0, 5, 11, 12}, {0, 5, 11, 12}, 2},
      {V(20, 0, 0, 4), 9, {0, 6, 7, 8}, {0, 11, 12, 13}, 3},
      {V(20, 2, 0, 7), 9, {7, 8}, {7, 11}, 1},
      {V(10, 2, 0, 0), 7, {0, 5}, {0, 5}, 0},
      {V(4, 2, 2, 0), 8, {1, 7}, {1, 12}, 1},
  };
  for (const Case& c : cases)
    for (bool little : {true, false}) {
      NiStream stream;
      ASSERT_TRUE(Load(stream, Texturing(c.version, c.count, c.entries, 2, little))) << stream.GetLastErrorMessage();
      auto* p = NiDynamicCast(NiTexturingProperty, stream.GetObjectAt(0));
      ASSERT_NE(p, nullptr);
      for (u32 slot = 0; slot < 14; ++slot) {
        const bool expected = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
        EXPECT_EQ(p->GetMap(slot) != nullptr, expected) << std::hex << c.version << " slot " << std::dec << slot;
        if (p->GetMap(slot)) {
          EXPECT_NE(p->GetMap(slot)->GetTexture(), nullptr);
        }
      }
      EXPECT_EQ(p->GetDecalMapCount(), c.decals);
      EXPECT_TRUE(p->GetMultiTexture());
      if (p->GetMap(5)) {
        EXPECT_EQ(p->GetBumpMap()->m_fLumaScale, 2.0f);
      }
      if (c.version >= V(20, 2, 0, 5) && p->GetMap(7)) {
        EXPECT_EQ(p->GetParallaxMap()->m_fOffset, 0.75f);
      }
      EXPECT_EQ(p->GetMap(c.slots[0])->GetValueA(), NiStreamHasMapValues(c.version) ? 1 : 0);
      if (c.version >= V(5, 0, 0, 17)) {
        ASSERT_NE(p->GetShaderMap(1), nullptr);
        EXPECT_EQ(p->GetShaderMap(1)->m_uiID, 41u);
      }
      // Saved in the current layout and read back equal; a clone is equal.
      NiStream out;
      out.InsertObject(p);
      char* buffer = nullptr;
      int size = 0;
      ASSERT_TRUE(out.Save(buffer, size));
      NiStream back;
      ASSERT_TRUE(back.Load(buffer, size)) << back.GetLastErrorMessage();
      EXPECT_TRUE(p->IsEqual(back.GetObjectAt(0)));
      _NiFree(buffer);
      NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_SAME;
      NiObjectPtr clone = p->Clone();
      NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_NONE;
      EXPECT_TRUE(p->IsEqual(clone));
    }
}

TEST_F(NiTextureTest, MalformedTexturingLayoutsFailCleanly) {
  for (const std::vector<u8>& bytes : {Texturing(V(20, 2, 2, 7), 267, {}, 0), Texturing(V(20, 0, 0, 4), 262, {}, 0)}) {
    NiStream stream;
    EXPECT_FALSE(Load(stream, bytes));
  }
  NifBuilder nif(V(20, 2, 2, 7));
  nif.Add("NiTexturingProperty", nif.Block().property("T").u16(4).u32(0).u32(0x7FFFFFFF));
  nif.Top(0);
  NiStream stream;
  EXPECT_FALSE(Load(stream, nif.Build()));
  EXPECT_EQ(stream.GetLastError(), NiStream::ERR_MALFORMED);
}

TEST_F(NiTextureTest, SlotsMultiTextureBitAndShaderMaps) {
  NiTexturingPropertyPtr p = new (nullptr, nullptr, 0) NiTexturingProperty;
  EXPECT_EQ(p->GetFlags(), 0x0004);
  EXPECT_EQ(p->GetShaderMaps(), nullptr);
  auto* bump = new (nullptr, nullptr, 0) TP::BumpMap;
  p->SetMap(5, bump);
  EXPECT_TRUE(p->GetMultiTexture());
  p->SetMap(5, nullptr);
  EXPECT_FALSE(p->GetMultiTexture());
  delete bump;
  p->SetMap(0, new (nullptr, nullptr, 0) TP::Map);
  EXPECT_FALSE(p->GetMultiTexture());
  p->SetShaderMap(3, new (nullptr, nullptr, 0) TP::ShaderMap);
  EXPECT_EQ(p->GetShaderMaps()->GetSize(), 4u);
  EXPECT_EQ(p->GetShaderMap(1), nullptr);
  p->SetShaderMap(3, new (nullptr, nullptr, 0) TP::ShaderMap);
  EXPECT_STREQ(TP::GetMapNameFromID(7), "Parallax");
  EXPECT_STREQ(TP::GetMapNameFromID(12), "Shader");
}

TEST_F(NiTextureTest, MapEqualityCopiesAndTransformMethods) {
  TP::Map a, b;
  EXPECT_TRUE(a == b);
  a.SetTextureTransform(new (nullptr, nullptr, 0) NiTextureTransform);
  EXPECT_FALSE(a == b);
  TP::Map copy(a);
  EXPECT_TRUE(copy == a);
  EXPECT_NE(copy.GetTextureTransform(), a.GetTextureTransform());

  auto apply = [](const NiTextureTransform& t, float u, float v) {
    const NiMatrix3& m = t.GetMatrix();
    return std::pair<float, float>(m.GetEntry(0, 0) * u + m.GetEntry(0, 1) * v + m.GetEntry(0, 2),
                                   m.GetEntry(1, 0) * u + m.GetEntry(1, 1) * v + m.GetEntry(1, 2));
  };
  auto id = apply(NiTextureTransform::IDENTITY, 0.25f, 0.25f);
  EXPECT_FLOAT_EQ(id.first, 0.25f);
  EXPECT_FLOAT_EQ(id.second, 0.75f);
  NiTextureTransform rot(NiPoint2(0, 0), 3.14159265f / 2, NiPoint2(1, 1), NiPoint2(0.5f, 0.5f),
                         NiTextureTransform::MAYA_DEPRECATED_TRANSFORM);
  auto r = apply(rot, 1, 0.5f);
  EXPECT_NEAR(r.first, 0.5f, 1e-6);
  EXPECT_NEAR(r.second, 1.0f, 1e-6);
  // Translation (0.5, 0), scale (2, 1), centre 0: u' = 2u + 2(0 - (0 + 0.5)), v' = v.
  NiTextureTransform max(NiPoint2(0.5f, 0), 0, NiPoint2(2, 1), NiPoint2(0, 0), NiTextureTransform::MAX_TRANSFORM);
  auto m = apply(max, 1, 1);
  EXPECT_FLOAT_EQ(m.first, 1.0f);
  EXPECT_FLOAT_EQ(m.second, 1.0f);
  max.SetRotate(0);
  EXPECT_FALSE(max.IsMatrixDirty());
  max.SetRotate(1);
  EXPECT_TRUE(max.IsMatrixDirty());
}

}  // namespace ni_texture_test
