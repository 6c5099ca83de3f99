// Worlds: viewers and rings, the tick order, fog, priming, the world system's lists and
// components, and the world record through its revisions in both encodings.
#include "engine/core/WorldSystem/kWorld.h"

#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kMainPebbleTask.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScribeInMemory.h"

using namespace worldtest;

namespace {

class tRingLogged : public tInstance {
 public:
  using tInstance::tInstance;
  void ring(s32 oldRing, s32 newRing) override {
    log().push_back(m_name + " ring " + std::to_string(oldRing) + ">" + std::to_string(newRing));
  }
};

kViewerSetup rings(std::initializer_list<float> radii, int viewers = 1) {
  kPebble pebble;
  for (float r : radii) pebble.addRing(r);
  ktArray<kPebble> pebbles;
  for (int v = 0; v < viewers; ++v) pebbles.add(pebble);
  kViewerSetup setup;
  setup.setPebbles(pebbles);
  return setup;
}

class Worlds : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    registerFactory_kWorld();
    registerFactory_kSphereView();
    registerFactory_kPebble();
    registerFactory_kViewerSetup();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(tSystem::get());
  }
  void TearDown() override { kWorldSystem::destroy(); }
  static kWorld* create(const kViewerSetup& setup = kViewerSetup(), float width = 1024.0f) {
    return kWorldSystem::get()->createWorld(setup, width, kTokenPath());
  }
  static tComponent* componentOf(kWorld& world) { return static_cast<tComponent*>(world.getComponentOf(tSystem::get())); }
};

TEST_F(Worlds, ViewersComeFromTheSetupAndBoundTheMaximumRingRadius) {
  kWorld made;
  EXPECT_EQ(made.getViewerCount(), 0);  // until initialised
  EXPECT_FLOAT_EQ(made.getMaximumRingRadius(), 1.0f);
  EXPECT_FLOAT_EQ(create()->getMaximumRingRadius(), 300.0f);
  kWorld* world = create(rings({10, 50, 100}, 3));
  ASSERT_EQ(world->getViewerCount(), 3);
  world->setViewerPosition(2, kVectorF3(1, 2, 3));
  world->setViewerPosition(3, kVectorF3(9, 9, 9));  // beyond the viewers: ignored
  world->setViewerPosition(-1, kVectorF3(9, 9, 9));
  EXPECT_EQ(world->getViewerPebble(2)->getPosition(), kVectorF3(1, 2, 3));
  EXPECT_EQ(world->getViewerPebble(3), nullptr);
  EXPECT_EQ(world->getViewerPosition(7), kVectorF3());
  EXPECT_FLOAT_EQ(world->getMaximumRingRadius(), 100.0f);
  EXPECT_FLOAT_EQ(create(rings({0.5f, 0.75f}))->getMaximumRingRadius(), 1.0f);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 3);
}

TEST_F(Worlds, ATickRunsTheComponentsThenThePondThenTheFlush) {
  kWorld* world = create(rings({10, 50, 100}));
  tComponent& component = *componentOf(*world);
  tElement* element = new (kMemorySystem::getDefaultHeap()) tElement(component);
  tInstance* ticked = new (kMemorySystem::getDefaultHeap()) tInstance(*element, "t");
  ticked->submitActivationTransaction();
  world->flushSceneDatabase();
  tRecordingView view("A");
  world->addView(view);
  new (kMemorySystem::getDefaultHeap()) tRingLogged(*element, "i", at(5));
  log().clear();
  world->tick(0.5f);  // the insertion commits at the end of the tick...
  world->tick(0.5f);  // ...and the pond gives it its ring at the next, before the flush
  EXPECT_EQ(takeLog(), "tick t, view A i 0x1, tick t, i ring -1>0");
  EXPECT_EQ(world->getTickCount(), 2u);
  world->removeView(view);
}

TEST_F(Worlds, FogIsSetUpBeforeTheInstancesAreDrawn) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  kWorld* world = create();
  kFrustum frustum;
  world->render(frustum, 2u, 0u);
  world->setFog(kWorld::eFogScreenEffect, kColour(1, 0, 0, 1), -2.0f, 10.0f, 20.0f);
  world->render(frustum, 2u, 0u);
  std::string fogs;
  for (const std::string& call : renderer->calls())
    if (call.rfind("renderFog", 0) == 0) fogs += call + ";";
  EXPECT_EQ(fogs, "renderFog 1,0,0,1 10 20 0 1;");
  kRenderer::destroy();
}

TEST_F(Worlds, PrimingCountsElementLoadsAndWaitingActivations) {
  float progress = -1.0f;
  kWorld* empty = create();
  empty->startPrime();
  EXPECT_TRUE(empty->updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 1.0f);

  kWorld* world = create(rings({10, 50, 100}));
  tElement* element = new (kMemorySystem::getDefaultHeap()) tElement(*componentOf(*world));
  tInstance* a = new (kMemorySystem::getDefaultHeap()) tInstance(*element, "a");
  tInstance* b = new (kMemorySystem::getDefaultHeap()) tInstance(*element, "b");
  for (tInstance* i : {a, b}) {
    i->m_assetsReady = false;
    i->submitActivationTransaction();
  }
  world->startPrime();
  EXPECT_FALSE(world->updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 0.0f);
  a->m_assetsReady = true;
  EXPECT_FALSE(world->updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 0.5f);
  // More pending loads than at the start raise the total: progress never drops below 0.
  for (const char* name : {"c", "d", "e"}) {
    tInstance* i = new (kMemorySystem::getDefaultHeap()) tInstance(*element, name);
    i->m_assetsReady = false;
    i->submitActivationTransaction();
  }
  EXPECT_FALSE(world->updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 0.0f);
  ktArray<kInstance*> all;
  world->getInstances(all);
  for (kInstance* i : all) static_cast<tInstance*>(i)->m_assetsReady = true;
  EXPECT_TRUE(world->updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 1.0f);
  EXPECT_FALSE(world->isPriming());
}

TEST_F(Worlds, StartingThePrimeGivesEveryInstanceItsRingAtOnce) {
  kWorld* world = create(rings({10, 50, 100}));
  tElement* element = new (kMemorySystem::getDefaultHeap()) tElement(*componentOf(*world));
  new (kMemorySystem::getDefaultHeap()) tRingLogged(*element, "near", at(5));
  new (kMemorySystem::getDefaultHeap()) tRingLogged(*element, "far", at(500));
  world->flushSceneDatabase();
  log().clear();
  world->startPrime();
  EXPECT_EQ(takeLog(), "near ring -1>0");
}

TEST_F(Worlds, TheSystemGivesComponentsInRegistrationOrderAndReleasesEveryWorld) {
  kWorldSystem& system = *kWorldSystem::get();
  kWorld* before = create();
  system.registerWorldableSystem(tPlainSystem::get());
  system.registerWorldableSystem(tSystem::get());  // twice: no effect
  EXPECT_EQ(before->getComponents().getCount(), 1);  // existing worlds get nothing
  kWorld* after = create();
  ASSERT_EQ(after->getComponents().getCount(), 2);
  EXPECT_EQ(after->getComponents()[0]->getParentSystem(), &tSystem::get());
  EXPECT_EQ(after->getComponents()[1]->getParentSystem(), &tPlainSystem::get());
  system.createWorldComponents(*before);
  EXPECT_EQ(before->getComponents().getCount(), 2);

  tElement* element = new (kMemorySystem::getDefaultHeap()) tElement(*componentOf(*after));
  new (kMemorySystem::getDefaultHeap()) tInstance(*element, "i");
  const int deleted = tInstance::s_deleted;
  kWorld* unlisted = new (kMemorySystem::getDefaultHeap()) kWorld;
  system.releaseWorld(*unlisted);  // not listed: still deleted
  EXPECT_EQ(system.getWorldCount(), 2);
  system.releaseAllWorlds();
  EXPECT_EQ(system.getWorldCount(), 0);
  EXPECT_EQ(tInstance::s_deleted, deleted + 1);
  system.deregisterWorldableSystem(tPlainSystem::get());
}

TEST_F(Worlds, TheCoreSystemsComponentsAreMadeInOrderAndRoundTrip) {
  registerFactory_kWorldAnimatedComponent();
  registerFactory_kLightComponent();
  registerFactory_kSoundComponent();
  registerFactory_kVisualComponent();
  kWorldAnimatedSystem animated;
  kLightSystem light;
  kSoundSystem sound;
  kVisualSystem visual;
  ktSingleton<kWorldAnimatedSystem>::set(&animated);
  ktSingleton<kLightSystem>::set(&light);
  ktSingleton<kSoundSystem>::set(&sound);
  ktSingleton<kVisualSystem>::set(&visual);
  kWorldSystem& system = *kWorldSystem::get();
  for (kABCWorldableSystem* s : std::initializer_list<kABCWorldableSystem*>{&animated, &light, &sound, &visual})
    system.registerWorldableSystem(*s);
  kWorld* world = create();
  std::string names;
  for (kWorldComponent* c : world->getComponents()) names += std::string(c->getScribeName()) + " ";
  EXPECT_EQ(names, "tComponent kAnimationComponent kLightComponent kSoundComponent kVisualComponent ");
  EXPECT_EQ(world->getWorldComponent<kLightSystem>(), world->getComponents()[2]);
  EXPECT_EQ(world->getWorldComponent<kVisualSystem>()->getWorld(), world);
  const std::string bytes =
      scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { EXPECT_TRUE(system.saveWorld(*world, s)); });
  kWorld* read = nullptr;
  EXPECT_EQ(scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { read = system.loadWorld(s); }), "");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getComponents().getCount(), 5);
  EXPECT_EQ(read->getWorldComponent<kSoundSystem>()->getWorld(), read);
  system.releaseAllWorlds();
  for (kABCWorldableSystem* s : std::initializer_list<kABCWorldableSystem*>{&animated, &light, &sound, &visual})
    system.deregisterWorldableSystem(*s);
  ktSingleton<kWorldAnimatedSystem>::set(nullptr);
  ktSingleton<kLightSystem>::set(nullptr);
  ktSingleton<kSoundSystem>::set(nullptr);
  ktSingleton<kVisualSystem>::set(nullptr);
}

// Writes a "kWorld" record of the given revision by hand, as older tools did.
struct tOldWorld : kObject {
  explicit tOldWorld(s32 revision) : m_revision(revision) {}
  const char* getScribeName() const { return "kWorld"; }
  void scribecall_transcribe(kScribe& s) {
      const s32 revision = m_revision;
      s.transcribeRevision("kWorld", revision, revision);
      if (revision == 5) {
        kString path("old\\\\assets.xml");
        s.transcribe("AssetFile", path);
      } else if (revision >= 6) {
        kTokenPath path(kString("new/assets.xml"));
        s.transcribe("AssetFile", path);
      }
      float width = 2048.0f;
      if (revision >= 5) s.transcribe("Width", width);
      if (revision == 5 || revision == 6) {
        bool fog = true;
        s.transcribe("FogEnabled", fog);
      }
      s32 type = 2;
      if (revision >= 7) s.transcribe("FogType", type);
      float value = 0.25f;
      if (revision >= 5) {
        s.transcribe("FogValue", value);
        kColour colour(0, 1, 0, 1);
        s.transcribe("FogColour", colour);
      }
      kViewerSetup setup = rings({20, 40});
      s.transcribe("ViewerSetup", setup);
      ktArray<kWorldComponent*> components;
      s.transcribe("WorldComponents", components, true);
      kSphereView view;
      s.transcribe("SphereView", view);
      if (revision == 4) s.transcribe("Width", width);
      ktArray<kElement*> elements;
      s.transcribe("Elements", elements, true);
      ktArray<kInstance*> instances;
      s.transcribe("Instances", instances, true);
  }
  s32 m_revision;
};

std::string oldRecord(kScribe::keScribeMode mode, s32 revision) {
  tOldWorld* old = new (kMemorySystem::getDefaultHeap()) tOldWorld(revision);
  const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) { s.savePointer("World", old); });
  delete old;
  return bytes;
}

TEST_F(Worlds, OlderRecordsUpgradeAndANewerOneIsRefused) {
  const struct {
    s32 revision;
    float width;
    s32 fogType;
    float fogValue;
  } cases[] = {{3, 1024, 0, 0.5f}, {4, 2048, 0, 0.5f}, {5, 2048, 1, 0.25f}, {6, 2048, 1, 0.25f}, {7, 2048, 2, 0.25f}};
  for (auto modes : {std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead},
                     std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead}}) {
    for (const auto& c : cases) {
      const std::string bytes = oldRecord(modes.first, c.revision);
      kWorld* world = nullptr;
      // An older revision reads with a warning.
      EXPECT_NE(scribetest::loadArchive(modes.second, bytes, [&](kScribe& s) { world = kWorldSystem::get()->loadWorld(s); })
                    .find("Mismatched revision for class: kWorld"),
                std::string::npos);
      ASSERT_NE(world, nullptr) << c.revision;
      EXPECT_FLOAT_EQ(world->getWidth(), c.width) << c.revision;
      EXPECT_EQ(world->getFogType(), c.fogType) << c.revision;
      EXPECT_EQ(world->getViewerCount(), 1);
      EXPECT_FLOAT_EQ(world->getMaximumRingRadius(), 40.0f);
      EXPECT_EQ(world->getAssetFile().isEmpty(), c.revision < 5);
      EXPECT_EQ(world->getComponents().getCount(), 1);  // the registered system's, appended
      // Saved again it is the current revision, and reads back the same.
      const std::string again =
          scribetest::saveArchive(modes.first, [&](kScribe& s) { EXPECT_TRUE(kWorldSystem::get()->saveWorld(*world, s)); });
      kWorld* reread = nullptr;
      EXPECT_EQ(scribetest::loadArchive(modes.second, again, [&](kScribe& s) { reread = kWorldSystem::get()->loadWorld(s); }), "");
      ASSERT_NE(reread, nullptr);
      EXPECT_EQ(reread->getFogType(), c.fogType);
      EXPECT_EQ(reread->getAssetFile(), world->getAssetFile());
      EXPECT_FLOAT_EQ(reread->getWidth(), c.width);
      kWorldSystem::get()->releaseAllWorlds();
    }
    const std::string newer = oldRecord(modes.first, 9);
    kWorld* world = nullptr;
    const std::string message =
        scribetest::loadArchive(modes.second, newer, [&](kScribe& s) { world = kWorldSystem::get()->loadWorld(s); });
    EXPECT_NE(message.find("Incompatible revision for class: kWorld"), std::string::npos) << message;
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);
  }
}

}  // namespace
