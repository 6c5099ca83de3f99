// Blended models beyond their poses: texture switches through geometry groups, and root
// motion while a cross-fade runs.
#include "engine/core/AnimationSystem/kBlendedModel.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;
using rendertest::RecordingRenderer;

// A root that strides 2 units a second along x, or sidesteps 1 unit a second along y.
const char* const kWalker = R"(
bone root -1 0 0 0
bone arm 0 1 0 0
clip stride 2
pos root 0 0 0 0
pos root 2 4 0 0
clip sidestep 2
pos root 0 0 0 0
pos root 2 0 2 0
)";

// "dirty" lists its swap before its restore; "clean" restores the swap's geometries.
const char* const kWalkerXml =
    "<ActorTemplate><Model File='m.kmf'/><Mesh File='m.nif'/>"
    "<Animations><Animation Name='stride' File='stride.kaf'/><Animation Name='sidestep' File='sidestep.kaf'/>"
    "</Animations><Textures>"
    "<Texture Name='dirty'><Swap Map='BASE' Geometry='0-3' File='dirt.tpl'/><Restore Map='GLOW' Geometry='5'/>"
    "</Texture><Texture Name='clean'><Restore Map='BASE' Geometry='0-3'/></Texture>"
    "</Textures></ActorTemplate>";

class BlendedExtras : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new RecordingRenderer;
    renderer_->install();
    const qvtools::AnimationSet set = animationSet(kWalker);
    ASSERT_EQ(set.clips.size(), 2u);
    start({{"a.xml", text(kWalkerXml)},
           {"m.kmf", qvtools::buildModelData(set.model)},
           {"m.nif", pattern(64, 1)},
           {"dirt.tpl", pattern(32, 2)},
           {"stride.kaf", clipFile(set.clips[0])},
           {"sidestep.kaf", clipFile(set.clips[1])}});
    data_.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedData(kAnimationTemplate(path("a.xml"))));
    data_->load(false);
    bool loaded = false;
    for (int f = 0; f < 100 && !(loaded = data_->isLoaded()); ++f) appFrame();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    model_.reset();
    data_.reset();
    ClipFixture::TearDown();
    kRenderer::destroy();
  }
  kBlendedModel& make(bool drive) {
    model_.reset(new (kMemorySystem::getDefaultHeap())
                     kBlendedModel(*data_, kAnimationState(), kAnimationState(), kBlendState(), 1.0f, drive));
    EXPECT_TRUE(model_->initialise(0.0f));
    renderer_->clear();
    return *model_;
  }
  static kGeometryMask geometry(u32 word0) {
    kGeometryMask mask;
    mask[0] = word0;
    return mask;
  }
  static std::string nameOf(const kGeometryGroup& group) {
    return group.isValid() ? dynamic_cast<rendertest::tRecorded*>(group.getObject())->name() : "none";
  }
  // The renderer calls of the last action that concern groups, with the groups' names.
  std::vector<std::string> groupCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : renderer_->calls())
      if (call.find("GeometryGroup") != std::string::npos || call.find("Texture") != std::string::npos)
        out.push_back(call);
    return out;
  }
  static kAnimationParams looping(s32 mode = 0, float blendTime = 0.0f) {
    kAnimationParams p;
    p.m_loop = true;
    p.m_blendMode = mode;
    p.m_blendTime = blendTime;
    return p;
  }

  RecordingRenderer* renderer_ = nullptr;
  std::unique_ptr<kAnimatedData> data_;
  std::unique_ptr<kBlendedModel> model_;
  kAnimatedModel::tListeners none_;
};

TEST_F(BlendedExtras, TextureSwitchesRestoreFirstAndShareGroupsByMask) {
  kBlendedModel& model = make(false);
  const std::string rendererModel = dynamic_cast<rendertest::tRecorded*>(model.getRendererModel().getObject())->name();
  model.switchTexture(kToken("dirty"));
  const kGeometryGroup glow = model.getGeometryGroup(geometry(0x20));
  const kGeometryGroup base = model.getGeometryGroup(geometry(0xF));
  std::vector<std::string> calls = groupCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "createGeometryGroup " + rendererModel + " 32,0,0,0 -> " + nameOf(glow));
  EXPECT_EQ(calls[1], nameOf(glow) + ".restoreTexture 16");
  EXPECT_EQ(calls[2], "createGeometryGroup " + rendererModel + " 15,0,0,0 -> " + nameOf(base));
  EXPECT_EQ(calls[3].rfind(nameOf(base) + ".swapTexture textureData#", 0), 0u) << calls[3];
  EXPECT_EQ(calls[3].substr(calls[3].size() - 2), " 1");
  // The same geometries again: no new group. An unknown name changes nothing.
  renderer_->clear();
  model.switchTexture(kToken("clean"));
  model.switchTexture(kToken("nope"));
  EXPECT_EQ(groupCalls(), (std::vector<std::string>{nameOf(base) + ".restoreTexture 1"}));
  EXPECT_EQ(model.getGeometryGroupCount(), 2);
  renderer_->clear();
  model_.reset();
  EXPECT_EQ(renderer_->count("destroyGeometryGroup"), 2);
}

TEST_F(BlendedExtras, GeometryGroupsAreFoundByMaskWhateverTheOrderAsked) {
  kBlendedModel& model = make(false);
  const u32 masks[] = {0x8, 0x1, 0x40, 0x4, 0x1, 0x40, 0x2};
  std::vector<std::string> first;
  for (u32 m : masks) first.push_back(nameOf(model.getGeometryGroup(geometry(m))));
  EXPECT_EQ(model.getGeometryGroupCount(), 5);
  EXPECT_EQ(renderer_->count("createGeometryGroup"), 5);
  EXPECT_EQ(first[4], first[1]);
  EXPECT_EQ(first[5], first[2]);
  for (size_t i = 0; i < std::size(masks); ++i)
    EXPECT_EQ(nameOf(model.getGeometryGroup(geometry(masks[i]))), first[i]) << masks[i];
  // A mask differing in a later word is another group.
  kGeometryMask high = geometry(0x1);
  high[3] = 1;
  EXPECT_NE(nameOf(model.getGeometryGroup(high)), first[1]);
}

TEST_F(BlendedExtras, GroupsTheRendererRefusesStayAndAreSkipped) {
  kBlendedModel& model = make(false);
  renderer_->m_makesObjects = false;
  model.switchTexture(kToken("dirty"));
  model.switchTexture(kToken("dirty"));
  EXPECT_EQ(renderer_->count("createGeometryGroup"), 2);  // once per mask, not per switch
  EXPECT_EQ(renderer_->count("group"), 0);
  EXPECT_EQ(model.getGeometryGroupCount(), 2);
  EXPECT_FALSE(model.getGeometryGroup(geometry(0xF)).isValid());
}

void expectDelta(const kAnimationDrive& drive, float x, float y, const char* when) {
  EXPECT_NEAR(drive.m_delta.getTranslate().x, x, 1e-3f) << when;
  EXPECT_NEAR(drive.m_delta.getTranslate().y, y, 1e-3f) << when;
}

TEST_F(BlendedExtras, RootMotionBlendsWithTheCrossFadeAndIsTheIncomingsOnceItEnds) {
  kBlendedModel& model = make(true);
  model.playAnimation(0.0f, kToken("stride"), looping());
  model.update(0.5f, none_);
  expectDelta(model.getDrive(), 1.0f, 0.0f, "stride alone");
  model.playAnimation(0.5f, kToken("sidestep"), looping(kAnimationParams::BLEND_CROSS_FADE, 1.0f));
  // Each row: the clock, the blend weight, then the primary drive's delta for that update.
  const struct {
    float time, weight, x, y;
  } steps[] = {
      {1.0f, 0.5f, 0.5f, 0.25f},      // stride +1 x, sidestep +0.5 y, half each
      {1.25f, 0.75f, 0.125f, 0.1875f},  // +0.5 x and +0.25 y
      {1.5f, 0.75f, 0.0f, 0.25f},     // the blend ends: the sidestep's motion alone
      {2.0f, 0.75f, 0.0f, 0.5f},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(model.update(s.time, none_));
    EXPECT_FLOAT_EQ(model.m_blend.m_weight, s.weight) << s.time;
    expectDelta(model.getDrive(), s.x, s.y, std::to_string(s.time).c_str());
  }
  EXPECT_EQ(model.getState().m_name, kToken("sidestep"));
  EXPECT_EQ(model.m_blend.m_mode, kAnimationParams::BLEND_NONE);
  // Switched off, the drive keeps what it last held.
  model.m_driveEnabled = false;
  model.update(3.0f, none_);
  expectDelta(model.getDrive(), 0.0f, 0.5f, "off");
}

TEST_F(BlendedExtras, AModelWithoutDriveGathersNoRootMotion) {
  kBlendedModel& model = make(false);
  model.playAnimation(0.0f, kToken("stride"), looping());
  model.update(0.5f, none_);
  model.playAnimation(0.5f, kToken("sidestep"), looping(kAnimationParams::BLEND_CROSS_FADE, 1.0f));
  model.update(1.0f, none_);
  expectDelta(model.getDrive(), 0.0f, 0.0f, "primary");
  expectDelta(model.getSecondDrive(), 0.0f, 0.0f, "second");
}

}  // namespace
