#include "game/PropSystem/aEventTriggeredProp.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/framework/StateSystem/kStateEngine.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace {

using proptest::CueNotingBanks;
using proptest::FakeProp;
using proptest::kAlphaItems;
using proptest::tPlays;

using proptest::kTriggeredSel;



const char* const kStateSoundItems =
    "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.25;\nstring SOUND_waitingLoop = \"WAIT_LOOP\";\n"
    "string SOUND_actionStart = \"ACT_START\";\nstring SOUND_actionLoop = \"ACT_LOOP\";\n"
    "string SOUND_actionFinish = \"ACT_FINISH\";\nstring SOUND_finishedLoop = \"DONE_LOOP\";\n";

class TriggeredFixture : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    startStates({{"TRIGGERED.SEL", kTriggeredSel}});
    banks = new CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"ACT_START", "ACT_FINISH", "TAG0", "TAG2", "WAIT_LOOP", "ACT_LOOP", "DONE_LOOP"})
      banks->cues[cue] = &rig.grind;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aEventTriggeredPropArchetype();
    registerFactory_aDynamicEnvironmentNeoArchetype();
    owner.add("Thing", objtest::baseDDF());
    const std::string animations = std::string("string stateEngineFilename = \"TRIGGERED.SEL\";\n") +
                                   "string waitingAnimation = \"idle\";\nstring actionAnimation = \"fall\";\n"
                                   "string finishedAnimation = \"down\";\nstring triggerEvent = \"levelEvent_go\";\n"
                                   "override int updateOrder = 0;\n" +
                                   kAlphaItems;
    owner.add("Bridge", ("inherits Thing;\noverride string typeName = \"aEventTriggeredProp\";\n"
                         "child element[] elements = {};\n" +
                         animations)
                            .c_str());
    owner.add("Banner", ("inherits Thing;\noverride string typeName = \"aDynamicEnvironmentNeo\";\n"
                         "child element[] visualAndCollisionElements = {};\n"
                         "string animationElementBoneName = \"AnimNode\";\nstring SOUND_tagSoundEvent1 = \"TAG0\";\n"
                         "string SOUND_tagSoundEvent2 = \"\";\nstring SOUND_tagSoundEvent3 = \"TAG2\";\n" +
                         std::string(kStateSoundItems) + animations)
                            .c_str());
    owner.add("LostBridge", "inherits Bridge;\noverride string stateEngineFilename = \"NOWHERE.SEL\";\n");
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
    StateSystemFixture::TearDown();
  }
  aEventTriggeredPropBase* make(const char* archetype, kInstance* prop, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    const std::string name = "prop" + std::to_string(++m_ids);
    kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap())
        kGameObjectRecord(*record, objtest::at(0.0f), kToken(name.c_str()), m_ids);
    placed->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(prop));
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return static_cast<aEventTriggeredPropBase*>(manager.getGameObject(kToken(name.c_str())));
  }
  void step(aEventTriggeredPropBase& o) {
    o.tick(0.0f);
    o.tick(0.0f);
  }
  void go(s32 who) { level.events.startEvent(who, kToken("levelEvent_go"), kMessageVariantArray()); }
  void stop(s32 who) { level.events.endEvent(who, kToken("levelEvent_go")); }
  std::vector<std::string> cues() { return banks->take(); }

  soundtest::SoundRig rig;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  CueNotingBanks* banks = nullptr;
  std::deque<FakeProp> bodies;
  int m_ids = 0;
};

TEST_F(TriggeredFixture, ThePropWaitsActsOnceAtTheTriggerAndRestsFinished) {
  for (const char* kind : {"Bridge", "Banner"}) {
    SCOPED_TRACE(kind);
    FakeProp& prop = bodies.emplace_back();
    aEventTriggeredPropBase* bridge = make(kind, &prop);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->getArchetype()->getUpdateOrder(), 0);
    bridge->onActivate();
    step(*bridge);
    EXPECT_EQ(prop.take(), tPlays{"idle + loop"});
    go(1);
    step(*bridge);
    EXPECT_EQ(prop.take(), tPlays{"fall +"});
    // Further starts and the end change nothing.
    go(2);
    stop(1);
    stop(2);
    step(*bridge);
    EXPECT_EQ(prop.take(), tPlays{});
    prop.finish(*bridge);
    step(*bridge);
    EXPECT_EQ(prop.take(), tPlays{"down + loop"});
    EXPECT_TRUE(bridge->hasTriggered());
    // Only the end of the action is an event: a finished loop sends nothing the machine uses.
    prop.finish(*bridge);
    step(*bridge);
    EXPECT_EQ(prop.take(), tPlays{});
    stop(99);
  }
}

TEST_F(TriggeredFixture, ActivationWhileTheEventRunsOrAfterATriggerStartsFinished) {
  go(1);
  FakeProp& prop = bodies.emplace_back();
  aEventTriggeredPropBase* bridge = make("Bridge", &prop);
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(bridge->hasTriggered());
  bridge->onActivate();
  EXPECT_TRUE(bridge->hasTriggered());
  step(*bridge);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  // Re-activated once the event is over: a triggered prop stays triggered.
  stop(1);
  bridge->onDeactivate();
  bridge->onActivate();
  step(*bridge);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  EXPECT_TRUE(bridge->hasTriggered());
}

TEST_F(TriggeredFixture, BackTracksRestoreTheSavedFlag) {
  FakeProp& prop = bodies.emplace_back();
  aEventTriggeredPropBase* bridge = make("Bridge", &prop);
  ASSERT_NE(bridge, nullptr);
  bridge->onActivate();
  step(*bridge);
  prop.take();
  // Saved before the trigger: the back-track waits again even after the action played.
  bridge->onLevelProgressionAdvance();
  go(1);
  step(*bridge);
  prop.finish(*bridge);
  step(*bridge);
  EXPECT_EQ(prop.take(), (tPlays{"fall +", "down + loop"}));
  bridge->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FALSE(bridge->hasTriggered());
  step(*bridge);
  EXPECT_EQ(prop.take(), tPlays{"idle + loop"});
  // Saved after a trigger: the back-track rests finished.
  go(2);
  step(*bridge);
  EXPECT_TRUE(bridge->hasTriggered());
  bridge->onLevelProgressionAdvance();
  bridge->onLevelProgressionBackTrackInitialiseState();
  step(*bridge);
  EXPECT_EQ(prop.take().back(), "down + loop");
  EXPECT_TRUE(bridge->savedHasTriggered());
}

TEST_F(TriggeredFixture, AScriptMessageSilencesOnlyThePlainProp) {
  for (const char* kind : {"Bridge", "Banner"}) {
    SCOPED_TRACE(kind);
    FakeProp& prop = bodies.emplace_back();
    aEventTriggeredPropBase* object = make(kind, &prop);
    ASSERT_NE(object, nullptr);
    object->onActivate();
    step(*object);
    aAudioComponent* audio = std::string(kind) == "Bridge"
                                 ? static_cast<aEventTriggeredProp*>(object)->getAudioComponent()
                                 : static_cast<aDynamicEnvironmentNeo*>(object)->getStateAudio().getAudioComponent();
    ASSERT_NE(audio, nullptr);
    audio->playLoopingTrack(kToken("WAIT_LOOP"), 0.0f, 3);
    ASSERT_FALSE(audio->isSilent());
    object->processMessage(kToken("anything"), kMessageVariantArray());
    EXPECT_EQ(audio->isSilent(), std::string(kind) == "Bridge");
  }
}

TEST_F(TriggeredFixture, TheDynamicEnvironmentFollowsTheStatesWithItsCueSets) {
  FakeProp& prop = bodies.emplace_back();
  auto* banner = static_cast<aDynamicEnvironmentNeo*>(make("Banner", &prop));
  ASSERT_NE(banner, nullptr);
  banner->onActivate();
  soundtest::activateSounds(world);
  step(*banner);
  // Settling into waiting after a reset only starts the loop.
  EXPECT_STREQ(banner->getStateAudio().getCurrentState().str(), "SOUND_STATE_WAITING");
  EXPECT_EQ(cues(), std::vector<std::string>{});
  go(1);
  step(*banner);
  EXPECT_STREQ(banner->getStateAudio().getCurrentState().str(), "SOUND_STATE_ACTION");
  EXPECT_EQ(cues(), std::vector<std::string>{"ACT_START"});
  prop.finish(*banner);
  step(*banner);
  EXPECT_STREQ(banner->getStateAudio().getCurrentState().str(), "SOUND_STATE_FINISHED");
  EXPECT_EQ(cues(), std::vector<std::string>{"ACT_FINISH"});
  // The placed body stays where the level put it.
  banner->onFinalizeTransform(objtest::at(5.0f));
  EXPECT_FLOAT_EQ(prop.getTransform().getTranslate().x, 0.0f);
  banner->onDeactivate();
  EXPECT_TRUE(banner->getStateAudio().getCurrentState().isEmpty());
}

TEST_F(TriggeredFixture, TagSoundEventsPlayTheirCueByNumber) {
  FakeProp& prop = bodies.emplace_back();
  auto* banner = static_cast<aDynamicEnvironmentNeo*>(make("Banner", &prop));
  ASSERT_NE(banner, nullptr);
  banner->onActivate();
  soundtest::activateSounds(world);
  struct tCase {
    const char* tag;
    std::vector<std::string> played;
  };
  const tCase cases[] = {
      {"TAG_SOUND_EVENT_0", {"TAG0"}},
      {"TAG_SOUND_EVENT 2", {"TAG2"}},
      {"TAG_SOUND_EVENT_1", {}},  // its cue is empty
      {"TAG_SOUND_EVENT_3", {}},
      {"TAG_SOUND_EVENT_-1", {}},
      {"TAG_SOUND_EVENT", {}},
      {"TAG_SOUND_EVENT2", {}},  // the digit is taken as the separator
      {"TAG_SOUND_EVENT_99999999999999999999", {}},
      // The number is read at position 16 wherever the word stands.
      {"xTAG_SOUND_EVENT02", {"TAG2"}},
      {"OTHER_TAG_0", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.tag);
    cues();
    prop.tag(*banner, c.tag);
    EXPECT_EQ(cues(), c.played);
  }
}

TEST_F(TriggeredFixture, Failures) {
  std::string error;
  EXPECT_EQ(make("Bridge", nullptr, &error), nullptr);
  EXPECT_NE(error.find(aEventTriggeredPropBase::ERROR_PROP_INSTANCE), std::string::npos) << error;
  EXPECT_EQ(make("Banner", nullptr, &error), nullptr);
  EXPECT_NE(error.find(aEventTriggeredPropBase::ERROR_PROP_INSTANCE), std::string::npos) << error;
  FakeProp& prop = bodies.emplace_back();
  EXPECT_EQ(make("LostBridge", &prop, &error), nullptr);
  EXPECT_NE(error.find("Archetype LostBridge failed to load state engine NOWHERE.SEL"), std::string::npos) << error;
  aAudioSystem::destroy();
  FakeProp& other = bodies.emplace_back();
  EXPECT_EQ(make("Bridge", &other, &error), nullptr);
  EXPECT_NE(error.find("Audio component creation failed"), std::string::npos) << error;
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
}

}  // namespace
