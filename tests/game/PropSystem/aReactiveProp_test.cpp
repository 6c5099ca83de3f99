#include "game/PropSystem/aReactiveProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ObjectErrors.h"
#include "tests/support/SoundDoubles.h"

namespace {

using objerrors::reason;

using proptest::FakeProp;
using proptest::tPlays;
typedef std::vector<std::string> tCues;

class ReactiveProps : public ::testing::Test {
 protected:
  void SetUp() override {
    banks = new proptest::CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"REACT_START", "REACT_FINISH", "REACT_LOOP", "IDLE_LOOP"}) banks->cues[cue] = &rig.grind;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aReactivePropArchetype();
    owner.add("Thing", objtest::baseDDF());
    zonetest::registerToucher(owner);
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
  // A plant kind; loops: whether it plays its looping animation at rest; drop: a key left out.
  void kind(const char* name, bool loops = true, const std::string& drop = "", kElement* element = nullptr) {
    const std::pair<const char*, std::string> items[] = {
        {"propElement", "element propElement = null;"},
        {"propXMLFile", "string propXMLFile = \"\";"},
        {"SOUND_loopFadeInTime", "float SOUND_loopFadeInTime = 0.5;"},
        {"SOUND_loopFadeOutTime", "float SOUND_loopFadeOutTime = 0.25;"},
        {"SOUND_reactionStart", "string SOUND_reactionStart = \"REACT_START\";"},
        {"SOUND_reactionLoop", "string SOUND_reactionLoop = \"REACT_LOOP\";"},
        {"SOUND_reactionFinish", "string SOUND_reactionFinish = \"REACT_FINISH\";"},
        {"SOUND_idleLoop", "string SOUND_idleLoop = \"IDLE_LOOP\";"},
        {"playsLoopingAnimation", std::string("bool playsLoopingAnimation = ") + (loops ? "true;" : "false;")},
        {"loopingAnimationName", "string loopingAnimationName = \"sway\";"},
        {"reactionAnimationName", "string reactionAnimationName = \"recoil\";"}};
    std::string text = "inherits Thing;\noverride string typeName = \"aReactiveProp\";\n" + zonetest::zoneItems();
    for (const auto& item : items)
      if (drop != item.first) text += item.second + "\n";
    owner.add(name, text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    auto& entries = const_cast<kDDFRecord::tItemsMap&>(record->getDDFRecord()->getItems());
    auto* entry = entries.find(kToken("propElement"));
    if (entry != entries.end()) entry->data().Variant = kDDFVariant(element != nullptr ? element : &props);
  }
  kGameObject* make(const char* archetype, const char* name, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    if (record == nullptr) return nullptr;
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, objtest::at(0.0f), kToken(name), ++m_ids);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = reason(errors.str());
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return manager.getGameObject(kToken(name));
  }
  aReactiveProp* plant(const char* kindName) {
    std::string error;
    const std::string name = "plant" + std::to_string(m_ids + 1);
    auto* made = static_cast<aReactiveProp*>(make(kindName, name.c_str(), &error));
    EXPECT_NE(made, nullptr) << error;
    if (made != nullptr) made->onActivate();
    return made;
  }
  zonetest::Toucher* toucher() {
    const std::string name = "toucher" + std::to_string(m_ids + 1);
    return static_cast<zonetest::Toucher*>(make("Toucher", name.c_str()));
  }
  // One tick in which the given objects touch the zone.
  void tick(aReactiveProp& p, std::initializer_list<zonetest::Toucher*> touching) {
    for (zonetest::Toucher* t : touching) zonetest::touch(p.getTriggerZone(), *t);
    p.tick(1.0f / 60.0f);
  }
  std::string state(aReactiveProp& p) { return p.getAudio().getCurrentState().str(); }

  soundtest::SoundRig rig;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  proptest::CueNotingBanks* banks = nullptr;
  proptest::FakePropElement props;
  int m_ids = 0;
};

TEST_F(ReactiveProps, KeysAndFailures) {
  const char* const keys[] = {"propElement",         "SOUND_loopFadeInTime",  "SOUND_loopFadeOutTime",
                              "SOUND_reactionStart", "SOUND_reactionLoop",    "SOUND_reactionFinish",
                              "SOUND_idleLoop",      "playsLoopingAnimation", "loopingAnimationName",
                              "reactionAnimationName"};
  int n = 0;
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const std::string name = "Lacking" + std::to_string(++n);
    kind(name.c_str(), true, key);
    std::string error;
    EXPECT_EQ(make(name.c_str(), ("lacking" + std::to_string(n)).c_str(), &error), nullptr);
    EXPECT_EQ(error, std::string("Could not get item: ") + key);
  }
  // An element of another kind falls back to the file, which must then be given.
  worldtest::tPlainElement other;
  kind("Other", true, "", &other);
  std::string error;
  EXPECT_EQ(make("Other", "other", &error), nullptr);
  EXPECT_EQ(error, "Failed to create the prop element.");
  kind("OtherNoFile", true, "propXMLFile", &other);
  EXPECT_EQ(make("OtherNoFile", "other2", &error), nullptr);
  EXPECT_EQ(error, "Could not get item: propXMLFile");
  kind("Plant");
  props.refuse = true;
  EXPECT_EQ(make("Plant", "refused", &error), nullptr);
  EXPECT_EQ(error, "Failed to create the Prop Instance.");
}

// The zone's entries over ticks, with what the prop plays and sounds.
TEST_F(ReactiveProps, ReactsToEntriesOverTicks) {
  kind("Plant");
  aReactiveProp* p = plant("Plant");
  ASSERT_NE(p, nullptr);
  FakeProp& prop = props.instances.back();
  zonetest::Toucher* a = toucher();
  zonetest::Toucher* b = toucher();
  ASSERT_TRUE(a != nullptr && b != nullptr);
  ASSERT_TRUE(soundtest::activateSounds(world));
  EXPECT_GE(p->getThunk("aiTriggerZoneComponentOwner"), 0);
  EXPECT_GE(p->getThunk("kiAnimationStateListener"), 0);
  EXPECT_EQ(prop.take(), tPlays{"sway + loop"});
  EXPECT_EQ(state(*p), "SOUND_STATE_IDLING");
  EXPECT_EQ(banks->take(), tCues{});
  prop.startAll();

  // Two entries in one tick: two requests, and the second transition replays the cues.
  tick(*p, {a, b});
  EXPECT_EQ(prop.take(), (tPlays{"recoil +", "recoil +"}));
  EXPECT_EQ(state(*p), "SOUND_STATE_REACTION");
  EXPECT_EQ(banks->take(), (tCues{"REACT_START", "REACT_FINISH", "REACT_START"}));
  prop.startAll();
  EXPECT_EQ(p->getCurrentAnimation(), kToken("recoil"));

  // Staying inside is no entry; leaving and coming back while the reaction plays restarts nothing.
  tick(*p, {a, b});
  tick(*p, {b});
  tick(*p, {a, b});
  EXPECT_EQ(prop.take(), tPlays{});

  // The reaction's end returns to the loop; an entry after that reacts again.
  prop.finishAll();
  EXPECT_EQ(prop.take(), tPlays{"sway + loop"});
  EXPECT_EQ(state(*p), "SOUND_STATE_IDLING");
  EXPECT_EQ(banks->take(), tCues{"REACT_FINISH"});
  prop.startAll();
  tick(*p, {b});
  tick(*p, {a, b});
  EXPECT_EQ(prop.take(), tPlays{"recoil +"});
  // The end of another animation changes nothing.
  prop.startAll();
  p->onAnimationEnd(kToken("sway"));
  EXPECT_EQ(prop.take(), tPlays{});
}

// Without a looping animation the prop stands still, and reacts again only once some other
// animation has started.
TEST_F(ReactiveProps, WithoutALoopingAnimation) {
  kind("Shy", false);
  aReactiveProp* p = plant("Shy");
  ASSERT_NE(p, nullptr);
  FakeProp& prop = props.instances.back();
  zonetest::Toucher* a = toucher();
  EXPECT_EQ(prop.take(), tPlays{});
  tick(*p, {a});
  EXPECT_EQ(prop.take(), tPlays{"recoil +"});
  prop.startAll();
  prop.finishAll();
  EXPECT_EQ(prop.take(), tPlays{});
  EXPECT_EQ(state(*p), "SOUND_STATE_IDLING");
  tick(*p, {});
  tick(*p, {a});
  EXPECT_EQ(prop.take(), tPlays{});
  p->onAnimationStart(kToken("other"));
  tick(*p, {});
  tick(*p, {a});
  EXPECT_EQ(prop.take(), tPlays{"recoil +"});
}

// A back-track makes the zone forget: an object still inside enters again.
TEST_F(ReactiveProps, BackTrackCountsOccupantsAsNewEntries) {
  kind("Plant");
  aReactiveProp* p = plant("Plant");
  ASSERT_NE(p, nullptr);
  FakeProp& prop = props.instances.back();
  zonetest::Toucher* a = toucher();
  prop.startAll();
  tick(*p, {a});
  prop.startAll();
  prop.finishAll();
  prop.startAll();
  prop.take();
  tick(*p, {a});
  EXPECT_EQ(prop.take(), tPlays{});
  p->onLevelProgressionAdvance();
  p->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(state(*p), "");
  p->onLevelProgressionBackTrackPostInitialiseState();
  tick(*p, {a});
  EXPECT_EQ(prop.take(), tPlays{"recoil +"});
  // Deactivation silences; activation returns to idle.
  p->onDeactivate();
  EXPECT_EQ(state(*p), "");
  p->onActivate();
  EXPECT_EQ(state(*p), "SOUND_STATE_IDLING");
}

}  // namespace
