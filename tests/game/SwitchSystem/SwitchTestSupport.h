#pragma once
// The switch tests: a small four-state switch machine in the state-machine pack, a level
// with a collision world that loads prop elements, the level's events recorded per
// instigator, and DDF kinds of every switch built from ordered key lists.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/SwitchSystem/aActionableSwitch.h"
#include "game/SwitchSystem/aBaseSwitch.h"
#include "game/SwitchSystem/aHittableSwitch.h"
#include "game/SwitchSystem/aPressurePlateSwitch.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/support/ExtraItemsRecord.h"

namespace switchtest {

using proptest::FakeProp;
using proptest::tPlays;

inline std::string state(const char* name, const char* onEnter, const std::string& transitions) {
  std::string text = std::string("<State name=\"") + name + "\" type=\"classic\">";
  if (onEnter != nullptr)
    text += std::string("<OnEnterActions><Action sendMessage=\"") + onEnter + "()\"/></OnEnterActions>";
  return text + "<StateTransitions>" + transitions + "</StateTransitions></State>";
}
inline std::string on(const char* event, const char* to) {
  return std::string("<StateTransition ifEvent=\"") + event + "\" transitionTo=\"" + to + "\"/>";
}

// Off and on rest states, the two turning states between them; a reset picks the rest state
// from "isOff", and each turning state gives way to the other direction's event.
inline std::string switchSel() {
  return statetest::machine(
      "<Variable name=\"isOff\" type=\"bool\" defaultValue=\"true\" internalPermissions=\"read\" "
      "externalPermissions=\"all\"/>",
      state("Reset", nullptr,
            "<StateTransition ifVariable=\"isOff == true\" transitionTo=\"Off\"/>"
            "<StateTransition ifVariable=\"isOff == false\" transitionTo=\"On\"/>") +
          state("Off", "se_playOffAnimation", on("TURN_ON", "TurningOn")) +
          state("TurningOn", "se_playTurningOnAnimation",
                on("ANIMATION_FINISHED", "On") + on("TURN_OFF", "TurningOff")) +
          state("On", "se_playOnAnimation", on("TURN_OFF", "TurningOff")) +
          state("TurningOff", "se_playTurningOffAnimation",
                on("ANIMATION_FINISHED", "Off") + on("TURN_ON", "TurningOn")),
      "Reset");
}

typedef std::vector<std::pair<std::string, std::string>> tItems;

inline tItems archetypeItems() {
  return {{"stateEngineFilename", "string stateEngineFilename = \"SWITCH.SEL\";"},
          {"mechanicEffectXML", "string mechanicEffectXML = \"fx/glow.xml\";"},
          {"alternateMechanicEffectXML", "string alternateMechanicEffectXML = \"fx/spark.xml\";"},
          {"offAnimation", "string offAnimation = \"off\";"},
          {"offToOnAnimation", "string offToOnAnimation = \"offToOn\";"},
          {"onAnimation", "string onAnimation = \"on\";"}};
}

inline tItems placementItems() {
  return {{"elements", "child element[] elements = {};"},
          {"offIsDefaultState", "bool offIsDefaultState = true;"},
          {"switchIsReusable", "bool switchIsReusable = true;"},
          {"mechanicEffectPositions", "vector[] mechanicEffectPositions = {(1, 0, 0), (0, 2, 0)};"},
          {"turnedOnEvent", "string turnedOnEvent = \"on\";"},
          {"turnedOnEventReusable", "bool turnedOnEventReusable = true;"},
          {"turnedOffEvent", "string turnedOffEvent = \"off\";"},
          {"turnedOffEventReusable", "bool turnedOffEventReusable = true;"},
          {"whileOnEvent", "string whileOnEvent = \"whileOn\";"},
          {"whileOffEvent", "string whileOffEvent = \"whileOff\";"},
          {"canBeUsedWhileTransitioning", "bool canBeUsedWhileTransitioning = true;"},
          {"waitForOnTransitionCompleteToUpdateEvents", "bool waitForOnTransitionCompleteToUpdateEvents = false;"},
          {"waitForOffTransitionCompleteToUpdateEvents", "bool waitForOffTransitionCompleteToUpdateEvents = false;"},
          {"autoTurnOffTime", "float autoTurnOffTime = 0.0;"}};
}

// The archetype-driven twin's archetype keys in reading order (the element arrays are extra
// items of the record, the placement keys follow).
inline tItems neoArchetypeItems() {
  tItems items = {{"animationElementBoneName", "string animationElementBoneName = \"AnimNode\";"},
                  {"stateEngineFilename", "string stateEngineFilename = \"SWITCH.SEL\";"},
                  {"offAnimation", "string offAnimation = \"off\";"},
                  {"offToOnAnimation", "string offToOnAnimation = \"offToOn\";"},
                  {"onAnimation", "string onAnimation = \"on\";"},
                  {"autoTurnOffTime", "float autoTurnOffTime = 0.0;"},
                  {"switchIsReusable", "bool switchIsReusable = true;"},
                  {"canBeUsedWhileTransitioning", "bool canBeUsedWhileTransitioning = true;"},
                  {"waitForOnTransitionCompleteToUpdateEvents", "bool waitForOnTransitionCompleteToUpdateEvents = false;"},
                  {"waitForOffTransitionCompleteToUpdateEvents",
                   "bool waitForOffTransitionCompleteToUpdateEvents = false;"},
                  {"mechanicEffectXML", "string mechanicEffectXML = \"fx/glow.xml\";"},
                  {"alternateMechanicEffectXML", "string alternateMechanicEffectXML = \"fx/spark.xml\";"},
                  {"SOUND_loopFadeInTime", "float SOUND_loopFadeInTime = 0.5;"},
                  {"SOUND_loopFadeOutTime", "float SOUND_loopFadeOutTime = 0.25;"}};
  for (const char* cue : {"SOUND_turningOnLoop", "SOUND_turningOnFinish", "SOUND_turnedOnLoop", "SOUND_turningOffStart",
                          "SOUND_turningOffLoop", "SOUND_turningOffFinish", "SOUND_turnedOffLoop",
                          "SOUND_turningOnStart"})
    items.push_back({cue, std::string("string ") + cue + " = \"\";"});
  items.push_back({"mechanicEffectPositions", "vector[] mechanicEffectPositions = {(1, 0, 0), (0, 2, 0)};"});
  return items;
}

inline tItems neoPlacementItems() {
  tItems all = placementItems();
  tItems out;
  for (const auto& item : all)
    if (item.first == "offIsDefaultState" || item.first.starts_with("turned") || item.first.starts_with("while"))
      out.push_back(item);
  return out;
}

inline tItems hitItems() {
  return {{"respondsToRangedDamage", "bool respondsToRangedDamage = false;"},
          {"respondsToMeleeDamage", "bool respondsToMeleeDamage = true;"},
          {"respondsToLightHitDamage", "bool respondsToLightHitDamage = false;"},
          {"respondsToHeavyHitDamage", "bool respondsToHeavyHitDamage = false;"},
          {"respondToAdditionalDamageTypes", "string[] respondToAdditionalDamageTypes = {\"Zap\"};"},
          {"canBeActivatedByPlayers", "bool canBeActivatedByPlayers = true;"},
          {"canBeActivatedByNPCs", "bool canBeActivatedByNPCs = false;"},
          {"hittableBounds", "vector hittableBounds = (1, 1, 1);"}};
}

// The list's lines; from the key `dropFrom` on (when given) the lines are left out.
inline std::string lines(const tItems& items, const std::string& dropFrom = "") {
  std::string text;
  for (const auto& item : items) {
    if (item.first == dropFrom) break;
    text += item.second + "\n";
  }
  return text;
}

inline const char* const kActionItems =
    "string actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\nvector actionBoundsOffset = (0, 0, 0);\n"
    "string[] actionTriggersMask = {\"Hero\"};\n";

inline std::string kindHead(const char* typeName) {
  return std::string("inherits Thing;\noverride string typeName = \"") + typeName + "\";\n" + proptest::kAlphaItems;
}

// The plain kind of the type with its extra lines, every key present.
inline std::string plainKind(const char* typeName, const std::string& extra = "") {
  return kindHead(typeName) + lines(archetypeItems()) + "instance propInstance = null;\n" + lines(placementItems()) +
         extra;
}
inline std::string neoKind(const char* typeName, const std::string& extra = "") {
  return kindHead(typeName) + lines(neoArchetypeItems()) + lines(neoPlacementItems()) + extra;
}

// A game object that may hold a throwable: a stand-in hero for the actionable switches.
class Carrier : public zonetest::Toucher, public aiThrowableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiThrowableObjectHandler"))
      return aInterfaceThunk<aiThrowableObjectHandler>(*this);
    return Toucher::getThunk(name);
  }
  void beginThrowableObjectPickUp(aiThrowableObject&) override {}
  void throwableHasForcedDrop(aiThrowableObject&, bool) override {}
  void setThrowableIgnoreListener(kABCCollisionListener*) override {}
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return true; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return kVectorF3(); }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return held; }
  aiThrowableObject* held = nullptr;
};

class CarrierArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CarrierArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Carrier>(*this, record, error);
  }
};

// The Neo archetypes read their element arrays through this record in front of their own.
inline proptest::ExtraItemsRecord*& extraItems() {
  static proptest::ExtraItemsRecord* s_extra = nullptr;
  return s_extra;
}

template <class A>
class WithElements : public A {
  K_DECLARE_FACTORY(WithElements, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    m_record.base = &record;
    m_record.extra = extraItems()->extra;
    return A::initialise(m_record, manager, level, error);
  }
  proptest::ExtraItemsRecord m_record;
};

class SwitchFixture : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    startStates({{"SWITCH.SEL", switchSel()}});
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aBaseSwitchArchetype();
    registerFactory_aActionableSwitchArchetype();
    registerFactory_aHittableSwitchArchetype();
    registerFactory_aPressurePlateSwitchArchetype();
    WithElements<aBaseSwitchNeoArchetype>::getFactory().reg(kToken("TestBaseNeoArchetype"),
                                                            &WithElements<aBaseSwitchNeoArchetype>::instantiate);
    WithElements<aActionableSwitchNeoArchetype>::getFactory().reg(
        kToken("TestActionableNeoArchetype"), &WithElements<aActionableSwitchNeoArchetype>::instantiate);
    WithElements<aHittableSwitchNeoArchetype>::getFactory().reg(
        kToken("TestHittableNeoArchetype"), &WithElements<aHittableSwitchNeoArchetype>::instantiate);
    WithElements<aPressurePlateSwitchNeoArchetype>::getFactory().reg(
        kToken("TestPlateNeoArchetype"), &WithElements<aPressurePlateSwitchNeoArchetype>::instantiate);
    CarrierArchetype::getFactory().reg(kToken("CarrierArchetype"), &CarrierArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"Carrier\";\noverride string[] objectMask = "
                      "{\"Hero\"};\n");
    owner.add("Switch", plainKind("aBaseSwitch").c_str());
    owner.add("SwitchNeo", neoKind("TestBaseNeo").c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    extraItems() = &extra;
    setNeoElements(1);
    events.listen(level.events, {"on", "off", "whileOn", "whileOff"});
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    extraItems() = nullptr;
    StateSystemFixture::TearDown();
  }
  void setNeoElements(int bodies) {
    ktArray<kChildElement> v, c;
    for (int i = 0; i < bodies; ++i) v.add(kChildElement(&bodyElement, objtest::at(0.0f)));
    c.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f)));
    extra.extra["visualAndAnimationElement"] = kDDFVariant(v);
    extra.extra["collisionElements"] = kDDFVariant(c);
  }

  typedef std::map<std::string, kDDFVariant> tValues;
  // Places an object of the kind with instance values; null with lastError on failure.
  template <class T = aBaseSwitch>
  T* make(const char* archetype, const char* name, kInstance* prop, const tValues& values = {},
          const kTransform& where = objtest::at(0.0f)) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    lastError = errors.str();
    if (record == nullptr) {
      strip(archetype, name);
      return nullptr;
    }
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, where, kToken(name), ++m_ids);
    if (prop != nullptr) placed->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(prop));
    for (const auto& v : values) placed->getInstanceValues().insert(kToken(v.first.c_str()), v.second);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    lastError = errors.str();
    strip(archetype, name);
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    T* made = dynamic_cast<T*>(manager.getGameObject(kToken(name)));
    if (made != nullptr) events.objectNames[made->getID()] = name;
    return made;
  }
  void strip(const char* archetype, const char* name) {
    for (const std::string& prefix : {std::string("Game object ") + name + " of archetype " + archetype + ": ",
                                      std::string("Archetype ") + archetype + ": "})
      if (lastError.rfind(prefix, 0) == 0) lastError = lastError.substr(prefix.size());
    if (!lastError.empty() && lastError.back() == '\n') lastError.pop_back();
  }
  // A machine enters a state at one tick and looks at its transitions at the next.
  static void step(aBaseSwitch& s, float dt = 0.0f) {
    s.tick(dt);
    s.tick(0.0f);
  }
  // The level events of the switch since the last look.
  std::vector<std::string> heard(const aBaseSwitch& s) { return events.take(s.getID()); }
  bool visible(kInstance& instance) {
    world.flushSceneDatabase();
    return instance.getPropertyMask().testFlag(kInstance::ePropertyVisible);
  }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  levelzonetest::SpyLevel level;
  levelzonetest::EventRecorder events;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  proptest::PropWorld world;
  std::deque<FakeProp> props;  // outlive the switches, which the manager destroys at tear-down
  proptest::FakePropElement bodyElement;
  proptest::ExtraItemsRecord extra;
  std::string lastError;
  int m_ids = 0;
};

}  // namespace switchtest
