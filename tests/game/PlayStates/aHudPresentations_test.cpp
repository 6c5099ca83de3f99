// The HUD screens on their own: the trees they build, the arcade flags, and how their groups
// answer the events the HUD components fire, tick by tick, on a recording renderer.
#include "game/PlayStates/aHudPresentations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiGroup.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using Arcade = aArcadeHudPresentation;

// A screen built, loaded and activated on a 640 x 480 back buffer of the given aspect.
template <class Screen>
class HudScreen : public Screen {
 public:
  template <class... Flags>
  explicit HudScreen(Flags... flags) : Screen(flags...) {}
  using aBasePresentation::getPresentation;
};

template <class Screen>
class ScreenRig {
 public:
  // An aspect of 0 uses the renderer the test installed, and leaves it.
  template <class... Flags>
  explicit ScreenRig(float aspect, Flags... flags) : m_ownsRenderer(aspect > 0.0f) {
    if (m_ownsRenderer) (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, aspect)))->install();
    screen = std::make_unique<HudScreen<Screen>>(flags...);
    EXPECT_TRUE(screen->createPresentation());
    // Without an asset system the screen loads at once; over a disc the test waits.
    screen->loadPresentation();
    if (screen->isPresentationLoaded()) screen->activate();
  }
  ~ScreenRig() {
    screen.reset();
    if (m_ownsRenderer) kRenderer::destroy();
  }
  ScreenRig(const ScreenRig&) = delete;
  ScreenRig& operator=(const ScreenRig&) = delete;

  kGuiPresentation& presentation() { return screen->getPresentation(); }
  void tick(float seconds = 1.0f / 60.0f) { screen->tick(seconds); }
  void run(float seconds) {
    for (long i = std::lround(seconds * 60.0f); i > 0; --i) tick();
  }
  void fire(const char* event, std::initializer_list<std::pair<const char*, const char*>> args = {}) {
    kGuiNamedArgs named;
    for (const auto& arg : args) named.setText(kToken(arg.first), kString(arg.second));
    screen->fireEvent(kGuiEvent(kToken(event), named));
  }

  // The slide holding a child of the type: the layout's slide or the reticles' (camera).
  template <class T>
  kGuiSlide* slideWith() {
    for (const auto& entry : presentation().getSlides()) {
      kGuiSlide* slide = entry.data();
      for (u32 c = 0; c < slide->getChildCount(); ++c)
        if (dynamic_cast<T*>(slide->getChildAt(c)) != nullptr) return slide;
    }
    return nullptr;
  }
  kGuiLayout* layout() {
    kGuiSlide* slide = slideWith<kGuiLayout>();
    if (slide == nullptr) return nullptr;
    for (u32 c = 0; c < slide->getChildCount(); ++c)
      if (auto* l = dynamic_cast<kGuiLayout*>(slide->getChildAt(c))) return l;
    return nullptr;
  }

  std::unique_ptr<HudScreen<Screen>> screen;

 private:
  bool m_ownsRenderer;
};

std::string kindOf(const kGuiObject* o) {
  if (dynamic_cast<const kGuiLayout*>(o) != nullptr) return "layout";
  if (dynamic_cast<const kGuiSlide*>(o) != nullptr) return "slide";
  if (dynamic_cast<const kGuiGroup*>(o) != nullptr) return "group";
  if (dynamic_cast<const kGuiModel*>(o) != nullptr) return "model";
  if (dynamic_cast<const kGuiText*>(o) != nullptr) return "text";
  if (dynamic_cast<const kGuiLight*>(o) != nullptr) return "light";
  if (dynamic_cast<const kGuiLayer*>(o) != nullptr) return "layer";
  if (dynamic_cast<const kGuiCamera*>(o) != nullptr) return "camera";
  return "object";
}

// The children as "kind kind(children) ...".
std::string shape(const kGuiObject* o) {
  std::string out;
  for (u32 i = 0; i < o->getChildCount(); ++i) {
    const kGuiObject* child = o->getChildAt(i);
    if (!out.empty()) out += " ";
    out += kindOf(child);
    if (child->getChildCount() > 0) out += "(" + shape(child) + ")";
  }
  return out;
}

std::string prop(const kGuiObject* o, const kToken& property) { return o->getProperty(property, 0).str(); }
bool visible(const kGuiObject* o) { return o->isVisible(); }
std::string stateOf(const kGuiObject* o) { return o->getCurrentStateName().str(); }

// Everything an event can change, of every object: the presentation as a test sees it.
std::string dumpAll(kGuiPresentation& p) {
  std::string out;
  for (const auto& entry : p.getObjects()) {
    const kGuiObject* o = entry.data();
    out += o->getName().str();
    for (const kToken* property : {&kGuiProperties::visible(), &kGuiProperties::localTranslate(),
                                   &kGuiProperties::localScale(), &kGuiProperties::alpha(),
                                   &kGuiProperties::tintEmissive()})
      out += " " + prop(o, *property);
    if (const auto* text = dynamic_cast<const kGuiText*>(o)) out += std::string(" '") + text->getString().str() + "'";
    if (const auto* model = dynamic_cast<const kGuiModel*>(o))
      out += " t=" + std::to_string(model->getAnimationTime());
    out += " " + stateOf(o) + "\n";
  }
  return out;
}

// The children of the object that are of the type, in order.
template <class T>
std::vector<T*> childrenOf(const kGuiObject* o) {
  std::vector<T*> found;
  for (u32 i = 0; i < o->getChildCount(); ++i)
    if (auto* t = dynamic_cast<T*>(o->getChildAt(i))) found.push_back(t);
  return found;
}

TEST(StoryHudTree, CellsLayersAndLightsAreBuiltInOrder) {
  ScreenRig<aHudPresentation> hud(4.0f / 3.0f);
  EXPECT_EQ(hud.screen->getName(), kToken("hud"));
  kGuiLayout* layout = hud.layout();
  ASSERT_NE(layout, nullptr);
  // Health group, tutorial, fuel, light B2 (moved out of the counter group), counter, speech, hint.
  EXPECT_EQ(shape(layout),
            "group(light model) group(text text) model light group(model layout(text text text)) group(text model) "
            "group(text text)");
  EXPECT_EQ(shape(hud.slideWith<kGuiLayout>()),
            "layout(" + shape(layout) + ") layer layer layer model");
  EXPECT_EQ(shape(hud.slideWith<kGuiCamera>()), "camera layer group(model model)");

  // Each light lights the layer its objects draw in; the overlay sits in the last layer.
  kGuiSlide* slide = hud.slideWith<kGuiLayout>();
  const auto layers = childrenOf<kGuiLayer>(slide);
  ASSERT_EQ(layers.size(), 3u);
  auto* healthGroup = layout->getChildAt(0);
  auto* healthLight = dynamic_cast<kGuiLight*>(healthGroup->getChildAt(0));
  auto* health = dynamic_cast<kGuiModel*>(healthGroup->getChildAt(1));
  auto* counterLight = dynamic_cast<kGuiLight*>(layout->getChildAt(3));
  auto* counter = layout->getChildAt(4);
  ASSERT_TRUE(healthLight != nullptr && health != nullptr && counterLight != nullptr);
  ASSERT_EQ(healthLight->getLayers().getCount(), 1u);
  EXPECT_EQ(healthLight->getLayers()[0], layers[0]->getName());
  EXPECT_EQ(health->getLayerName(), layers[0]->getName());
  ASSERT_EQ(counterLight->getLayers().getCount(), 1u);
  EXPECT_EQ(counterLight->getLayers()[0], layers[1]->getName());
  auto* counterModel = dynamic_cast<kGuiModel*>(counter->getChildAt(0));
  ASSERT_NE(counterModel, nullptr);
  EXPECT_EQ(counterModel->getLayerName(), layers[1]->getName());
  for (u32 i = 0; i < 3; ++i)
    EXPECT_EQ(dynamic_cast<kGuiText*>(counter->getChildAt(1)->getChildAt(i))->getLayerName(), layers[1]->getName());
  auto* overlay = dynamic_cast<kGuiModel*>(slide->getChildAt(slide->getChildCount() - 1));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getLayerName(), layers[2]->getName());
  for (kGuiLayer* layer : layers) EXPECT_TRUE(layer->getClearDepth());
  EXPECT_TRUE(hud.presentation().getDefaultLayer()->getClearDepth());
  EXPECT_FALSE(hud.presentation().getDefaultLight()->isEnabled());

  // At activation: reticle group, non-reticle, tutorial, fuel, counter, speech and hint hidden.
  auto* reticle = hud.slideWith<kGuiCamera>()->getChildAt(2);
  EXPECT_FALSE(visible(reticle));
  EXPECT_TRUE(visible(reticle->getChildAt(0)));
  EXPECT_FALSE(visible(reticle->getChildAt(1)));
  for (u32 cell : {1u, 2u, 4u, 5u, 6u}) EXPECT_FALSE(visible(layout->getChildAt(cell))) << cell;
  EXPECT_TRUE(visible(health));
  EXPECT_TRUE(visible(layout));
  EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);
}

TEST(FlyingHudTree, CellsAndTheCounterLightInTheLayout) {
  ScreenRig<aSkarrowHudPresentation> hud(4.0f / 3.0f);
  EXPECT_EQ(hud.screen->getName(), kToken("skarrowHud"));
  ASSERT_NE(hud.layout(), nullptr);
  EXPECT_EQ(shape(hud.layout()), "model group(text text) light group(model layout(text text text))");
  EXPECT_EQ(shape(hud.slideWith<kGuiCamera>()), "camera layer group(model)");
  kGuiSlide* slide = hud.slideWith<kGuiLayout>();
  EXPECT_EQ(shape(slide), "layout(" + shape(hud.layout()) + ") layer layer model");
  EXPECT_FALSE(hud.presentation().getDefaultLight()->isVisible());
}

TEST(ArcadeHudTree, FlagsLeaveOutTheirObjectsInTheBuildersOrder) {
  // Score group: score text, multiplier text, bar, then three life icons unless hidden.
  const std::string scores = "group(text text model model model model)";
  const std::string signs = "model model model model";
  const struct {
    const char* name;
    bool flags[6];  // single player, timer, health bars, lives, score bars, combined score hidden
    std::string layout;
    std::string reticles;
  } cases[] = {
      {"everything for two",
       {false, false, false, false, false, false},
       "model model " + scores + " " + scores + " group(text model) text " + signs + " " + signs,
       "camera layer group(model) group(model)"},
      {"single player",
       {true, false, false, false, false, false},
       "model " + scores + " group(text model) text " + signs,
       "camera layer group(model)"},
      {"sudden death, single player",
       {true, false, false, true, true, true},
       "model group(text model) " + signs,
       "camera layer group(model)"},
      {"no lives", {false, true, false, true, false, true},
       "model model group(text text model) group(text text model) " + signs + " " + signs,
       "camera layer group(model) group(model)"},
      {"signs only", {false, true, true, false, true, true}, signs + " " + signs,
       "camera layer group(model) group(model)"},
  };
  for (const auto& c : cases) {
    const bool* f = c.flags;
    ScreenRig<Arcade> hud(4.0f / 3.0f, f[0], f[1], f[2], f[3], f[4], f[5]);
    EXPECT_EQ(hud.screen->getName(), kToken("arcadeHud"));
    ASSERT_NE(hud.layout(), nullptr) << c.name;
    EXPECT_EQ(shape(hud.layout()), c.layout) << c.name;
    EXPECT_EQ(shape(hud.slideWith<kGuiCamera>()), c.reticles) << c.name;
    // The flash text, the fade layer and the overlay follow the layout on the main slide.
    EXPECT_EQ(shape(hud.slideWith<kGuiLayout>()), "layout(" + c.layout + ") text layer model") << c.name;
  }
}

TEST(ArcadeHudEvents, SinglePlayerHasNothingThatHearsPlayerTwo) {
  ScreenRig<Arcade> hud(4.0f / 3.0f, true, false, false, false, false, false);
  hud.tick();
  const std::string before = dumpAll(hud.presentation());
  hud.fire("p2HealthEvent", {{"propertyValue", "0.5"}});
  hud.fire("p2ReticleEvent", {{"visible", "true"}, {"screenX", "100"}, {"screenY", "100"}});
  hud.fire("p2LockOnEvent");
  hud.fire("p2ScoreEvent", {{"propertyValue", "0000000100"}});
  hud.fire("p2MultiplierEvent", {{"propertyValue", "x2"}});
  hud.fire("p2LifeEvent", {{"life1", "false"}, {"life2", "false"}, {"life3", "false"}});
  EXPECT_EQ(dumpAll(hud.presentation()), before);
  // Player one's do reach it.
  hud.fire("p1ScoreEvent", {{"propertyValue", "0000000100"}});
  EXPECT_NE(dumpAll(hud.presentation()), before);
}

TEST(ArcadeHudEvents, ScoresLivesClockAndCombinedScoreShowWhatIsSent) {
  ScreenRig<Arcade> hud(4.0f / 3.0f, false, false, false, false, false, false);
  kGuiLayout* layout = hud.layout();
  ASSERT_NE(layout, nullptr);
  kGuiObject* p1 = layout->getChildAt(2);
  kGuiObject* p2 = layout->getChildAt(3);
  auto text = [](kGuiObject* o) { return std::string(dynamic_cast<kGuiText*>(o)->getString().str()); };
  hud.fire("p1ScoreEvent", {{"propertyValue", "0000000042"}});
  hud.fire("p2MultiplierEvent", {{"propertyValue", "x8"}});
  hud.fire("timeEvent", {{"propertyValue", " 01 : 02 : 03"}});
  hud.fire("combinedScoreEvent", {{"propertyValue", "0000000099"}});
  EXPECT_EQ(text(p1->getChildAt(0)), "0000000042");
  EXPECT_EQ(text(p1->getChildAt(1)), "x1");
  EXPECT_EQ(text(p2->getChildAt(0)), "0000000000");
  EXPECT_EQ(text(p2->getChildAt(1)), "x8");
  EXPECT_EQ(text(layout->getChildAt(4)->getChildAt(0)), " 01 : 02 : 03");
  EXPECT_EQ(text(layout->getChildAt(5)), "0000000099");

  // Each life icon follows its own argument; player two's half is mirrored.
  const struct {
    const char* event;
    kGuiObject* group;
    const char* lives[3];
    bool shown[3];
  } lifeCases[] = {
      {"p1LifeEvent", p1, {"true", "true", "false"}, {true, true, false}},
      {"p1LifeEvent", p1, {"false", "true", "true"}, {false, true, true}},
      {"p2LifeEvent", p2, {"true", "false", "false"}, {true, false, false}},
  };
  for (const auto& c : lifeCases) {
    hud.fire(c.event, {{"life1", c.lives[0]}, {"life2", c.lives[1]}, {"life3", c.lives[2]}});
    hud.tick();
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(visible(c.group->getChildAt(3 + i)), c.shown[i]) << c.event << " " << i;
  }
  EXPECT_EQ(prop(p1->getChildAt(3), kGuiProperties::localTranslateX()), "-6.00");
  EXPECT_EQ(prop(p2->getChildAt(3), kGuiProperties::localTranslateX()), "6.00");
}

// The screens over the packed sample disc: texts tick only once their font is in.
class HudOnDisc : public qvtest::AssetFixture {
 protected:
  // The renderer outlives the asset system, which gives its textures back to it.
  void SetUp() override {
    AssetFixture::SetUp();
    (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, 4.0f / 3.0f)))->install();
    startWithPak(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK");
  }
  void TearDown() override {
    AssetFixture::TearDown();
    kRenderer::destroy();
  }
  template <class Screen, class... Flags>
  std::unique_ptr<ScreenRig<Screen>> open(Flags... flags) {
    auto rig = std::make_unique<ScreenRig<Screen>>(0.0f, flags...);
    for (int frame = 0; frame < 600 && !rig->screen->isPresentationLoaded(); ++frame) appFrame();
    EXPECT_TRUE(rig->screen->isPresentationLoaded());
    rig->screen->activate();
    return rig;
  }
};

TEST_F(HudOnDisc, FlashTextGrowsAndFadesAndRestartsFromZeroScale) {
  auto rig = open<Arcade>(false, false, false, false, false, false);
  ScreenRig<Arcade>& hud = *rig;
  auto* flash = childrenOf<kGuiText>(hud.slideWith<kGuiLayout>())[0];
  EXPECT_EQ(prop(flash, kGuiProperties::localScale()), "vec3(0.000000 0.000000 0.000000)");
  hud.fire("flashTextEvent", {{"propertyValue", "Round one"}});
  hud.run(0.6f);
  EXPECT_EQ(flash->getString().str(), std::string("Round one"));
  EXPECT_EQ(prop(flash, kGuiProperties::localScale()), "vec3(1.000000 1.000000 1.000000)");
  EXPECT_FLOAT_EQ(flash->getAlpha(), 1.0f);
  hud.run(1.4f);
  hud.fire("flashTextEvent", {{"propertyValue", "Round two"}});
  hud.tick();
  EXPECT_EQ(flash->getString().str(), std::string("Round two"));
  EXPECT_LT(flash->getLocalTransform().getScale(), 0.1f);
  hud.run(3.0f + 1.6f);
  EXPECT_NEAR(flash->getAlpha(), 0.0f, 1e-4f);
  EXPECT_EQ(stateOf(flash), "visibleState");
}

// The clip a model plays ("" before any) and how far into it the model is.
std::string playing(const kGuiModel* m) {
  return m->getModel() == nullptr ? std::string("no model") : std::string(m->getModel()->getState().m_name.str());
}
float fraction(const kGuiObject* o) { return o->getFloatProperty(kGuiProperties::animTimeFraction(), 0); }

// A gauge's clip follows each value sent over its time, from wherever it stands.
template <class Screen>
void expectGaugeFollows(ScreenRig<Screen>& hud, kGuiObject* gauge, const char* event, const char* clip,
                        const char* valueName = "propertyValue") {
  auto* model = dynamic_cast<kGuiModel*>(gauge);
  ASSERT_NE(model, nullptr) << event;
  EXPECT_EQ(playing(model), "") << event;
  const struct {
    const char* value;
    float target;
    float from;
  } steps[] = {{"0.5", 0.5f, 0.0f}, {"1", 1.0f, 0.5f}, {"0.25", 0.25f, 1.0f}, {"0", 0.0f, 0.25f}};
  for (const auto& s : steps) {
    hud.fire(event, {{valueName, s.value}});
    EXPECT_EQ(playing(model), clip) << event;
    hud.run(0.2f);
    EXPECT_GT(fraction(gauge), std::min(s.from, s.target) + 0.01f) << event << " " << s.value;
    EXPECT_LT(fraction(gauge), std::max(s.from, s.target) - 0.01f) << event << " " << s.value;
    hud.run(0.25f);
    EXPECT_NEAR(fraction(gauge), s.target, 1e-4f) << event << " " << s.value;
  }
}

// The lock clip closes the brackets over 0.2 s and opens them again, from where they stand.
template <class Screen>
void expectLockFollows(ScreenRig<Screen>& hud, kGuiObject* reticle, const char* on, const char* off,
                       const char* clip) {
  auto* model = dynamic_cast<kGuiModel*>(reticle);
  ASSERT_NE(model, nullptr) << on;
  hud.fire(on);
  EXPECT_EQ(playing(model), clip) << on;
  hud.run(0.25f);
  EXPECT_NEAR(fraction(reticle), 1.0f, 1e-4f) << on;
  hud.fire(off);
  hud.run(0.1f);
  const float between = fraction(reticle);
  EXPECT_GT(between, 0.05f) << off;
  EXPECT_LT(between, 0.95f) << off;
  // Locked again half-way: it closes from there, with no jump to either end.
  hud.fire(on);
  hud.tick();
  EXPECT_GT(fraction(reticle), between - 0.05f) << on;
  EXPECT_LT(fraction(reticle), 1.0f) << on;
  hud.run(0.25f);
  EXPECT_NEAR(fraction(reticle), 1.0f, 1e-4f) << on;
  hud.fire(off);
  hud.run(0.25f);
  EXPECT_NEAR(fraction(reticle), 0.0f, 1e-4f) << off;
}

TEST_F(HudOnDisc, GaugesFollowTheirFractionsThroughTheirClips) {
  {
    auto rig = open<aHudPresentation>();
    ScreenRig<aHudPresentation>& hud = *rig;
    expectGaugeFollows(hud, hud.layout()->getChildAt(0)->getChildAt(1), "healthEvent", "healthAnim");
    // Fuel is set at once with its flag.
    kGuiObject* fuel = hud.layout()->getChildAt(2);
    const struct {
      const char* value;
      const char* shown;
      float fraction;
    } fuels[] = {{"0.25", "true", 0.25f}, {"0.75", "true", 0.75f}, {"0.5", "false", 0.5f}, {"1", "true", 1.0f}};
    for (const auto& f : fuels) {
      hud.fire("fuelEvent", {{"propertyValue", f.value}, {"visible", f.shown}});
      EXPECT_EQ(playing(dynamic_cast<kGuiModel*>(fuel)), "fuleAnim");
      EXPECT_NEAR(fraction(fuel), f.fraction, 1e-4f) << f.value;
      EXPECT_EQ(visible(fuel), std::string(f.shown) == "true") << f.value;
      hud.tick();
      EXPECT_NEAR(fraction(fuel), f.fraction, 1e-4f) << f.value;
    }
  }
  {
    auto rig = open<aSkarrowHudPresentation>();
    expectGaugeFollows(*rig, rig->layout()->getChildAt(0), "skarrowHealthEvent", "skarrowHealthAnim");
  }
  {
    auto rig = open<Arcade>(false, false, false, false, false, false);
    expectGaugeFollows(*rig, rig->layout()->getChildAt(0), "p1HealthEvent", "p1HealthAnim");
    expectGaugeFollows(*rig, rig->layout()->getChildAt(1), "p2HealthEvent", "p2HealthAnim");
  }
}

TEST_F(HudOnDisc, LockClipsCloseAndOpenFromTheCurrentFraction) {
  {
    auto rig = open<aSkarrowHudPresentation>();
    expectLockFollows(*rig, rig->slideWith<kGuiCamera>()->getChildAt(2)->getChildAt(0), "lockOnEvent",
                      "lockOffEvent", "p1ReticleAnim");
  }
  auto rig = open<Arcade>(false, false, false, false, false, false);
  kGuiSlide* reticles = rig->slideWith<kGuiCamera>();
  expectLockFollows(*rig, reticles->getChildAt(2)->getChildAt(0), "p1LockOnEvent", "p1LockOffEvent", "p1ReticleAnim");
  expectLockFollows(*rig, reticles->getChildAt(3)->getChildAt(0), "p2LockOnEvent", "p2LockOffEvent", "p2ReticleAnim");
  // Player one's lock leaves player two's reticle alone.
  EXPECT_NEAR(fraction(reticles->getChildAt(3)->getChildAt(0)), 0.0f, 1e-4f);
}

// Only the sign of the multiplier's exact text pops in, for its own player. A sign's mesh hangs
// 1000 below its bone, out of sight, until its clip lifts the bone, and drops at the clip's end.
TEST_F(HudOnDisc, MultiplierSignsPopOnlyForTheirExactText) {
  auto rig = open<Arcade>(false, false, false, false, false, false);
  ScreenRig<Arcade>& hud = *rig;
  std::vector<kGuiModel*> signs;  // player one's x2, x4, x8, x16, then player two's
  for (u32 i = 6; i < 14; ++i) signs.push_back(dynamic_cast<kGuiModel*>(hud.layout()->getChildAt(i)));
  const auto lift = [](kGuiModel* sign) {
    kAnimatedModel* model = sign->getModel();
    if (model == nullptr || !model->updateForTransform(1, true)) return -1.0f;
    return model->getBoneTransform(1).getTranslate().z;
  };
  const struct {
    const char* event;
    const char* value;
    int sign;  // the one that starts playing, -1 for none
    const char* clip;
  } cases[] = {{"p1MultiplierEvent", "x1", -1, ""},           {"p1MultiplierEvent", "x16", 3, "timesSixteenAnim"},
               {"p2MultiplierEvent", "x4", 5, "timesFourAnim"}, {"p1MultiplierEvent", "x32", -1, ""},
               {"p1MultiplierEvent", "x2", 0, "timesTwoAnim"},   {"p2MultiplierEvent", "x8", 6, "timesEightAnim"}};
  std::vector<std::string> expected(signs.size(), "");
  for (kGuiModel* sign : signs) {
    ASSERT_NE(sign, nullptr);
    EXPECT_NEAR(lift(sign), 0.0f, 1e-3f);
  }
  for (const auto& c : cases) {
    hud.fire(c.event, {{"propertyValue", c.value}});
    if (c.sign >= 0) expected[c.sign] = c.clip;
    for (size_t i = 0; i < signs.size(); ++i) EXPECT_EQ(playing(signs[i]), expected[i]) << c.value << " " << i;
    if (c.sign < 0) continue;
    hud.run(0.5f);
    EXPECT_NEAR(lift(signs[c.sign]), 1000.0f, 0.1f) << c.value;
    hud.run(1.5f);
    EXPECT_NEAR(lift(signs[c.sign]), 0.0f, 0.1f) << c.value;
  }
}

// The health gauge: each state hears only its own pulse value.
TEST(StoryHudEvents, WobbleIsEnteredAndLeftOnlyByItsOwnPulse) {
  ScreenRig<aHudPresentation> hud(4.0f / 3.0f);
  kGuiObject* health = hud.layout()->getChildAt(0)->getChildAt(1);
  const struct {
    const char* pulse;
    const char* state;
  } ticks[] = {{"false", "initialState"}, {"true", "visibleState"}, {"true", "visibleState"},
               {"false", "initialState"}, {"false", "initialState"}, {"true", "visibleState"}};
  for (const auto& t : ticks) {
    hud.fire("healthPulseEvent", {{"propertyValue", t.pulse}});
    hud.tick();
    EXPECT_EQ(stateOf(health), t.state) << t.pulse;
  }
  // The wobble turns the gauge and keeps going round.
  hud.run(0.1f);
  EXPECT_NE(prop(health, kGuiProperties::localRotate()), prop(hud.layout(), kGuiProperties::localRotate()));
  hud.run(1.0f);
  EXPECT_EQ(stateOf(health), "visibleState");
  hud.fire("healthPulseEvent", {{"propertyValue", "false"}});
  hud.tick();
  EXPECT_EQ(stateOf(health), "initialState");
}

// The counter: five seconds after each count, or held by the toggle.
TEST(StoryHudEvents, CounterShowsForFiveSecondsOrWhileToggledOn) {
  for (bool flying : {false, true}) {
    std::unique_ptr<ScreenRig<aHudPresentation>> story;
    std::unique_ptr<ScreenRig<aSkarrowHudPresentation>> skarrow;
    kGuiLayout* layout = nullptr;
    std::function<void(const char*, std::initializer_list<std::pair<const char*, const char*>>)> fire;
    std::function<void(float)> run;
    if (flying) {
      skarrow = std::make_unique<ScreenRig<aSkarrowHudPresentation>>(4.0f / 3.0f);
      layout = skarrow->layout();
      fire = [&](const char* e, auto args) { skarrow->fire(e, args); };
      run = [&](float s) { skarrow->run(s); };
    } else {
      story = std::make_unique<ScreenRig<aHudPresentation>>(4.0f / 3.0f);
      layout = story->layout();
      fire = [&](const char* e, auto args) { story->fire(e, args); };
      run = [&](float s) { story->run(s); };
    }
    ASSERT_NE(layout, nullptr);
    kGuiObject* counter = layout->getChildAt(flying ? 3 : 4);
    auto* collected = dynamic_cast<kGuiText*>(counter->getChildAt(1)->getChildAt(0));
    auto* maximum = dynamic_cast<kGuiText*>(counter->getChildAt(1)->getChildAt(2));
    const char* name = flying ? "flying" : "story";

    EXPECT_FALSE(visible(counter)) << name;
    fire("collectsEvent", {{"propertyValue", "1"}});
    fire("maxCollectsEvent", {{"propertyValue", "3"}});
    run(3.0f);
    EXPECT_TRUE(visible(counter)) << name;
    // A second count restarts the five seconds.
    fire("collectsEvent", {{"propertyValue", "2"}});
    run(4.0f);
    EXPECT_TRUE(visible(counter)) << name;
    run(1.2f);
    EXPECT_FALSE(visible(counter)) << name;
    EXPECT_EQ(stateOf(counter), "visibleState") << name;
    // Toggled on it stays, and still takes new numbers.
    fire("showCollectsEvent", {});
    run(7.0f);
    EXPECT_TRUE(visible(counter)) << name;
    EXPECT_EQ(stateOf(counter), "activeState") << name;
    fire("collectsEvent", {{"propertyValue", "3"}});
    run(0.1f);
    EXPECT_EQ(stateOf(counter), "activeState") << name;
    EXPECT_EQ(collected->getString().str(), std::string("3")) << name;
    EXPECT_EQ(maximum->getString().str(), std::string("3")) << name;
    // Toggled off it goes back to the five seconds.
    fire("showCollectsEvent", {});
    run(4.5f);
    EXPECT_TRUE(visible(counter)) << name;
    run(0.7f);
    EXPECT_FALSE(visible(counter)) << name;
  }
}

TEST(StoryHudEvents, TutorialRestartsAndClosesAtOnceAndHintsSpeechFollowTheirEvents) {
  ScreenRig<aHudPresentation> hud(4.0f / 3.0f);
  kGuiLayout* layout = hud.layout();
  kGuiObject* tutorial = layout->getChildAt(1);
  auto string = [](kGuiObject* o) { return std::string(dynamic_cast<kGuiText*>(o)->getString().str()); };
  hud.fire("hideTutEvent");
  hud.tick();
  EXPECT_FALSE(visible(tutorial));
  hud.fire("tutEvent", {{"propertyValue", "Jump!"}});
  hud.tick();
  EXPECT_TRUE(visible(tutorial));
  EXPECT_EQ(string(tutorial->getChildAt(0)), "Jump!");
  EXPECT_EQ(string(tutorial->getChildAt(1)), "Jump!");
  hud.run(2.0f);
  hud.fire("tutEvent", {{"propertyValue", "Swing!"}});
  hud.tick();
  EXPECT_TRUE(visible(tutorial));
  EXPECT_EQ(string(tutorial->getChildAt(0)), "Swing!");
  EXPECT_LT(tutorial->getStateTime(), 0.1f);
  hud.fire("hideTutEvent");
  EXPECT_FALSE(visible(tutorial));
  EXPECT_EQ(stateOf(tutorial), "initialState");

  kGuiObject* speech = layout->getChildAt(5);
  kGuiObject* hint = layout->getChildAt(6);
  hud.fire("showSpeechEvent", {{"visible", "true"}});
  hud.fire("textSpeechEvent", {{"propertyValue", "Hello"}});
  hud.fire("hintEvent", {{"propertyValue", "Press A"}});
  EXPECT_TRUE(visible(speech));
  EXPECT_EQ(string(speech->getChildAt(0)), "Hello");
  EXPECT_TRUE(visible(hint));
  EXPECT_EQ(string(hint->getChildAt(0)), "Press A");
  EXPECT_EQ(string(hint->getChildAt(1)), "Press A");
  hud.fire("showSpeechEvent", {{"visible", "false"}});
  hud.fire("hideHintEvent");
  EXPECT_FALSE(visible(speech));
  EXPECT_FALSE(visible(hint));
  hud.fire("visibleEvent", {{"visible", "false"}});
  EXPECT_FALSE(visible(layout));
}

TEST(StoryHudEvents, FuelFlagAndReticleKindsSwap) {
  ScreenRig<aHudPresentation> hud(4.0f / 3.0f);
  kGuiObject* fuel = hud.layout()->getChildAt(2);
  hud.fire("fuelEvent", {{"propertyValue", "0.5"}, {"visible", "true"}});
  EXPECT_TRUE(visible(fuel));
  hud.fire("fuelEvent", {{"propertyValue", "0.25"}, {"visible", "false"}});
  EXPECT_FALSE(visible(fuel));

  kGuiObject* reticle = hud.slideWith<kGuiCamera>()->getChildAt(2);
  const struct {
    const char* event;
    bool targeting;
    bool nonTargeting;
  } kinds[] = {{"showNonReticleEvent", false, true}, {"showReticleEvent", true, false},
               {"showNonReticleEvent", false, true}};
  for (const auto& k : kinds) {
    hud.fire(k.event);
    EXPECT_EQ(visible(reticle->getChildAt(0)), k.targeting) << k.event;
    EXPECT_EQ(visible(reticle->getChildAt(1)), k.nonTargeting) << k.event;
  }
}

// Reticles are placed in the reticle slide's space: (0, 0) bottom-left, (s·W, H) top-right.
TEST(HudReticles, PositionsAreInTheReticleSlidesSpaceOnBothAspects) {
  const struct {
    float aspect;
    float centreX;
    float layoutHalfWidth;
  } cases[] = {{4.0f / 3.0f, 320.0f, 256.0f}, {16.0f / 9.0f, 320.0f * 4.0f / 3.0f, 256.0f * 4.0f / 3.0f}};
  for (const auto& c : cases) {
    ScreenRig<aHudPresentation> hud(c.aspect);
    kGuiSlide* slide = hud.slideWith<kGuiCamera>();
    auto* camera = dynamic_cast<kGuiCamera*>(slide->getChildAt(0));
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->getParams().getPosition().x, c.centreX, 1e-3f) << c.aspect;
    EXPECT_NEAR(camera->getParams().getPosition().z, 240.0f, 1e-3f) << c.aspect;
    EXPECT_NEAR(hud.layout()->getObjectSize().getX().getValue(), c.layoutHalfWidth, 1e-3f) << c.aspect;
    EXPECT_NEAR(hud.layout()->getObjectSize().getZ().getValue(), 192.0f, 1e-3f) << c.aspect;

    kGuiObject* reticle = slide->getChildAt(2);
    hud.fire("reticleEvent",
             {{"visible", "true"}, {"screenX", "600.5"}, {"screenY", "12"}, {"propertyValue", "colour(1 0 0 1)"}});
    EXPECT_TRUE(visible(reticle));
    EXPECT_EQ(prop(reticle, kGuiProperties::localTranslateX()), "600.50");
    EXPECT_EQ(prop(reticle, kGuiProperties::localTranslateZ()), "12.00");
    EXPECT_EQ(prop(reticle, kGuiProperties::tintEmissive()), "colour(1.000000 0.000000 0.000000 1.000000)");
    // Hidden, it still moves.
    hud.fire("reticleEvent", {{"visible", "false"}, {"screenX", "10"}, {"screenY", "20"}, {"propertyValue", "colour(1 1 0 1)"}});
    EXPECT_FALSE(visible(reticle));
    EXPECT_EQ(prop(reticle, kGuiProperties::localTranslateX()), "10.00");
  }
  ScreenRig<Arcade> arcade(16.0f / 9.0f, false, false, false, false, false, false);
  kGuiSlide* slide = arcade.slideWith<kGuiCamera>();
  arcade.fire("p2ReticleEvent", {{"visible", "true"}, {"screenX", "800"}, {"screenY", "400"}});
  EXPECT_FALSE(visible(slide->getChildAt(2)));
  EXPECT_TRUE(visible(slide->getChildAt(3)));
  EXPECT_EQ(prop(slide->getChildAt(3), kGuiProperties::localTranslateX()), "800.00");
}

// The black overlay: opaque at activation, at once with duration 0, over time otherwise.
TEST(HudFades, OverlayFadesAtOnceOrOverTheDuration) {
  ScreenRig<aHudPresentation> hud(4.0f / 3.0f);
  kGuiSlide* slide = hud.slideWith<kGuiLayout>();
  kGuiObject* overlay = slide->getChildAt(slide->getChildCount() - 1);
  EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);
  hud.run(1.0f);
  EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);
  hud.fire("fadeInEvent", {{"duration", "0"}});
  hud.tick();
  EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.0f);
  hud.fire("fadeOutEvent", {{"duration", "1"}});
  hud.run(0.5f);
  EXPECT_GT(overlay->getAlpha(), 0.05f);
  EXPECT_LT(overlay->getAlpha(), 0.95f);
  hud.run(0.6f);
  EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);
}

TEST(HudFades, FlyingAndArcadeOverlaysClearAtOnce) {
  for (bool arcade : {false, true}) {
    std::unique_ptr<ScreenRig<aSkarrowHudPresentation>> flying;
    std::unique_ptr<ScreenRig<Arcade>> scores;
    kGuiSlide* main = nullptr;
    if (arcade) {
      scores = std::make_unique<ScreenRig<Arcade>>(4.0f / 3.0f, false, false, false, false, false, false);
      main = scores->slideWith<kGuiLayout>();
      scores->fire("fadeInEvent", {{"duration", "0"}});
      scores->tick();
    } else {
      flying = std::make_unique<ScreenRig<aSkarrowHudPresentation>>(4.0f / 3.0f);
      main = flying->slideWith<kGuiLayout>();
      flying->fire("fadeInEvent", {{"duration", "0"}});
      flying->tick();
    }
    EXPECT_FLOAT_EQ(main->getChildAt(main->getChildCount() - 1)->getAlpha(), 0.0f) << arcade;
  }
}

}  // namespace
