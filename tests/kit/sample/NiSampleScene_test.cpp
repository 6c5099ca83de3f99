// The sample disc's NIF scene, read through the kit's disc files and checked after one update.
#include <gtest/gtest.h>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "platform/dvd/dvd.h"
#include "tests/kit/NiTestAllocator.h"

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

}  // namespace
