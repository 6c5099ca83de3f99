#include "engine/core/DisplaySystem/kNDLGeometryData.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/DisplaySystem/kNDLConvert.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiPixelFormat.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class kNDLGeometryDataTest : public kNDLKitTest {
 protected:
  kNDLGeometryData* make(const kGeometryDesc& desc) {
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLGeometryData(m_pool);
    EXPECT_TRUE(data->create(desc));
    return data;
  }
  // A texture data holding a 1 x 1 texture, as a loaded texture asset would.
  kNDLTextureData* texture() {
    NiStream stream;
    stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiPixelData(1, 1, NiPixelFormat::RGBA32, 1, 1));
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLTextureData(m_pool);
    EXPECT_TRUE(data->load(stream, kTokenPath()));
    return data;
  }
  template <class T>
  static void fill(ktBuffer<T, 16>& buffer, std::initializer_list<T> items) {
    buffer.expandCount(0);
    for (const T& item : items) buffer.add(item);
  }

  // Declared after the kit fixture, so destroyed while the kit still runs.
  kNDLPropertyPool m_pool;
};

TEST_F(kNDLGeometryDataTest, GeometryFlagsReachThePropertiesThroughTheConversions) {
  struct Case {
    const char* name;
    u32 set;       // setGeometryFlag(set, true) on a default description (0 for none)
    u32 clear;     // then setGeometryFlag(clear, false)
    u16 zbuffer;   // z-buffer flags
    u16 drawMode;  // stencil draw mode
    u16 lighting;
    u16 source;
    bool wireframe;
    bool noSort;
  };
  const Case cases[] = {
      {"default", 0, 0, 0x1 | 0x2 | (3 << 2), 1, 1, 0, false, false},
      {"less", 0x200, 0, 0x3 | (1 << 2), 1, 1, 0, false, false},
      {"always", 0x100, 0, 0x3 | (0 << 2), 1, 1, 0, false, false},
      {"greater or equal", 0x4000, 0, 0x3 | (6 << 2), 1, 1, 0, false, false},
      {"no test bit is never", 0, 0x800, 0x3 | (7 << 2), 1, 1, 0, false, false},
      {"no depth write or test", 0, 0x6, 3 << 2, 1, 1, 0, false, false},
      {"both faces", 0x80, 0, 0x3 | (3 << 2), 3, 1, 0, false, false},
      {"clockwise only", 0x80, 0x40, 0x3 | (3 << 2), 2, 1, 0, false, false},
      {"unlit", 0x8, 0, 0x3 | (3 << 2), 1, 0, 0, false, false},
      {"emissive vertex colours", 0x20000, 0, 0x3 | (3 << 2), 1, 1, 1, false, false},
      {"ambient and diffuse vertex colours", 0x40000, 0, 0x3 | (3 << 2), 1, 1, 2, false, false},
      {"wireframe", 0x10, 0, 0x3 | (3 << 2), 1, 1, 0, true, false},
      {"no sorting", 0x20, 0, 0x3 | (3 << 2), 1, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kGeometryDesc desc;
    if (c.set) desc.setGeometryFlag(c.set, true);
    if (c.clear) desc.setGeometryFlag(c.clear, false);
    kNDLGeometryData* data = make(desc);
    NiPropertyState* state = data->getPropertyState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetZBuffer()->GetFlags(), c.zbuffer);
    EXPECT_EQ(state->GetStencil()->GetDrawMode(), c.drawMode);
    EXPECT_EQ(state->GetVertexColor()->GetLightingMode(), c.lighting);
    EXPECT_EQ(state->GetVertexColor()->GetSourceMode(), c.source);
    EXPECT_EQ(state->GetWireframe()->GetSetting(), c.wireframe);
    EXPECT_EQ(state->GetAlpha()->GetNoSorter(), c.noSort);
    // A procedural state is private: nothing enters the pool.
    EXPECT_TRUE(m_pool.getStates().isEmpty());
    EXPECT_EQ(data->getGeometry(), nullptr);
    EXPECT_EQ(data->getFlags(), kNDLGeometryData::eNotBuilt);
    delete data;
  }
  kGeometryDesc desc;
  desc.setGeometryFlag(0x200, true);
  EXPECT_EQ(static_cast<u32>(desc.getGeometryFlags()), 0x10246u);
}

TEST_F(kNDLGeometryDataTest, MaterialValuesAndColoursReachTheProperties) {
  struct Case {
    keMaterialValue which;
    u8 value;
    u16 alphaFlags;  // expected alpha flags
    u8 testRef;
    float materialAlpha;
    float shininess;
    bool specular;
  };
  const u16 base = 0x00EC;  // source 6, destination 7
  const Case cases[] = {
      {eMaterialValueAlpha, 255, base, 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlpha, 51, base, 0, 0.2f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaBlending, 1, base | 0x1, 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaBlendMode, 0xAB, (9 << 1) | (9 << 5), 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaBlendMode, 0x12, (2 << 1) | (1 << 5), 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaTesting, 3, base | 0x200, 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaTestMode, 4, base | (4 << 10), 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaTestMode, 200, base | (7 << 10), 0, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueAlphaTestRef, 128, base, 128, 1.0f, 10.0f * 100 / 255, false},
      {eMaterialValueShininess, 255, base, 0, 1.0f, 10.0f, false},
      {eMaterialValueSpecular, 1, base, 0, 1.0f, 10.0f * 100 / 255, true},
      {eMaterialValueFade, 0, base, 0, 1.0f, 10.0f * 100 / 255, false},  // fade is not applied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.which << " = " << int(c.value));
    kGeometryDesc desc;
    desc.setMaterialValue(c.which, c.value);
    kNDLGeometryData* data = make(desc);
    NiPropertyState* state = data->getPropertyState();
    EXPECT_EQ(state->GetAlpha()->GetFlags(), c.alphaFlags);
    EXPECT_EQ(state->GetAlpha()->GetTestRef(), c.testRef);
    EXPECT_EQ(state->GetAlpha()->GetAlphaFactor(), 1.0f);
    EXPECT_FLOAT_EQ(state->GetMaterial()->GetAlpha(), c.materialAlpha);
    EXPECT_FLOAT_EQ(state->GetMaterial()->GetShineness(), c.shininess);
    EXPECT_EQ(state->GetSpecular()->GetSetting(), c.specular);
    delete data;
  }
  kGeometryDesc desc;
  desc.setMaterialColour(eMaterialColourAmbient, kColour(0.1f, 0.2f, 0.3f, 0.0f));
  desc.setMaterialColour(eMaterialColourDiffuse, kColour(0.4f, 0.5f, 0.6f, 1.0f));
  desc.setMaterialColour(eMaterialColourSpecular, kColour(0.7f, 0.8f, 0.9f, 1.0f));
  desc.setMaterialColour(eMaterialColourEmissive, kColour(1.0f, 0.0f, 0.5f, 1.0f));
  kNDLGeometryData* data = make(desc);
  const NiMaterialProperty* m = data->getPropertyState()->GetMaterial();
  EXPECT_EQ(m->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(m->GetDiffuseColor(), NiColor(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(m->GetSpecularColor(), NiColor(0.7f, 0.8f, 0.9f));
  EXPECT_EQ(m->GetEmittance(), NiColor(1.0f, 0.0f, 0.5f));
  delete data;
}

TEST_F(kNDLGeometryDataTest, PendingDataIsReplayedAtTheFirstUnlock) {
  kNDLTextureData* tex = texture();
  kNDLGeometryData* data = make(kGeometryDesc());
  ktBuffer<kVectorF3, 16> vertices;
  fill(vertices, {kVectorF3(0, 0, 0), kVectorF3(2, 0, 0), kVectorF3(0, 4, 0), kVectorF3(2, 4, 2)});
  ktBuffer<kTriangleI3, 16> triangles;
  fill(triangles, {kTriangleI3(0, 1, 2), kTriangleI3(1, 3, 2)});
  ktBuffer<kColour, 16> colours;
  fill(colours, {kColour::RED, kColour::GREEN, kColour::BLUE, kColour::WHITE});
  ktBuffer<kUVCoordF2, 16> uv;
  fill(uv, {kUVCoordF2(0, 0), kUVCoordF2(1, 0), kUVCoordF2(0, 1), kUVCoordF2(1, 1)});
  data->lock();
  data->setVertices(vertices);
  data->setTriangles(triangles);
  data->setColours(colours);
  data->setUVCoords(2, uv);  // sets 0 and 1 come empty
  data->setTextureMap(*tex, eTextureMapBase, 2);
  data->setTextureMap(*tex, eTextureMapBump, 0);
  EXPECT_EQ(data->getPendingUVSetCount(), 3);
  EXPECT_EQ(data->getGeometry(), nullptr);
  data->unlock(false);

  EXPECT_EQ(data->getFlags(), 0);
  EXPECT_EQ(data->getPendingVertexCount(), 0u);
  EXPECT_EQ(data->getPendingTextureMapCount(), 0);
  ASSERT_NE(data->getGeometry(), nullptr);
  auto* kit = NiDynamicCast(NiTriShapeData, data->getGeometry()->GetModelData());
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->GetVertexCount(), 4);
  EXPECT_EQ(kit->GetTriangleCount(), 2);
  EXPECT_EQ(kit->GetTextureSets(), 3);
  EXPECT_EQ(kit->GetVertices()[3], NiPoint3(2, 4, 2));
  EXPECT_EQ(kit->GetTriList()[3], 1);
  EXPECT_EQ(kit->GetTriList()[4], 3);
  EXPECT_EQ(kit->GetColors()[1], NiColorA(0, 1, 0, 1));
  EXPECT_EQ(kit->GetTextureSet(2)[3], NiPoint2(1, 1));
  EXPECT_EQ(kit->GetTextureSet(0)[3], NiPoint2(0, 0));
  ASSERT_NE(kit->GetNormals(), nullptr);
  EXPECT_EQ(data->getGeometry()->GetPropertyState(), data->getPropertyState());
  EXPECT_EQ(kit->GetConsistency() & NiGeometryData::CONSISTENCY_MASK, 0);  // static data
  const NiTexturingProperty* texturing = data->getPropertyState()->GetTexturing();
  ASSERT_NE(texturing->GetBaseMap(), nullptr);
  EXPECT_EQ(texturing->GetBaseMap()->GetTexture(), tex->getTexture());
  EXPECT_EQ(texturing->GetBaseMap()->GetTextureIndex(), 2u);
  EXPECT_EQ(texturing->GetBaseMap()->GetClampMode(), NiTexturingProperty::WRAP_S_WRAP_T);
  ASSERT_NE(texturing->GetBumpMap(), nullptr);
  EXPECT_EQ(texturing->GetBumpMap()->GetClassID(), NiTexturingProperty::Map::CLASS_BUMP);
  EXPECT_EQ(texturing->GetBumpMap()->m_afBumpMatrix[0], 0.5f);
  // Bounds and the plane of the first triangle.
  EXPECT_EQ(data->getAxisBounds().getMax(), kVectorF3(2, 4, 2));
  EXPECT_FLOAT_EQ(data->getRadius(), 0.5f * std::sqrt(4.0f + 16.0f + 4.0f));
  EXPECT_FLOAT_EQ(data->getReflectionPlane().getNormal().getZ(), 1.0f);

  // A second unlock of static geometry changes nothing but the lock.
  NiTriBasedGeom* built = data->getGeometry();
  data->lock();
  EXPECT_EQ(data->getFlags(), kNDLGeometryData::eLocked);
  data->unlock(false);
  EXPECT_EQ(data->getGeometry(), built);
  EXPECT_EQ(kit->GetVertices()[3], NiPoint3(2, 4, 2));
  EXPECT_EQ(data->getFlags(), 0);
  delete data;
  delete tex;
}

TEST_F(kNDLGeometryDataTest, DynamicEditsMarkTheChangedArraysAndStayInsideTheBuiltOnes) {
  kGeometryDesc desc;
  desc.setGeometryFlag(kGeometryDesc::eGeometryDynamic, true);
  kNDLGeometryData* data = make(desc);
  ktBuffer<kVectorF3, 16> vertices;
  fill(vertices, {kVectorF3(0, 0, 0), kVectorF3(1, 0, 0), kVectorF3(0, 1, 0)});
  ktBuffer<kTriangleI3, 16> triangles;
  fill(triangles, {kTriangleI3(0, 1, 2)});
  ktBuffer<kUVCoordF2, 16> uv;
  fill(uv, {kUVCoordF2(0, 0), kUVCoordF2(1, 0), kUVCoordF2(0, 1)});
  data->lock();
  data->setVertices(vertices);
  data->setTriangles(triangles);
  data->setUVCoords(0, uv);
  data->unlock(true);
  NiTriShapeData* kit = NiDynamicCast(NiTriShapeData, data->getGeometry()->GetModelData());
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->GetConsistency() & NiGeometryData::CONSISTENCY_MASK, NiGeometryData::MUTABLE);
  EXPECT_EQ(kit->GetKeepFlags(), 63);
  EXPECT_EQ(kit->GetColors(), nullptr);

  struct Edit {
    const char* name;
    std::function<void()> apply;
    u16 changed;
  };
  ktBuffer<kVectorF3, 16> moreVertices;  // one more than was built
  fill(moreVertices, {kVectorF3(5, 5, 5), kVectorF3(6, 6, 6), kVectorF3(7, 7, 7), kVectorF3(8, 8, 8)});
  ktBuffer<kTriangleI3, 16> badTriangles;  // an index past the vertices
  fill(badTriangles, {kTriangleI3(2, 9, 1)});
  ktBuffer<kColour, 16> colours;
  fill(colours, {kColour::RED});
  const Edit edits[] = {
      {"vertices", [&] { data->setVertices(moreVertices); }, NiGeometryData::VERTEX_MASK},
      {"triangles", [&] { data->setTriangles(badTriangles); }, NiGeometryData::TRIANGLE_INDEX_MASK},
      {"coordinates", [&] { data->setUVCoords(0, uv); }, NiGeometryData::TEXTURE_MASK},
      {"a set that was not built", [&] { data->setUVCoords(1, uv); }, 0},
      {"colours that were not built", [&] { data->setColours(colours); }, 0},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    kit->ClearRevisionID();
    data->lock();
    e.apply();
    data->unlock(false);
    EXPECT_EQ(kit->GetConsistency() & NiGeometryData::DIRTY_MASK, e.changed);
  }
  EXPECT_EQ(kit->GetVertexCount(), 3);
  EXPECT_EQ(kit->GetVertices()[2], NiPoint3(7, 7, 7));
  EXPECT_EQ(kit->GetTriList()[0], 2);
  EXPECT_EQ(kit->GetTriList()[1], 0);
  EXPECT_EQ(kit->GetTriList()[2], 1);
  EXPECT_EQ(kit->GetTextureSets(), 1);
  delete data;
}

TEST_F(kNDLGeometryDataTest, LoadingPoolsTheStateAndPreparesTheGeometry) {
  kNDLGeometryData empty(m_pool);
  EXPECT_FALSE(empty.load(nullptr, nullptr, nullptr));

  NiSkinDataPtr skin = new (nullptr, __FILE__, __LINE__) NiSkinData;
  NiSkinPartitionPtr partition = new (nullptr, __FILE__, __LINE__) NiSkinPartition;
  struct Case {
    const char* name;
    NiSkinData* skin;
    NiSkinPartition* partition;
    float margin;
  };
  const Case cases[] = {{"plain", nullptr, nullptr, 0.0f},
                        {"skinned", skin, partition, 2.0f},
                        {"skin data without partition", skin, nullptr, 0.0f}};
  std::vector<kNDLGeometryData*> loaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiTriShapePtr shape = makeTriangle();
    NiMaterialPropertyPtr material = new (nullptr, __FILE__, __LINE__) NiMaterialProperty;
    material->SetDiffuseColor(NiColor(1, 0, 0));
    shape->AttachProperty(material);
    shape->SetTranslate(NiPoint3(5, 6, 7));
    shape->SetScale(3.0f);
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLGeometryData(m_pool);
    loaded.push_back(data);
    ASSERT_TRUE(data->load(shape, c.skin, c.partition));
    EXPECT_EQ(material->GetAmbientColor(), NiColor(1, 0, 0));
    EXPECT_EQ(data->getSkinnedBoundsMargin(), c.margin);
    EXPECT_EQ(shape->GetTranslate(), NiPoint3::ZERO);
    EXPECT_EQ(shape->GetScale(), 1.0f);
    EXPECT_EQ(data->getFlags(), kNDLGeometryData::ePooledState);
    EXPECT_EQ(data->getAxisBounds().getMax(), kVectorF3(1, 1, 0));
    // Equal materials on different objects share the first geometry's pooled state.
    EXPECT_EQ(data->getPropertyState(), loaded.front()->getPropertyState());
    EXPECT_EQ(data->getPropertyState()->GetMaterial()->GetDiffuseColor(), NiColor(1, 0, 0));
  }
  EXPECT_EQ(m_pool.getStates().getCount(), 1);
  EXPECT_EQ(m_pool.getMaterials().getCount(), 1);
  for (kNDLGeometryData* data : loaded) delete data;
  EXPECT_TRUE(m_pool.getStates().isEmpty());  // every delete released its import
}

TEST(kNDLTextureMapSlots, EachMapFillsItsSlot) {
  const std::pair<keTextureMap, u32> cases[] = {
      {eTextureMapBase, 0},     {eTextureMapBump, 5},     {eTextureMapDark, 1},     {eTextureMapDetail, 2},
      {eTextureMapGlow, 4},     {eTextureMapLight0, 8},   {eTextureMapLight1, 9},   {eTextureMapLight2, 10},
      {eTextureMapNormal, 6},   {eTextureMapParallax, 7}, {eTextureMapSpecular, 3}, {static_cast<keTextureMap>(42), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(kNDLGeometryData::toNiMapSlot(c.first), c.second) << c.first;
}

}  // namespace
