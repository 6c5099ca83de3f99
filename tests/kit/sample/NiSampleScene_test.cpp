// The sample disc's NIF scene, read through the kit's disc files and checked after one update.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTriBasedGeom.h"
#include "platform/dvd/dvd.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"

namespace {

class NiSampleScene : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    DVDInit();
    ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  }
  void TearDown() override {
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    NiKitTest::TearDown();
  }
};

TEST_F(NiSampleScene, LoadsFromTheDiscAndUpdates) {
  NiStream stream;
  ASSERT_TRUE(stream.Load("GAMEDATA/MODELS/SAMPLESCENE.NIF")) << stream.GetLastErrorMessage();
  EXPECT_FALSE(stream.GetSourceIsLittleEndian());
  NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
  ASSERT_TRUE(root);
  EXPECT_STREQ(root->GetName(), "SampleScene");
  NiNode* left = NiDynamicCast(NiNode, root->GetObjectByName("Left"));
  NiNode* right = NiDynamicCast(NiNode, root->GetObjectByName("Right"));
  NiCamera* camera = NiDynamicCast(NiCamera, root->GetObjectByName("Camera"));
  NiPointLight* lamp = NiDynamicCast(NiPointLight, root->GetObjectByName("Lamp"));
  ASSERT_TRUE(left && right && camera && lamp);
  // One material object shared by both children.
  NiProperty* shared = left->GetProperty(NiMaterialProperty::TYPE);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, right->GetProperty(NiMaterialProperty::TYPE));
  EXPECT_NE(shared, root->GetProperty(NiMaterialProperty::TYPE));
  EXPECT_EQ(lamp->GetAffectedNodeList().GetHead(), root);

  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  EXPECT_EQ(camera->GetParent(), right);
  EXPECT_EQ(camera->GetWorldTranslate(), NiPoint3(2, 0, 10));
  EXPECT_EQ(camera->GetWorldScale(), 0.5f);
  EXPECT_EQ(lamp->GetWorldTranslate(), NiPoint3(0, 4, 0));
  EXPECT_EQ(camera->GetWorldBound().m_kCenter, NiPoint3(2, 0, 10));
  EXPECT_EQ(root->GetWorldBound().m_fRadius, 0.0f);  // no leaf has a bound yet: no geometry
}

// Every model the build wrote from the mesh sources: a node holding one unlit triangle shape
// with its material, vertex-colour and z-buffer properties, equal again after a save and reload.
TEST_F(NiSampleScene, EveryModelLoadsIntoAnEqualGraph) {
  std::vector<std::string> models;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SAMPLE_DISC_DIR) + "/GAMEDATA/MODELS"))
    if (entry.path().filename() != "SAMPLESCENE.NIF") models.push_back(entry.path().filename().string());
  ASSERT_GE(models.size(), 2u);
  for (const std::string& name : models) {
    SCOPED_TRACE(name);
    NiStream stream;
    ASSERT_TRUE(stream.Load(("GAMEDATA/MODELS/" + name).c_str())) << stream.GetLastErrorMessage();
    NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
    ASSERT_TRUE(root);
    auto* shape = NiDynamicCast(NiTriShape, root->GetAt(0));
    ASSERT_TRUE(shape);
    auto* data = NiDynamicCast(NiTriShapeData, shape->GetModelData());
    ASSERT_TRUE(data);
    EXPECT_GT(data->GetTriangleCount(), 0);
    EXPECT_GT(data->GetBound().m_fRadius, 0.0f);
    auto* vc = static_cast<NiVertexColorProperty*>(shape->GetProperty(NiVertexColorProperty::TYPE));
    ASSERT_TRUE(vc && shape->GetProperty(NiMaterialProperty::TYPE) && shape->GetProperty(NiZBufferProperty::TYPE));
    EXPECT_EQ(vc->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
    if (name == "CRATE.NIF") {
      EXPECT_EQ(data->GetVertexCount(), 24);
      EXPECT_EQ(data->GetTriangleCount(), 12);
      EXPECT_NE(data->GetColors(), nullptr);
      EXPECT_EQ(vc->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
    }
    root->Update(0.0f);
    root->UpdateProperties();
    EXPECT_GT(root->GetWorldBound().m_fRadius, 0.0f);
    EXPECT_NE(shape->GetPropertyState(), nullptr);

    NiStream again;
    ASSERT_TRUE(NiTestLoad(again, NiTestSaveToBytes(root))) << again.GetLastErrorMessage();
    EXPECT_TRUE(root->IsEqual(again.GetObjectAt(0)));
  }
}

}  // namespace
