#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/Math/kFrustum.h"
#include "tests/support/RecordingRenderer.h"

namespace {

std::string fixed(const kVectorF3& v) {
  char text[64];
  // Adding 0 turns -0.00 into 0.00.
  std::snprintf(text, sizeof(text), "%.2f,%.2f,%.2f", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
  return text;
}

// A renderable that writes what the presentation asks of it into the shared log: the
// lights it is given, its drawing (with the eye of the frustum and its own world
// translation, scale and effective alpha and diffuse tint) and the lights taken away.
class SpyRenderable : public kGuiRenderable {
 public:
  SpyRenderable(const kToken& name, kGuiContext& context, std::vector<std::string>& log)
      : kGuiRenderable(name, context), m_log(log) {}

  void queue(kiGuiRenderQueue& queue) override {
    if (!isVisible()) return;
    refreshFromParent();
    queue.queueRenderable(*this);
  }
  void addLights(const ktArray<kiGuiLight*>& lights) override {
    std::string names;
    for (const kiGuiLight* light : lights)
      names += std::string(names.empty() ? "" : ",") + dynamic_cast<const kGuiObject*>(light)->getName().str();
    m_log.push_back(std::string("lights ") + getName().str() + " " + (names.empty() ? "-" : names));
  }
  void removeLights(const ktArray<kiGuiLight*>&) override {
    m_log.push_back(std::string("unlights ") + getName().str());
  }
  void render(const kFrustum& frustum) override {
    m_log.push_back(std::string("draw ") + getName().str());
    eye = fixed(frustum.getViewPoint()) + " view " + fixed(frustum.getViewDirection());
    char text[96];
    std::snprintf(text, sizeof(text), " scale %.2f alpha %.2f diffuse %.2f", getWorldTransform().getScale(),
                  getEffectiveAlpha(), getEffectiveTint(eTintDiffuse).getRedF());
    world = fixed(getWorldTransform().getTranslate()) + text;
  }

  std::string eye;
  std::string world;

 private:
  std::vector<std::string>& m_log;
};

// A layer that hands itself to the queue twice.
class TwiceQueuedLayer : public kGuiLayer {
 public:
  using kGuiLayer::kGuiLayer;
  void queue(kiGuiRenderQueue& queue) override {
    kGuiLayer::queue(queue);
    kGuiLayer::queue(queue);
  }
};

// One screen drawn through the recording renderer (when there is one): its calls and the
// spies' lines go into one log. The spies go before the presentation whose registry they
// leave.
class Screen {
 public:
  explicit Screen(bool withRenderer = true) {
    if (withRenderer) {
      renderer = new rendertest::RecordingRenderer();
      renderer->m_onCall = [this](const std::string& call) { log.push_back(call); };
      renderer->install();
    }
    presentation = std::make_unique<kGuiPresentation>(kToken("screen"), kCameraParams(), kLightDesc());
  }
  ~Screen() {
    owned.clear();
    presentation.reset();
    if (renderer != nullptr) kRenderer::destroy();
  }

  kGuiSlide* slide(const char* name, bool modal = false) { return presentation->createSlide(modal, kToken(name)); }
  SpyRenderable* spy(const char* name, kGuiGroup* parent, const char* layer = nullptr) {
    auto* object = new SpyRenderable(kToken(name), presentation->getContext(), log);
    owned.emplace_back(object);
    if (layer != nullptr) object->setLayerName(kToken(layer));
    parent->addChild(object);
    return object;
  }
  template <class T>
  T* own(T* object, kGuiGroup* parent) {
    owned.emplace_back(object);
    parent->addChild(object);
    return object;
  }
  kGuiLayer* layer(const char* name, float order, kGuiGroup* parent) {
    kGuiLayer* layer = presentation->createLayer(kToken(name));
    layer->setFloatProperty(kGuiProperties::renderOrder(), order, 0);
    parent->addChild(layer);
    return layer;
  }
  kGuiCamera* camera(const char* name, const kVectorF3& eye, kGuiGroup* parent) {
    kCameraParams params;
    params.setPosition(eye);
    kGuiCamera* camera = presentation->createCamera(params, kToken(name));
    parent->addChild(camera);
    return camera;
  }
  void render() {
    log.clear();
    presentation->render();
  }
  // The log without the renderer lights' updates and the facade's own queries.
  std::vector<std::string> drawing() const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.rfind("light#", 0) != 0 && line != "getParams") out.push_back(line);
    return out;
  }
  // The lines that start with the prefix, without it.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  std::string lightName(const kGuiLight& light) const {
    return dynamic_cast<rendertest::tRecorded*>(light.getLight().getObject())->name();
  }

  rendertest::RecordingRenderer* renderer = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<kGuiPresentation> presentation;
  std::vector<std::unique_ptr<kGuiObject>> owned;
};

using Lines = std::vector<std::string>;

TEST(kGuiRender, SlidesDrawNonModalFirstThenByRenderOrderWithNameOrderForEqualOnes) {
  Screen screen;
  struct {
    const char* name;
    bool modal;
    float order;
  } slides[] = {{"d", false, 1}, {"b", false, 0}, {"a", false, 1}, {"c", true, 5}, {"e", true, 4}, {"f", false, -1}};
  for (const auto& s : slides) {
    kGuiSlide* slide = screen.slide(s.name, s.modal);
    slide->setFloatProperty(kGuiProperties::renderOrder(), s.order, 0);
    screen.spy(s.name, slide);
  }
  screen.render();
  EXPECT_TRUE(screen.log.empty()) << "an inactive presentation draws nothing";
  screen.presentation->activate();
  screen.render();
  EXPECT_EQ(screen.lines("draw "), (Lines{"f", "b", "a", "d", "e", "c"}));
  // An invisible slide queues nothing, so it draws nothing.
  screen.presentation->findSlide(kToken("a"))->setVisible(false);
  screen.render();
  EXPECT_EQ(screen.lines("draw "), (Lines{"f", "b", "d", "e", "c"}));
}

TEST(kGuiRender, LayersDrawByRenderOrderEachInItsOwnRenderWithItsClearFlags) {
  Screen screen;
  kGuiSlide* slide = screen.slide("s");
  screen.presentation->activate();
  screen.layer("A", 2, slide);
  auto* twice = screen.own(new TwiceQueuedLayer(kToken("T"), screen.presentation->getContext()), slide);
  twice->setFloatProperty(kGuiProperties::renderOrder(), 2.5f, 0);
  screen.layer("B", 1, slide);
  screen.layer("C", 1, slide);
  screen.layer("empty", 0, slide);
  screen.layer("D", 3, slide)->setClearDepth(true);
  screen.layer("hidden", 0, slide)->setVisible(false);
  for (const char* name : {"A", "B", "C", "D", "T", "hidden"}) screen.spy((std::string("in") + name).c_str(), slide, name);
  screen.render();
  auto pass = [](const char* layer, const char* flags) {
    const std::string spy = std::string("in") + layer;
    return Lines{"lights " + spy + " -", std::string("startRender ") + flags + " 0", "draw " + spy, "endRender",
                 "unlights " + spy};
  };
  // The default layer and "empty" have no renderables: no render, so no clearing either;
  // a hidden layer is not queued, so its renderables are never drawn.
  Lines expected;
  for (const Lines& part : {pass("B", "4"), pass("C", "4"), pass("A", "4"), pass("T", "4"), pass("T", "4"),
                            pass("D", "2")})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(screen.drawing(), expected);
  EXPECT_FALSE(kRenderer::s_inRender);
}

TEST(kGuiRender, TheLastVisibleCameraInTreeOrderDrawsTheSlide) {
  struct Case {
    const char* what;
    void (*build)(Screen&, kGuiSlide&);
    const char* eye;  // "" when nothing is drawn
  } cases[] = {
      {"the default camera", [](Screen&, kGuiSlide&) {}, "0.00,0.00,0.00 view 0.00,1.00,0.00"},
      {"the slide's own",
       [](Screen& s, kGuiSlide& slide) { s.camera("own", kVectorF3(0, -10, 0), &slide); },
       "0.00,-10.00,0.00 view 0.00,1.00,0.00"},
      {"the later of two in tree order",
       [](Screen& s, kGuiSlide& slide) {
         kGuiGroup* first = s.presentation->createGroup(kToken("first"));
         kGuiGroup* holder = s.presentation->createGroup(kToken("holder"));
         kGuiCamera* later = s.camera("later", kVectorF3(0, -20, 0), holder);  // made first, placed last
         slide.addChild(first);
         s.camera("earlier", kVectorF3(0, -10, 0), first);
         slide.addChild(later);
       },
       "0.00,-20.00,0.00 view 0.00,1.00,0.00"},
      {"an invisible camera leaves the default one",
       [](Screen& s, kGuiSlide& slide) { s.camera("hidden", kVectorF3(0, -10, 0), &slide)->setVisible(false); },
       "0.00,0.00,0.00 view 0.00,1.00,0.00"},
      {"no visible camera draws nothing",
       [](Screen& s, kGuiSlide&) { s.presentation->getDefaultCamera()->setVisible(false); }, ""},
      // A quarter turn about z, scale 2 and a shift: the eye (0, -5, 0) scaled and turned
      // from the camera's world place (-1, 0, 0) gives (9, 0, 0), looking along -x.
      {"placed through its groups",
       [](Screen& s, kGuiSlide& slide) {
         kGuiGroup* group = s.presentation->createGroup(kToken("turned"));
         slide.addChild(group);
         group->setLocalTranslate(kVectorF3(1, 0, 0));
         group->setLocalScale(kVectorF3(2, 2, 2));
         group->setLocalRotate(kQuatF4(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
         s.camera("placed", kVectorF3(0, -5, 0), group)->setLocalTranslate(kVectorF3(0, 1, 0));
       },
       "9.00,0.00,0.00 view -1.00,0.00,0.00"},
  };
  for (const Case& c : cases) {
    Screen screen;
    kGuiSlide* slide = screen.slide("s");
    screen.presentation->activate();
    c.build(screen, *slide);
    SpyRenderable* spy = screen.spy("spy", slide);
    screen.render();
    EXPECT_EQ(spy->eye, c.eye) << c.what;
    if (*c.eye == '\0') {
      EXPECT_EQ(screen.drawing(), Lines{}) << c.what;
    }
  }
}

TEST(kGuiRender, LightsShineOnlyInTheirLayersWhileTheseDraw) {
  Screen screen;
  kGuiSlide* slide = screen.slide("s");
  screen.presentation->activate();
  screen.layer("hud", 1, slide);
  screen.layer("menu", 2, slide);
  kGuiLight* lamp = screen.presentation->createLight(kLightDesc(), kToken("lamp"));
  kGuiLight* both = screen.presentation->createLight(kLightDesc(), kToken("both"));
  kGuiLight* hudOnly = screen.presentation->createLight(kLightDesc(), kToken("hudOnly"));
  both->addLayer(kToken("defaultLayer"));
  both->addLayer(kToken("hud"));
  both->addLayer(kToken("hud"));  // kept once
  hudOnly->addLayer(kToken("hud"));
  for (kGuiLight* light : {lamp, both, hudOnly}) slide->addChild(light);
  screen.presentation->createLight(kLightDesc(), kToken("hiddenLamp"))->setVisible(false);
  slide->addChild(screen.presentation->findObject(kToken("hiddenLamp")));
  screen.spy("main", slide);
  screen.spy("overlay", slide, "hud");
  screen.spy("options", slide, "menu");
  screen.render();
  EXPECT_EQ(screen.drawing(), (Lines{
                                  "lights main defaultLight,lamp,both",
                                  "startRender 4 0",
                                  "draw main",
                                  "endRender",
                                  "unlights main",
                                  "lights overlay both,hudOnly",
                                  "startRender 4 0",
                                  "draw overlay",
                                  "endRender",
                                  "unlights overlay",
                                  "lights options -",
                                  "startRender 4 0",
                                  "draw options",
                                  "endRender",
                                  "unlights options",
                              }));
}

TEST(kGuiRender, TheWalkDerivesWorldValuesAndGroupTintsReachTheLights) {
  Screen screen;
  kGuiSlide* slide = screen.slide("s");
  screen.presentation->activate();
  kGuiGroup* outer = screen.presentation->createGroup(kToken("outer"));
  kGuiGroup* inner = screen.presentation->createGroup(kToken("inner"));
  slide->addChild(outer);
  outer->addChild(inner);
  outer->setLocalTranslate(kVectorF3(1, 2, 3));
  outer->setLocalScale(kVectorF3(2, 2, 2));
  outer->setAlpha(0.5f);
  outer->setTintAmbient(kColour(0.5f, 0.5f, 0.5f, 1.0f));
  outer->setTintDiffuse(kColour(0.5f, 0.5f, 0.5f, 1.0f));
  inner->setLocalTranslate(kVectorF3(0, 1, 0));
  kLightDesc white;
  for (keLightColour c : {eLightColourAmbient, eLightColourDiffuse, eLightColourSpecular})
    white.setColour(c, kColour(1.0f, 1.0f, 1.0f, 1.0f));
  kGuiLight* light = screen.presentation->createLight(white, kToken("lamp"));
  inner->addChild(light);
  SpyRenderable* plain = screen.spy("plain", inner);
  SpyRenderable* tinted = screen.spy("tinted", inner);
  tinted->setAlpha(0.5f);
  tinted->setTintDiffuse(kColour(0.5f, 1.0f, 1.0f, 1.0f));
  tinted->setLocalTranslate(kVectorF3(1, 0, 0));
  screen.render();
  EXPECT_EQ(plain->world, "1.00,4.00,3.00 scale 2.00 alpha 0.50 diffuse 0.50");
  EXPECT_EQ(tinted->world, "3.00,4.00,3.00 scale 2.00 alpha 0.25 diffuse 0.25");
  const std::string name = screen.lightName(*light);
  EXPECT_EQ(screen.lines(name + "."), (Lines{
                                           "setDirection 0,1,0",
                                           "setPosition 1,4,3",
                                           "setColour 0 0.5,0.5,0.5,1",
                                           "setColour 1 0.5,0.5,0.5,1",
                                           "setColour 2 1,1,1,1",
                                       }));
}

TEST(kGuiRender, LightStrengthReachesTheRendererLightAtOnceAndTheRestOnlyTheDescription) {
  Screen screen;
  kLightDesc desc;
  desc.radius = 4.0f;
  desc.strength = 0.5f;
  kGuiLight* light = screen.presentation->createLight(desc, kToken("lamp"));
  EXPECT_EQ(screen.lines("createLight ").back(), "0 4 0.5 -> " + screen.lightName(*light));
  const std::string name = screen.lightName(*light);
  struct Case {
    const char* property;
    float value;
    Lines calls;
  } cases[] = {
      {"lightStrength", 0.75f, {"setStrength 0.75"}},
      {"lightRadius", 9.0f, {}},
      {"lightExponent", 2.0f, {}},
      {"lightSpotAngle", 0.5f, {}},
      {"lightSpotExponent", 3.0f, {}},
  };
  for (const Case& c : cases) {
    screen.log.clear();
    light->setFloatProperty(kToken(c.property), c.value, 0);
    EXPECT_FLOAT_EQ(light->getFloatProperty(kToken(c.property), 0), c.value) << c.property;
    EXPECT_EQ(screen.lines(name + "."), c.calls) << c.property;
  }
  EXPECT_FLOAT_EQ(light->getDesc().radius, 9.0f);
  screen.log.clear();
  screen.presentation.reset();
  EXPECT_EQ(screen.lines("destroyLight ").size(), 2u);  // the default light and this one
}

TEST(kGuiRender, WithoutARendererRenderablesDrawWithoutARender) {
  Screen screen(false);
  kGuiSlide* slide = screen.slide("s");
  screen.presentation->activate();
  screen.spy("spy", slide);
  EXPECT_FALSE(screen.presentation->getDefaultLight()->getLight().isValid());
  screen.render();
  EXPECT_EQ(screen.drawing(), (Lines{"lights spy defaultLight", "draw spy", "unlights spy"}));
}

}  // namespace
