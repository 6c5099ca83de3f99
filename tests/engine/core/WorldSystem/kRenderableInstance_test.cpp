// Renderable instances: fade by distance band and by time, fade-out deactivation, the
// wait for lighting, lights on models and across model re-creation, and the ring-less case.
#include "engine/core/WorldSystem/kRenderableInstance.h"

#include <gtest/gtest.h>

#include "engine/core/WorldSystem/kMainPebbleTask.h"
#include "engine/core/WorldSystem/kRenderGroupManager.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"
#include "tests/support/RecordingRenderer.h"

using namespace worldtest;

namespace {

// An element whose instances are active up to its maximum ring.
class tRingElement : public tElement {
 public:
  tRingElement(kWorldComponent& component, s32 maxRing) : tElement(component), m_maxRing(maxRing) {}
  s32 getMaxRing() const override { return m_maxRing; }
  s32 m_maxRing;
};

// Makes one model while active; goes in and out of range with its element's maximum ring.
class tFaded : public kRenderableInstance {
 public:
  tFaded(kElement& element, const kVectorF3& at, u32 properties = 0u)
      : kRenderableInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), 1.0f, properties) {}
  ~tFaded() override { dropModel(); }
  void ring(s32, s32 newRing) override {
    if (newRing >= 0 && newRing <= getElement()->getMaxRing())
      activateWithFade();
    else
      deactivateWithFade();
  }
  void render(const kFrustum&, bool) override {}
  u32 getModelCount() const override { return m_model.isValid() ? 1u : 0u; }
  kModel getModel(u32 i) const override { return i == 0 ? m_model : kModel(); }
  void onActivate() override {
    kRenderableInstance::onActivate();
    const ktBuffer<u8, 16> bytes;
    m_data = kRenderer::get().createModelData(bytes, kTokenPath());
    m_model = kRenderer::get().createModel(m_data);
    onModelCreate();
  }
  void onDeactivate() override {
    dropModel();
    kRenderableInstance::onDeactivate();
  }
  void dropModel() {
    if (!m_model.isValid()) return;
    onModelDestroy();
    kRenderer::get().destroyModel(m_model);
    kRenderer::get().destroyModelData(m_data);
    m_model = kModel();
  }
  kModelData m_data;
  kModel m_model;
};

kViewerSetup oneViewer(std::initializer_list<float> radii) {
  kPebble pebble;
  for (float r : radii) pebble.addRing(r);
  ktArray<kPebble> pebbles;
  pebbles.add(pebble);
  kViewerSetup setup;
  setup.setPebbles(pebbles);
  return setup;
}

class Renderables : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    renderer = new rendertest::RecordingRenderer();
    renderer->install();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(tSystem::get());
    world = kWorldSystem::get()->createWorld(oneViewer({10, 50, 100}), 1024.0f, kTokenPath());
    element = new (kMemorySystem::getDefaultHeap())
        tRingElement(*world->getComponentOf(tSystem::get()), 1);  // active in rings 0 and 1
  }
  void TearDown() override {
    kWorldSystem::destroy();
    kRenderer::destroy();
  }
  tFaded* place(float x, u32 properties = 0u) {
    tFaded* i = new (kMemorySystem::getDefaultHeap()) tFaded(*element, kVectorF3(x, 0, 0), properties);
    world->flushSceneDatabase();
    return i;
  }
  void viewerAt(float x) { world->setViewerPosition(0, kVectorF3(x, 0, 0)); }
  // The model calls since the last look ("setFade 0.5, addLight light#2").
  std::string modelCalls() {
    std::string text;
    for (size_t k = m_seen; k < renderer->calls().size(); ++k) {
      const std::string& call = renderer->calls()[k];
      if (call.rfind("model#", 0) == 0) text += (text.empty() ? "" : ", ") + call.substr(call.find('.') + 1);
    }
    m_seen = renderer->calls().size();
    return text;
  }

  rendertest::RecordingRenderer* renderer = nullptr;
  kWorld* world = nullptr;
  tRingElement* element = nullptr;
  size_t m_seen = 0;
};

TEST_F(Renderables, TheDistanceFadeFollowsTheBandOfTheMaximumRing) {
  tFaded* i = place(0);
  // Ring 1's band is 10 to 50: fading in, full at 1 + 30 and none at 1 + 50; fading out,
  // full at 1 + 50 and none at 1 + 70.
  const struct {
    float viewer;
    float in, out;
  } cases[] = {{0, 1, 1}, {31, 1, 1}, {41, 0.5f, 1}, {51, 0, 1}, {61, 0, 0.5f}, {71, 0, 0}, {500, 0, 0}};
  for (const auto& c : cases) {
    viewerAt(c.viewer);
    EXPECT_NEAR(i->calculateFade(true), c.in, 1e-5f) << c.viewer;
    EXPECT_NEAR(i->calculateFade(false), c.out, 1e-5f) << c.viewer;
  }
  // A maximum ring beyond the viewer's rings uses the outermost band (50 to 100).
  element->m_maxRing = 7;
  viewerAt(76);
  EXPECT_NEAR(i->calculateFade(true), 1.0f, 1e-5f);
  // No ring band (a maximum ring below 0): nothing is shown, and no radius is read.
  element->m_maxRing = -1;
  viewerAt(0);
  EXPECT_EQ(i->calculateFade(true), 0.0f);
  EXPECT_EQ(i->calculateFade(false), 0.0f);
}

TEST_F(Renderables, TwoViewersGiveTheLargerValue) {
  kWorld* two = kWorldSystem::get()->createWorld(
      [] {
        kViewerSetup setup = oneViewer({10, 50, 100});
        ktArray<kPebble> pebbles;
        pebbles.add(*setup.getPebble(0));
        pebbles.add(*setup.getPebble(0));
        setup.setPebbles(pebbles);
        return setup;
      }(),
      1024.0f, kTokenPath());
  tRingElement* e = new (kMemorySystem::getDefaultHeap()) tRingElement(*two->getComponentOf(tSystem::get()), 1);
  tFaded* i = new (kMemorySystem::getDefaultHeap()) tFaded(*e, kVectorF3());
  two->setViewerPosition(0, kVectorF3(41, 0, 0));
  two->setViewerPosition(1, kVectorF3(1000, 0, 0));
  EXPECT_NEAR(i->calculateFade(true), 0.5f, 1e-5f);
  two->setViewerPosition(1, kVectorF3(0, 5, 0));
  EXPECT_EQ(i->calculateFade(true), 1.0f);
}

TEST_F(Renderables, AnUnlitInstanceInRangeIsOpaqueAsSoonAsItsModelsExist) {
  tFaded* i = place(5);
  world->tick(0.0f);  // the pond rings it: activation submitted
  world->tick(0.0f);  // the activation commits
  ASSERT_TRUE(i->isActive());
  EXPECT_EQ(i->getFade(), 1.0f);
  EXPECT_EQ(modelCalls(), "setFade 0, setFade 1");
  EXPECT_FALSE(i->getFlags().testFlag(kInstance::eFlagFading));
}

TEST_F(Renderables, ALightReceiverWaitsForItsLightsThenFadesByTime) {
  viewerAt(45);  // inside the fade-in ramp: 0.3 by distance
  tFaded* i = place(0, kInstance::ePropertyLightReceiver);
  world->tick(0.0f);
  world->tick(0.0f);
  ASSERT_TRUE(i->isActive());
  i->tick(0.5f);
  EXPECT_EQ(i->getFade(), 0.0f);  // not lit yet
  i->changeFlag(kInstance::eFlagLit, true);  // what the light manager does
  EXPECT_TRUE(i->getFlags().testFlag(kInstance::eFlagFading));
  world->tick(0.125f);
  EXPECT_NEAR(i->getFade(), 0.3f, 1e-3f);  // the distance (45 of 31 to 51) is ahead of time
  world->tick(0.5f);
  EXPECT_NEAR(i->getFade(), 0.8f, 1e-3f);
  world->tick(0.5f);
  EXPECT_EQ(i->getFade(), 1.0f);
  EXPECT_FALSE(i->getFlags().testFlag(kInstance::eFlagFading));
}

TEST_F(Renderables, FadingOutTakesASecondInRangeAndDeactivatesAtZero) {
  tFaded* i = place(5);
  world->tick(0.0f);
  world->tick(0.0f);
  ASSERT_EQ(i->getFade(), 1.0f);
  i->deactivateWithFade();  // the ring left the range while a viewer stays near
  for (int k = 0; k < 3; ++k) world->tick(0.25f);
  EXPECT_NEAR(i->getFade(), 0.25f, 1e-3f);
  EXPECT_TRUE(i->isActive());
  // Back into range: the fade turns without a new activation.
  i->activateWithFade();
  world->tick(0.25f);
  EXPECT_EQ(i->getFade(), 1.0f);
  // Far from every viewer the fade drops to 0 at the next tick and the instance deactivates.
  i->deactivateWithFade();
  viewerAt(1000);
  world->tick(0.01f);
  EXPECT_EQ(i->getFade(), 0.0f);
  world->tick(0.0f);
  EXPECT_FALSE(i->isActive());
  EXPECT_EQ(i->getModelCount(), 0u);
}

TEST_F(Renderables, LightsReachTheModelsAndSurviveTheirReCreation) {
  tFaded* i = place(5, kInstance::ePropertyLightReceiver);
  std::vector<kLight> lights;
  for (int k = 0; k < 7; ++k) lights.push_back(kRenderer::get().createLight(kLightDesc()));
  i->addLight(lights[0]);  // inactive: neither kept nor handed on
  EXPECT_FALSE(i->getLight(0).isValid());
  world->tick(0.0f);
  world->tick(0.0f);
  ASSERT_TRUE(i->isActive());
  modelCalls();
  for (const kLight& light : lights) i->addLight(light);
  EXPECT_EQ(i->getLight(5), lights[5]);
  const std::string added = modelCalls();
  EXPECT_NE(added.find("addLight light#"), std::string::npos);
  EXPECT_EQ(std::count(added.begin(), added.end(), ','), 6);  // the seventh too
  // New models get the six remembered lights only.
  i->dropModel();
  i->onActivate();
  EXPECT_EQ(modelCalls(),
            "removeLight light#1, removeLight light#2, removeLight light#3, removeLight light#4, removeLight light#5, "
            "removeLight light#6, addLight light#1, addLight light#2, addLight light#3, addLight light#4, "
            "addLight light#5, addLight light#6, setFade 0");
  i->removeLight(lights[6]);  // in no slot: still taken off the models
  EXPECT_EQ(modelCalls().rfind("removeLight", 0), 0u);
  i->removeLight(lights[2]);
  EXPECT_FALSE(i->getLight(2).isValid());
  kWorldSystem::get()->releaseAllWorlds();  // the models go before the lights
  for (const kLight& light : lights) kRenderer::get().destroyLight(light);
}

// The group calls since the last look ("setMaterialValue 0 128").
std::string groupCalls(rendertest::RecordingRenderer& renderer, size_t& seen) {
  std::string text;
  for (size_t k = seen; k < renderer.calls().size(); ++k) {
    const std::string& call = renderer.calls()[k];
    if (call.rfind("group#", 0) == 0) text += (text.empty() ? "" : ", ") + call.substr(call.find('.') + 1);
  }
  seen = renderer.calls().size();
  return text;
}

TEST_F(Renderables, RenderGroupOverridesOutliveTheModels) {
  tFaded* i = place(5);
  kRenderGroup* group = i->createGroup(0, kGeometryMask());
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->getGeometryGroup().isValid());  // no models yet: only recorded
  group->setMaterialValue(eMaterialValueAlpha, 100);
  group->setMaterialValue(eMaterialValueAlpha, 128);  // one record, the last value
  group->setGeometryFlags(0x20, false);
  group->setGeometryFlags(0x20, true);  // only in the set flags
  group->setMaterialColour(eMaterialColourEmissive, kColour(1, 0, 0, 1));
  EXPECT_EQ(group->getMaterialValueCount(), 1);
  EXPECT_EQ(group->getFlagsSet(), 0x20u);
  EXPECT_EQ(group->getFlagsCleared(), 0u);
  kRenderGroup* beyond = i->createGroup(3, kGeometryMask());  // no model 3
  size_t seen = renderer->calls().size();
  world->tick(0.0f);
  world->tick(0.0f);
  ASSERT_TRUE(i->isActive());
  EXPECT_TRUE(group->getGeometryGroup().isValid());
  EXPECT_FALSE(beyond->getGeometryGroup().isValid());
  EXPECT_EQ(groupCalls(*renderer, seen), "setGeometryFlags 32 1, setMaterialValue 0 128, setMaterialColour 3 1,0,0,1");
  // Models made again get every override again.
  i->dropModel();
  EXPECT_FALSE(group->getGeometryGroup().isValid());
  group->restoreMaterialColour(eMaterialColourEmissive);
  group->restoreMaterialColour(eMaterialColourBloom);  // never set: nothing recorded changes
  EXPECT_EQ(group->getMaterialColourCount(), 0);
  i->onActivate();
  EXPECT_EQ(groupCalls(*renderer, seen), "setGeometryFlags 32 1, setMaterialValue 0 128");
  group->restoreMaterialColour(eMaterialColourBloom);
  EXPECT_EQ(groupCalls(*renderer, seen), "restoreMaterialColour 4");
  // The last group of an instance takes its entry with it.
  kRenderGroupManager& groups = world->getRenderGroupManager();
  EXPECT_EQ(groups.getInstanceCount(), 1);
  i->destroyGroup(*group);
  EXPECT_EQ(groups.getInstanceCount(), 1);
  i->destroyGroup(*beyond);
  EXPECT_EQ(groups.getInstanceCount(), 0);
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 0);
}

}  // namespace
