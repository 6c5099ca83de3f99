#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightManager.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "platform/os/os.h"
#include "tests/engine/core/LightSystem/LightTestSupport.h"
#include "tests/engine/core/WorldSystem/OneWorld.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using lighttest::lightDesc;
using lighttest::tCountingRenderable;
using lighttest::tLightScene;
using lighttest::tRecordingView;

constexpr u32 kLit = 0x4;
constexpr u32 kIgnored = 0x800000;

// ---- the view's routing ---------------------------------------------------------------------

struct tRouteCase {
  const char* what;
  bool light;          // a light instance, else a renderable
  u32 properties;      // the instance's property mask now
  u32 previous;        // before the commit
  bool active;
  u32 changed;         // transaction kinds
  const char* expected;  // the registry notification heard, "" for none
};

TEST(kLightView, RoutesEachTransactionKind) {
  const u32 act = kTransaction::eActivation, xf = kTransaction::eTransform, rad = kTransaction::eRadius,
            rem = kTransaction::eRemoved, prop = kTransaction::eProperties;
  const tRouteCase cases[] = {
      {"light activated", true, 0x200, 0x200, true, act, "lightAdd l"},
      {"light deactivated", true, 0x200, 0x200, false, act, "lightRemove l"},
      {"active light moved", true, 0x200, 0x200, true, xf, "lightUpdate l"},
      {"active light resized", true, 0x200, 0x200, true, rad, "lightUpdate l"},
      {"inactive light moved", true, 0x200, 0x200, false, xf, ""},
      {"ignored light activated", true, kIgnored, kIgnored, true, act, ""},
      {"ignored light removed", true, kIgnored, 0x200, false, rem | act, "lightRemove l"},
      {"renderable activated", false, kLit, kLit, true, act, "activate r"},
      {"renderable deactivated", false, kLit, kLit, false, act, "instanceRemove r"},
      {"renderable moved", false, kLit, kLit, true, xf, "update r"},
      {"renderable resized", false, kLit, kLit, true, rad, "update r"},
      {"renderable made lit", false, kLit, 0, true, prop, "activate r"},
      {"renderable made unlit", false, 0, kLit, true, prop, "instanceRemove r"},
      {"unlit renderable moved", false, 0, 0, true, xf, ""},
      {"inactive renderable moved", false, kLit, kLit, false, xf, ""},
      {"lit renderable removed", false, kLit, kLit, false, rem | act, "instanceRemove r"},
      // The bit was cleared without a transaction: the removal must still reach the registry.
      {"silently unlit renderable removed", false, 0, 0, false, rem, "instanceRemove r"},
  };
  for (const tRouteCase& c : cases) {
    tLightScene scene;
    std::vector<std::string> log;
    tRecordingView recorder(scene, log);
    kLightRegistry registry;
    registry.addView(recorder);
    kLightView view(registry);
    kLightInstance& l = scene.light("l", lightDesc(eLightPoint), kVectorF3(0, 0, 0));
    tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
    kInstance& instance = c.light ? static_cast<kInstance&>(l) : static_cast<kInstance&>(r);
    if (c.light && std::string(c.expected) == "lightRemove l") registry.addLight(l);  // known before
    log.clear();
    instance.setPropertyMask(c.properties);
    instance.changeFlag(kInstance::eFlagActive, c.active);
    view.onTransaction(kTransaction(instance, c.changed, c.previous));
    const std::vector<std::string> expected =
        *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(log, expected) << c.what;
    if (c.light) registry.removeLight(l);
  }
}

// ---- the collector --------------------------------------------------------------------------

TEST(kLightCollector, OverlapsAndMask) {
  tLightScene scene;
  kLightRegistry registry;
  // A query sphere of radius 5 at (1, 0, 0).
  kLightInstance& l = scene.light("l", lightDesc(eLightPoint, 5.0f), kVectorF3(1, 0, 0));
  kLightCollector plain(registry, l);
  EXPECT_EQ(plain.getRadius(), 5.0f);
  struct {
    kVectorF3 centre;
    float radius;
    keOverlap expected;
  } const cases[] = {
      {kVectorF3(1, 0, 0), 1.0f, eOverlapInside},    {kVectorF3(5, 0, 0), 1.0f, eOverlapInside},  // touching inside
      {kVectorF3(1, 0, 0), 9.0f, eOverlapEncloses},  {kVectorF3(8, 0, 0), 2.0f, eOverlapPartial},
      {kVectorF3(9, 0, 0), 3.0f, eOverlapPartial},   // exactly touching from outside
      {kVectorF3(20, 0, 0), 3.0f, eOverlapNone},
  };
  for (const auto& c : cases) EXPECT_EQ(plain.intersects(kSphere(c.centre, c.radius)), c.expected) << c.centre.x;

  tCountingRenderable& lit = scene.renderable("lit", kVectorF3(0, 0, 0));
  tCountingRenderable& unlit = scene.renderable("unlit", kVectorF3(0, 0, 0), 1.0f, 0);
  EXPECT_FALSE(plain.maskInstance(lit)) << "inactive";
  lit.changeFlag(kInstance::eFlagActive, true);
  unlit.changeFlag(kInstance::eFlagActive, true);
  l.changeFlag(kInstance::eFlagActive, true);
  l.setPropertyMask(kLit);
  EXPECT_TRUE(plain.maskInstance(lit));
  EXPECT_FALSE(plain.maskInstance(unlit));
  EXPECT_FALSE(plain.maskInstance(l)) << "a light is no renderable";
}

// ---- the manager's queues -------------------------------------------------------------------

class LightManagerQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    worldtest::registerPlainWorldClasses();
    world = worldtest::makePlainWorld(0);
    manager = new (kMemorySystem::getDefaultHeap()) kLightManager(*world, registry);
    registry.addView(*manager);
    registry.addView(recorder);
  }
  void TearDown() override {
    delete manager;
    world->del();
  }
  tLightScene scene;
  std::vector<std::string> log;
  tRecordingView recorder{scene, log};
  kLightRegistry registry;
  kWorld* world = nullptr;
  kLightManager* manager = nullptr;
};

TEST_F(LightManagerQueues, SeveralChangesAreEvaluatedOnceAndTheStageYieldsWhenIdle) {
  EXPECT_EQ(manager->processInstances(), eStageYield);
  kLightInstance& a = scene.light("a", lightDesc(eLightPoint, 5.0f), kVectorF3(0, 0, 0));
  kLightInstance& b = scene.light("b", lightDesc(eLightPoint, 5.0f), kVectorF3(100, 0, 0));
  registry.addLight(a);
  registry.addLight(b);
  registry.updateLight(a);
  registry.updateLight(a);
  EXPECT_EQ(manager->getLightCount(), 2);
  EXPECT_EQ(manager->getPendingLightCount(), 2);

  // Renderable at 5.5 with radius 0.5: touches a's sphere exactly.
  tCountingRenderable& touching = scene.renderable("touching", kVectorF3(5.5f, 0, 0), 0.5f);
  tCountingRenderable& away = scene.renderable("away", kVectorF3(50, 0, 0), 0.5f);
  for (int i = 0; i < 3; ++i) registry.updateInstance(touching);
  registry.activateInstance(away);
  EXPECT_EQ(manager->getPendingRenderableCount(), 2);
  log.clear();

  // Each call: one renderable against every light (newest first), then one light's query.
  EXPECT_EQ(manager->processInstances(), eStageAgain);
  EXPECT_EQ(log, (std::vector<std::string>{"instanceAdd touching", "pair a touching"}));
  EXPECT_TRUE(touching.getFlags().testFlag(kInstance::eFlagLit));
  EXPECT_EQ(manager->getPendingLightCount(), 1);
  EXPECT_EQ(manager->processInstances(), eStageAgain);  // away: reached by neither
  EXPECT_EQ(manager->getPendingLightCount(), 0);
  EXPECT_EQ(manager->processInstances(), eStageYield);
  EXPECT_EQ(log.size(), 2u);

  // Moved out of reach: the next evaluation drops the pair.
  touching.moveTo(kVectorF3(5.6f, 0, 0));
  registry.updateInstance(touching);
  log.clear();
  EXPECT_EQ(manager->processInstances(), eStageAgain);
  EXPECT_EQ(log, (std::vector<std::string>{"unpair a touching"}));
  EXPECT_EQ(manager->processInstances(), eStageYield);
  registry.removeLight(a);
  registry.removeLight(b);
}

TEST_F(LightManagerQueues, RemovalWhileQueuedIsNeverProcessed) {
  kLightInstance& a = scene.light("a", lightDesc(eLightPoint, 5.0f), kVectorF3(0, 0, 0));
  tCountingRenderable& r = scene.renderable("r", kVectorF3(0, 0, 0));
  tCountingRenderable& s = scene.renderable("s", kVectorF3(0, 0, 0));
  registry.addLight(a);
  registry.activateInstance(r);
  registry.activateInstance(s);
  registry.removeInstance(r);
  registry.removeLight(a);
  EXPECT_EQ(manager->getLightCount(), 0);
  EXPECT_EQ(manager->getPendingLightCount(), 0);
  EXPECT_EQ(manager->getPendingRenderableCount(), 1);
  EXPECT_FALSE(manager->isPending(r));
  EXPECT_TRUE(manager->isPending(s));
  log.clear();
  EXPECT_EQ(manager->processInstances(), eStageAgain);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(r.getFlags().testFlag(kInstance::eFlagLit));
  EXPECT_TRUE(s.getFlags().testFlag(kInstance::eFlagLit));
}

// ---- the component in a world, with the task system -----------------------------------------

OSTime g_lightClock = 0;
// Every read of the clock advances it, so a budget of n counts allows about n stage calls.
OSTime readLightClock(void*) { return g_lightClock += 1; }

class LightComponentWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lightClock = 0;
    OSHostSetClock(&readLightClock, nullptr);
    kTimer::initialise();
    kTaskSystem::set(new (kMemorySystem::getDefaultHeap()) kTaskSystem);
    worldtest::registerPlainWorldClasses();
    registerFactory_kLightComponent();
    registerFactory_kLightElement();
    registerFactory_kLightInstance();
    kLightSystem::set(&system);
  }
  void TearDown() override {
    worldtest::releaseOneWorld(system);
    kLightSystem::set(nullptr);
    kTaskSystem::destroy();
    kRenderer::destroy();
    kRenderer::s_effects = 0;
    OSHostSetClock(nullptr, nullptr);
    kTimer::initialise();
  }

  kLightComponent& makeWorld() {
    world = worldtest::makeOneWorld(system);
    component = world->getWorldComponent<kLightSystem>();
    element = new (kMemorySystem::getDefaultHeap()) worldtest::tPlainElement(*component);
    return *component;
  }
  tCountingRenderable& renderable(const kVectorF3& at, u32 properties = kLit) {
    auto* r = new (kMemorySystem::getDefaultHeap()) tCountingRenderable(*element, at, 1.0f, properties);
    r->submitActivationTransaction();
    world->flushSceneDatabase();
    return *r;
  }
  kLightInstance& light(const kLightDesc& desc, const kVectorF3& at) {
    kLightElement* e = component->loadElement(desc, false, 0);
    auto* l = static_cast<kLightInstance*>(e->createInstance(kTransform(at, kQuatF4())));
    l->ring(-1, 0);
    world->flushSceneDatabase();
    return *l;
  }
  // A budget in clock reads (the timer counts 1024 per tick of the time base).
  void runManager(u64 reads) { kTaskSystem::get()->executeWithCounterLimiting(reads << 10); }

  kLightSystem system;
  kWorld* world = nullptr;
  kLightComponent* component = nullptr;
  kElement* element = nullptr;
};

TEST_F(LightComponentWorld, WithoutARendererThereIsNoShadowManager) {
  kLightComponent& c = makeWorld();
  ASSERT_NE(c.getRegistry(), nullptr);
  ASSERT_NE(c.getView(), nullptr);
  ASSERT_NE(c.getManager(), nullptr);
  EXPECT_EQ(c.getShadowMapManager(), nullptr);
  EXPECT_EQ(c.getProjectedShadowManager(), nullptr);
  EXPECT_TRUE(kTaskSystem::get()->isContinuous(c.getManager()));
  EXPECT_EQ(c.getRegistry()->getViews().getCount(), 1);
  EXPECT_FALSE(c.tick(0.1f));
  c.update(kCameraParams());
}

struct tEffectCase {
  u32 supported;
  u32 enabled;
  bool shadowMaps;
  bool projected;
};

TEST_F(LightComponentWorld, ShadowManagersNeedTheirEffectSupportedAndEnabled) {
  const tEffectCase cases[] = {
      {0x09, 0x09, true, true}, {0x09, 0x08, false, true}, {0x08, 0x09, false, true},
      {0x01, 0x01, true, false}, {0x09, 0x00, false, false},
  };
  for (const tEffectCase& c : cases) {
    auto* renderer = new rendertest::RecordingRenderer(kRendererParams(c.supported, 640, 480, 4.0f / 3.0f));
    renderer->install();
    kRenderer::s_effects = c.enabled;
    kLightComponent& component = makeWorld();
    EXPECT_EQ(component.getShadowMapManager() != nullptr, c.shadowMaps) << c.supported << " " << c.enabled;
    EXPECT_EQ(component.getProjectedShadowManager() != nullptr, c.projected) << c.supported << " " << c.enabled;
    const ktArray<kABCRegistryView*>& views = component.getRegistry()->getViews();
    ASSERT_EQ(views.getCount(), 1 + (c.shadowMaps ? 1 : 0) + (c.projected ? 1 : 0));
    EXPECT_EQ(views[0], static_cast<kABCRegistryView*>(component.getManager()));
    if (c.projected) {
      EXPECT_EQ(views[views.getCount() - 1], static_cast<kABCRegistryView*>(component.getProjectedShadowManager()));
    }
    if (c.shadowMaps) {
      EXPECT_EQ(views[1], static_cast<kABCRegistryView*>(component.getShadowMapManager()));
      EXPECT_TRUE(kTaskSystem::get()->isContinuous(component.getShadowMapManager()));
    }
    worldtest::releaseOneWorld(system);
    EXPECT_EQ(kTaskSystem::get()->getContinuousCount(), 0) << "tasks stopped with their component";
    kRenderer::destroy();
  }
}

TEST_F(LightComponentWorld, TheManagerPairsOverTimeSlicesAndTeardownLeavesNothing) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  makeWorld();
  tCountingRenderable& near = renderable(kVectorF3(2, 0, 0));
  tCountingRenderable& far = renderable(kVectorF3(40, 0, 0));
  tCountingRenderable& unlit = renderable(kVectorF3(1, 0, 0), 0);
  kLightInstance& lamp = light(lightDesc(eLightPoint, 5.0f), kVectorF3(0, 0, 0));
  kLightInstance& ambient = light(lightDesc(eLightAmbient, 1000.0f, 0.2f), kVectorF3(0, 0, 0));
  ASSERT_TRUE(lamp.isActive());
  ASSERT_TRUE(lamp.getLight().isValid()) << "the renderer light exists once the light is active";
  kLightRegistry& registry = *component->getRegistry();
  EXPECT_EQ(registry.getLightCollection(near), nullptr) << "nothing is paired before the manager runs";
  EXPECT_FALSE(near.getFlags().testFlag(kInstance::eFlagLit));

  // A small budget: the manager's share allows a few stage calls per slice, so the work
  // spreads over several slices.
  int slices = 0;
  while (component->getManager()->getPendingRenderableCount() + component->getManager()->getPendingLightCount() > 0) {
    runManager(8 * kTaskSystem::get()->getTotalWeight() / kLightComponent::MANAGER_PRIORITY);
    ASSERT_LT(++slices, 50);
  }
  EXPECT_GT(slices, 1);
  ASSERT_NE(registry.getLightCollection(near), nullptr);
  EXPECT_TRUE(registry.getLightCollection(near)->isActive(lamp));
  EXPECT_TRUE(registry.getLightCollection(near)->isActive(ambient));
  EXPECT_FALSE(registry.getLightCollection(far)->isActive(lamp));
  EXPECT_TRUE(registry.getLightCollection(far)->isActive(ambient));
  EXPECT_EQ(registry.getLightCollection(unlit), nullptr);
  EXPECT_TRUE(near.getFlags().testFlag(kInstance::eFlagLit));
  int held = 0;
  for (s32 slot = 0; slot < kRenderableInstance::LIGHT_SLOTS; ++slot)
    if (near.getLight(slot) == lamp.getLight() || near.getLight(slot) == ambient.getLight()) ++held;
  EXPECT_EQ(held, 2) << "the renderable's slots hold both renderer lights";

  // Moving the renderable away drops the lamp some slices later.
  near.submitTransformTransaction(kTransform(kVectorF3(30, 0, 0), kQuatF4()));
  world->flushSceneDatabase();
  EXPECT_TRUE(registry.getLightCollection(near)->isActive(lamp));
  runManager(100 * kTaskSystem::get()->getTotalWeight());
  EXPECT_FALSE(registry.getLightCollection(near)->isActive(lamp));

  // Clearing the lit bit takes the renderable off every light.
  far.submitPropertyChangeTransaction(kLit, false);
  world->flushSceneDatabase();
  EXPECT_EQ(registry.getLightCollection(far), nullptr);

  // Deactivating a light destroys its renderer light and unpairs it.
  const int destroyedBefore = renderer->count("destroyLight");
  ambient.ring(0, -1);
  world->flushSceneDatabase();
  EXPECT_EQ(renderer->count("destroyLight"), destroyedBefore + 1);
  EXPECT_EQ(registry.getInstanceCollection(ambient), nullptr);
  EXPECT_EQ(registry.getLightCollection(near), nullptr);

  worldtest::releaseOneWorld(system);
  EXPECT_EQ(renderer->count("createLight"), renderer->count("destroyLight"));
  EXPECT_EQ(kTaskSystem::get()->getContinuousCount(), 0);
}

TEST_F(LightComponentWorld, AnArchivedComponentIsSetUpAtPostLoadOnly) {
  kLightComponent& original = makeWorld();
  struct tRecord {
    kLightComponent& c;
    void scribecall_transcribe(kScribe& s) { c.scribecall_transcribe(s); }
  } out{original};
  const std::string bytes = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("C", out); });
  EXPECT_NE(bytes.find("kLightComponent"), std::string::npos);
  auto* read = static_cast<kLightComponent*>(kLightComponent::instantiate(kMemorySystem::getDefaultHeap()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getRegistry(), nullptr);
  EXPECT_EQ(read->getManager(), nullptr);
  EXPECT_EQ(read->getView(), nullptr);
  read->del();  // nothing set up: nothing to tear down
}

}  // namespace
namespace {

// The light arrives after the renderables were evaluated, so only its own query can pair
// them: a small one inside its sphere, a big one whose sphere encloses the light's, and one
// out of reach.
TEST_F(LightComponentWorld, ALightsQueryFindsWhatItsSphereMeets) {
  makeWorld();
  // Queries walk the sphere tree, which only a finalized view files instances into: the
  // world's view is read back finalized before anything is placed.
  struct tViewRecord {
    kSphereView& view;
    void scribecall_transcribe(kScribe& s) { view.scribecall_transcribe(s); }
  } record{world->getSphereView()};
  std::string bytes =
      scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("View", record); });
  const size_t at = bytes.find("Finalized: 0");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 12, "Finalized: 1");
  // The root's sphere encloses the whole scene, so that each instance is tested on its own.
  const size_t radius = bytes.find("Radius: 0", at);
  ASSERT_NE(radius, std::string::npos);
  bytes.replace(radius, 9, "Radius: 1000");
  ASSERT_EQ(scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("View", record); }),
            "");
  ASSERT_TRUE(world->getSphereView().isFinalized());
  auto place = [this](const kVectorF3& at, float radius) {
    auto* r = new (kMemorySystem::getDefaultHeap()) tCountingRenderable(*element, at, radius, kLit);
    r->submitActivationTransaction();
    world->flushSceneDatabase();
    return r;
  };
  tCountingRenderable* big = place(kVectorF3(0, 0, 0), 30.0f);
  tCountingRenderable* small = place(kVectorF3(4, 0, 6), 0.5f);
  tCountingRenderable* away = place(kVectorF3(40, 0, 0), 0.5f);
  runManager(1000);
  kLightInstance& lamp = light(lightDesc(eLightPoint, 10.0f), kVectorF3(2, 0, 6));
  EXPECT_EQ(component->getManager()->getPendingLightCount(), 1);
  EXPECT_EQ(component->getManager()->getPendingRenderableCount(), 0);
  runManager(1000);
  kLightRegistry& registry = *component->getRegistry();
  ASSERT_NE(registry.getInstanceCollection(lamp), nullptr);
  EXPECT_TRUE(registry.getInstanceCollection(lamp)->getInstances().exists(big));
  EXPECT_TRUE(registry.getInstanceCollection(lamp)->getInstances().exists(small));
  EXPECT_FALSE(registry.getInstanceCollection(lamp)->getInstances().exists(away));
}

}  // namespace
