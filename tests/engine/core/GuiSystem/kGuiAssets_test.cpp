#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;
using Lines = std::vector<std::string>;

const char* const cSmallFont =
    "<Font><Char Code=\"65\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"20\" VPad=\"0\"/></Font>";

// A screen whose models and fonts load through the asset system from an in-memory disc,
// drawn by the recording renderer.
class GuiAssets : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new rendertest::RecordingRenderer;
    renderer_->install();
  }
  void TearDown() override {
    presentation_.reset();
    ClipFixture::TearDown();
    kRenderer::destroy();
  }
  void startDisc(const char* bones) {
    const qvtools::AnimationSet set = animationSet(bones);
    std::vector<qvtools::PakMember> members = {{"m.kmf", qvtools::buildModelData(set.model)},
                                               {"m.nif", pattern(64, 1)},
                                               {"UI/F.NIF", pattern(64, 2)},
                                               {"UI/F.XML", text(cSmallFont)}};
    for (size_t i = 0; i < set.clips.size(); ++i)
      members.push_back({"c" + std::to_string(i) + ".kaf", clipFile(set.clips[i])});
    start(members);
    presentation_ = std::make_unique<kGuiPresentation>(kToken("screen"), kCameraParams(), kLightDesc());
    slide_ = presentation_->createSlide(false, kToken("main"));
  }
  kGuiModel* model(const char* name, const char* mesh = "m.kmf") {
    kAnimationTemplate t;
    t.setModelFilename(path(mesh));
    t.setMeshFilename(path("m.nif"));
    t.addAnimation(kToken("walk"), path("c0.kaf"));
    t.addAnimation(kToken("still"), path("c1.kaf"));
    kGuiModel* m = presentation_->createModel(t, kToken(name));
    slide_->addChild(m);
    return m;
  }
  // Frames until the slide holds everything it asked for (at most 200); an active
  // presentation no longer asks its slides.
  bool populate() {
    presentation_->populateAssets();
    for (int i = 0; i < 200; ++i) {
      if (slide_->isPopulated()) return true;
      appFrame();
    }
    return false;
  }
  static kGuiNamedArgs play(const char* name, const char* reset, const char* manual = "false") {
    kGuiNamedArgs args;
    args.setText(kGuiParams::animationName(), kString(name));
    args.setText(kGuiParams::reset(), kString(reset));
    args.setText(kGuiParams::loop(), kString("false"));
    args.setText(kGuiParams::manual(), kString(manual));
    args.setText(kGuiParams::timeScale(), kString("1"));
    return args;
  }
  static std::string extents(const kGuiObject* o) {
    const kVectorF3& e = o->getExtents();
    char t[64];
    std::snprintf(t, sizeof(t), "%.2f,%.2f,%.2f", e.x + 0.0f, e.y + 0.0f, e.z + 0.0f);
    return t;
  }

  rendertest::RecordingRenderer* renderer_ = nullptr;
  std::unique_ptr<kGuiPresentation> presentation_;
  kGuiSlide* slide_ = nullptr;
};

// Root at the origin, a bone at (2, 0, 0) and one at (0, -1, 3); "walk" moves the second
// bone to (4, 0, 0) over two seconds.
const char* const cBones = R"(
bone root -1 0 0 0
bone right 0 2 0 0
bone up 0 0 -1 3
clip walk 2
pos right 0 2 0 0
pos right 2 4 0 0
clip still 0
pos right 0 2 0 0
)";

TEST_F(GuiAssets, ModelPopulatesOnceAndLaysOutFromItsSkeleton) {
  startDisc(cBones);
  kGuiModel* always = model("always");
  kGuiModel* once = model("once");
  once->setExtentsCalculation(kGuiRenderable::eExtentsOnce);
  kGuiModel* manual = model("manual");
  manual->setExtentsCalculation(kGuiRenderable::eExtentsManual);
  manual->setExtents(kVectorF3(7, 8, 9));
  presentation_->activate();
  // Before the data is in: the model ticks and lays out to nothing.
  presentation_->tick(0.5f);
  EXPECT_EQ(always->getModel(), nullptr);
  EXPECT_EQ(extents(always), "0.00,0.00,0.00");
  EXPECT_FALSE(once->isExtentsComputed());
  ASSERT_TRUE(populate());
  ASSERT_NE(always->getModel(), nullptr);
  EXPECT_TRUE(always->getGeometryGroup().isValid());
  const kAnimatedModel* made = always->getModel();
  EXPECT_TRUE(always->isPopulated());
  EXPECT_EQ(always->getModel(), made) << "made once";
  EXPECT_FLOAT_EQ(always->getAnimationTime(), 0.5f) << "time ran on before the data was in";

  // The skeleton has no pose until an animation plays: "once" computes nothing yet
  // worth keeping, so it is told to compute again.
  presentation_->tick(0.0f);
  EXPECT_EQ(extents(always), "0.00,0.00,0.00");
  EXPECT_TRUE(once->isExtentsComputed());
  once->setExtentsCalculation(kGuiRenderable::eExtentsAlways);
  for (kGuiModel* m : {always, once}) m->actionPlayAnimation(play("still", "true"));
  presentation_->tick(0.0f);
  once->setExtentsCalculation(kGuiRenderable::eExtentsOnce);
  EXPECT_EQ(extents(always), "2.20,1.10,3.30");
  EXPECT_EQ(extents(once), "2.20,1.10,3.30");
  EXPECT_EQ(extents(manual), "7.00,8.00,9.00");
  for (kGuiModel* m : {always, once}) m->actionPlayAnimation(play("walk", "true"));
  presentation_->tick(2.0f);
  EXPECT_EQ(extents(always), "4.40,1.10,3.30");
  EXPECT_EQ(extents(once), "2.20,1.10,3.30") << "computed once, then kept";

  presentation_->depopulateAssets();
  EXPECT_EQ(always->getModel(), nullptr);
  EXPECT_FALSE(always->getGeometryGroup().isValid());
  EXPECT_EQ(always->getData().getLoadCount(), 0);
}

TEST_F(GuiAssets, PlayAnimationRestartsOnlyWithResetAndManualTimeScrubs) {
  startDisc(cBones);
  kGuiModel* m = model("m");
  presentation_->activate();
  m->actionPlayAnimation(play("walk", "true"));  // no model yet: nothing
  ASSERT_TRUE(populate());
  const kToken animTime = kGuiProperties::animTime();
  const kToken fraction = kGuiProperties::animTimeFraction();
  m->actionPlayAnimation(play("walk", "true"));
  presentation_->tick(1.0f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 1.0f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), 0.5f);
  m->actionPlayAnimation(play("walk", "false"));
  presentation_->tick(0.5f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 1.5f) << "kept running";
  m->actionPlayAnimation(play("walk", "true"));
  presentation_->tick(0.5f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 0.5f) << "restarted";
  // Not manual: scrubbing is ignored.
  m->setFloatProperty(animTime, 0.1f, 0);
  presentation_->tick(0.0f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 0.5f);
  // Manual: the time follows the properties only.
  m->actionPlayAnimation(play("walk", "true", "true"));
  m->setFloatProperty(animTime, 0.25f, 0);
  presentation_->tick(1.0f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 0.25f);
  m->setFloatProperty(fraction, 0.75f, 0);
  presentation_->tick(1.0f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(animTime, 0), 1.5f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), 0.75f);
  // Malformed arguments change nothing; an animation of no length has fraction 0.
  kGuiNamedArgs bad = play("still", "true");
  bad.setText(kGuiParams::loop(), kString("perhaps"));
  m->actionPlayAnimation(bad);
  EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), 0.75f);
  m->actionPlayAnimation(play("still", "true"));
  presentation_->tick(0.5f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), 0.0f);
}

// A screen sets a manual animation's fraction and starts an interpolation from it in one action
// list, before the model has ticked to the set position: the interpolation must start from the
// value set, and the pose must follow.
TEST_F(GuiAssets, AManualFractionReadsBackAsSetBeforeTheModelTicks) {
  startDisc(cBones);
  kGuiModel* m = model("m");
  presentation_->activate();
  ASSERT_TRUE(populate());
  const kToken fraction = kGuiProperties::animTimeFraction();
  m->actionPlayAnimation(play("walk", "true", "true"));
  presentation_->tick(0.0f);
  struct Case {
    float set;
    float read;
  };
  const Case cases[] = {{0.75f, 0.75f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
  for (const Case& c : cases) {
    m->setFloatProperty(fraction, c.set, 0);
    EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), c.read) << "set " << c.set;
    EXPECT_FLOAT_EQ(m->getFloatProperty(kGuiProperties::animTime(), 0), 2.0f * c.read) << "set " << c.set;
  }
  m->setFloatProperty(fraction, 0.75f, 0);
  kGuiNamedArgs towards(kGuiParams::propertyName(), kString("animTimeFraction"));
  towards.setText(kGuiParams::propertyValue(), kString("0.25"));
  towards.setText(kGuiParams::duration(), kString("1"));
  towards.setText(kGuiParams::bezier(), kString("false"));
  towards.setText(kToken("Y1"), kString("0.3333333"));
  towards.setText(kToken("Y2"), kString("0.6666667"));
  m->actionInterpolatePropertyTo(towards);
  presentation_->tick(0.5f);
  EXPECT_FLOAT_EQ(m->getFloatProperty(fraction, 0), 0.5f) << "halfway from 0.75 to 0.25";
  // One second into "walk": the second bone halfway from x = 2 to x = 4.
  EXPECT_EQ(extents(m), "3.30,1.10,3.30");
}

TEST_F(GuiAssets, AModelWhoseDataFailsIsPopulatedAndDrawsNothing) {
  startDisc(cBones);
  kGuiModel* m = model("m", "missing.kmf");
  presentation_->activate();
  ASSERT_TRUE(populate());
  EXPECT_EQ(m->getModel(), nullptr);
  EXPECT_FALSE(m->getGeometryGroup().isValid());
  presentation_->tick(0.25f);
  EXPECT_FLOAT_EQ(m->getAnimationTime(), 0.25f);
  renderer_->clear();
  presentation_->render();
  EXPECT_EQ(renderer_->count("renderModel"), 0);
  EXPECT_EQ(renderer_->count("startRender"), 1) << "the layer still renders its (empty) model";
}

TEST_F(GuiAssets, FontLoadCountsAndTheTextWaitsForTheFont) {
  startDisc(cBones);
  kGuiText* a = presentation_->createText(path("UI/F.NIF"), path("UI/F.XML"), kToken("a"));
  kGuiText* b = presentation_->createText(path("UI/F.NIF"), path("UI/F.XML"), kToken("b"));
  slide_->addChild(a);
  slide_->addChild(b);
  a->setString(kString("A"));
  a->setTextSize(20.0f);
  kGuiTextData& font = a->getFont();
  ASSERT_EQ(&font, &b->getFont());
  presentation_->activate();
  presentation_->populateAssets();
  EXPECT_EQ(font.getLoadCount(), 2u);
  presentation_->tick(0.0f);
  EXPECT_TRUE(a->isRebuildNeeded()) << "no rebuild before the font is in";
  ASSERT_TRUE(populate());
  EXPECT_EQ(font.getLoadCount(), 4u) << "populate ran twice";
  EXPECT_EQ(font.getCharacterCount(), 1u);
  EXPECT_TRUE(font.getTexture().isValid());
  renderer_->clear();
  presentation_->tick(0.0f);
  EXPECT_FALSE(a->isRebuildNeeded());
  EXPECT_EQ(renderer_->count("createModelData desc"), 1);
  EXPECT_EQ(renderer_->matching("modelData").size(), 6u) << "with the texture map this time";
  // Several changes, one rebuild at the next tick.
  a->setTextSize(10.0f);
  a->setString(kString("AA"));
  renderer_->clear();
  presentation_->tick(0.0f);
  EXPECT_EQ(renderer_->count("createModelData desc"), 1);
  presentation_->tick(0.0f);
  EXPECT_EQ(renderer_->count("createModelData desc"), 1) << "nothing changed since";
  // References go back one by one; the last one frees the glyphs but keeps the values.
  presentation_->depopulateAssets();
  EXPECT_EQ(font.getLoadCount(), 2u);
  EXPECT_TRUE(font.isLoaded());
  font.unload();
  font.unload();
  font.unload();
  EXPECT_EQ(font.getLoadCount(), 0u);
  EXPECT_FALSE(font.isLoaded());
  EXPECT_EQ(font.getCharacterCount(), 0u);
  EXPECT_FLOAT_EQ(font.getMaxCharacterHeight(), 20.0f);
  EXPECT_FALSE(font.getTexture().isValid());
}

TEST_F(GuiAssets, FontFailures) {
  startDisc(cBones);
  struct Case {
    const char* what;
    const char* texture;
    const char* fontTemplate;
    bool refuseTextures;
    u32 countAfterLoad;
  };
  const Case cases[] = {
      {"unknown texture", "UI/NONE.NIF", "UI/F.XML", false, 1},
      {"unknown template gives the reference back", "UI/F.NIF", "UI/NONE.XML", false, 0},
      {"texture refused by the renderer", "UI/F.NIF", "UI/F.XML", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renderer_->m_makesObjects = !c.refuseTextures;
    kGuiTextData font(path(c.texture), path(c.fontTemplate));
    font.load();
    EXPECT_EQ(font.getLoadCount(), c.countAfterLoad);
    for (int i = 0; i < 50 && !font.isFailed(); ++i) {
      EXPECT_FALSE(font.isLoaded());
      appFrame();
    }
    EXPECT_TRUE(font.isFailed());
    EXPECT_FALSE(font.isLoaded());
    // A text over a failed font is populated and never builds.
    kGuiText text(kToken("t"), presentation_->getContext(), font);
    text.setString(kString("A"));
    EXPECT_TRUE(text.isPopulated());
    text.tick(0.0f);
    EXPECT_TRUE(text.isRebuildNeeded());
    for (u32 i = 0; i < c.countAfterLoad; ++i) font.unload();
    renderer_->m_makesObjects = true;
  }
  // Without an asset system nothing loads.
  stopAssets();
  kGuiTextData font(path("UI/F.NIF"), path("UI/F.XML"));
  font.load();
  EXPECT_TRUE(font.isFailed());
  font.unload();
}

}  // namespace

namespace {

std::vector<uint8_t> sampleDiscFile(const char* rel) {
  std::ifstream in(std::string(QV_SAMPLE_DISC_DIR) + "/" + rel, std::ios::binary);
  EXPECT_TRUE(in.good()) << rel;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The packed sample disc carries the project's bitmap font: every printable character.
TEST_F(GuiAssets, TheSampleFontLoadsFromThePackedDisc) {
  writeLoose("MAIN.PAK", sampleDiscFile("MAIN.PAK"));
  startReader();
  ASSERT_TRUE(startFileSystem());
  assets_ = new (kMemorySystem::getDefaultHeap()) kAssetSystem();
  kAssetSystem::set(assets_);
  kGuiTextData font(path("UI/FONT.NIF"), path("UI/FONT.xml"));
  font.load();
  for (int i = 0; i < 100 && !font.isLoaded() && !font.isFailed(); ++i) appFrame();
  ASSERT_TRUE(font.isLoaded());
  // The printable ASCII characters and the ten Latin-1 letters of the French texts.
  EXPECT_EQ(font.getCharacterCount(), 105u);
  for (u32 code = 32; code < 127; ++code) EXPECT_NE(font.getCharacter(code), nullptr) << code;
  for (u32 code : {192u, 201u, 202u, 224u, 232u, 233u, 234u, 238u, 244u, 251u})
    EXPECT_NE(font.getCharacter(code), nullptr) << code;
  const kGuiTextData::tGlyph* a = font.getCharacter('A');
  EXPECT_FLOAT_EQ(a->width, 3.5f) << "five columns drawn at the font's 0.7 horizontal scale";
  EXPECT_FLOAT_EQ(a->height, 7.0f);
  EXPECT_FLOAT_EQ(font.getMaxCharacterHeight(), 9.0f) << "descenders reach the ninth row";
  EXPECT_FLOAT_EQ(font.getLineHeight(), 10.0f);
  EXPECT_TRUE(font.getTexture().isValid());
  EXPECT_EQ(renderer_->count("createTextureData"), 1);
  font.unload();
}

}  // namespace
