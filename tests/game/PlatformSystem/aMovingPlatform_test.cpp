#include "game/PlatformSystem/aMovingPlatform.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

// A prop instance outside any world that notes its play requests.
class PlatformProp : public kPropInstance {
 public:
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_loop ? " loop" : "") + (params.m_held ? " held" : ""));
    m_state.m_name = name;
    m_state.m_held = params.m_held;
  }
  // The prop's model made afresh (the world's rings took it away and brought it back): the
  // state is its play request's again.
  void remakeModel() { m_state.m_held = plays.empty() ? false : plays.back().find(" held") != std::string::npos; }
  std::vector<std::string> plays;
};

const char* const kPlatformAlphaItems =
    "string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\nvector alphaPropBoundingBox = (0, 0, 0);\n"
    "bool isAlphaProp = false;\nfloat alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
    "float alphaPropFadeInAlphaTime = 0.25;\n";

// The Neo archetype with one box among its element templates (the DDF cannot name elements).
class BoxedNeoArchetype : public aMovingPlatformNeoArchetype {
  K_DECLARE_FACTORY(BoxedNeoArchetype, aMovingPlatformNeoArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!aMovingPlatformNeoArchetype::initialise(record, manager, level, error)) return false;
    kCollisionComponent* collision = level.getWorld()->getWorldComponent<kCollisionSystem>();
    m_elementTemplates.add(kChildElement(collision->loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f)));
    return true;
  }
};

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aMovingPlatformArchetype();
    registerFactory_aMovingPlatformNeoArchetype();
    owner.add("Thing", objtest::baseDDF());
    const std::string common = std::string(
                                   "override int updateOrder = 0;\nbool ledgeGrabbable = false;\n"
                                   "bool startsPaused = false;\nstring toggleWhileEvent = \"levelEvent_go\";\n") +
                               kPlatformAlphaItems;
    owner.add("Platform", ("inherits Thing;\noverride string typeName = \"aMovingPlatform\";\n"
                           "child element[] elements = {};\n" +
                           common)
                              .c_str());
    owner.add("NeoPlatform", ("inherits Thing;\noverride string typeName = \"aMovingPlatformNeo\";\n"
                              "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.25;\n"
                              "string SOUND_movement1Start = \"M1S\";\nstring SOUND_movement1Loop = \"M1L\";\n"
                              "string SOUND_movement1Finish = \"M1F\";\nstring SOUND_stationary1OnLoop = \"S1L\";\n"
                              "string SOUND_movement2Start = \"M2S\";\nstring SOUND_movement2Loop = \"M2L\";\n"
                              "string SOUND_movement2Finish = \"M2F\";\nstring SOUND_stationary2OffLoop = \"S2L\";\n"
                              "child element[] visualAndCollisionElements = {};\n" +
                              common)
                                 .c_str());
    owner.add("BoxedNeo", "inherits NeoPlatform;\noverride string typeName = \"BoxedNeo\";\n");
    BoxedNeoArchetype::getFactory().reg(kToken("BoxedNeoArchetype"), &BoxedNeoArchetype::instantiate);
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
  }

  kChildElement box() {
    return kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f));
  }

  // A placed platform of the archetype over the prop, with instance values; null (error
  // text in lastError) when it fails.
  aMovingPlatformBase* make(const char* archetype, kInstance* prop,
                            std::vector<std::pair<const char*, kDDFVariant>> values = {}, bool withElement = true) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    const std::string name = "platform" + std::to_string(++m_ids);
    kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap())
        kGameObjectRecord(*record, objtest::at(0.0f), kToken(name.c_str()), m_ids);
    placed->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(prop));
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
    return static_cast<aMovingPlatformBase*>(manager.getGameObject(kToken(name.c_str())));
  }
  PlatformProp* body() { return &bodies.emplace_back(); }
  void start(s32 id) { level.events.startEvent(id, kToken("levelEvent_go"), kMessageVariantArray()); }
  void end(s32 id) { level.events.endEvent(id, kToken("levelEvent_go")); }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  std::deque<PlatformProp> bodies;
  std::string lastError;
  int m_ids = 0;
};

u32 maskOf(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }

TEST_F(PlatformFixture, ElementsHangOnTheAnimNodeWithThePlatformCategories) {
  const u32 always = maskOf("MovingSolid") | maskOf("Platform") | maskOf("CameraSolid");
  for (bool ledge : {false, true}) {
    PlatformProp* prop = body();
    aMovingPlatformBase* platform = make("Platform", prop, {{"ledgeGrabbable", kDDFVariant(ledge)}});
    ASSERT_NE(platform, nullptr) << lastError;
    EXPECT_EQ(platform->getArchetype()->getUpdateOrder(), 0);
    EXPECT_EQ(platform->getAttachmentPointInstance(), prop);
    EXPECT_TRUE(platform->getDefaultAttachmentBone() == kToken("AnimNode"));
    const auto& children = platform->getChildElements().getChildInstances();
    ASSERT_EQ(children.getCount(), 1);
    kCollisionInstance* collision = static_cast<kCollisionInstance*>(children[0].instance);
    EXPECT_EQ(static_cast<u32>(collision->getColliderMask()), always | (ledge ? maskOf("LedgeGrab") : 0u));
    EXPECT_EQ(collision->getListener(), static_cast<kABCCollisionListener*>(platform));
    EXPECT_GE(platform->getThunk("aiAlphaProp"), 0);
    EXPECT_GE(platform->getThunk("kiEventListener"), 0);
    EXPECT_EQ(platform->getThunk("kiAnimationStateListener"), -1);
  }
}

TEST_F(PlatformFixture, CreationFailures) {
  PlatformProp* prop = body();
  kInstance* notAProp = box().getElement()->createInstance(objtest::at(0.0f));
  struct tCase {
    const char* archetype;
    kInstance* prop;
    bool withElement;
    const char* error;
  };
  const tCase cases[] = {
      {"Platform", nullptr, true, "Failed to create the prop instance."},
      {"Platform", notAProp, true, "Failed to create the prop instance."},
      {"Platform", prop, false, "Element list is empty."},
      {"NeoPlatform", prop, true, "Element list is empty."},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(make(c.archetype, c.prop, {}, c.withElement), nullptr);
    EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
    EXPECT_EQ(lastError.find("Could not get item"), std::string::npos) << lastError;
  }
  notAProp->submitDestroyTransaction();
}

TEST_F(PlatformFixture, HoldFollowsTheFirstStartAndTheLastEndOfTheToggle) {
  PlatformProp* prop = body();
  aMovingPlatformBase* platform = make("Platform", prop);
  ASSERT_NE(platform, nullptr) << lastError;
  EXPECT_TRUE(prop->plays.empty()) << "a running platform plays its default by itself";
  platform->onActivate();
  EXPECT_FALSE(platform->isHeld());
  struct tStep {
    bool starts;
    s32 id;
    bool held;
    s32 count;
  };
  const tStep steps[] = {{true, 1, true, 1}, {true, 2, true, 2}, {false, 1, true, 1}, {false, 2, false, 0}};
  for (const tStep& s : steps) {
    s.starts ? start(s.id) : end(s.id);
    EXPECT_EQ(platform->isHeld(), s.held) << s.id;
    EXPECT_EQ(platform->getRunningToggleCount(), s.count) << s.id;
  }
}

TEST_F(PlatformFixture, APausedPlatformStandsAtTheStartOfDefaultAndRunsWhileTheEventRuns) {
  PlatformProp* prop = body();
  aMovingPlatformBase* platform = make("Platform", prop, {{"startsPaused", kDDFVariant(true)}});
  ASSERT_NE(platform, nullptr) << lastError;
  EXPECT_EQ(prop->plays, std::vector<std::string>{"Default loop held"});
  platform->onActivate();
  EXPECT_TRUE(platform->isHeld());
  start(1);
  EXPECT_FALSE(platform->isHeld());
  end(1);
  EXPECT_TRUE(platform->isHeld());
}

// A released platform whose prop's model is remade from its held play request keeps moving,
// and a held one whose remade state runs is held again, at its next tick.
TEST_F(PlatformFixture, TheHoldOutlivesThePropsModelBeingRemade) {
  for (const char* kind : {"Platform", "BoxedNeo"}) {
    PlatformProp* prop = body();
    // The Neo kind hangs its own box: no elements from the record.
    const bool elements = kind == std::string("Platform");
    aMovingPlatformBase* platform = make(kind, prop, {{"startsPaused", kDDFVariant(true)}}, elements);
    ASSERT_NE(platform, nullptr) << lastError;
    platform->onActivate();
    start(1);
    ASSERT_FALSE(platform->isHeld()) << kind;
    prop->remakeModel();
    EXPECT_TRUE(platform->isHeld()) << kind;
    platform->tick(1.0f / 60.0f);
    EXPECT_FALSE(platform->isHeld()) << kind;
    end(1);
    ASSERT_TRUE(platform->isHeld()) << kind;
    prop->plays.push_back("Default loop");
    prop->remakeModel();
    platform->tick(1.0f / 60.0f);
    EXPECT_TRUE(platform->isHeld()) << kind;
  }
}

TEST_F(PlatformFixture, ActivationTakesTheRunningCountWithoutListeningTwice) {
  start(7);
  PlatformProp* prop = body();
  aMovingPlatformBase* platform = make("Platform", prop);
  ASSERT_NE(platform, nullptr) << lastError;
  platform->onActivate();
  EXPECT_TRUE(platform->isHeld());
  EXPECT_EQ(platform->getRunningToggleCount(), 1);
  // Activated again without a deactivation between: still one handler per status.
  platform->onActivate();
  EXPECT_EQ(platform->getRunningToggleCount(), 1);
  start(8);
  EXPECT_EQ(platform->getRunningToggleCount(), 2);
  end(7);
  end(8);
  EXPECT_EQ(platform->getRunningToggleCount(), 0);
  EXPECT_FALSE(platform->isHeld());
  // Inactive while the event started: the next activation holds at once.
  platform->onDeactivate();
  start(9);
  platform->onActivate();
  EXPECT_TRUE(platform->isHeld());
  EXPECT_EQ(platform->getRunningToggleCount(), 1);
}

TEST_F(PlatformFixture, WithoutAToggleEventNothingChangesTheHold) {
  PlatformProp* prop = body();
  aMovingPlatformBase* platform = make("Platform", prop, {{"toggleWhileEvent", kDDFVariant(kToken(""))}});
  ASSERT_NE(platform, nullptr) << lastError;
  platform->onActivate();
  start(1);
  EXPECT_FALSE(platform->isHeld());
  EXPECT_EQ(platform->getRunningToggleCount(), 0);
}

TEST_F(PlatformFixture, NeoSoundFollowsTheFourStateTags) {
  PlatformProp* prop = body();
  aMovingPlatformBase* made = make("BoxedNeo", prop, {}, false);
  ASSERT_NE(made, nullptr) << lastError;
  aMovingPlatformNeo* platform = static_cast<aMovingPlatformNeo*>(made);
  EXPECT_GE(platform->getThunk("kiAnimationStateListener"), 0);
  const aStateDrivenAudioComponentFoundation& sounds =
      static_cast<const aMovingPlatformNeoArchetype*>(platform->getArchetype())->getStateAudioFoundation();
  const aStateSoundCueSet& moving = sounds.getSoundCueSet(kToken("Movement2"));
  EXPECT_TRUE(moving.m_startCue == kToken("M2S") && moving.m_loopCue == kToken("M2L") &&
              moving.m_finishCue == kToken("M2F"));
  EXPECT_EQ(moving.m_loopFadeInTime, 0.5f);
  EXPECT_EQ(moving.m_loopFadeOutTime, 0.25f);
  const aStateSoundCueSet& still = sounds.getSoundCueSet(kToken("Stationary1"));
  EXPECT_TRUE(still.m_startCue.isEmpty() && still.m_loopCue == kToken("S1L") && still.m_finishCue.isEmpty());

  platform->onActivate();
  struct tTag {
    const char* tag;
    const char* state;
  };
  const tTag tags[] = {{"Movement1", "Movement1"},
                       {"Footstep", "Movement1"},
                       {"Stationary1", "Stationary1"},
                       {"Movement2", "Movement2"},
                       {"Stationary2", "Stationary2"}};
  for (const tTag& t : tags) {
    platform->onAnimationTag(kToken("Default"), kToken(t.tag), 0.0f);
    EXPECT_TRUE(platform->getStateAudio().getCurrentState() == kToken(t.state)) << t.tag;
  }
  // The Neo form holds like the placed one.
  start(1);
  EXPECT_TRUE(platform->isHeld());
}

}  // namespace
