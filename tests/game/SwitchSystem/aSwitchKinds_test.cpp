#include <gtest/gtest.h>

#include "engine/core/Math/kContactData.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "tests/game/SwitchSystem/SwitchTestSupport.h"

namespace {

using switchtest::Carrier;
using switchtest::FakeProp;
using switchtest::tPlays;
using zonetest::Toucher;

typedef std::vector<std::string> tLines;

// A stand-in for a carried object: only its address is looked at.
long g_carried = 0;
aiThrowableObject* const kSomethingHeld = reinterpret_cast<aiThrowableObject*>(&g_carried);

class SwitchKinds : public switchtest::SwitchFixture {
 protected:
  void SetUp() override {
    SwitchFixture::SetUp();
    zonetest::registerToucher(owner);
    owner.add("Lever", switchtest::plainKind("aActionableSwitch", switchtest::kActionItems).c_str());
    owner.add("Target", switchtest::plainKind("aHittableSwitch", switchtest::lines(switchtest::hitItems())).c_str());
    owner.add("Plate", switchtest::plainKind("aPressurePlateSwitch",
                                             zonetest::zoneItems() + "float timeToDelayTurningOff = 0.5;\n")
                           .c_str());
    owner.add("LeverNeo", switchtest::neoKind("TestActionableNeo", switchtest::kActionItems).c_str());
    owner.add("TargetNeo", switchtest::neoKind("TestHittableNeo", switchtest::lines(switchtest::hitItems())).c_str());
    owner.add("PlateNeo",
              switchtest::neoKind("TestPlateNeo", zonetest::zoneItems() + "float timeToDelayTurningOff = 0.5;\n")
                  .c_str());
  }
  // This tick's contact of the object with the lever's action bounds, then the lever's tick.
  void tickTouching(aActionableSwitch& lever, kGameObject* who) {
    if (who != nullptr) {
      kCollisionInstance* own = lever.getActionable().getActionBoundsInstance();
      lever.getActionable().onCollide(*own, *own, who->getInterface<kABCCollisionListener>("kABCCollisionListener"),
                                      contact);
    }
    lever.tick(0.0f);
  }
  static tLines offers(Toucher& who) {
    tLines out;
    for (const std::string& m : who.heard)
      if (m.find("ActionableObject") != std::string::npos) out.push_back(m);
    who.heard.clear();
    return out;
  }
  void hit(aBaseSwitch& s, const std::vector<const char*>& types) {
    aDamageMask mask;
    for (const char* t : types) mask += kToken(t);
    s.processMessage(kToken("message_hit"),
                     kMessageVariantArray(static_cast<s32>(7), mask.toS32(), kVectorF3(), 1.0f, kToken()));
  }
  template <class P>
  void tickPlate(P& plate, const std::vector<Toucher*>& on, float dt = 0.0f) {
    for (Toucher* t : on) zonetest::touch(plate.getTriggerZone(), *t);
    plate.tick(dt);
  }

  kContactData contact;
  kWorld bare;  // outlives the audio system's components, released at tear-down
};

TEST_F(SwitchKinds, TheLeverIsWithdrawnFromACarryingHeroAndWhileUnusable) {
  FakeProp& prop = props.emplace_back();
  aActionableSwitch* lever = make<aActionableSwitch>("Lever", "lever", &prop,
                                                     {{"switchIsReusable", kDDFVariant(false)},
                                                      {"canBeUsedWhileTransitioning", kDDFVariant(false)}});
  Carrier* hero = make<Carrier>("Hero", "hero", nullptr);
  ASSERT_TRUE(lever && hero) << lastError;
  EXPECT_GE(lever->getThunk("aiActionable"), 0);
  EXPECT_LT(lever->getThunk("aiTriggerZoneComponentOwner"), 0);
  EXPECT_FALSE(lever->isAutomaticallyActioned());
  lever->onActivate();
  // Per tick: what the hero holds, whether it actions the lever, the offers it hears.
  struct tStep {
    bool carrying;
    bool action;
    tLines offers;
  };
  const tStep steps[] = {
      {false, false, {"message_addActionableObject"}},
      {true, false, {"message_removeActionableObject"}},
      {false, false, {"message_addActionableObject"}},
      // One use: from then on no one is offered the lever.
      {false, true, {"message_removeActionableObject"}},
      {false, false, {}},
  };
  int i = 0;
  for (const tStep& s : steps) {
    SCOPED_TRACE(i++);
    hero->held = s.carrying ? kSomethingHeld : nullptr;
    EXPECT_EQ(lever->shouldAllowAction(*hero), !s.carrying && lever->canBeUsed());
    if (s.action) lever->onAction(*hero);
    tickTouching(*lever, hero);
    EXPECT_EQ(offers(*hero), s.offers);
  }
  EXPECT_FALSE(lever->isOff());
  // Anyone without a throw handler is judged by the use rule alone.
  Toucher* dog = make<Toucher>("Toucher", "dog", nullptr);
  ASSERT_NE(dog, nullptr);
  EXPECT_FALSE(lever->shouldAllowAction(*dog));
  EXPECT_FALSE(lever->usesAlternateMechanicEffect());
}

TEST_F(SwitchKinds, ALeverTurningOnOffersNothingUntilItSettles) {
  FakeProp& prop = props.emplace_back();
  aActionableSwitch* lever =
      make<aActionableSwitch>("Lever", "lever", &prop, {{"canBeUsedWhileTransitioning", kDDFVariant(false)}});
  Carrier* hero = make<Carrier>("Hero", "hero", nullptr);
  ASSERT_TRUE(lever && hero) << lastError;
  lever->onActivate();
  step(*lever);
  tickTouching(*lever, hero);
  EXPECT_EQ(offers(*hero), tLines{"message_addActionableObject"});
  lever->onAction(*hero);
  tickTouching(*lever, hero);  // the machine starts turning on
  tickTouching(*lever, hero);
  EXPECT_EQ(offers(*hero), tLines{"message_removeActionableObject"});
  prop.finishAll();
  tickTouching(*lever, hero);
  tickTouching(*lever, hero);
  EXPECT_EQ(offers(*hero), tLines{"message_addActionableObject"});
  // The mechanic effects went out as it began turning on.
  EXPECT_FALSE(visible(*lever->getMechanicEffect(0)));
}

TEST_F(SwitchKinds, AHitCountsWhenItMeetsBothMasks) {
  struct tCase {
    const char* name;
    bool players;
    bool npcs;
    std::vector<const char*> hit;
    bool used;
  };
  const tCase cases[] = {
      {"player's melee", true, false, {"Melee", "PlayerGenerated"}, true},
      {"responding without activator", true, false, {"Melee"}, false},
      {"activator without responding", true, false, {"Ranged", "PlayerGenerated"}, false},
      {"an NPC's hit on a player switch", true, false, {"Melee", "NPCGenerated"}, false},
      {"NPC switch", false, true, {"Melee", "NPCGenerated"}, true},
      {"additional type", true, false, {"Zap", "PlayerGenerated"}, true},
      {"empty masks", false, false, {"Melee", "PlayerGenerated", "NPCGenerated"}, false},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProp& prop = props.emplace_back();
    aHittableSwitch* s = make<aHittableSwitch>("Target", ("t" + std::to_string(n++)).c_str(), &prop,
                                               {{"canBeActivatedByPlayers", kDDFVariant(c.players)},
                                                {"canBeActivatedByNPCs", kDDFVariant(c.npcs)}});
    ASSERT_NE(s, nullptr) << lastError;
    s->onActivate();
    hit(*s, c.hit);
    EXPECT_EQ(!s->isOff(), c.used);
    kObjectMask expected;
    if (c.players) expected += kToken("PlayerWhackable");
    if (c.npcs) expected += kToken("NPCWhackable");
    EXPECT_EQ(static_cast<u32>(s->getHitBox()->getColliderMask()), expected.toMask());
    EXPECT_EQ(s->getHitBox()->getListener(), static_cast<kABCCollisionListener*>(s));
  }
}

TEST_F(SwitchKinds, AReusableTargetTogglesPerHitAndItsBoxFollowsTheProp) {
  FakeProp& prop = props.emplace_back();
  aHittableSwitch* s =
      make<aHittableSwitch>("Target", "t", &prop, {{"canBeUsedWhileTransitioning", kDDFVariant(false)}});
  ASSERT_NE(s, nullptr) << lastError;
  s->onActivate();
  step(*s);
  hit(*s, {"Melee", "PlayerGenerated"});
  EXPECT_FALSE(s->isOff());
  step(*s);
  hit(*s, {"Melee", "PlayerGenerated"});  // turning on: ignored
  EXPECT_FALSE(s->isOff());
  prop.finishAll();
  step(*s);
  hit(*s, {"Melee", "PlayerGenerated"});
  EXPECT_TRUE(s->isOff());
  s->onFinalizeTransform(objtest::at(3.0f, 4.0f));
  step(*s);
  world.flushSceneDatabase();
  const kVectorF3 box = s->getHitBox()->getTransform().getTranslate();
  const kVectorF3 base = s->getChildElements().getCurrentChildElementBaseTransform().getTranslate();
  EXPECT_FLOAT_EQ(box.x, base.x);
  EXPECT_FLOAT_EQ(box.y, base.y);
}

TEST_F(SwitchKinds, MechanicEffectsPerKindAndTheRangedAlternate) {
  struct tCase {
    const char* kind;
    const char* name;
    bool ranged;
    bool alternate;
    bool whileTurningOn;
  };
  const tCase cases[] = {{"Lever", "lever", false, false, false},
                         {"Target", "target", false, false, false},
                         {"Target", "ranged", true, true, false},
                         {"Plate", "plate", false, false, true}};
  const aBaseSwitch* first = nullptr;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProp& prop = props.emplace_back();
    aBaseSwitch* s = make(c.kind, c.name, &prop, {{"respondsToRangedDamage", kDDFVariant(c.ranged)}});
    ASSERT_NE(s, nullptr) << lastError;
    EXPECT_EQ(s->usesAlternateMechanicEffect(), c.alternate);
    if (first == nullptr) first = s;
    // The alternate effects come from the other element.
    EXPECT_EQ(s->getMechanicEffect(0)->getElement() != first->getMechanicEffect(0)->getElement(), c.alternate);
    s->onActivate();
    s->processMessage(kToken("se_playTurningOnAnimation"), kMessageVariantArray());
    EXPECT_EQ(visible(*s->getMechanicEffect(0)), c.whileTurningOn);
  }
}

TEST_F(SwitchKinds, APlateFollowsWhatStandsOnIt) {
  FakeProp& prop = props.emplace_back();
  aPressurePlateSwitch* plate = make<aPressurePlateSwitch>("Plate", "plate", &prop);
  Toucher* a = make<Toucher>("Toucher", "a", nullptr);
  Toucher* b = make<Toucher>("Toucher", "b", nullptr);
  ASSERT_TRUE(plate && a && b) << lastError;
  EXPECT_FLOAT_EQ(plate->getTimeToDelayTurningOff(), 0.5f);
  EXPECT_GE(plate->getThunk("aiTriggerZoneComponentOwner"), 0);
  plate->onActivate();
  heard(*plate);
  struct tStep {
    std::vector<Toucher*> on;
    bool off;
    tLines events;
  };
  const tStep steps[] = {
      {{a}, false, {"+on()", "-whileOff", "+whileOn()"}},
      {{a, b}, false, {}},
      {{b}, false, {}},
      {{}, true, {"+off()", "-whileOn", "+whileOff()"}},
      {{}, true, {}},
  };
  int i = 0;
  for (const tStep& s : steps) {
    SCOPED_TRACE(i++);
    tickPlate(*plate, s.on);
    EXPECT_EQ(plate->isOff(), s.off);
    EXPECT_EQ(heard(*plate), s.events);
  }
}

TEST_F(SwitchKinds, APlateRetriesARefusedUseAndTurnsOffOnItsOwnWhileOccupied) {
  FakeProp& prop = props.emplace_back();
  aPressurePlateSwitch* plate =
      make<aPressurePlateSwitch>("Plate", "plate", &prop, {{"canBeUsedWhileTransitioning", kDDFVariant(false)}});
  Toucher* a = make<Toucher>("Toucher", "a", nullptr);
  ASSERT_TRUE(plate && a) << lastError;
  plate->onActivate();
  step(*plate);
  tickPlate(*plate, {a});
  EXPECT_FALSE(plate->isOff());
  tickPlate(*plate, {a});  // the machine starts turning on
  tickPlate(*plate, {});
  EXPECT_FALSE(plate->isOff());  // still turning on: the use is refused
  prop.finishAll();
  tickPlate(*plate, {});
  tickPlate(*plate, {});
  EXPECT_TRUE(plate->isOff());

  FakeProp& prop2 = props.emplace_back();
  aPressurePlateSwitch* timed = make<aPressurePlateSwitch>("Plate", "timed", &prop2, {{"autoTurnOffTime", kDDFVariant(0.5f)}});
  ASSERT_NE(timed, nullptr) << lastError;
  timed->onActivate();
  tickPlate(*timed, {a});
  heard(*timed);
  // The countdown turns it off, and the zone, still occupied, turns it on in the same tick.
  tickPlate(*timed, {a}, 1.0f);
  EXPECT_FALSE(timed->isOff());
  EXPECT_EQ(heard(*timed), (tLines{"+off()", "-whileOn", "+whileOff()", "+on()", "-whileOff", "+whileOn()"}));
}

TEST_F(SwitchKinds, ABackTrackEmptiesThePlateBeforeTheStateReturns) {
  FakeProp& prop = props.emplace_back();
  aPressurePlateSwitch* plate = make<aPressurePlateSwitch>("Plate", "plate", &prop);
  Toucher* a = make<Toucher>("Toucher", "a", nullptr);
  ASSERT_TRUE(plate && a) << lastError;
  plate->onActivate();
  plate->onLevelProgressionAdvance();
  tickPlate(*plate, {a});
  EXPECT_FALSE(plate->isOff());
  EXPECT_EQ(plate->getTriggerZone().getPrevious().getCount(), 1);
  plate->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(plate->getTriggerZone().getPrevious().getCount(), 0);
  EXPECT_TRUE(plate->isOff());
  plate->onLevelProgressionBackTrackPostInitialiseState();
  tickPlate(*plate, {});
  EXPECT_TRUE(plate->isOff());
  tickPlate(*plate, {a});
  EXPECT_FALSE(plate->isOff());
}

TEST_F(SwitchKinds, TheNeoTwinsTakeTheirBodyAndSettingsFromTheArchetype) {
  owner.add("OnceNeo", "inherits SwitchNeo;\noverride bool switchIsReusable = false;\n");
  aBaseSwitchNeo* s = make<aBaseSwitchNeo>("OnceNeo", "neo", nullptr);
  ASSERT_NE(s, nullptr) << lastError;
  ASSERT_EQ(bodyElement.instances.size(), 1u);
  FakeProp& body = bodyElement.instances.front();
  EXPECT_EQ(s->getPropInstance(), &body);
  EXPECT_EQ(s->getUsesRemaining(), 1);
  EXPECT_EQ(s->getMechanicEffectCount(), 2);
  s->onActivate();
  step(*s);
  EXPECT_EQ(body.take(), tPlays{"off + loop"});
  // The sound state follows each action.
  struct tStep {
    char what;
    const char* sound;
  };
  const tStep steps[] = {{'u', "SOUND_STATE_TURNING_ON"}, {'f', "SOUND_STATE_ON"}};
  for (const tStep& st : steps) {
    if (st.what == 'u') s->tryToUseSwitch();
    else body.finishAll();
    step(*s);
    EXPECT_EQ(std::string(s->getStateAudio().getCurrentState().str()), st.sound);
  }
  s->processMessage(kToken("se_playTurningOffAnimation"), kMessageVariantArray());
  EXPECT_EQ(std::string(s->getStateAudio().getCurrentState().str()), "SOUND_STATE_TURNING_OFF");
  s->processMessage(kToken("se_playOffAnimation"), kMessageVariantArray());
  EXPECT_EQ(std::string(s->getStateAudio().getCurrentState().str()), "SOUND_STATE_OFF");
  // The kinds' twins.
  aActionableSwitchNeo* lever = make<aActionableSwitchNeo>("LeverNeo", "leverNeo", nullptr);
  aHittableSwitchNeo* target = make<aHittableSwitchNeo>("TargetNeo", "targetNeo", nullptr);
  aPressurePlateSwitchNeo* plate = make<aPressurePlateSwitchNeo>("PlateNeo", "plateNeo", nullptr);
  ASSERT_TRUE(lever && target && plate) << lastError;
  target->onActivate();
  hit(*target, {"Melee", "PlayerGenerated"});
  EXPECT_FALSE(target->isOff());
  Toucher* a = make<Toucher>("Toucher", "a", nullptr);
  plate->onActivate();
  tickPlate(*plate, {a});
  EXPECT_FALSE(plate->isOff());
}

TEST_F(SwitchKinds, NeoKeysAreReadInOrderAndElementFailuresAreNamed) {
  const switchtest::tItems items = switchtest::neoArchetypeItems();
  for (const auto& key : items) {
    SCOPED_TRACE(key.first);
    const std::string kind = "Neo" + key.first;
    owner.add(kind.c_str(), (switchtest::kindHead("TestBaseNeo") + switchtest::lines(items, key.first) +
                             switchtest::lines(switchtest::neoPlacementItems()))
                                .c_str());
    EXPECT_EQ(make(kind.c_str(), kind.c_str(), nullptr), nullptr);
    EXPECT_EQ(lastError, "Could not get item: " + key.first);
  }
  for (const auto& key : switchtest::neoPlacementItems()) {
    SCOPED_TRACE(key.first);
    const std::string kind = "NeoPlace" + key.first;
    owner.add(kind.c_str(), (switchtest::kindHead("TestBaseNeo") + switchtest::lines(items) +
                             switchtest::lines(switchtest::neoPlacementItems(), key.first))
                                .c_str());
    EXPECT_EQ(make(kind.c_str(), kind.c_str(), nullptr), nullptr);
    EXPECT_EQ(lastError, "Could not get item: " + key.first);
  }
  owner.add("TwoBodies", "inherits SwitchNeo;\n");
  setNeoElements(2);
  EXPECT_EQ(make("TwoBodies", "two", nullptr), nullptr);
  EXPECT_EQ(lastError, "animElement array must have only a single element specified, currently has 2");
  owner.add("BoxBody", "inherits SwitchNeo;\n");
  ktArray<kChildElement> box;
  box.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f)));
  extra.extra["visualAndAnimationElement"] = kDDFVariant(box);
  EXPECT_EQ(make("BoxBody", "box", nullptr), nullptr);
  EXPECT_EQ(lastError,
            "animElement specified is not an animated prop instance; ensure its animated and has no meshes or "
            "collisions as part of its group.");
}

TEST_F(SwitchKinds, AHalfMadeSwitchLetsGoOfWhatItMadeOnly) {
  // Each failure comes at a later step of creation; the sanitizer build catches a release of
  // what was never made, and the placed prop is let go every time.
  owner.add("LeverNoBounds", switchtest::plainKind("aActionableSwitch", "string actionHintText = \"\";\n").c_str());
  owner.add("PlateNoBounds", switchtest::plainKind("aPressurePlateSwitch", "float timeToDelayTurningOff = 0.5;\n").c_str());
  owner.add("PlateNoDelay", switchtest::plainKind("aPressurePlateSwitch", zonetest::zoneItems()).c_str());
  owner.add("TargetNoBounds", switchtest::plainKind("aHittableSwitch", switchtest::lines(switchtest::hitItems(),
                                                                                          "hittableBounds"))
                                  .c_str());
  owner.add("LeverNeoNoBounds", switchtest::neoKind("TestActionableNeo", "string actionHintText = \"\";\n").c_str());
  owner.add("PlateNeoNoBounds", switchtest::neoKind("TestPlateNeo", "float timeToDelayTurningOff = 0.5;\n").c_str());
  owner.add("PlateNeoNoDelay", switchtest::neoKind("TestPlateNeo", zonetest::zoneItems()).c_str());
  kInstance* notAProp = world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u)->createInstance(objtest::at(0.0f));
  struct tCase {
    const char* kind;
    bool placedProp;
    kInstance* prop;
    const char* error;
  };
  FakeProp& prop = props.emplace_back();
  const std::string propError = aBaseSwitch::ERROR_PROP_INSTANCE;
  const tCase cases[] = {
      {"Switch", true, nullptr, propError.c_str()},
      {"Switch", true, notAProp, propError.c_str()},
      {"Lever", true, nullptr, propError.c_str()},
      {"LeverNoBounds", true, &prop, "Could not get item: actionBounds"},
      {"TargetNoBounds", true, &prop, "Could not get item: hittableBounds"},
      {"PlateNoBounds", true, &prop, "Could not get item: bounds"},
      {"PlateNoDelay", true, &prop, "Could not get item: timeToDelayTurningOff"},
      {"LeverNeoNoBounds", false, nullptr, "Could not get item: actionBounds"},
      {"PlateNeoNoBounds", false, nullptr, "Could not get item: bounds"},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(make(c.kind, ("x" + std::to_string(n++)).c_str(), c.prop), nullptr);
    EXPECT_EQ(lastError, c.error);
    EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  }
  // The archetype-driven plate reads its delay with the archetype.
  EXPECT_EQ(make("PlateNeoNoDelay", "neoNoDelay", nullptr), nullptr);
  EXPECT_EQ(lastError, "Could not get item: timeToDelayTurningOff");
  // A body that is not made fails the twin before anything else is made.
  bodyElement.refuse = true;
  EXPECT_EQ(make("SwitchNeo", "bodiless", nullptr), nullptr);
  EXPECT_EQ(lastError, aBaseSwitchNeo::ERROR_PROP_INSTANCE);
  bodyElement.refuse = false;
  // Without the audio system the plain switch fails after its prop, elements and machine.
  aAudioSystem::destroy();
  EXPECT_EQ(make("Switch", "silent", &prop), nullptr);
  EXPECT_EQ(lastError, "Audio component creation failed");
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  EXPECT_EQ(make("SwitchNeo", "silentNeo", nullptr), nullptr);
  EXPECT_EQ(lastError, "Audio component creation failed");
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
  notAProp->submitDestroyTransaction();
  // Without the state-engine system (the archetypes have their machines from the failures
  // above) both twins fail after their body and elements.
  kStateEngineSystem::destroy();
  FakeProp& late = props.emplace_back();
  EXPECT_EQ(make("Switch", "machineless", &late), nullptr);
  EXPECT_EQ(lastError, "State engine creation failed");
  EXPECT_EQ(aPlacedPropBinding::getCount(late), 0);
  EXPECT_EQ(make("SwitchNeo", "machinelessNeo", nullptr), nullptr);
  EXPECT_EQ(lastError, "State engine creation failed");
}

TEST_F(SwitchKinds, AWorldWithoutCollisionFailsTheHitBox) {
  // The archetypes are made in a level whose world has no collision component.
  bare.registerWorldableSystem(proptest::animatedSystem());
  soundtest::giveSoundComponent(bare);
  level.world = &bare;
  owner.add("TargetElsewhere", "inherits Target;\n");
  owner.add("TargetNeoElsewhere", "inherits TargetNeo;\n");
  FakeProp& prop = props.emplace_back();
  EXPECT_EQ(make("TargetElsewhere", "t", &prop), nullptr);
  EXPECT_EQ(lastError, "Failed to create the collision box element.");
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  EXPECT_EQ(make("TargetNeoElsewhere", "n", nullptr), nullptr);
  EXPECT_EQ(lastError, "Failed to create the hittable bounds collision box element.");
  level.world = &world;
}

}  // namespace

namespace {

// The archetype-driven twin's cue sets heard through banks that note each one-shot cue.
class NeoSwitchSounds : public SwitchKinds {
 protected:
  void SetUp() override {
    SwitchKinds::SetUp();
    banks = new proptest::CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"ON_START", "ON_FINISH", "OFF_START", "OFF_FINISH"}) banks->cues[cue] = &sound.rig()->grind;
    owner.add("LoudNeo", "inherits SwitchNeo;\noverride string SOUND_turningOnStart = \"ON_START\";\n"
                         "override string SOUND_turningOnFinish = \"ON_FINISH\";\n"
                         "override string SOUND_turningOffStart = \"OFF_START\";\n"
                         "override string SOUND_turningOffFinish = \"OFF_FINISH\";\n");
  }
  proptest::CueNotingBanks* banks = nullptr;
};

TEST_F(NeoSwitchSounds, EachTurnSoundsItsStartAndFinishAndAReversalNeither) {
  ASSERT_NE(sound.rig(), nullptr);
  aBaseSwitchNeo* s = make<aBaseSwitchNeo>("LoudNeo", "loud", nullptr);
  ASSERT_NE(s, nullptr) << lastError;
  FakeProp& body = bodyElement.instances.back();
  ASSERT_TRUE(soundtest::activateSounds(world));
  s->onActivate();
  step(*s);
  EXPECT_EQ(banks->take(), tLines{});
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(banks->take(), tLines{"ON_START"});
  body.finishAll();
  step(*s);
  EXPECT_EQ(banks->take(), tLines{"ON_FINISH"});
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(banks->take(), tLines{"OFF_START"});
  // Turned round half way: the on side's cues stay silent.
  s->tryToUseSwitch();
  step(*s);
  EXPECT_EQ(banks->take(), tLines{});
  EXPECT_STREQ(s->getStateAudio().getCurrentState().str(), "SOUND_STATE_TURNING_ON");
}

}  // namespace
