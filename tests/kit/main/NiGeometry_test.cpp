#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiLines.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }
using Vertices = NifBuilder::Body::Vertices;

constexpr auto Load = NiTestLoad;
constexpr auto SaveToBytes = NiTestSaveToBytes;

template <class T>
T* Array(u32 count) {
  return static_cast<T*>(NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), sizeof(T), 32,
                                                                            nullptr, nullptr, 0));
}
u16* Indices(std::initializer_list<u16> list) {
  u16* p = static_cast<u16*>(_NiMalloc(static_cast<u32>(list.size() * 2), 32, nullptr, nullptr, 0));
  u32 i = 0;
  for (u16 v : list) p[i++] = v;
  return p;
}

Vertices Quad(u32 group = 0) {
  Vertices d;
  d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  d.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  d.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
  d.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}};
  d.sets = 2;
  d.keep = 0x03;
  d.compress = 0x10;
  d.bound = {0.5f, 0.5f, 0, 0.75f};
  d.group = group;
  return d;
}

// Root holds a triangle list (with the material "Glow"), strips and a line set.
std::vector<u8> Scene(u32 version, bool little, bool grouped = false) {
  NifBuilder nif(version, little);
  auto b = [&] { return nif.Block(); };
  const u32 group = grouped && version >= V(5, 0, 0, 6) ? 1 : 0;
  if (group) nif.Group(512);
  nif.Add("NiNode", b().av("Root", 0, {0, 0, 0}, 1, {}).node({1, 3, 5}, {}));
  nif.Add("NiTriShape", b().av("Shape", 0, {1, 0, 0}, 1, {}).geometry(2, NUL, {{"Glow", 7}}, 0, false));
  nif.Add("NiTriShapeData", b().geometryData(Quad(group), 4).triShapeData(2, {0, 1, 2, 2, 1, 3}, {{1}, {}, {}, {0}}));
  nif.Add("NiTriStrips", b().av("Strips", 0, {0, 1, 0}, 1, {}).geometry(4, NUL));
  nif.Add("NiTriStripsData", b().geometryData(Quad(group), 4).triStripsData(2, {4}, {0, 1, 2, 3}));
  Vertices line;
  line.positions = {{0, 0, 0}, {0, 0, 5}};
  line.bound = {0, 0, 2.5f, 2.5f};
  nif.Add("NiLines", b().av("Lines", 0, {0, 0, 0}, 1, {}).geometry(6, NUL));
  nif.Add("NiLinesData", b().geometryData(line, 2).u8(1).u8(0));
  nif.Top(0);
  return nif.Build();
}

const u32 kVersions[] = {V(4, 2, 2, 0),    V(5, 0, 0, 6),   V(5, 0, 0, 21),  V(10, 0, 0, 2),
                         V(10, 0, 1, 16), V(10, 0, 1, 17), V(10, 1, 0, 114), V(10, 3, 0, 7),
                         V(20, 1, 0, 3),  V(20, 2, 0, 4),  V(20, 2, 0, 5),   V(20, 2, 2, 7)};

class NiGeometryTest : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    m_spGlow = NiSingleShaderMaterial::Create(nullptr, "Glow", false);
  }
  void TearDown() override {
    m_spGlow = nullptr;
    NiKitTest::TearDown();
  }
  NiMaterialPtr m_spGlow;
};

TEST_F(NiGeometryTest, SceneLoadsSavesReloadsAndClonesInEveryVersionAndByteOrder) {
  for (u32 version : kVersions) {
    for (bool little : {true, false}) {
      for (bool grouped : {false, true}) {
        SCOPED_TRACE(testing::Message() << std::hex << version << " little " << little << " grouped " << grouped);
        NiStream stream;
        ASSERT_TRUE(Load(stream, Scene(version, little, grouped))) << stream.GetLastErrorMessage();
        NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
        ASSERT_NE(root, nullptr);
        auto* shape = NiDynamicCast(NiTriShape, root->GetAt(0));
        auto* strips = NiDynamicCast(NiTriStrips, root->GetAt(1));
        auto* lines = NiDynamicCast(NiLines, root->GetAt(2));
        ASSERT_TRUE(shape && strips && lines);
        EXPECT_EQ(shape->GetGeometryKind(), 2);
        EXPECT_EQ(strips->GetGeometryKind(), 1);
        EXPECT_EQ(lines->GetGeometryKind(), 0xFF);
        auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
        EXPECT_EQ(data->GetVertices()[3], NiPoint3(1, 1, 0));
        EXPECT_EQ(data->GetColors()[3], NiColorA(1, 1, 1, 0.5f));
        EXPECT_EQ(data->GetTextureSets(), 2);
        EXPECT_EQ(*data->GetTextureSet(1), NiPoint2(0.5f, 0));
        EXPECT_EQ(data->GetKeepFlags(), version >= V(10, 0, 1, 16) ? 0x03 : 0);
        EXPECT_EQ(data->GetConsistency(), version >= V(5, 0, 0, 10) ? 0x4000 : 0);
        EXPECT_EQ(data->GetBound().m_fRadius, 0.75f);
        EXPECT_EQ(data->GetTriListLength(), 6u);
        EXPECT_EQ(data->GetSharedNormalsArraySize(), 4);
        EXPECT_EQ((grouped && version >= V(5, 0, 0, 6)), data->GetGroup() != nullptr);
        // Materials: the list of newer files, the single shader of older ones, none before.
        if (version >= V(20, 2, 0, 5)) {
          ASSERT_EQ(shape->GetMaterialCount(), 1u);
          EXPECT_EQ(shape->GetActiveMaterial(), m_spGlow);
          EXPECT_EQ(shape->GetMaterialInstance(0)->GetMaterialExtraData(), 7u);
        } else if (version >= V(5, 0, 0, 21)) {
          ASSERT_EQ(shape->GetMaterialCount(), 1u);
          EXPECT_EQ(shape->GetActiveMaterial(), m_spGlow);
          EXPECT_EQ(shape->GetMaterialInstance(0)->GetMaterialExtraData(), 7u);
        } else {
          EXPECT_EQ(shape->GetMaterialCount(), 0u);
        }
        EXPECT_EQ(shape->GetDefaultMaterialNeedsUpdateFlag(), version < V(20, 2, 0, 7));
        u16 count = 0;
        const u16* lengths = nullptr;
        const u16* runs = nullptr;
        u32 indices = 0;
        static_cast<NiTriStripsData*>(strips->GetModelData())->GetStripData(count, lengths, runs, indices);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(indices, 4u);
        EXPECT_EQ(runs[3], 3);
        EXPECT_EQ(static_cast<NiLinesData*>(lines->GetModelData())->GetFlags()[0], 1);

        const std::vector<u8> saved = SaveToBytes(root);
        NiStream again;
        ASSERT_TRUE(Load(again, saved)) << again.GetLastErrorMessage();
        NiObject* reloaded = again.GetObjectAt(0);
        EXPECT_TRUE(root->IsEqual(reloaded));
        EXPECT_TRUE(reloaded->IsEqual(root));
        EXPECT_EQ(SaveToBytes(reloaded), saved);

        NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_SAME;
        NiNodePtr clone = NiDynamicCast(NiNode, root->Clone());
        NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_NONE;
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->IsEqual(root));
        auto* shapeClone = NiDynamicCast(NiTriShape, clone->GetAt(0));
        EXPECT_EQ(shapeClone->GetModelData(), shape->GetModelData());
        EXPECT_EQ(shapeClone->GetMaterialCount(), shape->GetMaterialCount());
        EXPECT_EQ(shapeClone->GetActiveMaterial(), shape->GetActiveMaterial());
        EXPECT_EQ(NiDynamicCast(NiTriStrips, clone->GetAt(1))->GetModelData(), strips->GetModelData());
      }
    }
  }
}

TEST_F(NiGeometryTest, MaterialSetsApplyActivateRemoveAndGrow) {
  NiMaterialPtr a = NiSingleShaderMaterial::Create(nullptr, "A", false);
  NiMaterialPtr b = NiSingleShaderMaterial::Create(nullptr, "B", false);
  NiMaterialPtr c = NiSingleShaderMaterial::Create(nullptr, "C", false);
  EXPECT_EQ(NiSingleShaderMaterial::Create(nullptr, "A", true), a);
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape;
  EXPECT_EQ(shape->GetActiveMaterialIndex(), NiGeometry::NO_MATERIAL);
  EXPECT_FALSE(shape->ApplyMaterial(nullptr));
  EXPECT_TRUE(shape->ApplyMaterial(a, 1));
  EXPECT_FALSE(shape->ApplyMaterial(a, 2));
  EXPECT_EQ(shape->GetMaterialCount(), 1u);
  EXPECT_EQ(shape->GetMaterialCapacity(), 1u);
  EXPECT_TRUE(shape->ApplyAndSetActiveMaterial(b, 5));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), 1u);
  EXPECT_EQ(shape->GetMaterialCapacity(), 2u);
  EXPECT_TRUE(shape->ApplyAndSetActiveMaterial(a, 9));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), 0u);
  EXPECT_EQ(shape->GetMaterialInstance(0)->GetMaterialExtraData(), 1u);
  EXPECT_TRUE(shape->ApplyAndSetActiveMaterial(nullptr));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), NiGeometry::NO_MATERIAL);
  EXPECT_TRUE(shape->ApplyMaterial(c));
  EXPECT_EQ(shape->GetMaterialCapacity(), 4u);
  // Removing another material while the last is active moves the active index.
  shape->ApplyAndSetActiveMaterial(c);
  EXPECT_TRUE(shape->RemoveMaterial(a));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), 0u);
  EXPECT_EQ(shape->GetMaterialInstance(0)->GetMaterial(), c);
  EXPECT_FALSE(shape->RemoveMaterial(a));
  // Removing the active material leaves none active; the last removal frees the storage.
  EXPECT_TRUE(shape->RemoveMaterial(c));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), NiGeometry::NO_MATERIAL);
  EXPECT_TRUE(shape->RemoveMaterial(b));
  EXPECT_EQ(shape->GetMaterialCount(), 0u);
  EXPECT_EQ(shape->GetMaterialCapacity(), 0u);
  shape->ApplyMaterial(b);
  shape->UpdateEffectsDownward(nullptr);
  EXPECT_TRUE(shape->GetMaterialInstance(0)->GetNeedsUpdate());
  shape->SetMaterialNeedsUpdate(false);
  EXPECT_FALSE(shape->GetMaterialInstance(0)->GetNeedsUpdate());
  EXPECT_FALSE(static_cast<NiSingleShaderMaterial*>(static_cast<NiMaterial*>(a))->IsShaderCurrent(nullptr, nullptr, nullptr, nullptr,
                                                                              nullptr, 0));
  EXPECT_EQ(a->GetCurrentShader(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(NiGeometryTest, StreamedActiveIndexBeyondTheMaterialsNamesNone) {
  for (u32 active : {0u, 1u, 5u}) {
    NifBuilder nif(V(20, 2, 2, 7));
    nif.Add("NiTriShape", nif.Block().av("S", 0, {0, 0, 0}, 1, {}).geometry(1, NUL, {{"Glow", 1}, {"Missing", 2}}, active));
    nif.Add("NiTriShapeData", nif.Block().geometryData(Quad(), 4).triShapeData(1, {0, 1, 2}));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build()));
    auto* shape = NiDynamicCast(NiTriShape, stream.GetObjectAt(0));
    EXPECT_EQ(shape->GetMaterialCount(), 1u);
    EXPECT_EQ(shape->GetActiveMaterialIndex(), active == 0 ? 0u : NiGeometry::NO_MATERIAL);
  }
}

TEST_F(NiGeometryTest, VertexArrayCreationAndMissingCoordinates) {
  NiTriShapeDataPtr data = new (nullptr, nullptr, 0)
      NiTriShapeData(3, Array<NiPoint3>(3), nullptr, nullptr, Array<NiPoint2>(3), 1, NiGeometryData::NBT_METHOD_NONE, 1,
                     Indices({0, 1, 2}));
  NiPoint2* first = data->GetTextures();
  first[0] = NiPoint2(4, 4);
  data->CreateTextures(false, 1);
  EXPECT_EQ(data->GetTextures(), first);
  EXPECT_EQ(first[0], NiPoint2(4, 4));
  EXPECT_EQ(data->GetTextureSet(1), nullptr);
  data->CreateTextures(true, 2);
  EXPECT_EQ(data->GetTextureSets(), 2);
  EXPECT_EQ(*data->GetTextureSet(1), NiPoint2(0, 0));
  data->CreateColors(true);
  EXPECT_EQ(data->GetColors()[2], NiColorA(0, 0, 0, 1));
  EXPECT_TRUE(data->ContainsVertexData(NiShaderDeclaration::ShaderParameter(6)));
  EXPECT_FALSE(data->ContainsVertexData(NiShaderDeclaration::ShaderParameter(7)));
  EXPECT_FALSE(data->ContainsVertexData(NiShaderDeclaration::SHADERPARAM_NI_NORMAL));
  // Coordinates that went missing are saved as no sets.
  data->NiGeometryData::Replace(3, data->GetVertices(), nullptr, data->GetColors(), nullptr, 2, NiGeometryData::NBT_METHOD_NONE);
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(data);
  NiStream stream;
  ASSERT_TRUE(Load(stream, SaveToBytes(shape)));
  EXPECT_EQ(data->GetTextureSets(), 0);
  EXPECT_TRUE(shape->IsEqual(stream.GetObjectAt(0)));
  EXPECT_EQ(NiDynamicCast(NiTriShape, stream.GetObjectAt(0))->GetModelData()->GetTextureSets(), 0);
}

TEST_F(NiGeometryTest, ApplyTransformBakesModelAndParentSpaceAndRecomputesTheBound) {
  auto make = [] {
    NiPoint3* p = Array<NiPoint3>(2);
    NiPoint3* n = Array<NiPoint3>(2);
    p[0] = NiPoint3(0, 0, 0);
    p[1] = NiPoint3(2, 0, 0);
    n[0] = n[1] = NiPoint3(0, 0, 1);
    NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(new (nullptr, nullptr, 0) NiTriShapeData(
        2, p, n, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 0, nullptr));
    return shape;
  };
  NiTriShapePtr model = make();
  const NiPoint3 centre = model->GetModelBound().m_kCenter;
  model->ApplyTransform(NiMatrix3::IDENTITY, NiPoint3(1, 2, 3), false);
  EXPECT_EQ(model->GetModelData()->GetVertices()[1], NiPoint3(3, 2, 3));
  EXPECT_EQ(model->GetModelData()->GetNormals()[0], NiPoint3(0, 0, 1));
  EXPECT_EQ(model->GetModelBound().m_kCenter, centre + NiPoint3(1, 2, 3));
  // In the parent's space, with the object scaled by 2 and moved by (5, 0, 0): a parent-space
  // move by (2, 0, 0) is a model-space move by (1, 0, 0); the local transform stays.
  NiTriShapePtr parent = make();
  parent->SetScale(2);
  parent->SetTranslate(NiPoint3(5, 0, 0));
  const NiMatrix3 quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
  parent->ApplyTransform(NiMatrix3::IDENTITY, NiPoint3(2, 0, 0), true);
  EXPECT_EQ(parent->GetModelData()->GetVertices()[0], NiPoint3(1, 0, 0));
  EXPECT_EQ(parent->GetTranslate(), NiPoint3(5, 0, 0));
  parent->ApplyTransform(quarter, NiPoint3::ZERO, false);
  EXPECT_EQ(parent->GetModelData()->GetVertices()[1], NiPoint3(0, 3, 0));
  EXPECT_EQ(parent->GetModelData()->GetNormals()[1], NiPoint3(0, 0, 1));
  EXPECT_EQ(parent->GetModelBound().m_kCenter, NiPoint3(0, 2, 0));
}

class VertexController : public NiTimeController {
 public:
  bool AnimatesVertexData() const override { return true; }
};

TEST_F(NiGeometryTest, ConsistencyWithControllersAndSkins) {
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(new (nullptr, nullptr, 0) NiTriShapeData);
  NiGeometryData* data = shape->GetModelData();
  data->MarkAsChanged(NiGeometryData::NORMAL_MASK);
  shape->CalculateConsistency();
  EXPECT_EQ(data->GetConsistency(), 0x4002);
  shape->SetControllers(new (nullptr, nullptr, 0) VertexController);
  shape->CalculateConsistency();
  EXPECT_EQ(data->GetConsistency(), 0x8002);
  shape->SetControllers(nullptr);
  NiSkinInstancePtr skin = new (nullptr, nullptr, 0) NiSkinInstance;
  shape->SetSkinInstance(skin);
  shape->CalculateConsistency(true);
  EXPECT_EQ(data->GetConsistency(), 0x8002);  // no partition
  skin->SetSkinPartition(new (nullptr, nullptr, 0) NiSkinPartition);
  shape->CalculateConsistency(true);
  EXPECT_EQ(data->GetConsistency(), 0x4002);
  shape->CalculateConsistency(false);  // no renderer
  EXPECT_EQ(data->GetConsistency(), 0x4002);
  // Skinned geometry updates selectively and is never rigid.
  bool selective = false, rigid = true;
  shape->SetSelectiveUpdateFlags(selective, false, rigid);
  EXPECT_TRUE(selective);
  EXPECT_FALSE(rigid);
  // Cloned without its skeleton, the clone shares the skin instance.
  NiTriShapePtr clone = NiDynamicCast(NiTriShape, shape->Clone());
  EXPECT_EQ(clone->GetSkinInstance(), skin);
}

TEST_F(NiGeometryTest, StripLookupKeepsTheWinding) {
  NiTriStripsDataPtr data = new (nullptr, nullptr, 0) NiTriStripsData;
  data->Replace(2, Indices({4, 3}), Indices({0, 1, 2, 3, 4, 5, 6}));
  const u16 expected[3][3] = {{0, 1, 2}, {2, 1, 3}, {4, 5, 6}};
  for (u16 t = 0; t < 3; ++t) {
    u16 a = 9, b = 9, c = 9;
    data->GetTriangleIndices(t, a, b, c);
    EXPECT_EQ(a, expected[t][0]);
    EXPECT_EQ(b, expected[t][1]);
    EXPECT_EQ(c, expected[t][2]);
  }
  NiTriShapeDataPtr list = new (nullptr, nullptr, 0)
      NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 10, nullptr);
  u16 strips = 0;
  const u16* lengths = Indices({1});
  const u16* keep = lengths;
  const u16* runs = nullptr;
  u32 count = 0;
  list->GetStripData(strips, lengths, runs, count);
  EXPECT_EQ(strips, 10);
  EXPECT_EQ(lengths, nullptr);
  EXPECT_EQ(count, 30u);
  _NiFree(const_cast<u16*>(keep));
}

NiPoint3* Points(std::initializer_list<NiPoint3> list) {
  NiPoint3* p = Array<NiPoint3>(static_cast<u32>(list.size()));
  u32 i = 0;
  for (const NiPoint3& v : list) p[i++] = v;
  return p;
}

TEST_F(NiGeometryTest, NormalsOfListsAndStrips) {
  struct Case {
    std::initializer_list<u16> indices;
    u16 triangles;
    NiPoint3 expected;
  } cases[] = {{{0, 1, 2}, 1, NiPoint3(0, 0, 1)}, {{0, 2, 1}, 1, NiPoint3(0, 0, -1)},
               {{0, 1, 2, 0, 0, 1}, 2, NiPoint3(0, 0, 1)}};  // the degenerate face adds nothing
  for (const Case& c : cases) {
    NiTriShapeDataPtr data = new (nullptr, nullptr, 0)
        NiTriShapeData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0,
                       NiGeometryData::NBT_METHOD_NONE, c.triangles, Indices(c.indices));
    data->CalculateNormals();
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_NEAR(data->GetNormals()[i].z, c.expected.z, 0.005f);
      EXPECT_EQ(data->GetNormals()[i].x, 0.0f);
    }
    EXPECT_EQ(data->GetConsistency() & NiGeometryData::NORMAL_MASK, NiGeometryData::NORMAL_MASK);
  }
  // A strip (0, 1, 2, 3) over a unit square: both faces point up.
  NiTriStripsDataPtr strips = new (nullptr, nullptr, 0) NiTriStripsData;
  NiStream stream;
  NifBuilder nif(V(20, 2, 2, 7));
  nif.Add("NiTriStripsData", nif.Block().geometryData(Quad(), 4).triStripsData(2, {4}, {0, 1, 2, 3}));
  nif.Top(0);
  ASSERT_TRUE(Load(stream, nif.Build()));
  auto* loaded = NiDynamicCast(NiTriStripsData, stream.GetObjectAt(0));
  for (u32 i = 0; i < 4; ++i) loaded->GetNormals()[i] = NiPoint3(9, 9, 9);
  loaded->CalculateNormals();
  for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(loaded->GetNormals()[i].z, 1.0f, 0.005f);
}

TEST_F(NiGeometryTest, SharedNormalListsCountOnlyWhenTheyMatchTheVertices) {
  // Vertex 3 shares vertex 0's normal; the face (0, 1, 2) then reaches vertex 3 too.
  for (bool matching : {true, false}) {
    NifBuilder nif(V(20, 2, 2, 7));
    Vertices d = Quad();
    std::vector<std::vector<u16>> shared = {{3}, {}, {}};
    if (matching) shared.push_back({});
    nif.Add("NiTriShapeData", nif.Block().geometryData(d, 4).triShapeData(1, {0, 1, 2}, shared));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build()));
    auto* data = NiDynamicCast(NiTriShapeData, stream.GetObjectAt(0));
    data->CalculateNormals();
    EXPECT_NEAR(data->GetNormals()[3].z, matching ? 1.0f : 0.0f, 0.005f);
  }
  // A list longer than twice the newest block still gets room of its own.
  NifBuilder nif(V(20, 2, 2, 7));
  Vertices d;
  d.positions.assign(8, {0, 0, 0});
  nif.Add("NiTriShapeData", nif.Block().geometryData(d, 8).triShapeData(0, {}, {{0, 1, 2, 3, 4, 5, 6, 7}}));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(Load(stream, nif.Build()));
  auto* data = NiDynamicCast(NiTriShapeData, stream.GetObjectAt(0));
  EXPECT_EQ(data->GetSharedNormals()[0].m_usNumSharedNormals, 8);
  EXPECT_EQ(data->GetSharedNormals()[0].m_pusSharedNormalIndexArray[7], 7);
  EXPECT_GE(data->GetSharedNormalsBlocks()->m_uiBlockSize, 8u);
}

TEST_F(NiGeometryTest, LinesKeepLightsAndDropTextureEffects) {
  NiLinesPtr lines = new (nullptr, nullptr, 0) NiLines;
  NiPointer<NiPointLight> light = new (nullptr, nullptr, 0) NiPointLight;
  NiPointer<NiTextureEffect> projector = new (nullptr, nullptr, 0) NiTextureEffect;
  projector->SetTextureType(NiTextureEffect::PROJECTED_LIGHT);
  NiDynamicEffectStatePtr lightsOnly = new (nullptr, nullptr, 0) NiDynamicEffectState;
  lightsOnly->AddEffect(light);
  lines->UpdateEffectsDownward(lightsOnly);
  EXPECT_EQ(lines->GetEffectState(), lightsOnly);
  NiDynamicEffectStatePtr both = lightsOnly->Copy();
  both->AddEffect(projector);
  lines->UpdateEffectsDownward(both);
  NiDynamicEffectStatePtr got = lines->GetEffectState();
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, both);
  EXPECT_EQ(got->GetLightHead()->m_pkEffect, light);
  EXPECT_EQ(got->GetProjLightHead(), nullptr);
  lines->UpdateEffectsDownward(nullptr);
  EXPECT_EQ(lines->GetEffectState(), nullptr);
}

TEST_F(NiGeometryTest, CulledGeometryJoinsTheVisibleArray) {
  NiTriShapePtr shape = new (nullptr, nullptr, 0) NiTriShape(new (nullptr, nullptr, 0) NiTriShapeData(
      3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE,
      0, nullptr));
  shape->Update(0);
  EXPECT_GT(shape->GetWorldBound().m_fRadius, 0.0f);
  NiVisibleArray visible;
  NiFrustumCullingProcess culler(&visible);
  culler.Process(shape);
  EXPECT_EQ(visible.GetCount(), 1u);
  EXPECT_EQ(visible.GetAt(0), shape);
}

// Each case breaks one field of a triangle-list, strips or lines block.
TEST_F(NiGeometryTest, MalformedBlocksFailCleanly) {
  struct Case {
    const char* name;
    std::function<void(NifBuilder&)> build;
  };
  auto shapeData = [](std::vector<u16> indices, u16 triangles, std::optional<u32> count = {},
                      std::vector<std::vector<u16>> shared = {}) {
    return [=](NifBuilder& nif) {
      nif.Add("NiTriShapeData", nif.Block().geometryData(Quad(), 4).triShapeData(triangles, indices, shared, count));
    };
  };
  auto stripsData = [](std::vector<u16> lengths, std::vector<u16> indices, u16 triangles) {
    return [=](NifBuilder& nif) {
      nif.Add("NiTriStripsData", nif.Block().geometryData(Quad(), 4).triStripsData(triangles, lengths, indices));
    };
  };
  const Case cases[] = {
      {"index past the vertices", shapeData({0, 1, 4}, 1)},
      {"index count not 3T", shapeData({0, 1, 2, 3}, 1, 4)},
      {"index count beyond the bytes", shapeData({0, 1, 2}, 1, 0x7FFFFFFF)},
      {"shared index past the vertices", shapeData({0, 1, 2}, 1, {}, {{9}})},
      {"strip shorter than 3", stripsData({2, 4}, {0, 1, 0, 1, 2, 3}, 2)},
      {"strip lengths not the run count", stripsData({4}, {0, 1, 2, 3}, 3)},
      {"strip run sum past 16 bits", stripsData({3}, {0, 1, 2}, 0xFFFF)},
      {"strip index past the vertices", stripsData({3}, {0, 1, 7}, 1)},
      {"vertex count beyond the bytes",
       [](NifBuilder& nif) {
         Vertices d = Quad();
         nif.Add("NiTriShapeData", nif.Block().geometryData(d, 0xFFFF));
       }},
      {"arrays past the group's room",
       [](NifBuilder& nif) {
         nif.Group(40);
         nif.Add("NiTriShapeData", nif.Block().geometryData(Quad(1), 4).triShapeData(1, {0, 1, 2}));
       }},
      {"a block after arrays carved from a group",
       [](NifBuilder& nif) {
         nif.Group(512);
         nif.Add("NiTriShapeData", nif.Block().geometryData(Quad(1), 4).triShapeData(1, {0, 1, 2}));
         nif.Add("NiTriShapeData", nif.Block().geometryData(Quad(), 4).triShapeData(1, {0, 1, 4}));
       }},
      {"line flags beyond the bytes",
       [](NifBuilder& nif) {
         nif.Add("NiLinesData", nif.Block().geometryData(Vertices(), 200).u8(1));
       }},
      {"additional data that owns the data",
       [](NifBuilder& nif) {
         Vertices d = Quad();
         d.additional = 0;
         nif.Add("NiTriShape", nif.Block().av("S", 0, {0, 0, 0}, 1, {}).geometry(1, NUL));
         nif.Add("NiTriShapeData", nif.Block().geometryData(d, 4).triShapeData(1, {0, 1, 2}));
       }},
      {"shape over strips data",
       [](NifBuilder& nif) {
         nif.Add("NiTriShape", nif.Block().av("S", 0, {0, 0, 0}, 1, {}).geometry(1, NUL));
         nif.Add("NiTriStripsData", nif.Block().geometryData(Quad(), 4).triStripsData(1, {3}, {0, 1, 2}));
       }},
  };
  for (const Case& c : cases) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (little ? " little" : " big"));
      NifBuilder nif(V(20, 2, 2, 7), little);
      c.build(nif);
      nif.Top(0);
      NiStream stream;
      EXPECT_FALSE(Load(stream, nif.Build()));
      EXPECT_EQ(stream.GetLastError(), NiStream::ERR_MALFORMED) << stream.GetLastErrorMessage();
      EXPECT_EQ(stream.GetObjectCount(), 0u);
    }
  }
}

}  // namespace
