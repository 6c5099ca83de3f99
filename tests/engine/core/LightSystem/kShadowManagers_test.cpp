#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/LightSystem/LightTestSupport.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using lighttest::lightDesc;
using lighttest::tCountingRenderable;
using lighttest::tLightScene;
using rendertest::RecordingRenderer;

constexpr u32 kCaster = 0x4000;
constexpr u32 kVisible = 0x2;
constexpr u32 kReceiver = 0x8000;

// A world with the given viewers, a registry the manager watches and a recording renderer.
class ProjectedShadows : public ::testing::Test {
 protected:
  void SetUp() override {
    worldtest::registerPlainWorldClasses();
    registerFactory_kPebble();
    registerFactory_kViewerSetup();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(worldtest::tPlainSystem::get());
    renderer = new RecordingRenderer();
    renderer->install();
  }
  void TearDown() override {
    dropWorld();
    if (kWorldSystem* worlds = kWorldSystem::get()) {
      worlds->releaseAllWorlds();
      worlds->deregisterWorldableSystem(worldtest::tPlainSystem::get());
      kWorldSystem::destroy();
    }
    kRenderer::destroy();
  }

  void dropManager() {
    if (manager && registry) registry->removeView(*manager);
    manager.reset();
  }

  // The manager, registry, scene and world go, in that order.
  void dropWorld() {
    // Lights leave the registry first, which frees their renderer lights.
    if (registry)
      for (kLightInstance* light : added) registry->removeLight(*light);
    added.clear();
    dropManager();
    registry.reset();
    scene.reset();
    if (world) kWorldSystem::get()->releaseAllWorlds();
    world = nullptr;
  }

  void makeWorld(const std::vector<kVectorF3>& viewers = {kVectorF3(0, 0, 0)}) {
    ktArray<kPebble> pebbles;
    for (const kVectorF3& at : viewers) {
      kPebble pebble;
      pebble.addRing(300.0f);
      pebble.setPosition(at);
      pebbles.add(pebble);
    }
    kViewerSetup setup;
    setup.setPebbles(pebbles);
    world = kWorldSystem::get()->createWorld(setup, 1024.0f, kTokenPath());
    ASSERT_NE(world, nullptr);
    for (s32 i = 0; i < static_cast<s32>(viewers.size()); ++i) world->setViewerPosition(i, viewers[i]);
    scene = std::make_unique<tLightScene>();
    registry = std::make_unique<kLightRegistry>();
    manager = std::make_unique<kProjectedShadowManager>(*world, *registry);
    registry->addView(*manager);
  }

  kLightInstance& addLight(keLightType type, bool shadows, const kQuatF4& rotation = kQuatF4()) {
    kLightInstance& light = scene->light("light" + std::to_string(++lights), lightDesc(type, 100.0f), kVectorF3(0, 0, 0),
                                         rotation, kLightElement::INSTANCE_PROPERTIES, shadows);
    light.changeFlag(kInstance::eFlagActive, true);
    registry->addLight(light);
    added.push_back(&light);
    return light;
  }

  // An active, visible caster lit by the given lights.
  tCountingRenderable& addCaster(const kVectorF3& at, std::initializer_list<kLightInstance*> litBy,
                                 u32 properties = kCaster | kVisible | 0x4) {
    tCountingRenderable& caster = scene->renderable("caster" + std::to_string(++casters), at, 1.0f, properties);
    caster.changeFlag(kInstance::eFlagActive, true);
    registry->activateInstance(caster);
    for (kLightInstance* light : litBy) registry->addInstanceToLight(*light, caster);
    return caster;
  }

  // "map fade" for a caster and light, "-" when the pair has no entry, "wait" when it has no map.
  std::string state(tCountingRenderable& caster, kLightInstance& light) const {
    const kShadowedInstance* entry = manager->findShadowed(&caster, &light);
    if (entry == nullptr) return "-";
    if (entry->map == nullptr) return entry->fade == 0.0f ? "wait" : "nomap " + std::to_string(entry->fade);
    char text[32];
    std::snprintf(text, sizeof(text), "%d %.2f", static_cast<int>(entry->map - &manager->getMaps()[0]),
                  static_cast<double>(entry->fade));
    return text;
  }

  RecordingRenderer* renderer = nullptr;
  kWorld* world = nullptr;
  std::unique_ptr<kLightRegistry> registry;
  std::unique_ptr<tLightScene> scene;
  std::unique_ptr<kProjectedShadowManager> manager;
  std::vector<kLightInstance*> added;
  int lights = 0, casters = 0;
};

struct tLightCase {
  keLightType type;
  bool shadows;
  bool allocates;
};

TEST_F(ProjectedShadows, MapsAreMadeOnceForTheFirstShadowCastingLight) {
  const tLightCase cases[] = {
      {eLightDirectional, true, true}, {eLightPoint, true, true},   {eLightSpot, true, true},
      {eLightAmbient, true, false},    {eLightDirectional, false, false},
  };
  for (const tLightCase& c : cases) {
    makeWorld();
    renderer->clear();
    kLightInstance& light = addLight(c.type, c.shadows);
    EXPECT_EQ(manager->areMapsAllocated(), c.allocates) << c.type << " " << c.shadows;
    EXPECT_EQ(renderer->matching("createProjectedShadow").size(), c.allocates ? 2u : 0u) << c.type;
    EXPECT_EQ(manager->getFreeMapCount(), c.allocates ? 2 : 0);
    addLight(eLightDirectional, true);
    EXPECT_EQ(renderer->matching("createProjectedShadow").size(), 2u) << "a later light makes none";
    EXPECT_EQ(renderer->matching("createProjectedShadow 0").size(), 2u) << "best quality";
    (void)light;
    dropManager();
    EXPECT_EQ(renderer->matching("destroyProjectedShadow").size(), 2u) << "the maps go with the manager";
    dropWorld();
  }
}

TEST_F(ProjectedShadows, TickAndUpdateDoNothingBeforeTheMapsExist) {
  makeWorld();
  kLightInstance& sun = addLight(eLightDirectional, false);
  tCountingRenderable& a = addCaster(kVectorF3(1, 0, 0), {&sun});
  manager->tick(0.5f);
  manager->update(kCameraParams());
  EXPECT_EQ(manager->getShadowedCount(), 0);
  EXPECT_EQ(a.renders, 0);
}

// Casters on the x axis, viewers given; which caster holds a map after one tick.
kVectorF3 x(float at) { return kVectorF3(at, 0, 0); }

struct tDistributionCase {
  const char* what;
  std::vector<kVectorF3> casters;  // lit by the sun
  std::vector<kVectorF3> viewers;
  std::vector<bool> mapped;
};

TEST_F(ProjectedShadows, TheCastersNearestTheViewersGetTheMaps) {
  const tDistributionCase cases[] = {
      {"one caster", {x(50)}, {x(0)}, {true}},
      // Two casters: no weighing, both get one whatever the viewer.
      {"two casters", {x(50), x(900)}, {x(0)}, {true, true}},
      {"three casters, one viewer", {x(10), x(30), x(20)}, {x(0)}, {true, false, true}},
      {"three casters, viewer at the far end", {x(10), x(30), x(20)}, {x(40)}, {false, true, true}},
      // Summed distances 220, 120, 140; the first viewer alone would keep -50.
      {"two viewers", {x(-50), x(60), x(130)}, {x(0), x(120)}, {false, true, true}},
      // Four viewers weigh (100, 0, 0) 400 against (0, 101, 0) 404; a fifth at (0, 1000, 0)
      // would turn that round (1405 against 1303), but only four are read.
      {"five viewers, four weighed",
       {x(1), x(100), kVectorF3(0, 101, 0)},
       {x(0), x(0), x(0), x(0), kVectorF3(0, 1000, 0)},
       {true, true, false}},
      {"four viewers", {x(1), x(100), kVectorF3(0, 101, 0)}, {x(0), x(0), x(0), kVectorF3(0, 4000, 0)}, {true, false, true}},
  };
  for (const tDistributionCase& c : cases) {
    makeWorld(c.viewers);
    kLightInstance& sun = addLight(eLightDirectional, true);
    std::vector<tCountingRenderable*> made;
    for (const kVectorF3& at : c.casters) made.push_back(&addCaster(at, {&sun}));
    manager->tick(0.25f);
    for (size_t i = 0; i < made.size(); ++i) {
      const kShadowedInstance* entry = manager->findShadowed(made[i], &sun);
      const bool mapped = entry != nullptr && entry->map != nullptr;
      EXPECT_EQ(mapped, static_cast<bool>(c.mapped[i])) << c.what << ": caster " << i;
      if (mapped) {
        EXPECT_FLOAT_EQ(entry->fade, 0.25f) << c.what;
      }
    }
    EXPECT_EQ(manager->getFreeMapCount(), 2 - std::min<int>(2, static_cast<int>(made.size()))) << c.what;
    dropWorld();
  }
}

TEST_F(ProjectedShadows, OnlyDirectionalLitActiveVisibleCastersAreShadowed) {
  makeWorld();
  kLightInstance& sun = addLight(eLightDirectional, true);
  kLightInstance& lamp = addLight(eLightPoint, true);
  kLightInstance& dullSun = addLight(eLightDirectional, false);
  tCountingRenderable& pointLit = addCaster(kVectorF3(1, 0, 0), {&lamp});
  tCountingRenderable& hidden = addCaster(kVectorF3(2, 0, 0), {&sun}, kCaster | 0x4);
  tCountingRenderable& idle = addCaster(kVectorF3(3, 0, 0), {&sun});
  idle.changeFlag(kInstance::eFlagActive, false);
  tCountingRenderable& notCaster = scene->renderable("plain", kVectorF3(4, 0, 0), 1.0f, kVisible | 0x4);
  notCaster.changeFlag(kInstance::eFlagActive, true);
  registry->activateInstance(notCaster);
  registry->addInstanceToLight(sun, notCaster);
  manager->tick(0.1f);
  EXPECT_EQ(manager->getShadowedCount(), 0);
  EXPECT_EQ(manager->getFreeMapCount(), 2);

  // The light's own shadow flag is not what the distribution asks.
  tCountingRenderable& both = addCaster(kVectorF3(5, 0, 0), {&lamp, &dullSun});
  manager->tick(0.1f);
  EXPECT_EQ(state(both, dullSun), "1 0.10");
  EXPECT_EQ(state(both, lamp), "-");
  EXPECT_EQ(state(pointLit, lamp), "-");
  EXPECT_EQ(state(hidden, sun), "-");
}

// Each entry's map and fade, by the caster's place (the run's reports name casters so).
std::vector<std::pair<std::string, std::pair<bool, float>>> shadowedSnapshot(const kProjectedShadowManager& manager) {
  std::vector<std::pair<std::string, std::pair<bool, float>>> out;
  for (const auto& node : manager.getShadowed()) {
    const kVectorF3& at = node.data().caster->getTransform().getTranslate();
    char name[64];
    std::snprintf(name, sizeof(name), "caster at (%.2f, %.2f, %.2f)", static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z));
    out.push_back({name, {node.data().map != nullptr, node.data().fade}});
  }
  return out;
}

// What changed between two snapshots: maps given and taken back, fades completed.
std::vector<std::string> shadowedChanges(const std::vector<std::pair<std::string, std::pair<bool, float>>>& before,
                                         const std::vector<std::pair<std::string, std::pair<bool, float>>>& after) {
  auto find = [](const auto& list, const std::string& name) -> const std::pair<bool, float>* {
    for (const auto& item : list)
      if (item.first == name) return &item.second;
    return nullptr;
  };
  std::vector<std::string> changes;
  for (const auto& [name, now] : after) {
    const std::pair<bool, float>* was = find(before, name);
    const bool had = was != nullptr && was->first;
    if (now.first && !had) changes.push_back("map given: " + name);
    if (now.first && now.second == 1.0f && (was == nullptr || was->second < 1.0f)) changes.push_back("faded in: " + name);
  }
  for (const auto& [name, was] : before) {
    const std::pair<bool, float>* now = find(after, name);
    if (was.first && (now == nullptr || !now->first)) changes.push_back("map taken back: " + name);
  }
  return changes;
}

// One tick's time step and what each of three casters shows afterwards.
struct tFadeStep {
  float dt;
  float viewerX;
  const char* a;
  const char* b;
  const char* c;
  std::vector<std::string> reports;
};

TEST_F(ProjectedShadows, ShadowsFadeInAndAMapChangesHandsOnlyOnceFadedOut) {
  makeWorld({kVectorF3(0, 0, 0)});
  kLightInstance& sun = addLight(eLightDirectional, true);
  tCountingRenderable& a = addCaster(kVectorF3(10, 0, 0), {&sun});
  tCountingRenderable& b = addCaster(kVectorF3(20, 0, 0), {&sun});
  tCountingRenderable& c = addCaster(kVectorF3(30, 0, 0), {&sun});
  // The newest entry (b) is served first and takes the last free map.
  const tFadeStep steps[] = {
      {0.5f, 0, "0 0.50", "1 0.50", "-",
       {"map given: caster at (10.00, 0.00, 0.00)", "map given: caster at (20.00, 0.00, 0.00)"}},
      {0.5f, 0, "0 1.00", "1 1.00", "-",
       {"faded in: caster at (10.00, 0.00, 0.00)", "faded in: caster at (20.00, 0.00, 0.00)"}},
      {0.25f, 0, "0 1.00", "1 1.00", "-", {}},
      // The viewer moves beyond c: a is the farthest now and fades out while c waits.
      {0.25f, 40, "0 0.75", "1 1.00", "wait", {}},
      {0.5f, 40, "0 0.25", "1 1.00", "wait", {}},
      {0.25f, 40, "-", "1 1.00", "wait", {"map taken back: caster at (10.00, 0.00, 0.00)"}},
      {0.25f, 40, "-", "1 1.00", "0 0.25", {"map given: caster at (30.00, 0.00, 0.00)"}},
      {1.0f, 40, "-", "1 1.00", "0 1.00", {"faded in: caster at (30.00, 0.00, 0.00)"}},
  };
  int step = 0;
  for (const tFadeStep& s : steps) {
    world->setViewerPosition(0, kVectorF3(s.viewerX, 0, 0));
    const auto before = shadowedSnapshot(*manager);
    manager->tick(s.dt);
    EXPECT_EQ(state(a, sun), s.a) << "step " << step;
    EXPECT_EQ(state(b, sun), s.b) << "step " << step;
    EXPECT_EQ(state(c, sun), s.c) << "step " << step;
    std::vector<std::string> reports = shadowedChanges(before, shadowedSnapshot(*manager));
    std::sort(reports.begin(), reports.end());
    std::vector<std::string> expected = s.reports;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reports, expected) << "step " << step;
    ++step;
  }
}

TEST_F(ProjectedShadows, RemovingACasterOrItsLightFreesTheMapAtOnce) {
  makeWorld();
  kLightInstance& sun = addLight(eLightDirectional, true);
  kLightInstance& moon = addLight(eLightDirectional, true);
  tCountingRenderable& a = addCaster(kVectorF3(10, 0, 0), {&sun});
  tCountingRenderable& b = addCaster(kVectorF3(20, 0, 0), {&moon});
  manager->tick(0.5f);
  ASSERT_EQ(manager->getFreeMapCount(), 0);

  registry->removeInstance(a);
  EXPECT_EQ(state(a, sun), "-") << "no fade";
  EXPECT_EQ(manager->getFreeMapCount(), 1);
  registry->removeLight(moon);
  EXPECT_EQ(state(b, moon), "-");
  EXPECT_EQ(manager->getFreeMapCount(), 2);

  // The removed caster is no longer offered; a new one takes a freed map.
  tCountingRenderable& c = addCaster(kVectorF3(30, 0, 0), {&sun});
  manager->tick(0.5f);
  EXPECT_EQ(manager->getShadowedCount(), 1);
  EXPECT_EQ(state(c, sun), "0 0.50") << "the map given back last is taken first";
}

TEST_F(ProjectedShadows, UpdateDrawsEachMappedCasterAndAppliesItToTheReceivers) {
  makeWorld();
  kLightInstance& sun = addLight(eLightDirectional, true);
  tCountingRenderable& a = addCaster(kVectorF3(10, 0, 0), {&sun});
  tCountingRenderable& b = addCaster(kVectorF3(20, 0, 0), {&sun});
  tCountingRenderable& waiting = addCaster(kVectorF3(900, 0, 0), {&sun});
  manager->tick(0.5f);
  renderer->clear();
  manager->update(kCameraParams());
  EXPECT_EQ(a.renders, 1);
  EXPECT_EQ(b.renders, 1);
  EXPECT_EQ(waiting.renders, 0);
  EXPECT_EQ(renderer->matching("startProjectedShadowRender").size(), 2u);
  const std::vector<std::string> passes = renderer->matching("startProjectedShadow");
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[0].substr(0, 27), "startProjectedShadowRender ");
  EXPECT_NE(passes[0].find(" 0.5"), std::string::npos) << "the entry's fade: " << passes[0];
  EXPECT_EQ(passes[1].substr(0, 26), "startProjectedShadowApply ");
  EXPECT_EQ(renderer->matching("endProjectedShadowRender").size(), 2u);
  EXPECT_EQ(renderer->matching("endProjectedShadowApply").size(), 2u);

  // An entry whose light the registry no longer holds is skipped: remove it without the
  // manager hearing of it.
  registry->removeView(*manager);
  registry->removeLight(sun);
  renderer->clear();
  manager->update(kCameraParams());
  EXPECT_TRUE(renderer->matching("startProjectedShadow").empty());
  EXPECT_EQ(a.renders, 1);
}

TEST_F(ProjectedShadows, WithoutARendererTheBookkeepingStillRuns) {
  kRenderer::destroy();
  makeWorld();
  kLightInstance& sun = addLight(eLightDirectional, true);
  ASSERT_TRUE(manager->areMapsAllocated());
  tCountingRenderable& a = addCaster(kVectorF3(10, 0, 0), {&sun});
  manager->tick(0.5f);
  EXPECT_EQ(state(a, sun), "1 0.50");
  EXPECT_FALSE(manager->getMaps()[1].isValid());
  manager->update(kCameraParams());
  EXPECT_EQ(a.renders, 1) << "the caster is still walked";
}

struct tCameraCase {
  kVectorF3 direction;
  bool upIsY;  // else +Z
};

TEST(kProjectedShadowManager, TheShadowCameraEnclosesTheSphereAndPicksItsUpVector) {
  const float s = std::sqrt(0.5f);
  const tCameraCase cases[] = {
      {kVectorF3(0, 0, -1), true}, {kVectorF3(0, 0, 1), true},   {kVectorF3(0.6f, 0, -0.8f), true},
      {kVectorF3(1, 0, 0), false}, {kVectorF3(0, 1, 0), false},  {kVectorF3(0, 0.8f, -0.6f), false},
      {kVectorF3(s, 0, -s), true},  // just over one half
  };
  const kSphere sphere(kVectorF3(10, 20, 30), 4.0f);
  for (const tCameraCase& c : cases) {
    const kCameraParams camera = kProjectedShadowManager::getShadowCamera(kUnitVectorF3(c.direction), sphere);
    const kVectorF3& at = camera.getPosition();
    EXPECT_NEAR(at.x, 10 - 4 * c.direction.x, 1e-4f);
    EXPECT_NEAR(at.y, 20 - 4 * c.direction.y, 1e-4f);
    EXPECT_NEAR(at.z, 30 - 4 * c.direction.z, 1e-4f);
    const kVectorF3& view = camera.getDirection();
    EXPECT_NEAR(view.x * c.direction.x + view.y * c.direction.y + view.z * c.direction.z, 1.0f, 1e-4f);
    const kVectorF3& up = camera.getUp();
    EXPECT_NEAR(up.x * view.x + up.y * view.y + up.z * view.z, 0.0f, 1e-4f) << "up is square to the view";
    // The hint's axis dominates the up vector and points the same way.
    const float alongHint = c.upIsY ? up.y : up.z;
    const float alongOther = c.upIsY ? up.z : up.y;
    EXPECT_GT(alongHint, std::fabs(alongOther)) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_FLOAT_EQ(camera.getNear(), 0.0f);
    EXPECT_FLOAT_EQ(camera.getFar(), 8.0f);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 1.0f);
    EXPECT_EQ(camera.getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
  }
}

TEST(kProjectedShadowManager, TheWeightOrderIsStrictlyAscending) {
  const kShadowInstanceWeighted near{nullptr, nullptr, 1.0f}, far{nullptr, nullptr, 2.0f}, same{nullptr, nullptr, 1.0f};
  EXPECT_TRUE(kProjectedShadowManager::sortShadowedInstanceByWeight(near, far));
  EXPECT_FALSE(kProjectedShadowManager::sortShadowedInstanceByWeight(far, near));
  EXPECT_FALSE(kProjectedShadowManager::sortShadowedInstanceByWeight(near, same)) << "stable for equal weights";
}

}  // namespace
