#include "game/PropSystem/aTwoStateObjectNeo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aEventTriggeredProp.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ExtraItemsRecord.h"
#include "tests/support/SoundDoubles.h"

namespace {

using proptest::CueNotingBanks;
using proptest::ExtraItemsRecord;
using proptest::FakeProp;
using proptest::kAlphaItems;
using proptest::FakePropElement;
using proptest::tPlays;


// The elements every Neo test archetype is given.
ExtraItemsRecord* g_extra = nullptr;

template <class A>
class WithElements : public A {
  K_DECLARE_FACTORY(WithElements, A)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    m_record.base = &record;
    m_record.extra = g_extra->extra;
    return A::initialise(m_record, manager, level, error);
  }
  ExtraItemsRecord m_record;
};



class NeoFixture : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    startStates({{"DOOR.SEL", proptest::doorSel()},
                 {"ELEVATOR.SEL", proptest::elevatorSel()},
                 {"TRIGGERED.SEL", proptest::kTriggeredSel}});
    banks = new CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"OPENING_START", "OPENING_FINISH", "CLOSING_START", "CLOSING_FINISH", "ON_START",
                            "ON_FINISH", "OFF_START", "OFF_FINISH", "ACT_START", "ACT_FINISH"})
      banks->cues[cue] = &rig.grind;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    WithElements<aDoorNeoArchetype>::getFactory().reg(kToken("TestDoorNeoArchetype"),
                                                      &WithElements<aDoorNeoArchetype>::instantiate);
    WithElements<aElevatorPlatformNeoArchetype>::getFactory().reg(
        kToken("TestElevatorNeoArchetype"), &WithElements<aElevatorPlatformNeoArchetype>::instantiate);
    WithElements<aEventTriggeredPropNeoArchetype>::getFactory().reg(
        kToken("TestTriggeredNeoArchetype"), &WithElements<aEventTriggeredPropNeoArchetype>::instantiate);
    owner.add("Thing", objtest::baseDDF());
    const std::string common = std::string("override int updateOrder = 0;\nstring animationElementBoneName = \"AnimNode\";\n"
                                           "string toggleWhileEvent = \"levelEvent_go\";\n"
                                           "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.25;\n") +
                               kAlphaItems;
    owner.add("Door", ("inherits Thing;\noverride string typeName = \"TestDoorNeo\";\n"
                       "string stateEngineFilename = \"DOOR.SEL\";\nstring closedAnimation = \"shut\";\n"
                       "string closedToOpenAnimation = \"swing\";\nstring openAnimation = \"wide\";\n"
                       "bool closedIsDefaultState = true;\nstring SOUND_openingLoop = \"OPENING_LOOP\";\n"
                       "string SOUND_openingFinish = \"OPENING_FINISH\";\nstring SOUND_openLoop = \"OPEN_LOOP\";\n"
                       "string SOUND_closingStart = \"CLOSING_START\";\nstring SOUND_closingLoop = \"CLOSING_LOOP\";\n"
                       "string SOUND_closingFinish = \"CLOSING_FINISH\";\nstring SOUND_closedLoop = \"CLOSED_LOOP\";\n"
                       "string SOUND_openingStart = \"OPENING_START\";\n" +
                       common)
                          .c_str());
    owner.add("Elevator",
              ("inherits Thing;\noverride string typeName = \"TestElevatorNeo\";\n"
               "string stateEngineFilename = \"ELEVATOR.SEL\";\nstring offAnimation = \"down\";\n"
               "string offToOnAnimation = \"rise\";\nstring onAnimation = \"up\";\nbool offIsDefaultState = true;\n"
               "string SOUND_turningOnLoop = \"TURNING_ON_LOOP\";\nstring SOUND_turningOnFinish = \"ON_FINISH\";\n"
               "string SOUND_turnedOnLoop = \"ON_LOOP\";\nstring SOUND_turningOffStart = \"OFF_START\";\n"
               "string SOUND_turningOffLoop = \"TURNING_OFF_LOOP\";\nstring SOUND_turningOffFinish = \"OFF_FINISH\";\n"
               "string SOUND_turnedOffLoop = \"OFF_LOOP\";\nstring SOUND_turningOnStart = \"ON_START\";\n" +
               common)
                  .c_str());
    owner.add("Chest", ("inherits Thing;\noverride string typeName = \"TestTriggeredNeo\";\n"
                        "string stateEngineFilename = \"TRIGGERED.SEL\";\nstring waitingAnimation = \"idle\";\n"
                        "string actionAnimation = \"lift\";\nstring finishedAnimation = \"open\";\n"
                        "string triggerEvent = \"levelEvent_go\";\nstring SOUND_waitingLoop = \"WAIT_LOOP\";\n"
                        "string SOUND_actionStart = \"ACT_START\";\nstring SOUND_actionLoop = \"ACT_LOOP\";\n"
                        "string SOUND_actionFinish = \"ACT_FINISH\";\nstring SOUND_finishedLoop = \"DONE_LOOP\";\n" +
                        common)
                           .c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    g_extra = &extra;
    setElements({kChildElement(&body, objtest::at(0.0f))}, {box()});
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    g_extra = nullptr;
    StateSystemFixture::TearDown();
  }
  kChildElement box() {
    return kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f));
  }
  void setElements(const std::vector<kChildElement>& visual, const std::vector<kChildElement>& collision) {
    ktArray<kChildElement> v, c;
    for (const kChildElement& e : visual) v.add(e);
    for (const kChildElement& e : collision) c.add(e);
    extra.extra["visualAndAnimationElement"] = kDDFVariant(v);
    extra.extra["collisionElements"] = kDDFVariant(c);
  }
  template <class T = aTwoStateNeoObject>
  T* make(const char* archetype, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    const std::string name = "neo" + std::to_string(++m_ids);
    kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap())
        kGameObjectRecord(*record, objtest::at(0.0f), kToken(name.c_str()), m_ids);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return static_cast<T*>(manager.getGameObject(kToken(name.c_str())));
  }
  void step(kGameObject& o) {
    o.tick(0.0f);
    o.tick(0.0f);
  }
  std::vector<std::string> cues() { return banks->take(); }
  FakeProp& lastBody() { return body.instances.back(); }

  soundtest::SoundRig rig;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  CueNotingBanks* banks = nullptr;
  FakePropElement body;
  ExtraItemsRecord extra;
  int m_ids = 0;
};

typedef std::vector<std::string> tCues;

TEST_F(NeoFixture, TheDoorBuildsItsBodyFromTheArchetypeAndSwitchesCueSetsPerCallback) {
  aTwoStateNeoObject* door = make("Door");
  ASSERT_NE(door, nullptr);
  EXPECT_STREQ(door->typeinfo().name, "aDoorNeo");
  FakeProp& prop = lastBody();
  EXPECT_EQ(door->getPropInstance(), &prop);
  EXPECT_EQ(door->getAttachmentPointInstance(), &prop);
  EXPECT_EQ(door->getChildElements().getChildInstances().getCount(), 1);
  door->onActivate();
  soundtest::activateSounds(world);
  step(*door);
  // Settling at rest after a reset: the loop only.
  EXPECT_EQ(prop.take(), tPlays{"shut + loop"});
  EXPECT_STREQ(door->getStateAudio().getCurrentState().str(), "SOUND_STATE_CLOSED");
  EXPECT_EQ(cues(), tCues{});
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"swing +"});
  EXPECT_STREQ(door->getStateAudio().getCurrentState().str(), "SOUND_STATE_OPENING");
  EXPECT_EQ(cues(), tCues{"OPENING_START"});
  // Closing while opening turns round in place: the open side's cues never sound.
  prop.start(*door);
  prop.getAnimationState().m_position = 0.8f;
  level.events.endEvent(1, kToken("levelEvent_go"));
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{});
  EXPECT_STREQ(door->getStateAudio().getCurrentState().str(), "SOUND_STATE_CLOSING");
  EXPECT_EQ(cues(), tCues{});
  prop.finish(*door);
  step(*door);
  EXPECT_STREQ(door->getStateAudio().getCurrentState().str(), "SOUND_STATE_CLOSED");
  EXPECT_EQ(cues(), tCues{"CLOSING_FINISH"});
  door->onDeactivate();
  EXPECT_TRUE(door->getStateAudio().getCurrentState().isEmpty());
}

TEST_F(NeoFixture, TheElevatorHasItsOwnNamesAndCues) {
  aTwoStateNeoObject* lift = make("Elevator");
  ASSERT_NE(lift, nullptr);
  EXPECT_STREQ(lift->typeinfo().name, "aElevatorPlatformNeo");
  FakeProp& prop = lastBody();
  lift->onActivate();
  soundtest::activateSounds(world);
  step(*lift);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*lift);
  prop.start(*lift);
  prop.finish(*lift);
  step(*lift);
  EXPECT_EQ(prop.take(), (tPlays{"rise +", "up + loop"}));
  EXPECT_STREQ(lift->getStateAudio().getCurrentState().str(), "SOUND_STATE_ON");
  EXPECT_EQ(cues(), (tCues{"ON_START", "ON_FINISH"}));
}

TEST_F(NeoFixture, ABodyThatCannotBeMadeFailsEachKindWithItsMessage) {
  body.refuse = true;
  std::string error;
  EXPECT_EQ(make("Door", &error), nullptr);
  EXPECT_NE(error.find("Failed to create the prop instance that animates the elements from its archetype."),
            std::string::npos)
      << error;
  EXPECT_EQ(make("Elevator", &error), nullptr);
  EXPECT_NE(error.find("Failed to create the prop instance that animates the elements. Its either not present or its "
                       "not a prop instance."),
            std::string::npos)
      << error;
}

TEST_F(NeoFixture, TheArchetypeDefinedTriggeredPropCarriesItsBodyAndPlaysItsCueSets) {
  auto* chest = make<aEventTriggeredPropNeo>("Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_STREQ(chest->typeinfo().name, "aEventTriggeredPropNeo");
  FakeProp& prop = lastBody();
  EXPECT_EQ(chest->getPropInstance(), &prop);
  // Its collision elements report to nobody.
  const auto& children = chest->getChildElements().getChildInstances();
  ASSERT_EQ(children.getCount(), 1);
  EXPECT_EQ(static_cast<kCollisionInstance*>(children[0].instance)->getListener(), nullptr);
  chest->onActivate();
  soundtest::activateSounds(world);
  step(*chest);
  EXPECT_EQ(prop.take(), tPlays{"idle + loop"});
  EXPECT_EQ(cues(), tCues{});
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*chest);
  prop.finish(*chest);
  step(*chest);
  EXPECT_EQ(prop.take(), (tPlays{"lift +", "open + loop"}));
  EXPECT_EQ(cues(), (tCues{"ACT_START", "ACT_FINISH"}));
  // A script's message leaves its sound alone.
  EXPECT_FALSE(chest->getStateAudio().getCurrentState().isEmpty());
  chest->processMessage(kToken("anything"), kMessageVariantArray());
  EXPECT_STREQ(chest->getStateAudio().getCurrentState().str(), "SOUND_STATE_FINISHED");
  body.refuse = true;
  std::string error;
  EXPECT_EQ(make<aEventTriggeredPropNeo>("Chest", &error), nullptr);
  EXPECT_NE(error.find("Failed to create the prop instance that animates the elements. Its either not present or its "
                       "not a prop instance."),
            std::string::npos)
      << error;
}

// The archetype-defined element loaders, over records holding only the items under test.
TEST(ArchetypeElements, TheBodyIsExactlyOnePropElement) {
  colltest::tCollisionWorld world;
  FakePropElement prop;
  const kChildElement propEntry(&prop, objtest::at(0.0f));
  const kChildElement boxEntry(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f));
  struct tCase {
    std::vector<kChildElement> entries;
    const char* error;
  };
  const tCase cases[] = {
      {{propEntry}, ""},
      {{propEntry, propEntry}, "animElement array must have only a single element specified, currently has 2"},
      {{}, "animElement array must have only a single element specified, currently has 0"},
      {{boxEntry},
       "animElement specified is not an animated prop instance; ensure its animated and has no meshes or collisions "
       "as part of its group."},
      {{kChildElement()},
       "animElement specified is not an animated prop instance; ensure its animated and has no meshes or collisions "
       "as part of its group."},
  };
  for (const tCase& c : cases) {
    ExtraItemsRecord record;
    ktArray<kChildElement> entries;
    for (const kChildElement& e : c.entries) entries.add(e);
    record.extra["visualAndAnimationElement"] = kDDFVariant(entries);
    record.extra["animationElementBoneName"] = kDDFVariant(kToken("Hinge"));
    kPropElement* element = nullptr;
    kToken bone;
    kString error;
    SCOPED_TRACE(c.error);
    EXPECT_EQ(aArchetypeElements::loadVisualAndAnimationElement(record, element, bone, error), *c.error == '\0');
    EXPECT_STREQ(error.str(), c.error);
    if (*c.error == '\0') {
      EXPECT_EQ(element, &prop);
      EXPECT_STREQ(bone.str(), "Hinge");
    }
  }
}

TEST(ArchetypeElements, CollisionListsAreKeptWholeOrLeftEmpty) {
  colltest::tCollisionWorld world;
  FakePropElement prop;
  const kChildElement visual(&prop, objtest::at(0.0f));
  const kChildElement shape(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f));
  struct tCase {
    std::vector<kChildElement> entries;
    s32 kept;
  };
  const tCase cases[] = {{{visual, visual}, 0}, {{visual, shape}, 2}, {{shape}, 1}, {{}, 0}};
  for (const tCase& c : cases) {
    ExtraItemsRecord record;
    ktArray<kChildElement> entries;
    for (const kChildElement& e : c.entries) entries.add(e);
    record.extra["collisionElements"] = kDDFVariant(entries);
    ktArray<kChildElement> kept;
    kString error;
    EXPECT_TRUE(aArchetypeElements::loadCollisionElements(record, kept, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(kept.getCount(), c.kept);
  }
  ExtraItemsRecord missing;
  ktArray<kChildElement> kept;
  kString error;
  EXPECT_FALSE(aArchetypeElements::loadCollisionElements(missing, kept, error));
  EXPECT_STREQ(error.str(), "Could not get item: collisionElements");
}

}  // namespace
