#include "game/MiscZoneSystem/aComplexStateDamageZone.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/TriggerZoneSystem/DamageZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ExtraItemsRecord.h"

namespace {

using proptest::ExtraItemsRecord;
using proptest::FakeProp;
using proptest::FakePropElement;
using proptest::tPlays;

std::string state(const char* name, const char* onEnter, const std::string& transitions) {
  std::string text = std::string("<State name=\"") + name + "\" type=\"classic\">";
  if (onEnter != nullptr) text += std::string("<OnEnterActions><Action sendMessage=\"") + onEnter + "()\"/></OnEnterActions>";
  return text + "<StateTransitions>" + transitions + "</StateTransitions></State>";
}
std::string on(const char* event, const char* to) {
  return std::string("<StateTransition ifEvent=\"") + event + "\" transitionTo=\"" + to + "\"/>";
}
const char* const kVariable =
    "<Variable name=\"isInactive\" type=\"bool\" defaultValue=\"true\" internalPermissions=\"read\" "
    "externalPermissions=\"all\"/>";

// The four phases: a reset picks the rest pose from "isInactive"; transitions end at
// "ANIMATION_FINISHED"; the other direction's event interrupts them.
std::string phasesSel() {
  const std::string activate = on("ACTIVATE_ZONE", "Activating") + on("ACTIVATE_ZONE_UNINTERRUPTABLE", "Activating");
  return statetest::machine(
      kVariable,
      state("Reset", nullptr,
            "<StateTransition ifVariable=\"isInactive == true\" transitionTo=\"Inactive\"/>"
            "<StateTransition ifVariable=\"isInactive == false\" transitionTo=\"Active\"/>") +
          state("Inactive", "se_playInactiveAnimation", activate) +
          state("Activating", "se_playActivatingAnimation",
                on("ANIMATION_FINISHED", "Active") + on("DEACTIVATE_ZONE", "Deactivating")) +
          state("Active", "se_playActiveAnimation", on("DEACTIVATE_ZONE", "Deactivating")) +
          state("Deactivating", "se_playDeactivatingAnimation", on("ANIMATION_FINISHED", "Inactive") + activate),
      "Reset");
}

// Answers each event with a "heard_<event>" message and stays where it is.
std::string recordingSel() {
  std::string transitions;
  for (const char* e : {"ACTIVATE_ZONE", "ACTIVATE_ZONE_UNINTERRUPTABLE", "DEACTIVATE_ZONE", "ANIMATION_FINISHED"})
    transitions += std::string("<StateTransition ifEvent=\"") + e + "\" sendMessage=\"heard_" + e +
                   "()\" transitionTo=\"Listen\"/>";
  return statetest::machine(kVariable, state("Listen", nullptr, transitions), "Listen");
}

// A zone that notes the machine's messages to it.
class NotingZone : public aComplexStateDamageZone {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    heard.push_back(name.str());
    return aComplexStateDamageZone::processMessage(name, args);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(heard);
    return out;
  }
  std::vector<std::string> heard;
};

class NotingZoneArchetype : public aComplexStateDamageZoneArchetype {
  K_DECLARE_FACTORY(NotingZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateDamageZone<NotingZone>(*this, record, error);
  }
};

ExtraItemsRecord* g_extra = nullptr;

class NeoWithElements : public aComplexStateDamageZoneNeoArchetype {
  K_DECLARE_FACTORY(NeoWithElements, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    m_record.base = &record;
    m_record.extra = g_extra->extra;
    return aComplexStateDamageZoneNeoArchetype::initialise(m_record, manager, level, error);
  }
  ExtraItemsRecord m_record;
};

std::string zoneItems(const char* typeName, const char* machine, bool inactiveDefault, bool dontInterrupt,
                      const char* toggle = "levelEvent_go") {
  return std::string("inherits Zone;\noverride string typeName = \"") + typeName + "\";\noverride int updateOrder = 0;\n" +
         damagetest::damageItems() + "string stateEngineFilename = \"" + machine +
         "\";\nstring inactiveAnimation = \"down\";\nstring inactiveToActiveAnimation = \"rise\";\n"
         "string activeAnimation = \"up\";\nstring toggleWhileEvent = \"" +
         toggle + "\";\nbool inactiveIsDefaultState = " + (inactiveDefault ? "true" : "false") +
         ";\nbool dontInterruptActivateTransition = " + (dontInterrupt ? "true" : "false") +
         ";\nbool doDamageWhileActivating = true;\nbool doDamageWhileActive = true;\n"
         "bool doDamageWhileDeactivating = false;\nbool doDamageWhileInactive = false;\n" + proptest::kAlphaItems;
}

class ComplexZoneFixture : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    startStates({{"PHASES.SEL", phasesSel()}, {"RECORD.SEL", recordingSel()}});
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    damagetest::registerHitSpy(owner);
    registerFactory_aComplexStateDamageZoneArchetype();
    NotingZoneArchetype::getFactory().reg(kToken("NotingZoneArchetype"), &NotingZoneArchetype::instantiate);
    NeoWithElements::getFactory().reg(kToken("TestNeoArchetype"), &NeoWithElements::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    owner.add("Spikes", (zoneItems("aComplexStateDamageZone", "PHASES.SEL", true, false) +
                         "instance propInstance = null;\nchild element[] elements = {};\n")
                            .c_str());
    for (int inactive = 0; inactive < 2; ++inactive)
      for (int hold = 0; hold < 2; ++hold) {
        const std::string kind = std::string("Rec") + (inactive ? "Inactive" : "Active") + (hold ? "Hold" : "");
        owner.add(kind.c_str(), (zoneItems("NotingZone", "RECORD.SEL", inactive, hold) +
                                 "instance propInstance = null;\nchild element[] elements = {};\n")
                                    .c_str());
      }
    owner.add("RecUntoggled", (zoneItems("NotingZone", "RECORD.SEL", false, false, "") +
                               "instance propInstance = null;\nchild element[] elements = {};\n")
                                  .c_str());
    std::string neo = zoneItems("TestNeo", "PHASES.SEL", true, false) +
                      "string animationElementBoneName = \"AnimNode\";\n"
                      "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.25;\n";
    for (const char* key : {"SOUND_activatingStart", "SOUND_activatingLoop", "SOUND_activatingFinish",
                            "SOUND_activatedLoop", "SOUND_deactivatingStart", "SOUND_deactivatingLoop",
                            "SOUND_deactivatingFinish", "SOUND_deactivatedLoop"})
      neo += std::string("string ") + key + " = \"\";\n";
    owner.add("SpikesNeo", neo.c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    g_extra = &extra;
    setNeoElements({kChildElement(&bodyElement, objtest::at(0.0f))});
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
  void setNeoElements(const std::vector<kChildElement>& visual) {
    ktArray<kChildElement> v, c;
    for (const kChildElement& e : visual) v.add(e);
    c.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f)));
    extra.extra["visualAndAnimationElement"] = kDDFVariant(v);
    extra.extra["collisionElements"] = kDDFVariant(c);
  }
  template <class T = aComplexStateDamageZone>
  T* make(const char* archetype, const char* name, kInstance* prop, bool withProp = true) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    if (record == nullptr) return nullptr;
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, objtest::at(0.0f), kToken(name), ++m_ids);
    if (withProp) placed->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(prop));
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    lastError = errors.str();
    const std::string prefix = std::string("Game object ") + name + " of archetype " + archetype + ": ";
    if (lastError.rfind(prefix, 0) == 0) lastError = lastError.substr(prefix.size());
    if (!lastError.empty() && lastError.back() == '\n') lastError.pop_back();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return dynamic_cast<T*>(manager.getGameObject(kToken(name)));
  }
  // Two frames: a machine enters a state at one tick and looks at its transitions at the next.
  void step(aComplexStateDamageZone& z) {
    z.tick(0.0f);
    z.tick(0.0f);
  }
  bool damaging(aComplexStateDamageZone& z) {
    world.tick(0.0f);
    return z.getDamageZone().getTriggerZone().getCollisionInstance()->getPropertyMask().testFlag(
        kInstance::ePropertyCollisionEnabled);
  }
  static bool variable(aComplexStateDamageZone& z) {
    bool value = false;
    EXPECT_TRUE(z.getStateEngine()->getVariable(kToken("isInactive"), value));
    return value;
  }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  FakeProp prop;
  std::deque<FakeProp> bodies;  // outlive the zones, which the manager destroys at tear-down
  FakePropElement bodyElement;
  ExtraItemsRecord extra;
  std::string lastError;
  int m_ids = 0;
};

TEST_F(ComplexZoneFixture, TheToggleEventHoldsTheZoneOutOfItsDefaultPhase) {
  // +n starts an instance with instigator n, -n ends it; each step lists the events the
  // machine then hears and "isInactive" after it.
  struct tStep {
    int change;
    std::vector<std::string> heard;
    bool inactive;
  };
  struct tCase {
    const char* kind;
    bool startsInactive;
    std::vector<tStep> steps;
  };
  const tCase cases[] = {
      {"RecActive",
       false,
       {{+1, {"heard_DEACTIVATE_ZONE"}, true}, {+2, {}, true}, {-1, {}, true}, {-2, {"heard_ACTIVATE_ZONE"}, false}}},
      {"RecActiveHold",
       false,
       {{+1, {"heard_DEACTIVATE_ZONE"}, true}, {-1, {"heard_ACTIVATE_ZONE_UNINTERRUPTABLE"}, false}}},
      {"RecInactive",
       true,
       {{+1, {"heard_ACTIVATE_ZONE"}, false}, {+2, {}, false}, {-2, {}, false}, {-1, {"heard_DEACTIVATE_ZONE"}, true}}},
      {"RecInactiveHold", true, {{+3, {"heard_ACTIVATE_ZONE_UNINTERRUPTABLE"}, false}, {-3, {"heard_DEACTIVATE_ZONE"}, true}}},
      // Without a toggle event nothing is listened for and nothing runs.
      {"RecUntoggled", false, {{+1, {}, false}, {-1, {}, false}}},
  };
  const kToken go("levelEvent_go");
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeProp& body = bodies.emplace_back();
    NotingZone* z = make<NotingZone>(c.kind, ("zone" + std::to_string(n++)).c_str(), &body);
    ASSERT_NE(z, nullptr) << lastError;
    z->onActivate();
    step(*z);
    z->take();
    EXPECT_EQ(z->isInactive(), c.startsInactive);
    EXPECT_EQ(variable(*z), c.startsInactive);
    for (const tStep& s : c.steps) {
      if (s.change > 0) level.events.startEvent(s.change, go, kMessageVariantArray());
      else level.events.endEvent(-s.change, go);
      step(*z);
      EXPECT_EQ(z->take(), s.heard) << s.change;
      EXPECT_EQ(z->isInactive(), s.inactive) << s.change;
      EXPECT_EQ(variable(*z), s.inactive) << s.change;
    }
    z->onDeactivate();
  }
}

TEST_F(ComplexZoneFixture, ActivationWhileTheEventRunsTakesTheOtherPhaseAndListensOnce) {
  const kToken go("levelEvent_go");
  level.events.startEvent(7, go, kMessageVariantArray());
  NotingZone* z = make<NotingZone>("RecInactive", "zone", &prop);
  ASSERT_NE(z, nullptr) << lastError;
  z->onActivate();
  z->onActivate();  // a second activation registers no second listener
  step(*z);
  EXPECT_FALSE(z->isInactive());
  EXPECT_FALSE(variable(*z));
  EXPECT_EQ(z->take(), std::vector<std::string>{});
  level.events.endEvent(7, go);
  step(*z);
  EXPECT_EQ(z->take(), std::vector<std::string>{"heard_DEACTIVATE_ZONE"});
  level.events.startEvent(8, go, kMessageVariantArray());
  step(*z);
  EXPECT_EQ(z->take(), std::vector<std::string>{"heard_ACTIVATE_ZONE"});
}

TEST_F(ComplexZoneFixture, EachActionSetsItsDamageFlagAndPlaysItsAnimation) {
  aComplexStateDamageZone* z = make("Spikes", "spikes", &prop);
  ASSERT_NE(z, nullptr) << lastError;
  z->onActivate();
  struct tCase {
    const char* action;
    bool damage;
    const char* play;
    bool forward;
  };
  const tCase cases[] = {{"se_playActiveAnimation", true, "up + loop", true},
                         {"se_playInactiveAnimation", false, "down + loop", true},
                         {"se_playActivatingAnimation", true, "rise +", true},
                         {"se_playDeactivatingAnimation", false, nullptr, false},  // reversed in place
                         {"se_playInactiveAnimation", false, "down + loop", true},
                         {"se_playDeactivatingAnimation", false, "rise -", false}};
  prop.take();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_TRUE(z->processMessage(kToken(c.action), kMessageVariantArray()));
    EXPECT_EQ(damaging(*z), c.damage);
    EXPECT_EQ(prop.take(), c.play != nullptr ? tPlays{c.play} : tPlays{});
    EXPECT_EQ(z->isPlayingForward(), c.forward);
    EXPECT_EQ(z->getAudioComponent() != nullptr, true);
  }
  EXPECT_TRUE(z->doesDamageIn(aComplexStateDamageZone::PHASE_ACTIVE));
  EXPECT_FALSE(z->doesDamageIn(aComplexStateDamageZone::PHASE_INACTIVE));
}

TEST_F(ComplexZoneFixture, TransitionsReverseInPlaceOrStartBackwardsFromTheirEnd) {
  aComplexStateDamageZone* z = make("Spikes", "spikes", &prop);
  ASSERT_NE(z, nullptr) << lastError;
  z->onActivate();
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  const kToken go("levelEvent_go");
  level.events.startEvent(1, go, kMessageVariantArray());
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"rise +"});
  prop.start(*z);
  prop.getAnimationState().m_position = 0.5f;
  // Interrupted: the same animation runs back from where it stands.
  level.events.endEvent(1, go);
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{});
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_speed, -1.0f);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 0.5f);
  EXPECT_FALSE(z->isPlayingForward());
  // Reaching its start ends it: the machine hears the end and rests inactive.
  prop.finish(*z);
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
  // Forwards to the end, then a restart backwards jumps to the far end first.
  level.events.startEvent(2, go, kMessageVariantArray());
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"rise +"});
  prop.start(*z);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 0.0f);
  prop.finish(*z);
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"up + loop"});
  EXPECT_TRUE(damaging(*z));
  level.events.endEvent(2, go);
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"rise -"});
  prop.start(*z);
  EXPECT_FLOAT_EQ(prop.getAnimationState().m_position, 2.0f);
  EXPECT_FALSE(damaging(*z));
  prop.finish(*z);
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"down + loop"});
}

TEST_F(ComplexZoneFixture, ABackTrackRestoresThePhaseOfTheLastAdvance) {
  aComplexStateDamageZone* z = make("Spikes", "spikes", &prop);
  ASSERT_NE(z, nullptr) << lastError;
  z->onActivate();
  step(*z);
  const kToken go("levelEvent_go");
  level.events.startEvent(1, go, kMessageVariantArray());
  step(*z);
  z->onLevelProgressionAdvance();
  EXPECT_FALSE(z->isSavedInactive());
  level.events.endEvent(1, go);
  step(*z);
  EXPECT_TRUE(z->isInactive());
  prop.take();
  z->onLevelProgressionBackTrackInitialiseState();
  z->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_FALSE(z->isInactive());
  EXPECT_TRUE(z->getCurrentAnimation().isEmpty());
  EXPECT_TRUE(z->isPlayingForward());
  // The machine starts again in its default state and takes the active rest pose.
  step(*z);
  EXPECT_EQ(prop.take(), tPlays{"up + loop"});
}

TEST_F(ComplexZoneFixture, CreationFailsAtEachStepAndLetsGoOfWhatItMade) {
  const std::string error = aComplexStateDamageZone::ERROR_PROP_INSTANCE;
  EXPECT_EQ(make("Spikes", "noProp", nullptr), nullptr);
  EXPECT_EQ(lastError, error);
  EXPECT_EQ(make("Spikes", "missingProp", nullptr, false), nullptr);
  EXPECT_EQ(lastError, error);
  owner.add("Bare", (zoneItems("aComplexStateDamageZone", "PHASES.SEL", true, false) + "instance propInstance = null;\n").c_str());
  EXPECT_EQ(make("Bare", "noElements", &prop), nullptr);
  EXPECT_EQ(lastError, "Could not get item: elements");
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  owner.add("Lost", "inherits Spikes;\noverride string stateEngineFilename = \"NOWHERE.SEL\";\n");
  EXPECT_EQ(make("Lost", "lost", &prop), nullptr);
  EXPECT_EQ(lastError, "Archetype Lost failed to load state engine NOWHERE.SEL");
  owner.add("NoToggle", ("inherits Zone;\noverride string typeName = \"aComplexStateDamageZone\";\n" +
                         damagetest::damageItems() +
                         "string stateEngineFilename = \"PHASES.SEL\";\nstring inactiveAnimation = \"down\";\n"
                         "string inactiveToActiveAnimation = \"rise\";\nstring activeAnimation = \"up\";\n"
                         "instance propInstance = null;\nchild element[] elements = {};\n" + proptest::kAlphaItems)
                            .c_str());
  EXPECT_EQ(make("NoToggle", "noToggle", &prop), nullptr);
  EXPECT_EQ(lastError, "Could not get item: toggleWhileEvent");
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  aAudioSystem::destroy();
  EXPECT_EQ(make("Spikes", "silent", &prop), nullptr);
  EXPECT_EQ(lastError, "Audio component creation failed");
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
  // Two zones on one placed prop: it stays bound while either is there.
  aComplexStateDamageZone* a = make("Spikes", "a", &prop);
  aComplexStateDamageZone* b = make("Spikes", "b", &prop);
  ASSERT_TRUE(a && b) << lastError;
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 2);
}

TEST_F(ComplexZoneFixture, TheNeoMakesItsOwnPropAndNamesArchetypeFailures) {
  aComplexStateDamageZoneNeo* z = make<aComplexStateDamageZoneNeo>("SpikesNeo", "neo", nullptr, false);
  ASSERT_NE(z, nullptr) << lastError;
  ASSERT_EQ(bodyElement.instances.size(), 1u);
  FakeProp& body = bodyElement.instances.front();
  z->onActivate();
  step(*z);
  EXPECT_EQ(body.take(), tPlays{"down + loop"});
  EXPECT_EQ(std::string(z->getStateAudio().getCurrentState().str()), "SOUND_STATE_DEACTIVATED");
  level.events.startEvent(1, kToken("levelEvent_go"), kMessageVariantArray());
  step(*z);
  EXPECT_EQ(std::string(z->getStateAudio().getCurrentState().str()), "SOUND_STATE_ACTIVATING");
  EXPECT_TRUE(damaging(*z));
  // A body element that makes nothing fails the zone.
  bodyElement.refuse = true;
  EXPECT_EQ(make<aComplexStateDamageZoneNeo>("SpikesNeo", "bodiless", nullptr, false), nullptr);
  EXPECT_EQ(lastError, aComplexStateDamageZone::ERROR_PROP_INSTANCE);
  bodyElement.refuse = false;
  // Two body entries fail the archetype.
  owner.add("TwoBodies", "inherits SpikesNeo;\n");
  setNeoElements({kChildElement(&bodyElement, objtest::at(0.0f)), kChildElement(&bodyElement, objtest::at(0.0f))});
  EXPECT_EQ(make<aComplexStateDamageZoneNeo>("TwoBodies", "two", nullptr, false), nullptr);
  EXPECT_EQ(lastError, "animElement array must have only a single element specified, currently has 2");
}

}  // namespace
