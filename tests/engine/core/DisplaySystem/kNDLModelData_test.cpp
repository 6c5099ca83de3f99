#include "engine/core/DisplaySystem/kNDLModelData.h"

#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/DisplaySystem/kNDLTexturePalette.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiPixelFormat.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class kNDLModelDataTest : public kNDLKitTest {
 protected:
  kNDLPropertyPool m_pool;
};

NiTextureEffect* effect() {
  auto* e = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
  e->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
  return e;
}

TEST_F(kNDLModelDataTest, EachAcceptedSequenceGivesItsGeometryAndOthersAreSkipped) {
  // Skin data without two objects after it is skipped alone, so a geometry after it still
  // loads, unskinned. Objects by letter: g geometry, e and f texture effects, s skin data, p skin partition,
  // x pixel data, n a node holding g (and f when the case says n2), m a node holding x.
  struct Case {
    const char* objects;
    s32 geometries;
    char effect;   // the environment map of the first geometry: 'e', 'f' or 0 for none
    float margin;  // skinned-bounds margin of the first geometry
  };
  const Case cases[] = {
      {"g", 1, 0, 0.0f},    {"eg", 1, 'e', 0.0f},  {"ge", 1, 0, 0.0f},      {"en2", 1, 'f', 0.0f},
      {"en", 1, 'e', 0.0f}, {"spg", 1, 0, 2.0f},   {"sg", 1, 0, 0.0f},      {"sxg", 1, 0, 0.0f},
      {"m", 0, 0, 0.0f},    {"x", 0, 0, 0.0f},     {"e", 0, 0, 0.0f},       {"gxg", 2, 0, 0.0f},
      {"", 0, 0, 0.0f},     {"eeg", 1, 0, 0.0f}, {"spgg", 2, 0, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    NiStream stream;
    NiPointer<NiTextureEffect> e = effect();
    NiPointer<NiTextureEffect> f = effect();
    const std::string objects = c.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
      switch (objects[i]) {
        case 'g': stream.InsertObject(makeTriangle()); break;
        case 'e': stream.InsertObject(e); break;
        case 's': stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiSkinData); break;
        case 'p': stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiSkinPartition); break;
        case 'x': stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiPixelData(1, 1, NiPixelFormat::RGBA32, 1, 1)); break;
        case 'm': {
          auto* node = new (nullptr, __FILE__, __LINE__) NiNode;
          node->AttachChild(new (nullptr, __FILE__, __LINE__) NiNode);
          stream.InsertObject(node);
          break;
        }
        case 'n': {
          auto* node = new (nullptr, __FILE__, __LINE__) NiNode;
          node->AttachChild(makeTriangle());
          if (i + 1 < objects.size() && objects[i + 1] == '2') {
            node->AttachChild(f);
            ++i;
          }
          stream.InsertObject(node);
          break;
        }
      }
    }
    kNDLModelData data(m_pool);
    EXPECT_TRUE(data.load(stream, kTokenPath()));
    ASSERT_EQ(data.getGeometryCount(), c.geometries);
    if (c.geometries == 0) continue;
    const kNDLGeometryData* first = data.getGeometry(0);
    NiTextureEffect* expected = c.effect == 'e' ? e.operator->() : c.effect == 'f' ? f.operator->() : nullptr;
    EXPECT_EQ(first->getEnvironmentMap(), expected);
    EXPECT_EQ(first->getSkinnedBoundsMargin(), c.margin);
    EXPECT_EQ(first->getSkinData() != nullptr, objects.rfind("sp", 0) == 0 || objects.rfind("sx", 0) == 0);
    EXPECT_EQ(data.getGeometry(c.geometries), nullptr);
  }
  EXPECT_TRUE(m_pool.getStates().isEmpty());
}

TEST_F(kNDLModelDataTest, ProceduralModelDataForwardsToItsGeometryAndEmptyDataIgnoresEdits) {
  kNDLModelData made(m_pool);
  ASSERT_TRUE(made.create(kGeometryDesc()));
  ASSERT_EQ(made.getGeometryCount(), 1);
  ktBuffer<kVectorF3, 16> vertices;
  vertices.add(kVectorF3(1, 2, 3));
  made.lock();
  EXPECT_EQ(made.getGeometry(0)->getFlags() & kNDLGeometryData::eLocked, kNDLGeometryData::eLocked);
  made.setVertices(vertices);
  made.unlock(false);
  ASSERT_NE(made.getGeometry(0)->getGeometry(), nullptr);
  EXPECT_EQ(made.getGeometry(0)->getGeometry()->GetModelData()->GetVertices()[0], NiPoint3(1, 2, 3));

  // Model data loaded from a stream without geometry takes edits without effect.
  kNDLModelData empty(m_pool);
  NiStream stream;
  ASSERT_TRUE(empty.load(stream, kTokenPath()));
  empty.lock();
  empty.setVertices(vertices);
  empty.setTriangles(ktBuffer<kTriangleI3, 16>());
  empty.setColours(ktBuffer<kColour, 16>());
  empty.setUVCoords(0, ktBuffer<kUVCoordF2, 16>());
  kNDLTextureData texture(m_pool);
  empty.setTextureMap(texture, eTextureMapBase, 0);
  empty.unlock(true);
  EXPECT_EQ(empty.getGeometryCount(), 0);
}

TEST_F(kNDLModelDataTest, TextureStreamsMakePlainTexturesOrCubeMaps) {
  struct Case {
    const char* name;
    u32 objects;
    u32 faces;
    bool loads;
    bool cube;
  };
  const Case cases[] = {{"one face", 1, 1, true, false},
                        {"six faces", 1, 6, true, true},
                        {"two objects", 2, 1, false, false},
                        {"no object", 0, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiStream stream;
    for (u32 i = 0; i < c.objects; ++i)
      stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, NiPixelFormat::RGBA32, 1, c.faces));
    kNDLTextureData data(m_pool);
    EXPECT_EQ(data.load(stream, kTokenPath()), c.loads);
    EXPECT_EQ(data.getTexture() != nullptr, c.loads);
    if (c.loads) {
      EXPECT_EQ(NiIsKindOf(NiSourceCubeMap, data.getTexture()), c.cube);
    }
  }
  // Another kind of object is no texture.
  NiStream other;
  other.InsertObject(makeTriangle());
  kNDLTextureData data(m_pool);
  EXPECT_FALSE(data.load(other, kTokenPath()));
}

TEST_F(kNDLModelDataTest, ThePaletteRegistersByPathAndForgetsEveryPathOfARemovedTexture) {
  NiPointer<kNDLTexturePalette> palette = new (nullptr, __FILE__, __LINE__) kNDLTexturePalette;
  kNDLTextureData first(m_pool), second(m_pool);
  NiStream a, b;
  a.InsertObject(new (nullptr, __FILE__, __LINE__) NiPixelData(1, 1, NiPixelFormat::RGBA32, 1, 1));
  b.InsertObject(new (nullptr, __FILE__, __LINE__) NiPixelData(1, 1, NiPixelFormat::RGBA32, 1, 1));
  ASSERT_TRUE(first.load(a, kTokenPath()));
  ASSERT_TRUE(second.load(b, kTokenPath()));
  auto path = [](const char* text) {
    kTokenPath p;
    p.set(text);
    return p;
  };
  palette->addTexture(path("Textures/Wall.nif"), first.getTexture());
  palette->addTexture(path("textures/wall.nif"), second.getTexture());  // same path: replaced
  EXPECT_EQ(palette->getTextures().getCount(), 1);
  EXPECT_EQ(palette->GetTexture("TEXTURES\\WALL.NIF", nullptr), second.getTexture());
  palette->addTexture(path("a.nif"), first.getTexture());
  palette->addTexture(path("b.nif"), first.getTexture());
  palette->addTexture(path("c.nif"), first.getTexture());
  EXPECT_EQ(palette->getTextures().getCount(), 4);
  palette->removeTexture(first.getTexture());
  EXPECT_EQ(palette->getTextures().getCount(), 1);
  EXPECT_EQ(palette->GetTexture("a.nif", nullptr), nullptr);
  palette->removeTexture(first.getTexture());  // nothing left of it
  palette->removeTexture(nullptr);
  EXPECT_EQ(palette->GetTexture("textures/wall.nif", nullptr), second.getTexture());
  palette->flush();
  EXPECT_EQ(palette->getTextures().getCount(), 1);
  palette->removeTexture(second.getTexture());
  EXPECT_TRUE(palette->getTextures().isEmpty());
}

}  // namespace
