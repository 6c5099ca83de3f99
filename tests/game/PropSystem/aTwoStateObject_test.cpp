#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/PlatformSystem/aElevatorPlatform.h"
#include "game/PropSystem/aDoor.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

using proptest::FakeProp;
using proptest::tPlays;

using proptest::doorSel;
using proptest::elevatorSel;

const char* baseItems() { return objtest::baseDDF(); }

std::string alphaItems() {
  return "string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\nvector alphaPropBoundingBox = (0, 0, 0);\n"
         "bool isAlphaProp = true;\nfloat alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
         "float alphaPropFadeInAlphaTime = 0.25;\n";
}

class TwoStateFixture : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    // BROKEN.SEL: a visual state without its end-of-state transitions.
    startStates({{"DOOR.SEL", doorSel()},
                 {"ELEVATOR.SEL", elevatorSel()},
                 {"BROKEN.SEL",
                  "<StateEngine><Data><Variables/></Data><States defaultState=\"V\"><State name=\"V\" type=\"visual\">"
                  "<AnimationOptions><Animation play=\"animName shut\"/></AnimationOptions></State></States>"
                  "</StateEngine>"}});
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aDoorArchetype();
    registerFactory_aElevatorPlatformArchetype();
    owner.add("Thing", baseItems());
    const std::string door = "inherits Thing;\noverride string typeName = \"aDoor\";\noverride int updateOrder = 0;\n"
                             "string stateEngineFilename = \"DOOR.SEL\";\nstring closedAnimation = \"shut\";\n"
                             "string closedToOpenAnimation = \"swing\";\nstring openAnimation = \"wide\";\n"
                             "child element[] elements = {};\nstring toggleWhileEvent = \"levelEvent_go\";\n" +
                             alphaItems();
    owner.add("Door", (door + "bool closedIsDefaultState = true;\n").c_str());
    owner.add("OpenDoor", (door + "bool closedIsDefaultState = false;\n").c_str());
    owner.add("Elevator",
              ("inherits Thing;\noverride string typeName = \"aElevatorPlatform\";\noverride int updateOrder = 0;\n"
               "string stateEngineFilename = \"ELEVATOR.SEL\";\nstring offAnimation = \"down\";\n"
               "string offToOnAnimation = \"rise\";\nstring onAnimation = \"up\";\nchild element[] elements = {};\n"
               "string toggleWhileEvent = \"levelEvent_go\";\nbool offIsDefaultState = true;\n" +
               alphaItems())
                  .c_str());
    owner.add("LostDoor", "inherits Door;\noverride string stateEngineFilename = \"NOWHERE.SEL\";\n");
    owner.add("BrokenDoor", "inherits Door;\noverride string stateEngineFilename = \"BROKEN.SEL\";\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    // The kinds' audio foundations take their sound element from the world.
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
  // A placed object of the kind over the fake prop.
  aTwoStateObject* make(const char* archetype, const char* name, kInstance* prop, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, objtest::at(0.0f), kToken(name), ++m_ids);
    placed->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(prop));
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return static_cast<aTwoStateObject*>(manager.getGameObject(kToken(name)));
  }
  // Two frames of the object: a machine enters a state at one tick and looks at its
  // transitions at the next.
  void step(aTwoStateObject& o) {
    o.tick(0.0f);
    o.tick(0.0f);
  }

  soundtest::SoundSupply sound;  // outlives the world's sound component
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  FakeProp prop;
  // Bodies of further objects; they outlive the objects, which the manager destroys at tear-down.
  std::deque<FakeProp> bodies;
  int m_ids = 0;
};

TEST_F(TwoStateFixture, DoorOpensWhileTheEventRunsAndClosesAtTheLastEnd) {
  aTwoStateObject* door = make("Door", "door", &prop);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->getArchetype()->getUpdateOrder(), 0);
  door->onActivate();
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"shut + loop"});
  const kToken go("levelEvent_go");
  level.events.startEvent(1, go, kMessageVariantArray());
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"swing +"});
  // A second instance changes nothing; only the last end closes.
  level.events.startEvent(2, go, kMessageVariantArray());
  level.events.endEvent(1, go);
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{});
  prop.start(*door);
  prop.finish(*door);
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"wide + loop"});
  level.events.endEvent(2, go);
  step(*door);
  // From rest the closing transition is requested backwards and jumps to its far end.
  EXPECT_EQ(prop.take(), tPlays{"swing -"});
  prop.start(*door);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 2.0f);
  prop.finish(*door);
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"shut + loop"});
  EXPECT_TRUE(door->isInRestA());
}

TEST_F(TwoStateFixture, AnOpposingEventMidTransitionReversesInPlace) {
  aTwoStateObject* door = make("Door", "door", &prop);
  ASSERT_NE(door, nullptr);
  door->onActivate();
  step(*door);
  prop.take();
  const kToken go("levelEvent_go");
  level.events.startEvent(1, go, kMessageVariantArray());
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"swing +"});
  prop.start(*door);
  prop.getAnimationState().m_position = 0.8f;
  level.events.endEvent(1, go);
  step(*door);
  // No new request: the running state turns round where it is.
  EXPECT_EQ(prop.take(), tPlays{});
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_speed, -1.0f);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 0.8f);
  EXPECT_FALSE(door->isPlayingForward());
  prop.finish(*door);
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"shut + loop"});
}

TEST_F(TwoStateFixture, ActivationWhileTheEventRunsAndBackTrackTakeTheStateWithoutATransition) {
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  aTwoStateObject* door = make("Door", "door", &prop);
  ASSERT_NE(door, nullptr);
  door->onActivate();
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"wide + loop"});
  EXPECT_FALSE(door->isInRestA());
  // Saved open; the event ends and the door closes; the back-track opens it at once.
  door->onLevelProgressionAdvance();
  level.events.endEvent(1, kToken("levelEvent_go"));
  step(*door);
  prop.start(*door);
  prop.finish(*door);
  step(*door);
  EXPECT_EQ(prop.take(), (tPlays{"swing -", "shut + loop"}));
  door->onLevelProgressionBackTrackInitialiseState();
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"wide + loop"});
  EXPECT_TRUE(door->getCurrentAnimation() == kToken("wide"));
}

// A toggle heard before the machine has left its reset state (at once after activation, or
// one frame in) must still move the door; its flag and the machine must never disagree, or
// the toggles that follow are ignored.
TEST_F(TwoStateFixture, AToggleDuringTheResetTakesTheStateAndLaterTogglesStillWork) {
  struct tCase {
    const char* archetype;
    int framesBeforeToggle;
    bool endsDuringReset;
    tPlays settled;   // after the machine leaves its reset state
    tPlays afterEnd;  // after the event ends (when it did not end during the reset)
    tPlays nextStart; // a later instance of the event, once the door has come back to rest
  };
  const tCase cases[] = {
      {"Door", 0, false, {"wide + loop"}, {"swing -"}, {"swing +"}},
      {"Door", 1, false, {"wide + loop"}, {"swing -"}, {"swing +"}},
      {"OpenDoor", 0, false, {"shut + loop"}, {"swing +"}, {"swing -"}},
      {"OpenDoor", 1, false, {"shut + loop"}, {"swing +"}, {"swing -"}},
      {"Door", 0, true, {"shut + loop"}, {}, {"swing +"}},
      {"Door", 1, true, {"shut + loop"}, {}, {"swing +"}},
  };
  const kToken go("levelEvent_go");
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.archetype) + " toggled after " + std::to_string(c.framesBeforeToggle) + " frame(s)" +
                 (c.endsDuringReset ? ", ended during the reset" : ""));
    FakeProp& body = bodies.emplace_back();
    const std::string name = "door" + std::to_string(++n);
    aTwoStateObject* door = make(c.archetype, name.c_str(), &body);
    ASSERT_NE(door, nullptr);
    door->onActivate();
    for (int i = 0; i < c.framesBeforeToggle; ++i) door->tick(0.0f);
    level.events.startEvent(1, go, kMessageVariantArray());
    if (c.endsDuringReset) level.events.endEvent(1, go);
    step(*door);
    step(*door);
    EXPECT_EQ(body.take(), c.settled);
    bool flag = false;
    ASSERT_TRUE(door->getStateEngine()->getVariable(kToken("isClosed"), flag));
    EXPECT_EQ(flag, door->isInRestA());
    if (!c.endsDuringReset) {
      level.events.endEvent(1, go);
      step(*door);
      EXPECT_EQ(body.take(), c.afterEnd);
      body.start(*door);
      body.finish(*door);
      step(*door);
      body.take();
    }
    EXPECT_EQ(door->isInRestA(), door->isRestADefault());
    level.events.startEvent(2, go, kMessageVariantArray());
    step(*door);
    EXPECT_EQ(body.take(), c.nextStart);
    level.events.endEvent(2, go);
  }
}

TEST_F(TwoStateFixture, ADoorOpenByDefaultClosesWhileTheEventRuns) {
  aTwoStateObject* door = make("OpenDoor", "door", &prop);
  ASSERT_NE(door, nullptr);
  door->onActivate();
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"wide + loop"});
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*door);
  EXPECT_EQ(prop.take(), tPlays{"swing -"});
  EXPECT_TRUE(door->isInRestA());
}

TEST_F(TwoStateFixture, ReactivationListensOnce) {
  aTwoStateObject* door = make("Door", "door", &prop);
  ASSERT_NE(door, nullptr);
  for (int i = 0; i < 3; ++i) door->onActivate();
  step(*door);
  prop.take();
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  level.events.endEvent(1, kToken("levelEvent_go"));
  level.events.startEvent(2, kToken("levelEvent_go"), kMessageVariantArray());
  step(*door);
  // One start, one end, one start heard: the door ends up moving open once.
  EXPECT_EQ(prop.take(), tPlays{"swing +"});
  // One handler per change type, not one per activation.
  ASSERT_EQ(door->getEventListeners().getCount(), 2);
  for (const kGameObject::tEventListener& listener : door->getEventListeners()) {
    const kMessageComponent::tHandlerList* handlers = listener.handlers->findHandlers(kToken("levelEvent_go"));
    ASSERT_NE(handlers, nullptr);
    EXPECT_EQ(handlers->getCount(), 1);
  }
}

TEST_F(TwoStateFixture, TheElevatorIsTheSameMachineWithItsOwnNames) {
  aTwoStateObject* lift = make("Elevator", "lift", &prop);
  ASSERT_NE(lift, nullptr);
  EXPECT_STREQ(lift->typeinfo().name, "aElevatorPlatform");
  lift->onActivate();
  step(*lift);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*lift);
  EXPECT_EQ(prop.take(), tPlays{"rise +"});
  prop.start(*lift);
  prop.finish(*lift);
  step(*lift);
  EXPECT_EQ(prop.take(), tPlays{"up + loop"});
  EXPECT_GE(lift->getThunk("aiAlphaProp"), 0);
  EXPECT_GE(lift->getThunk("kiStateEngineOwner"), 0);
  EXPECT_EQ(lift->getThunk("aiSwingingVine"), -1);
}

TEST_F(TwoStateFixture, Failures) {
  std::string error;
  EXPECT_EQ(make("Door", "a", nullptr, &error), nullptr);
  EXPECT_NE(error.find(aTwoStateObject::ERROR_PROP_INSTANCE), std::string::npos) << error;
  EXPECT_EQ(make("LostDoor", "b", &prop, &error), nullptr);
  EXPECT_NE(error.find("Archetype LostDoor failed to load state engine NOWHERE.SEL"), std::string::npos) << error;
  // A file that loads but breaks a rule: the line names the rule too.
  EXPECT_EQ(make("BrokenDoor", "b2", &prop, &error), nullptr);
  EXPECT_NE(error.find("Archetype BrokenDoor failed to load state engine BROKEN.SEL: In the States tags; State: V; "
                       "Section: EndOfStateTransitions; EndOfStateTransitions must be specified for visual states"),
            std::string::npos)
      << error;
  aAudioSystem::destroy();
  EXPECT_EQ(make("Door", "c", &prop, &error), nullptr);
  EXPECT_NE(error.find("Audio component creation failed"), std::string::npos) << error;
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
}

}  // namespace
