#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;

// The lamp's skinned mesh becomes renderer data: a recording back end stands in.
class SampleLamp : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    (new rendertest::RecordingRenderer)->install();
  }
  void TearDown() override {
    // The mesh's asset goes with the asset system, through the renderer.
    AssetFixture::TearDown();
    kRenderer::destroy();
  }
  // The packed sample disc's archive as the asset system reads it.
  void mountSampleDisc() { startWithPak(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK"); }
};

// The packed sample disc carries the lamp's template, model data, skinned mesh and the clips
// its state machine plays.
TEST_F(SampleLamp, TemplateModelAndClipsLoad) {
  ASSERT_NO_FATAL_FAILURE(mountSampleDisc());
  {
    kAnimatedData lamp{kAnimationTemplate(path("GAMEDATA/ACTORS/Lamp.xml"))};
    lamp.load(true);
    ASSERT_TRUE(lamp.isLoaded());
    EXPECT_EQ(lamp.getModelData()->getMeshPath(), path("GAMEDATA/MODELS/LAMP.NIF"));
    EXPECT_TRUE(lamp.getModelData()->getModelData().isValid());
    ASSERT_EQ(lamp.getModelData()->getBoneCount(), 3u);
    EXPECT_EQ(lamp.getModelData()->getBoneIndex(kToken("bulb")), 2u);
    const struct {
      const char* name;
      float duration;
    } clips[] = {{"flicker", 0.6f}, {"flicker_weak", 0.9f}, {"glow", 2.0f}, {"off_idle", 0.2f}};
    for (const auto& c : clips) {
      kAnimationData* clip = lamp.getAnimation(kToken(c.name));
      ASSERT_NE(clip, nullptr) << c.name;
      clip->incRefCount();
      EXPECT_FLOAT_EQ(clip->getDuration(), c.duration) << c.name;
      EXPECT_TRUE(clip->isBoneMapValid(3)) << c.name;
      EXPECT_NE(clip->getBoneTrack(2), 255u) << c.name;  // the bulb is animated in every clip
      clip->decRefCount();
    }
    EXPECT_EQ(lamp.getAnimation(kToken("flicker"))->getTags().getCount(), 1);
    lamp.unload();
  }
}

// The sample's props with a rigid mesh: each template, its model data, mesh and clip load
// from the packed disc, and the mesh's one rigid shape rides the bone that places it (without
// one the renderer never moves the shape from the world's origin).
TEST_F(SampleLamp, RigidPropTemplatesLoadWithTheirMeshes) {
  ASSERT_NO_FATAL_FAILURE(mountSampleDisc());
  const struct {
    const char* actor;
    const char* mesh;
    u32 bones;
    const char* rigidBone;
    const char* clip;
  } props[] = {
      {"GAMEDATA/ACTORS/Bolt.xml", "GAMEDATA/MODELS/BOLT.NIF", 2, "body", "fly"},
      {"GAMEDATA/ACTORS/RailBar.xml", "GAMEDATA/MODELS/RAILBAR.NIF", 1, "root", "Default"},
      {"GAMEDATA/ACTORS/ThrowableCrate.xml", "GAMEDATA/MODELS/THROWABLECRATE.NIF", 1, "root", "Default"},
  };
  for (const auto& p : props) {
    SCOPED_TRACE(p.actor);
    kAnimatedData prop{kAnimationTemplate(path(p.actor))};
    prop.load(true);
    ASSERT_TRUE(prop.isLoaded());
    kAnimationModelData* model = prop.getModelData();
    EXPECT_EQ(model->getMeshPath(), path(p.mesh));
    EXPECT_TRUE(model->getModelData().isValid());
    EXPECT_EQ(model->getBoneCount(), p.bones);
    EXPECT_EQ(model->getSecondCount(), 0u);
    ASSERT_EQ(model->getThirdCount(), 1u);
    ASSERT_EQ(model->getThirdBytes().getCount(), 1u);
    EXPECT_EQ(model->getThirdBytes()[0], model->getBoneIndex(kToken(p.rigidBone)));
    EXPECT_NE(prop.getAnimation(kToken(p.clip)), nullptr);
    prop.unload();
  }
}

}  // namespace
