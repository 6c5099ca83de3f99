#include "game/PlatformSystem/aDisappearingPlatform.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

using proptest::CueNotingBanks;
using proptest::FakeProp;
using proptest::kAlphaItems;

using EffectElement = proptest::FakePropElement;

EffectElement* g_effects = nullptr;

// The archetype with the test's effect element in place of one loaded from an actor file.
class FakeEffectArchetype : public aDisappearingPlatformArchetype {
  K_DECLARE_FACTORY(FakeEffectArchetype, aDisappearingPlatformArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    m_pMechanicEffectElement = g_effects;
    return m_audioFoundation.initialise(level, error);
  }
  void onLoad() const override {}
  void onDeload() const override {}
};


class DisappearingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_effects = &effects;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aDisappearingPlatformArchetype();
    FakeEffectArchetype::getFactory().reg(kToken("FakeEffectArchetype"), &FakeEffectArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Real", (std::string("inherits Thing;\noverride string typeName = \"aDisappearingPlatform\";\n"
                                   "override int updateOrder = 0;\nstring mechanicEffectXML = \"fx\\\\spark.xml\";\n"
                                   "bool isMovable = false;\nbool ledgeGrabbable = false;\n"
                                   "vector[] mechanicEffectPositions = {(1, 0, 0), (0, 0, 2)};\n"
                                   "float timeTakenToFadeOut = 1.0;\nfloat timeTakenToReappear = 2.0;\n") +
                           kAlphaItems)
                              .c_str());
    owner.add("Fake", "inherits Real;\noverride string typeName = \"FakeEffect\";\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    g_effects = nullptr;
  }
  kChildElement box() {
    return kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f));
  }
  aDisappearingPlatform* make(const char* archetype, std::vector<std::pair<const char*, kDDFVariant>> values = {},
                              bool withElement = true, const kTransform& at = objtest::at(0.0f)) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    const std::string name = "platform" + std::to_string(++m_ids);
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name.c_str()), m_ids);
    if (withElement) {
      ktArray<kChildElement> elements;
      elements.add(box());
      placed->getInstanceValues().insert(kToken("elements"), kDDFVariant(elements));
    }
    for (auto& v : values) placed->getInstanceValues().insert(kToken(v.first), v.second);
    records->backwardsCompatibilityAdd(placed);
    lastError = "";
    if (manager.initialise2(placed, records, errors) != eResultSucceeded) {
      lastError = errors.str();
      return nullptr;
    }
    manager.initialise3(errors);
    return static_cast<aDisappearingPlatform*>(manager.getGameObject(kToken(name.c_str())));
  }
  // A rider attached to the platform.
  objtest::TestThing* rider(aDisappearingPlatform& platform) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("Thing"), errors);
    const std::string name = "rider" + std::to_string(++m_ids);
    kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap())
        kGameObjectRecord(*record, objtest::at(0.0f), kToken(name.c_str()), m_ids);
    records->backwardsCompatibilityAdd(placed);
    manager.initialise2(placed, records, errors);
    manager.initialise3(errors);
    auto* thing = static_cast<objtest::TestThing*>(manager.getGameObject(kToken(name.c_str())));
    EXPECT_TRUE(thing->attachToObjectSpace(platform, kToken("AnimNode"), false));
    return thing;
  }
  bool solid(aDisappearingPlatform& platform) {
    world.flushSceneDatabase();
    kInstance* child = platform.getChildElements().getChildInstances()[0].instance;
    return child->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled);
  }

  EffectElement effects;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  std::string lastError;
  int m_ids = 0;
};

// One row per tick: the frame time, then the phase and solidity after it.
struct Tick {
  float dt;
  s32 phase;
  bool solid;
};

TEST_F(DisappearingFixture, TheFirstAttachFadesItOutThenItVanishesAndComesBack) {
  aDisappearingPlatform* platform = make("Fake");
  ASSERT_NE(platform, nullptr) << lastError;
  EXPECT_EQ(platform->getArchetype()->getUpdateOrder(), 0);
  EXPECT_TRUE(solid(*platform));
  // Unridden it stays present.
  platform->tick(5.0f);
  EXPECT_EQ(platform->getPhase(), 0);
  objtest::TestThing* first = rider(*platform);
  EXPECT_EQ(platform->getPhase(), 1);
  const Tick ticks[] = {
      {0.5f, 1, true},  {0.4f, 1, true},   {0.2f, 2, false},  // fade 1.0 s: gone after 1.1
      {1.0f, 2, false}, {0.95f, 2, false},                    // 0.05 s left, fading in
      {0.1f, 0, true},  {1.0f, 0, true},
  };
  int row = 0;
  for (const Tick& t : ticks) {
    SCOPED_TRACE("row " + std::to_string(row++));
    platform->tick(t.dt);
    EXPECT_EQ(platform->getPhase(), t.phase);
    EXPECT_EQ(solid(*platform), t.solid);
  }
  // Detaching and attaching while it fades or is gone changes nothing.
  first->detach();
  objtest::TestThing* second = rider(*platform);
  EXPECT_EQ(platform->getPhase(), 1);
  platform->tick(0.5f);
  first = rider(*platform);
  second->detach();
  EXPECT_EQ(platform->getPhase(), 1);
  EXPECT_FLOAT_EQ(platform->getPhaseTimer(), 0.5f);
  platform->tick(0.6f);
  EXPECT_EQ(platform->getPhase(), 2);
  rider(*platform);
  EXPECT_EQ(platform->getPhase(), 2);
  EXPECT_FLOAT_EQ(platform->getPhaseTimer(), 2.0f);
}

TEST_F(DisappearingFixture, AZeroFadeVanishesInItsFirstTickAndAShortReappearanceIsCutShort) {
  aDisappearingPlatform* platform =
      make("Fake", {{"timeTakenToFadeOut", kDDFVariant(0.0f)}, {"timeTakenToReappear", kDDFVariant(0.05f)}});
  ASSERT_NE(platform, nullptr) << lastError;
  rider(*platform);
  platform->tick(1.0f / 60.0f);
  EXPECT_EQ(platform->getPhase(), 2);
  EXPECT_FALSE(solid(*platform));
  platform->tick(0.04f);
  EXPECT_EQ(platform->getPhase(), 2);
  platform->tick(0.04f);
  EXPECT_EQ(platform->getPhase(), 0);
  EXPECT_TRUE(solid(*platform));
}

TEST_F(DisappearingFixture, AnInactivePlatformKeepsItsPhaseUntilItTicksAgain) {
  aDisappearingPlatform* platform = make("Fake");
  ASSERT_NE(platform, nullptr) << lastError;
  rider(*platform);
  platform->tick(1.5f);
  ASSERT_EQ(platform->getPhase(), 2);
  platform->onDeactivate();
  platform->onActivate();
  EXPECT_EQ(platform->getPhase(), 2);
  EXPECT_FALSE(solid(*platform));
  platform->tick(2.5f);
  EXPECT_EQ(platform->getPhase(), 0);
}

TEST_F(DisappearingFixture, MechanicEffectsStandAtWorldAxisOffsets) {
  kTransform turned(kVectorF3(10, 0, 0), kQuatF4(0.0f, 0.0f, 0.70710677f, 0.70710677f), 1.0f);
  aDisappearingPlatform* platform = make("Fake", {}, true, turned);
  ASSERT_NE(platform, nullptr) << lastError;
  ASSERT_EQ(effects.made.size(), 2u);
  EXPECT_FLOAT_EQ(effects.made[0].getTranslate().x, 11.0f);
  EXPECT_NEAR(effects.made[0].getTranslate().y, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(effects.made[1].getTranslate().z, 2.0f);
  EXPECT_EQ(platform->getMechanicEffects().getCount(), 2);
  // A position whose instance is not made is skipped.
  effects.refuse = true;
  aDisappearingPlatform* other = make("Fake");
  ASSERT_NE(other, nullptr) << lastError;
  EXPECT_EQ(other->getMechanicEffects().getCount(), 0);
}

TEST_F(DisappearingFixture, AStillPlatformNeedsNoPropInstanceAndMakesNoSound) {
  aDisappearingPlatform* platform = make("Fake");
  ASSERT_NE(platform, nullptr) << lastError;
  EXPECT_EQ(platform->getPropInstance(), nullptr);
  EXPECT_EQ(platform->getAudioComponent(), nullptr);
  EXPECT_GE(platform->getThunk("aiAlphaProp"), 0);
  EXPECT_GE(platform->getThunk("kABCCollisionListener"), 0);
  EXPECT_EQ(platform->getThunk("kiAnimationStateListener"), -1);
  FakeProp prop;
  aDisappearingPlatform* moving =
      make("Fake", {{"isMovable", kDDFVariant(true)}, {"propInstance", kDDFVariant(static_cast<kInstance*>(&prop))}});
  ASSERT_NE(moving, nullptr) << lastError;
  EXPECT_EQ(moving->getPropInstance(), &prop);
  EXPECT_NE(moving->getAudioComponent(), nullptr);
  EXPECT_EQ(moving->getAttachmentPointInstance(), &prop);
  manager.clear();
}

TEST_F(DisappearingFixture, Failures) {
  EXPECT_EQ(make("Fake", {{"elements", kDDFVariant(ktArray<kChildElement>())}}, false), nullptr);
  EXPECT_NE(lastError.find("Element list is empty."), std::string::npos) << lastError;
  EXPECT_EQ(make("Fake", {{"isMovable", kDDFVariant(true)}}), nullptr);
  EXPECT_NE(lastError.find("Could not get item: propInstance"), std::string::npos) << lastError;
  EXPECT_EQ(make("Fake", {{"isMovable", kDDFVariant(true)},
                          {"propInstance", kDDFVariant(static_cast<kInstance*>(nullptr))}}),
            nullptr);
  EXPECT_NE(lastError.find("Failed to create the prop instance."), std::string::npos) << lastError;
  // Without an animated component the actor file cannot be loaded: the text names the record
  // and the file, whatever they hold.
  EXPECT_EQ(make("Real"), nullptr);
  EXPECT_NE(lastError.find("Archetype Real could not load the mechanic effect FX\\SPARK.XML."), std::string::npos)
      << lastError;
}

}  // namespace
