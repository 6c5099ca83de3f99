#include "engine/core/AnimationSystem/kPropertyAnimation.h"

#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;
using rendertest::RecordingRenderer;

class Properties : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new RecordingRenderer;
    renderer_->install();
    data_ = kRenderer::get().createModelData(ktBuffer<u8, 16>(), kTokenPath());
    model_ = kRenderer::get().createModel(data_);
    renderer_->clear();
  }
  void TearDown() override {
    animation_.destroy();
    kRenderer::get().destroyModel(model_);
    kRenderer::get().destroyModelData(data_);
    for (auto& clip : clips_) clip->decRefCount();
    kRenderer::destroy();
    ClipFixture::TearDown();
  }
  kAnimationData& open(const qvtools::Clip& clip, const char* file = "c.kaf") {
    if (!started_) start({{"c.kaf", clipFile(clip)}, {"d.kaf", clipFile(sampleClip())}});
    started_ = true;
    kAnimationData& data = loadClip(file);
    EXPECT_TRUE(data.isLoaded());
    data.incRefCount();
    return data;
  }
  std::vector<std::string> groupCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : renderer_->calls())
      if (call.rfind("group#", 0) == 0) out.push_back(call);
    return out;
  }

  RecordingRenderer* renderer_ = nullptr;
  kModelData data_;
  kModel model_;
  kAnimationModelData modelData_{kTokenPath()};
  kPropertyAnimation animation_{modelData_};
  bool started_ = false;
};

qvtools::Clip propertyClip() {
  qvtools::Clip clip = sampleClip();
  clip.textureMin = 0.0f;
  clip.textureMax = 1.0f;
  qvtools::ClipTextureTrack texture;
  texture.times[2] = {0, 65535};  // V translation only
  texture.values[2] = {0, 255};
  texture.targets = {0, 33};
  texture.map = 4;
  clip.textureTracks.push_back(texture);
  qvtools::ClipMaterialTrack material;  // no alpha keys
  material.colourTimes[1] = {0};
  material.colours[1] = {{{255, 0, 0}}};
  material.targets = {5};
  clip.materialTracks.push_back(material);
  return clip;
}

TEST_F(Properties, AClipWithoutPropertyTracksCallsNothing) {
  kAnimationData& clip = open(sampleClip());
  animation_.reset(clip);
  EXPECT_EQ(animation_.getMaterials().getCount(), 0);
  EXPECT_EQ(animation_.getTextures().getCount(), 0);
  EXPECT_TRUE(animation_.update(0.5f, model_));
  EXPECT_EQ(renderer_->count("createGeometryGroup"), 0);
  EXPECT_TRUE(groupCalls().empty());
}

TEST_F(Properties, ChannelsReachTheRendererOnlyOnChange) {
  kAnimationData& clip = open(propertyClip());
  animation_.reset(clip);
  ASSERT_EQ(animation_.getTextures().getCount(), 1);
  ASSERT_EQ(animation_.getMaterials().getCount(), 1);
  // Targets 0 and 33: bit 0 of word 0, bit 1 of word 1.
  EXPECT_EQ(animation_.getTextures()[0].getTargets()[0], 1u);
  EXPECT_EQ(animation_.getTextures()[0].getTargets()[1], 2u);
  EXPECT_EQ(animation_.getTextures()[0].getMap(), eTextureMapGlow);
  EXPECT_EQ(animation_.getMaterials()[0].getTrack(), 2u);  // after one bone and one texture track

  animation_.update(1.0f, model_);
  EXPECT_EQ(renderer_->matching("createGeometryGroup"),
            (std::vector<std::string>{"createGeometryGroup model#2 32,0,0,0 -> group#3",
                                      "createGeometryGroup model#2 1,2,0,0 -> group#4"}));
  EXPECT_EQ(groupCalls(), (std::vector<std::string>{"group#3.setMaterialColour 1 1,0,0,1",
                                                    "group#4.setTextureTransformMode 4 0",
                                                    "group#4.setTextureTransform 4 1 0.499992"}));
  EXPECT_TRUE(animation_.getTextures()[0].getTargets() == kGeometryMask());  // spent on the group
  renderer_->clear();
  // The colour sits on its one key: silent. The V translation moves between keys: one call.
  animation_.update(1.5f, model_);
  EXPECT_EQ(groupCalls(), (std::vector<std::string>{"group#4.setTextureTransform 4 1 0.749996"}));
}

TEST_F(Properties, ANewClipDestroysTheOldGroupsFirst) {
  kAnimationData& first = open(propertyClip());
  kAnimationData& second = open(propertyClip(), "d.kaf");
  animation_.reset(first);
  animation_.update(0.0f, model_);
  renderer_->clear();
  animation_.reset(second);
  EXPECT_EQ(renderer_->matching("destroyGeometryGroup"),
            (std::vector<std::string>{"destroyGeometryGroup group#3", "destroyGeometryGroup group#4"}));
  EXPECT_EQ(animation_.getMaterials().getCount(), 0);  // the second clip has no property tracks
}

TEST_F(Properties, NoGroupMeansNoValueCalls) {
  renderer_->m_makesObjects = false;
  kAnimationData& clip = open(propertyClip());
  animation_.reset(clip);
  animation_.update(1.0f, model_);
  EXPECT_EQ(renderer_->count("createGeometryGroup"), 2);
  EXPECT_TRUE(groupCalls().empty());
}

}  // namespace
