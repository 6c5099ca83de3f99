#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kit/main/NiNode.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "tests/kit/NiTestMath.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_skin_test {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }
using Part = NifBuilder::Body::SkinPartitionPart;
using Bone = NifBuilder::Body::SkinBone;

std::vector<Bone> TwoBones() {
  Bone a;
  a.translation = {1, 0, 0};
  a.bound = {0, 0, 0, 2};
  a.weights = {{0, 1.0f}, {1, 0.5f}};
  Bone b;
  b.scale = 2;
  b.weights = {{1, 0.5f}, {2, 1.0f}};
  return {a, b};
}

// A strip partition (lengths 3 and 4) and a list partition.
std::vector<Part> TwoParts() {
  Part strips;
  strips.vertices = 4;
  strips.triangles = 3;
  strips.bonesPerVertex = 2;
  strips.bones = {0, 1};
  strips.vertexMap = {0, 1, 2, 3};
  strips.weights = {1, 0, 0.5f, 0.5f, 0, 1, 1, 0};
  strips.stripLengths = {3, 4};
  strips.triangleList = {0, 1, 2, 0, 1, 2, 3};
  strips.palette = {0, 1, 0, 1, 0, 1, 0, 1};
  Part list;
  list.vertices = 3;
  list.triangles = 1;
  list.bonesPerVertex = 1;
  list.bones = {1};
  list.vertexMap = {2, 3, 0};
  list.weights = {1, 1, 1};
  list.triangleList = {0, 2, 1};
  list.palette = {0, 0, 0};
  return {strips, list};
}

// Root holding two bone nodes; skin data, partition and instance; the root and the instance
// are top-level objects. Parts and bone links can be replaced to make malformed streams.
std::vector<u8> Skin(u32 version, bool little, const std::vector<Part>& parts = TwoParts(),
                     const std::vector<u32>& boneLinks = {1, 2}, u32 dataLink = 3) {
  NifBuilder nif(version, little);
  auto b = [&] { return nif.Block(); };
  const bool instancePartition = version >= V(10, 1, 0, 101);
  nif.Add("NiNode", b().av("Root", 0x000E, {0, 0, 0}, 1, {}).node({1, 2}, {}));
  nif.Add("NiNode", b().av("Bone0", 0x000E, {0, 1, 0}, 1, {}).node({}, {}));
  nif.Add("NiNode", b().av("Bone1", 0x000E, {0, 0, 3}, 1, {}).node({}, {}));
  nif.Add("NiSkinData", b().skinData({0, 0, 5}, TwoBones(), true, instancePartition ? NUL : 4));
  nif.Add("NiSkinPartition", b().skinPartition(parts));
  nif.Add("NiSkinInstance", b().skinInstance(dataLink, 4, 0, boneLinks));
  nif.Top(0);
  nif.Top(5);
  return nif.Build();
}

class NiSkinTest : public NiKitTest {};

TEST_F(NiSkinTest, SkinBlocksLoadInEveryVersionGateAndSurviveSaving) {
  const u32 versions[] = {V(4, 2, 2, 0),    V(10, 0, 1, 17), V(10, 0, 1, 18),
                          V(10, 1, 0, 100), V(10, 1, 0, 101), V(20, 2, 2, 7)};
  for (u32 version : versions) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << version << (little ? " little" : " big"));
      NiStream stream;
      ASSERT_TRUE(NiTestLoad(stream, Skin(version, little))) << stream.GetLastErrorMessage();
      auto* root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
      NiSkinInstancePtr skin = NiDynamicCast(NiSkinInstance, stream.GetObjectAt(1));
      ASSERT_TRUE(root && skin);
      EXPECT_EQ(skin->GetRootParent(), root);
      ASSERT_EQ(skin->GetBoneCount(), 2u);
      EXPECT_EQ(skin->GetBone(0), root->GetAt(0));
      EXPECT_EQ(skin->GetBone(1), root->GetAt(1));
      NiSkinData* data = skin->GetSkinData();
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->GetRootParentToSkin().m_kTranslation, NiPoint3(0, 0, 5));
      const NiSkinData::BoneData* bones = data->GetBoneData();
      EXPECT_EQ(bones[0].m_kSkinToBoneTransform.m_kTranslation, NiPoint3(1, 0, 0));
      EXPECT_EQ(bones[0].m_kBound.m_fRadius, 2.0f);
      EXPECT_EQ(bones[1].m_kSkinToBoneTransform.m_fScale, 2.0f);
      ASSERT_EQ(bones[1].m_usWeights, 2u);
      EXPECT_EQ(bones[1].m_pkWeights[1].m_usVert, 2u);
      EXPECT_EQ(bones[1].m_pkWeights[0].m_fWeight, 0.5f);

      // Older files name the partition from the skin data, which drops it.
      NiSkinPartition* partition = skin->GetSkinPartition();
      ASSERT_EQ(partition != nullptr, version >= V(10, 1, 0, 101));
      if (partition) {
        ASSERT_EQ(partition->GetPartitionCount(), 2u);
        const NiSkinPartition::Partition& strips = partition->GetPartitions()[0];
        EXPECT_EQ(strips.GetTriListLength(), 7u);
        EXPECT_EQ(strips.m_pusTriList[6], 3u);
        EXPECT_EQ(strips.m_pfWeights[3], 0.5f);
        EXPECT_EQ(strips.m_pucBonePalette[7], 1u);
        const NiSkinPartition::Partition& list = partition->GetPartitions()[1];
        EXPECT_EQ(list.GetTriListLength(), 3u);
        EXPECT_EQ(list.m_pusVertexMap[1], 3u);
        EXPECT_EQ(list.m_pusBones[0], 1u);
      }

      // The skeleton is saved with the instance: the instance does not keep its bones alive.
      NiStream reloaded;
      ASSERT_TRUE(NiTestLoad(reloaded, NiTestSaveAllToBytes({root, skin}))) << reloaded.GetLastErrorMessage();
      auto* again = NiDynamicCast(NiSkinInstance, reloaded.GetObjectAt(1));
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(skin->IsEqual(again));
      EXPECT_TRUE(again->GetSkinData()->IsEqual(data));
      ASSERT_EQ(again->GetBoneCount(), 2u);
      EXPECT_STREQ(again->GetBone(1)->GetName(), "Bone1");
    }
  }
}

TEST_F(NiSkinTest, OutOfRangeIndicesAndWrongClassesFailTheLoad) {
  struct Case {
    const char* name;
    std::function<void(std::vector<Part>&)> change;
    std::vector<u32> bones;
    u32 dataLink;
  };
  const std::vector<Case> cases = {
      {"palette entry past the partition's bones", [](std::vector<Part>& p) { p[1].palette[2] = 1; }, {1, 2}, 3},
      {"triangle index past the partition's vertices", [](std::vector<Part>& p) { p[1].triangleList[1] = 3; },
       {1, 2}, 3},
      {"strip index past the partition's vertices", [](std::vector<Part>& p) { p[0].triangleList[6] = 4; }, {1, 2},
       3},
      {"partition bone past the skin data's bones", [](std::vector<Part>& p) { p[1].bones[0] = 2; }, {1, 2}, 3},
      {"partition count beyond the block", [](std::vector<Part>& p) { p[0].weights.resize(7); }, {1, 2}, 3},
      {"skin data link to a node", [](std::vector<Part>&) {}, {1, 2}, 1},
      {"bone link to skin data", [](std::vector<Part>&) {}, {1, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Part> parts = TwoParts();
    c.change(parts);
    NiStream stream;
    EXPECT_FALSE(NiTestLoad(stream, Skin(V(20, 2, 2, 7), true, parts, c.bones, c.dataLink)));
    EXPECT_EQ(stream.GetLastError(), NiStream::ERR_MALFORMED);
    EXPECT_EQ(stream.GetObjectCount(), 0u);
  }
}

TEST_F(NiSkinTest, BoneArrayFollowsTheSkinDataWhateverTheLinkListHolds) {
  for (const std::vector<u32>& links : {std::vector<u32>{1}, std::vector<u32>{1, 2, 2}}) {
    NiStream stream;
    ASSERT_TRUE(NiTestLoad(stream, Skin(V(20, 2, 2, 7), true, TwoParts(), links))) << stream.GetLastErrorMessage();
    auto* skin = NiDynamicCast(NiSkinInstance, stream.GetObjectAt(1));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetBoneCount(), 2u);
    EXPECT_NE(skin->GetBone(0), nullptr);
    EXPECT_EQ(skin->GetBone(1) != nullptr, links.size() > 1);
    // A missing bone is left out of the bound and the deformation, never read.
    NiBound bound;
    skin->UpdateModelBound(bound);
    const NiPoint3 in[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    NiPoint3 out[3];
    skin->Deform(in, nullptr, 3, out, nullptr, nullptr, nullptr, sizeof(NiPoint3));
  }
}

TEST_F(NiSkinTest, PartitionsDifferingOnlyInTheBonePaletteAreUnequal) {
  NiStream a, b;
  std::vector<Part> without = TwoParts();
  without[1].hasPalette = false;
  ASSERT_TRUE(NiTestLoad(a, Skin(V(20, 2, 2, 7), true)));
  ASSERT_TRUE(NiTestLoad(b, Skin(V(20, 2, 2, 7), true, without)));
  auto* pa = NiDynamicCast(NiSkinInstance, a.GetObjectAt(1))->GetSkinPartition();
  auto* pb = NiDynamicCast(NiSkinInstance, b.GetObjectAt(1))->GetSkinPartition();
  EXPECT_TRUE(pa->IsEqual(pa));
  EXPECT_FALSE(pa->IsEqual(pb));
  EXPECT_FALSE(pb->IsEqual(pa));
}

// A skin data with one weight list per bone over count vertices.
NiSkinInstancePtr MakeSkin(const std::vector<NiTransform>& skinToBone,
                           const std::vector<std::vector<NiSkinData::BoneData::Weight>>& weights,
                           std::vector<NiNodePtr>& bones) {
  NiSkinDataPtr data = new (nullptr, nullptr, 0) NiSkinData;
  EXPECT_TRUE(data->SetBoneCount(static_cast<u32>(weights.size())));
  NiSkinInstancePtr skin = new (nullptr, nullptr, 0) NiSkinInstance;
  for (u32 i = 0; i < weights.size(); ++i) {
    data->GetBoneData()[i].m_kSkinToBoneTransform = skinToBone[i];
    EXPECT_TRUE(data->SetWeightCount(i, static_cast<u16>(weights[i].size())));
    for (u32 w = 0; w < weights[i].size(); ++w) data->GetBoneData()[i].m_pkWeights[w] = weights[i][w];
  }
  skin->SetSkinData(data);
  for (u32 i = 0; i < weights.size(); ++i) {
    bones.push_back(new (nullptr, nullptr, 0) NiNode);
    skin->SetBone(i, bones.back());
  }
  return skin;
}

NiTransform Translation(f32 x, f32 y, f32 z, f32 scale = 1) {
  NiTransform t = NiTransform::IDENTITY;
  t.m_kTranslation = NiPoint3(x, y, z);
  t.m_fScale = scale;
  return t;
}

TEST_F(NiSkinTest, DeformMatchesHandComputedPoses) {
  const NiPoint3 positions[2] = {{1, 2, 3}, {-1, 0, 4}};
  const NiPoint3 normals[2] = {{0, 0, 1}, {1, 0, 0}};
  const NiMatrix3 quarterTurnZ(NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 0, 1));  // x -> y, y -> -x
  NiTransform turned = Translation(0, 0, 1, 2);
  turned.m_kRotation = quarterTurnZ;
  struct Case {
    const char* name;
    std::vector<NiTransform> skinToBone;
    std::vector<std::vector<NiSkinData::BoneData::Weight>> weights;
    NiPoint3 position0, position1, normal0, normal1;
  };
  const Case cases[] = {
      {"identity bone copies", {NiTransform::IDENTITY}, {{{0, 1}, {1, 1}}}, positions[0], positions[1], normals[0],
       normals[1]},
      {"two half weights add their translations",
       {Translation(2, 0, 0), Translation(0, 2, 0)},
       {{{0, 0.5f}}, {{0, 0.5f}}},
       positions[0] + NiPoint3(1, 1, 0),
       NiPoint3::ZERO,
       normals[0],
       NiPoint3::ZERO},
      // Scale reaches positions but not normals; a weight past the vertex count is dropped.
      {"rotation and scale", {turned}, {{{1, 1}, {7, 1}}}, NiPoint3::ZERO, NiPoint3(0, -2, 9), NiPoint3::ZERO,
       NiPoint3(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NiNodePtr> bones;
    NiSkinInstancePtr skin = MakeSkin(c.skinToBone, c.weights, bones);
    // Packed and strided (24-byte) destinations give the same results.
    NiPoint3 outP[2], outN[2];
    skin->Deform(positions, normals, 2, outP, outN, nullptr, nullptr, sizeof(NiPoint3));
    NiTestExpectNear(outP[0], c.position0);
    NiTestExpectNear(outP[1], c.position1);
    NiTestExpectNear(outN[0], c.normal0);
    NiTestExpectNear(outN[1], c.normal1);
    NiPoint3 strided[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    skin->Deform(positions, nullptr, 2, strided, nullptr, nullptr, nullptr, 2 * sizeof(NiPoint3));
    NiTestExpectNear(strided[0], c.position0);
    NiTestExpectNear(strided[2], c.position1);
    EXPECT_EQ(strided[1], NiPoint3(9, 9, 9));
  }
}

TEST_F(NiSkinTest, DeformUsesBoneTransformsAndTheRootParent) {
  std::vector<NiNodePtr> bones;
  NiSkinInstancePtr skin = MakeSkin({NiTransform::IDENTITY}, {{{0, 1}}}, bones);
  const NiPoint3 p(1, 1, 1);
  NiPoint3 out;
  // Bone moved by its world transform, root parent at (0, 0, 10): skin space is root space.
  bones[0]->SetTranslate(NiPoint3(3, 0, 0));
  bones[0]->Update(0.0f);
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  root->SetTranslate(NiPoint3(0, 0, 10));
  root->Update(0.0f);
  skin->SetRootParent(root);
  skin->Deform(&p, nullptr, 1, &out, nullptr, nullptr, nullptr, sizeof(NiPoint3));
  NiTestExpectNear(out, NiPoint3(4, 1, -9));
  // Explicit transforms replace the bones' world transforms.
  ASSERT_TRUE(skin->SetBoneTransform(0, Translation(0, 5, 0)));
  skin->Deform(&p, nullptr, 1, &out, nullptr, nullptr, nullptr, sizeof(NiPoint3));
  NiTestExpectNear(out, NiPoint3(1, 6, -9));
  // Without a root parent the stored world-to-root transform is used.
  skin->SetRootParent(nullptr);
  skin->SetWorldToRootParent(Translation(0, 0, 1));
  skin->Deform(&p, nullptr, 1, &out, nullptr, nullptr, nullptr, sizeof(NiPoint3));
  NiTestExpectNear(out, NiPoint3(1, 6, 2));
}

}  // namespace ni_skin_test
