#include "engine/core/DisplaySystem/kNDLModel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kNDLGeometryGroup.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "kit/main/NiStream.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class kNDLModelTest : public kNDLKitTest {
 protected:
  // Model data from a list of geometries: 'g' a rigid triangle, a digit n a skinned triangle
  // whose skin has n bones.
  kNDLModelData& data(const std::string& geometries) {
    NiStream stream;
    for (char c : geometries) {
      if (c >= '1' && c <= '9') {
        auto* skin = new (nullptr, __FILE__, __LINE__) NiSkinData;
        skin->SetBoneCount(static_cast<u32>(c - '0'));
        stream.InsertObject(skin);
        stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiSkinPartition);
      }
      stream.InsertObject(makeTriangle());
    }
    m_data.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLModelData(m_pool));
    EXPECT_TRUE(m_data.back()->load(stream, kTokenPath()));
    EXPECT_EQ(m_data.back()->getGeometryCount(), static_cast<s32>(geometries.size()));
    return *m_data.back();
  }
  static kGeometryMask mask(std::initializer_list<u32> bits) {
    kGeometryMask m;
    for (u32 bit : bits) m[static_cast<int>(bit / 32)] |= 1u << (bit % 32);
    return m;
  }
  // Geometry indices of each sharing chain, leaders in order.
  static std::vector<std::vector<s32>> chains(const kNDLModel& model) {
    std::vector<std::vector<s32>> out;
    for (kNDLGeometry* leader : model.getStateLeaders()) {
      out.emplace_back();
      for (kNDLGeometry* g = leader; g; g = g->getNextSharing()) {
        for (s32 i = 0; i < model.getGeometries().getCount(); ++i)
          if (model.getGeometries()[i] == g) out.back().push_back(i);
        EXPECT_EQ(g->getPropertyState(), leader->getPropertyState());
      }
    }
    return out;
  }
  void TearDown() override {
    m_data.clear();
    kNDLKitTest::TearDown();
  }

  kNDLPropertyPool m_pool;
  std::vector<std::unique_ptr<kNDLModelData>> m_data;
};

typedef std::vector<std::vector<s32>> tChains;

TEST_F(kNDLModelTest, EmptyDataMakesAModelWhoseOperationsDoNothing) {
  kNDLModel model(data(""));
  EXPECT_EQ(model.getGeometries().getCount(), 0);
  EXPECT_EQ(model.getPropertyStates().getCount(), 0);
  EXPECT_EQ(model.getStateLeaders().getCount(), 0);
  kNDLTextureData texture(m_pool);
  ktFixedArray<kTextureTransform, 3> transforms;
  model.setLightMap(texture, 0, transforms, true);
  EXPECT_FALSE(model.hasUniqueStates());
  model.setFade(0.5f);
  model.setAlphaLayer(3);
  model.removeLightMaps();
  model.updateBones(kTransform(), ktBuffer<kTransform, 16>(), ktBuffer<u8, 16>(), ktBuffer<u8, 16>());
  kNDLGeometryGroup group(model, kGeometryMask());
  EXPECT_EQ(group.getStates().getCount(), 0);
}

TEST_F(kNDLModelTest, GroupsPartitionTheGeometries) {
  struct Case {
    const char* name;
    const char* geometries;
    std::vector<kGeometryMask> groups;
    tChains chains;
    std::vector<s32> groupStates;  // states in each group's list
  };
  const std::string forty(40, 'g');
  const Case cases[] = {
      {"no groups", "ggg", {}, {{0, 2, 1}}, {}},
      {"one geometry", "ggg", {mask({1})}, {{0, 2}, {1}}, {1}},
      {"all-zero mask covers all", "ggg", {kGeometryMask()}, {{0, 2, 1}}, {1}},
      {"overlapping groups", "gggg", {mask({0, 1}), mask({1, 2})}, {{0}, {1}, {2}, {3}}, {2, 2}},
      {"high geometry bit", forty.c_str(), {mask({39})}, {}, {1}},
      {"skinned beside rigid", "g2g2", {}, {{0, 2}, {1, 3}}, {}},
      {"mask past the geometries", "gg", {mask({100})}, {{0, 1}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kNDLModel model(data(c.geometries));
    std::vector<std::unique_ptr<kNDLGeometryGroup>> groups;
    for (const kGeometryMask& m : c.groups) groups.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLGeometryGroup(model, m));
    if (!c.chains.empty()) {
      EXPECT_EQ(chains(model), c.chains);
    }
    EXPECT_EQ(model.getPropertyStates().getCount(), model.getStateLeaders().getCount());
    for (size_t g = 0; g < groups.size(); ++g) EXPECT_EQ(groups[g]->getStates().getCount(), c.groupStates[g]);
    groups.clear();
  }
}

TEST_F(kNDLModelTest, RebuildsKeepOverridesAndADestroyedGroupMergesClasses) {
  kNDLModel model(data("ggg"));
  std::unique_ptr<kNDLGeometryGroup> first(new (nullptr, __FILE__, __LINE__) kNDLGeometryGroup(model, mask({1})));
  first->setMaterialColour(eMaterialColourEmissive, kColour(1.0f, 0.5f, 0.0f, 1.0f));
  auto emissive = [&](s32 i) { return model.getGeometries()[i]->getNiPropertyState()->GetMaterial()->GetEmittance().g; };
  EXPECT_EQ(emissive(1), 0.5f);
  EXPECT_NE(emissive(0), 0.5f);

  std::unique_ptr<kNDLGeometryGroup> second(new (nullptr, __FILE__, __LINE__) kNDLGeometryGroup(model, mask({2})));
  EXPECT_EQ(chains(model), (tChains{{0}, {1}, {2}}));
  EXPECT_EQ(emissive(1), 0.5f) << "the override survives the rebuild";
  second->setGeometryFlags(0x10, true);
  EXPECT_TRUE(model.getGeometries()[2]->getNiPropertyState()->GetWireframe()->GetSetting());
  EXPECT_FALSE(model.getGeometries()[1]->getNiPropertyState()->GetWireframe()->GetSetting());

  // Geometry 2 was split from 0 only by the second group: it joins 0 and takes 0's state.
  second.reset();
  EXPECT_EQ(chains(model), (tChains{{0, 2}, {1}}));
  EXPECT_FALSE(model.getGeometries()[2]->getNiPropertyState()->GetWireframe()->GetSetting());
  first.reset();
  EXPECT_EQ(chains(model), (tChains{{0, 2, 1}}));
  EXPECT_NE(emissive(1), 0.5f) << "geometry 1 joined geometry 0's class";
  EXPECT_TRUE(model.getGroups().getCount() == 0);
}

TEST_F(kNDLModelTest, FadeAndAlphaLayers) {
  kNDLModel model(data("gg"));
  auto* shared = model.getPropertyStates()[0];
  model.setFade(1.0f);
  EXPECT_EQ(shared->getPrivateKinds(), 0u) << "already 1";
  model.setFade(0.5f);
  EXPECT_EQ(shared->getState()->GetAlpha()->GetAlphaFactor(), 127 / 255.0f);
  model.setFade(1.0f);
  EXPECT_EQ(shared->getState()->GetAlpha()->GetAlphaFactor(), 1.0f);
  model.setAlphaLayer(4);
  for (kNDLGeometry* g : model.getGeometries()) EXPECT_EQ(g->getAlphaLayer(), 4u);
}

TEST_F(kNDLModelTest, LightMapsSwitchToUniqueStates) {
  kNDLModel model(data("ggg"));
  kNDLTextureData texture(m_pool);
  ktFixedArray<kTextureTransform, 3> transforms;
  transforms[0].translationX = 0.25f;
  transforms[2].scaleX = 2.0f;
  model.setLightMap(texture, 3, transforms, true);
  EXPECT_FALSE(model.hasUniqueStates()) << "index past the geometries";
  EXPECT_EQ(model.getPropertyStates().getCount(), 1);

  model.setLightMap(texture, 1, transforms, true);
  EXPECT_TRUE(model.hasUniqueStates());
  EXPECT_EQ(chains(model), (tChains{{0}, {1}, {2}}));
  // Light-map data without a texture makes no map: the maps stay absent until a texture comes.
  EXPECT_EQ(model.getGeometries()[1]->getNiPropertyState()->GetTexturing()->GetLightMap0(), nullptr);
  model.removeLightMaps();
  kNDLGeometryGroup group(model, kGeometryMask());
  EXPECT_EQ(model.getPropertyStates().getCount(), 3) << "unique states stay unique";
}

kTransform at(float x, float y, float z) { return kTransform(kVectorF3(x, y, z), kQuatF4()); }

TEST_F(kNDLModelTest, BonesPlaceSkinnedAndRigidGeometry) {
  kNDLModel model(data("32g"));
  ktBuffer<kTransform, 16> locals(3);
  for (u32 i = 0; i < 3; ++i) locals[i] = at(0, 0, static_cast<float>(i));
  model.setLocalTransforms(locals);
  ktBuffer<kTransform, 16> bones(6);
  for (u32 i = 0; i < 6; ++i) bones[i] = at(static_cast<float>(10 * i), 0, 0);
  const u8 skinOrder[] = {0, 1, 2, 5, 4};
  ktBuffer<u8, 16> skin(5);
  for (u32 i = 0; i < 5; ++i) skin[i] = skinOrder[i];
  ktBuffer<u8, 16> rigid(1);
  rigid[0] = 3;
  const kTransform world = at(100, 0, 0);
  model.updateBones(world, bones, skin, rigid);

  const kNDLGeometry& first = *model.getGeometries()[0];
  const kNDLGeometry& second = *model.getGeometries()[1];
  const kNDLGeometry& third = *model.getGeometries()[2];
  // Skin bones 0..2 drive the first geometry, 3..4 (bones 5 and 4) the second.
  EXPECT_EQ(first.getBounds().getMin().x, -2.0f);
  EXPECT_EQ(first.getBounds().getMax().x, 22.0f);
  EXPECT_EQ(first.getBounds().getMax().y, 2.0f);
  EXPECT_EQ(second.getBounds().getMin().x, 38.0f);
  EXPECT_EQ(second.getBounds().getMax().x, 52.0f);
  EXPECT_FLOAT_EQ(second.getRadius(), 0.5f * std::sqrt(14.0f * 14 + 4 * 4 + 4 * 4));
  EXPECT_EQ(first.getSkinRootTransform().m_kTranslation.x, 100.0f);
  EXPECT_EQ(second.getWorldTransform().m_kTranslation.z, 1.0f);
  // The rigid geometry follows rigid index 0: bone 3.
  EXPECT_EQ(third.getSkinRootTransform().m_kTranslation.x, 130.0f);
  EXPECT_EQ(third.getWorldTransform().m_kTranslation.x, 130.0f);
  EXPECT_EQ(third.getWorldTransform().m_kTranslation.z, 2.0f);
  EXPECT_EQ(third.getBounds().getMin().x, third.getData().getAxisBounds().getMin().x);

  // setWorldTransform places every geometry without locals and leaves bones alone.
  model.setWorldTransform(at(0, 7, 0));
  EXPECT_EQ(third.getWorldTransform().m_kTranslation.y, 7.0f);
  EXPECT_EQ(third.getWorldTransform().m_kTranslation.z, 0.0f);
  EXPECT_EQ(first.getSkinRootTransform().m_kTranslation.x, 100.0f);
  EXPECT_EQ(first.getBounds().getMax().x, 22.0f);
}

TEST_F(kNDLModelTest, MissingBonesKeepThePreviousPlacement) {
  struct Case {
    const char* name;
    std::vector<u8> skin;
    std::vector<u8> rigid;
    u32 locals;
    bool skinnedMoves;
    bool rigidMoves;
  };
  const Case cases[] = {
      {"everything there", {0, 1}, {2}, 2, true, true},
      {"a skin index short", {0}, {2}, 2, false, true},
      {"a skin index past the bones", {0, 9}, {2}, 2, false, true},
      {"no rigid index", {0, 1}, {}, 2, true, false},
      {"rigid index past the bones", {0, 1}, {200}, 2, true, false},
      {"no local transforms", {0, 1}, {2}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kNDLModel model(data("2g"));
    ktBuffer<kTransform, 16> locals(c.locals);
    for (u32 i = 0; i < c.locals; ++i) locals[i] = kTransform();
    model.setLocalTransforms(locals);
    ktBuffer<kTransform, 16> bones(3);
    for (u32 i = 0; i < 3; ++i) bones[i] = at(1, 1, 1);
    ktBuffer<u8, 16> skin(static_cast<u32>(c.skin.size()));
    for (u32 i = 0; i < c.skin.size(); ++i) skin[i] = c.skin[i];
    ktBuffer<u8, 16> rigid(static_cast<u32>(c.rigid.size()));
    for (u32 i = 0; i < c.rigid.size(); ++i) rigid[i] = c.rigid[i];
    model.updateBones(at(5, 0, 0), bones, skin, rigid);
    EXPECT_EQ(model.getGeometries()[0]->getWorldTransform().m_kTranslation.x == 5.0f, c.skinnedMoves);
    EXPECT_EQ(model.getGeometries()[1]->getWorldTransform().m_kTranslation.x == 6.0f, c.rigidMoves);
  }
}

TEST_F(kNDLModelTest, TransformConversionMatchesTheQuaternion) {
  // A quarter turn about z takes x to y.
  const float h = std::sqrt(0.5f);
  const NiTransform t = kNDLModel::toNiTransform(kTransform(kVectorF3(1, 2, 3), kQuatF4(0, 0, h, h), 2.0f));
  const NiPoint3 p = t * NiPoint3(1, 0, 0);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 4.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

}  // namespace

// An instance placed away from the origin draws its skinned vertices where its bones put them:
// each weighted vertex goes through its bone's skin-to-bone transform, the bone's model pose
// and the instance's world, as the renderer sets the skin up before a draw.
TEST_F(kNDLModelTest, SkinnedVerticesFollowTheBonesOfAnInstanceAwayFromTheOrigin) {
  NiStream stream;
  auto* skinData = new (nullptr, __FILE__, __LINE__) NiSkinData;
  ASSERT_TRUE(skinData->SetBoneCount(2));
  // Bone 0 sits at the model's origin and holds the first two corners; bone 1 rests at
  // (0, 0.5, 0) and holds the third, half on bone 0.
  ASSERT_TRUE(skinData->SetWeightCount(0, 3));
  ASSERT_TRUE(skinData->SetWeightCount(1, 1));
  NiSkinData::BoneData* skinBones = skinData->GetBoneData();
  skinBones[0].m_pkWeights[0] = {0, 1.0f};
  skinBones[0].m_pkWeights[1] = {1, 1.0f};
  skinBones[0].m_pkWeights[2] = {2, 0.5f};
  skinBones[1].m_kSkinToBoneTransform.m_kTranslation = NiPoint3(0, -0.5f, 0);
  skinBones[1].m_pkWeights[0] = {2, 0.5f};
  stream.InsertObject(skinData);
  stream.InsertObject(new (nullptr, __FILE__, __LINE__) NiSkinPartition);
  stream.InsertObject(makeTriangle());
  m_data.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLModelData(m_pool));
  ASSERT_TRUE(m_data.back()->load(stream, kTokenPath()));
  kNDLModel model(*m_data.back());
  ktBuffer<kTransform, 16> locals(1);
  locals[0] = kTransform();
  model.setLocalTransforms(locals);
  // Bone 1 moved to (0.5, 3, 0) and turned a quarter about z; the instance stands at (2, 0, 4).
  const float h = std::sqrt(0.5f);
  ktBuffer<kTransform, 16> bones(2);
  bones[0] = kTransform();
  bones[1] = kTransform(kVectorF3(0.5f, 3, 0), kQuatF4(0, 0, h, h));
  ktBuffer<u8, 16> skinIndices(2);
  skinIndices[0] = 0;
  skinIndices[1] = 1;
  model.updateBones(at(2, 0, 4), bones, skinIndices, ktBuffer<u8, 16>());

  kNDLGeometry& geometry = *model.getGeometries()[0];
  NiSkinInstance* skin = geometry.getSkinInstance();
  ASSERT_NE(skin, nullptr);
  NiTransform worldToRoot;
  geometry.getSkinRootTransform().Invert(worldToRoot);
  skin->SetWorldToRootParent(worldToRoot);
  const NiGeometryData* shape = geometry.getNiGeometry()->GetModelData();
  NiPoint3 deformed[3];
  skin->Deform(shape->GetVertices(), nullptr, 3, deformed, nullptr, nullptr, nullptr, sizeof(NiPoint3));
  // The third corner: half at (0, 1, 0) on bone 0, half on bone 1, whose turn takes the
  // corner's (0, 0.5, 0) from it to (-0.5, 0, 0), so (0, 3, 0) in the model.
  const NiPoint3 expected[3] = {NiPoint3(2, 0, 4), NiPoint3(3, 0, 4), NiPoint3(2, 2, 4)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const NiPoint3 drawn = geometry.getWorldTransform() * deformed[i];
    EXPECT_NEAR(drawn.x, expected[i].x, 1e-5f);
    EXPECT_NEAR(drawn.y, expected[i].y, 1e-5f);
    EXPECT_NEAR(drawn.z, expected[i].z, 1e-5f);
  }
}
