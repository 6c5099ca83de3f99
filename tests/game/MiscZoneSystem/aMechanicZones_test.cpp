// The conveyor, material, fountain, ambient-change, boss and jump zones: their keys, what
// they tell the objects inside, and what a return to the last checkpoint does to them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/game/MiscZoneSystem/MechanicZoneTestSupport.h"

using mechanictest::MechanicZoneFixture;
using mechanictest::tItems;
using mechanictest::Visitor;

namespace {

typedef std::vector<std::string> tLines;

const float kRoot = 0.70710678f;
// A quarter turn about the vertical axis: x becomes y.
const kQuatF4 kQuarterTurnZ(0.0f, 0.0f, kRoot, kRoot);

tItems conveyorItems() {
  return {{"normalStateConveyDirection", "vector normalStateConveyDirection = (0, 0, 2);"},
          {"normalStateConveySpeedInUnitsPerSecond", "float normalStateConveySpeedInUnitsPerSecond = 3.0;"},
          {"alternateStateConveyDirection", "vector alternateStateConveyDirection = (1, 0, 0);"},
          {"alternateStateConveySpeedInUnitsPerSecond", "float alternateStateConveySpeedInUnitsPerSecond = -2.0;"},
          {"stateAlteringEvent", "string stateAlteringEvent = \"belt\";"},
          {"conveyableMustHaveGroundContact", "bool conveyableMustHaveGroundContact = true;"}};
}

void expectNear(const kVectorF3& got, const kVectorF3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

class ConveyorZones : public MechanicZoneFixture {
 protected:
  void SetUp() override {
    MechanicZoneFixture::SetUp();
    kind("Belt", "aConveyorZone", mechanictest::lines(conveyorItems()));
    visitor = make<Visitor>("Visitor", "visitor");
    ASSERT_NE(visitor, nullptr) << lastError;
  }
  kEventManager& eventManager() { return level.events; }
  Visitor* visitor = nullptr;
};

TEST_F(ConveyorZones, EveryKeyIsRequiredInItsOrder) {
  for (const auto& item : conveyorItems()) {
    const std::string name = "BeltWithout_" + item.first;
    kind(name.c_str(), "aConveyorZone", mechanictest::lines(conveyorItems(), item.first));
    EXPECT_EQ(make(name.c_str(), name.c_str()), nullptr) << item.first;
    EXPECT_EQ(lastError, "Could not get item: " + item.first);
  }
  // A key of another type fails the same way.
  kind("BeltWithTextSpeed", "aConveyorZone",
       mechanictest::lines(conveyorItems(), "normalStateConveySpeedInUnitsPerSecond") +
           "string normalStateConveySpeedInUnitsPerSecond = \"fast\";\n");
  EXPECT_EQ(make("BeltWithTextSpeed", "textSpeed"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: normalStateConveySpeedInUnitsPerSecond");
}

// The velocity is the normalised direction in the zone's frame times the speed; a direction
// below the zero margin conveys by nothing; turning the zone later changes nothing.
TEST_F(ConveyorZones, VelocitiesAreFixedInWorldSpaceAtCreation) {
  struct tCase {
    const char* name;
    kVectorF3 direction;
    float speed;
    kQuatF4 rotation;
    kVectorF3 want;
  };
  const std::vector<tCase> cases = {
      {"below the margin", kVectorF3(0.0f, 0.0f, 0.0005f), 5.0f, kQuatF4(), kVectorF3(0, 0, 0)},
      {"just above it", kVectorF3(0.0f, 0.0f, 0.0011f), 5.0f, kQuatF4(), kVectorF3(0, 0, 5)},
      {"unturned", kVectorF3(0.0f, 0.0f, 2.0f), 3.0f, kQuatF4(), kVectorF3(0, 0, 3)},
      {"turned about z", kVectorF3(2.0f, 0.0f, 0.0f), 3.0f, kQuarterTurnZ, kVectorF3(0, 3, 0)},
      {"turned about x", kVectorF3(0.0f, 0.0f, 2.0f), 3.0f, kQuatF4(kRoot, 0.0f, 0.0f, kRoot), kVectorF3(0, -3, 0)},
      {"backwards", kVectorF3(1.0f, 1.0f, 0.0f), -2.0f, kQuatF4(), kVectorF3(-kRoot * 2.0f, -kRoot * 2.0f, 0)},
  };
  int n = 0;
  for (const tCase& c : cases) {
    const std::string name = "belt" + std::to_string(n++);
    std::map<std::string, kDDFVariant> values = {{"normalStateConveyDirection", kDDFVariant(c.direction)},
                                                 {"normalStateConveySpeedInUnitsPerSecond", kDDFVariant(c.speed)},
                                                 {"stateAlteringEvent", kDDFVariant(kToken(""))}};
    auto* zone = make<aConveyorZone>("Belt", name.c_str(), kTransform(kVectorF3(1, 2, 3), c.rotation, 2.0f), values);
    ASSERT_NE(zone, nullptr) << c.name << ": " << lastError;
    expectNear(zone->getNormalVelocity(), c.want, c.name);
    zone->onActivate();
    tickWith(*zone, {visitor}, 0.5f);
    ASSERT_EQ(visitor->moved.size(), 1u) << c.name;
    expectNear(visitor->moved[0], c.want * 0.5f, c.name);
    visitor->moved.clear();
    // Turned after creation: the box follows, the velocity stays.
    zone->onFinalizeTransform(kTransform(kVectorF3(), kQuarterTurnZ, 1.0f));
    expectNear(zone->getNormalVelocity(), c.want, c.name);
  }
}

// Avatars in the air stay put where the zone needs ground contact; objects without the
// interface are passed over.
TEST_F(ConveyorZones, GroundContactDecidesWhereTheZoneAsksForIt) {
  auto* needsGround = make<aConveyorZone>("Belt", "needsGround");
  auto* anyContact = make<aConveyorZone>("Belt", "anyContact", objtest::at(0.0f),
                                         {{"conveyableMustHaveGroundContact", kDDFVariant(false)}});
  ASSERT_NE(needsGround, nullptr);
  ASSERT_NE(anyContact, nullptr);
  auto* plain = make<zonetest::Toucher>("Toucher", "plain");
  ASSERT_NE(plain, nullptr);
  visitor->grounded = false;
  zonetest::touch(needsGround->getTriggerZone(), *plain);
  tickWith(*needsGround, {visitor}, 1.0f);
  EXPECT_TRUE(visitor->moved.empty());
  tickWith(*anyContact, {visitor}, 1.0f);
  ASSERT_EQ(visitor->moved.size(), 1u);
  expectNear(visitor->moved[0], kVectorF3(0, 0, 3), "in the air, no contact needed");
  visitor->grounded = true;
  visitor->moved.clear();
  tickWith(*needsGround, {visitor}, 1.0f);
  EXPECT_EQ(visitor->moved.size(), 1u);
  // A zero frame still conveys, by nothing.
  tickWith(*needsGround, {visitor}, 0.0f);
  ASSERT_EQ(visitor->moved.size(), 2u);
  expectNear(visitor->moved[1], kVectorF3(0, 0, 0), "zero frame");
}

TEST_F(ConveyorZones, TheAlternateVelocityHoldsWhileAnyInstanceOfTheEventRuns) {
  auto* zone = make<aConveyorZone>("Belt", "belt");
  ASSERT_NE(zone, nullptr);
  zone->onActivate();
  zone->onActivate();  // listening again adds no second handler
  EXPECT_EQ(zone->getEventListeners().getCount(), 2);
  const kVectorF3 normal(0, 0, 3), alternate(-2, 0, 0);
  struct tStep {
    const char* what;
    int instigator;
    bool start;
    bool alternate;
  };
  const std::vector<tStep> steps = {{"first start", 1, true, true},
                                    {"overlapping start", 2, true, true},
                                    {"one of two ends", 1, false, true},
                                    {"the last ends", 2, false, false}};
  for (const tStep& s : steps) {
    if (s.start) eventManager().startEvent(s.instigator, kToken("belt"), kMessageVariantArray());
    else eventManager().endEvent(s.instigator, kToken("belt"));
    EXPECT_EQ(zone->isInAlternateState(), s.alternate) << s.what;
    tickWith(*zone, {visitor}, 1.0f);
    ASSERT_FALSE(visitor->moved.empty());
    expectNear(visitor->moved.back(), s.alternate ? alternate : normal, s.what);
  }
  // A zone activated while the event runs starts alternate; one without an event never listens.
  eventManager().startEvent(3, kToken("belt"), kMessageVariantArray());
  auto* late = make<aConveyorZone>("Belt", "late");
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(late->isInAlternateState());
  late->onActivate();
  EXPECT_TRUE(late->isInAlternateState());
  auto* plain = make<aConveyorZone>("Belt", "plain", objtest::at(0.0f), {{"stateAlteringEvent", kDDFVariant(kToken(""))}});
  ASSERT_NE(plain, nullptr);
  plain->onActivate();
  EXPECT_FALSE(plain->isInAlternateState());
  EXPECT_EQ(plain->getEventListeners().getCount(), 0);
}

// A back-track restores the recorded state, then follows the event as it runs at that moment.
TEST_F(ConveyorZones, ABackTrackRestoresThenFollowsTheEvent) {
  auto* zone = make<aConveyorZone>("Belt", "belt");
  ASSERT_NE(zone, nullptr);
  zone->onActivate();
  zone->onLevelProgressionAdvance();  // recorded normal
  eventManager().startEvent(1, kToken("belt"), kMessageVariantArray());
  ASSERT_TRUE(zone->isInAlternateState());
  zone->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FALSE(zone->isInAlternateState());
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_TRUE(zone->isInAlternateState());
  // Recorded alternate, and the event ended before the return: normal in the end.
  zone->onLevelProgressionAdvance();
  eventManager().endEvent(1, kToken("belt"));
  zone->onLevelProgressionBackTrackInitialiseState();
  EXPECT_TRUE(zone->isInAlternateState());
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_FALSE(zone->isInAlternateState());
}

// ---- material ------------------------------------------------------------------------------

class MaterialZones : public MechanicZoneFixture {
 protected:
  void SetUp() override {
    MechanicZoneFixture::SetUp();
    for (const auto& m : std::vector<std::pair<const char*, const char*>>{
             {"Metal", "1.0"}, {"Mud", "2.0"}, {"Water", "0.0"}, {"Tar", "-1.0"}})
      kind(m.first, "aMaterialZone",
           std::string("string materialTypeName = \"") + m.first + "\";\nfloat materialPriority = " + m.second + ";\n");
    visitor = make<Visitor>("Visitor", "visitor");
    ASSERT_NE(visitor, nullptr) << lastError;
  }
  Visitor* visitor = nullptr;
};

TEST_F(MaterialZones, TheArchetypeNeedsItsTwoKeys) {
  kind("Nameless", "aMaterialZone", "float materialPriority = 1.0;\n");
  kind("Unranked", "aMaterialZone", "string materialTypeName = \"Sand\";\n");
  EXPECT_EQ(make("Nameless", "a"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: materialTypeName");
  EXPECT_EQ(make("Unranked", "b"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: materialPriority");
}

// Every entry is balanced by an exit with the same name and priority, also where zones of
// different materials overlap and for priorities of 0 or less; other objects hear nothing.
TEST_F(MaterialZones, EntriesAndExitsCarryTheSamePairAcrossOverlaps) {
  auto* metal = make<aZoneBase>("Metal", "metal");
  auto* mud = make<aZoneBase>("Mud", "mud");
  auto* water = make<aZoneBase>("Water", "water");
  auto* tar = make<aZoneBase>("Tar", "tar");
  ASSERT_TRUE(metal && mud && water && tar);
  auto* plain = make<zonetest::Toucher>("Toucher", "plain");
  ASSERT_NE(plain, nullptr);
  zonetest::touch(metal->getTriggerZone(), *plain);
  tickWith(*metal, {visitor});
  tickWith(*mud, {visitor});
  tickWith(*metal, {});
  tickWith(*mud, {visitor});
  tickWith(*water, {visitor});
  tickWith(*tar, {visitor});
  tickWith(*water, {});
  tickWith(*tar, {});
  tickWith(*mud, {});
  EXPECT_EQ(Visitor::take(visitor->materials),
            (tLines{"+Metal(1f)", "+Mud(2f)", "-Metal(1f)", "+Water(0f)", "+Tar(-1f)", "-Water(0f)", "-Tar(-1f)",
                    "-Mud(2f)"}));
  EXPECT_TRUE(plain->heard.empty());
}

TEST_F(MaterialZones, ABackTrackLeavesAndTheNextUpdateEntersAgain) {
  auto* metal = make<aZoneBase>("Metal", "metal");
  ASSERT_NE(metal, nullptr);
  tickWith(*metal, {visitor});
  metal->onLevelProgressionAdvance();
  metal->onLevelProgressionBackTrackInitialiseState();
  metal->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(Visitor::take(visitor->materials), (tLines{"+Metal(1f)", "-Metal(1f)"}));
  tickWith(*metal, {visitor});
  EXPECT_EQ(Visitor::take(visitor->materials), (tLines{"+Metal(1f)"}));
}

// ---- fountain ------------------------------------------------------------------------------

tItems fountainItems() {
  return {{"fountainOnEnterMessage", "string fountainOnEnterMessage = \"fountain_onEnterHealth\";"},
          {"fountainOnExitMessage", "string fountainOnExitMessage = \"fountain_onExitHealth\";"},
          {"propOffset", "vector propOffset = (1, 0, 0);"},
          {"propXMLFile", "string propXMLFile = \"props/fountain.xml\";"},
          {"propCollisionExtents", "vector propCollisionExtents = (0.5, 0.5, 1);"},
          {"propCollisionMask", "string[] propCollisionMask = {\"Solid\"};"},
          {"fountainMaxGiveAmount", "float fountainMaxGiveAmount = 40.0;"}};
}

class FountainZones : public MechanicZoneFixture {
 protected:
  void SetUp() override {
    MechanicZoneFixture::SetUp();
    kind("Fountain", "aFountainZone", mechanictest::lines(fountainItems()));
    owner.add("FuelPad", "inherits Fountain;\noverride string fountainOnEnterMessage = \"fountain_onEnterFuel\";\n"
                         "override string fountainOnExitMessage = \"fountain_onExitFuel\";\n"
                         "override float fountainMaxGiveAmount = 0.75;\n");
    visitor = make<Visitor>("Visitor", "visitor");
    ASSERT_NE(visitor, nullptr) << lastError;
  }
  Visitor* visitor = nullptr;
};

TEST_F(FountainZones, EveryKeyIsRequiredAndFailedCreationsLeaveNothingBehind) {
  const s32 before = instanceCount();
  for (const auto& item : fountainItems()) {
    const std::string name = "FountainWithout_" + item.first;
    kind(name.c_str(), "aFountainZone", mechanictest::lines(fountainItems(), item.first));
    EXPECT_EQ(make(name.c_str(), name.c_str()), nullptr) << item.first;
    EXPECT_EQ(lastError, "Could not get item: " + item.first);
  }
  kind("Propless", "aFountainZone",
       mechanictest::lines(fountainItems(), "propXMLFile") + "string propXMLFile = \"\";\n");
  EXPECT_EQ(make("Propless", "propless"), nullptr);
  EXPECT_EQ(lastError, "The prop element failed to load");
  // The zone made its prop and box before its amount turned out missing: both went with it.
  EXPECT_EQ(instanceCount(), before);
}

// The prop stands at the offset turned (not scaled) by the zone, with the zone's rotation
// and scale; its box with it. They stay when the zone moves.
TEST_F(FountainZones, ThePropStandsAtTheTurnedOffsetWhateverTheScale) {
  for (float scale : {1.0f, 3.0f}) {
    const std::string name = "fountain" + std::to_string(int(scale));
    auto* zone = make<aFountainZone>("Fountain", name.c_str(), kTransform(kVectorF3(10, 20, 0), kQuarterTurnZ, scale));
    ASSERT_NE(zone, nullptr) << lastError;
    ASSERT_NE(zone->getProp(), nullptr);
    ASSERT_NE(zone->getPropCollision(), nullptr);
    for (const kInstance* instance : {static_cast<const kInstance*>(zone->getProp()),
                                      static_cast<const kInstance*>(zone->getPropCollision())}) {
      const kTransform& at = instance->getTransform();
      expectNear(at.getTranslate(), kVectorF3(10, 21, 0), name);
      EXPECT_NEAR(at.getRotate().z, kRoot, 1e-6f);
      EXPECT_FLOAT_EQ(at.getScale(), scale);
    }
    zone->onFinalizeTransform(objtest::at(50.0f));
    expectNear(zone->getProp()->getTransform().getTranslate(), kVectorF3(10, 21, 0), name + " moved");
  }
}

TEST_F(FountainZones, TheMessagesAreTheArchetypesWithTheMaxGiveAmount) {
  auto* health = make<aZoneBase>("Fountain", "health");
  auto* fuel = make<aZoneBase>("FuelPad", "fuel", objtest::at(0.0f), {{"fountainMaxGiveAmount", kDDFVariant(2.5f)}});
  ASSERT_TRUE(health && fuel) << lastError;
  auto* plain = make<zonetest::Toucher>("Toucher", "plain");
  ASSERT_NE(plain, nullptr);
  zonetest::touch(health->getTriggerZone(), *plain);
  tickWith(*health, {visitor});
  tickWith(*health, {visitor});
  tickWith(*health, {});
  tickWith(*fuel, {visitor});
  tickWith(*fuel, {});
  EXPECT_EQ(Visitor::take(visitor->messages),
            (tLines{"fountain_onEnterHealth(40f)", "fountain_onExitHealth()", "fountain_onEnterFuel(2.5f)",
                    "fountain_onExitFuel()"}));
  // Whatever enters gets them; without handlers nothing happens.
  EXPECT_EQ(plain->heard, (tLines{"fountain_onEnterHealth", "fountain_onExitHealth"}));
}

// ---- ambient change, boss, jump ------------------------------------------------------------

class SmallZones : public MechanicZoneFixture {
 protected:
  void SetUp() override {
    MechanicZoneFixture::SetUp();
    kind("Cave", "aAmbientChangeZone", "string ambientChangeZoneType = \"A\";\n");
    kind("Arena", "aBossZone", "");
    kind("Pad", "aJumpZone", "float jumpHeightInUnits = -2.5;\n");
    events.listen(level.events, {"levelEvent_ambientChangeEntered", "levelEvent_ambientChangeExited"});
    visitor = make<Visitor>("Visitor", "visitor");
    ASSERT_NE(visitor, nullptr) << lastError;
  }
  Visitor* visitor = nullptr;
};

TEST_F(SmallZones, AnAmbientChangeZoneStartsAnEventAtEachEntryAndExitAndEndsNone) {
  kind("Typeless", "aAmbientChangeZone", "");
  EXPECT_EQ(make("Typeless", "typeless"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: ambientChangeZoneType");
  auto* cave = make<aZoneBase>("Cave", "cave");
  ASSERT_NE(cave, nullptr);
  for (int round = 0; round < 2; ++round) {
    tickWith(*cave, {visitor});
    tickWith(*cave, {visitor});
    tickWith(*cave, {});
  }
  const tLines inAndOut = {"+levelEvent_ambientChangeEntered('A')", "+levelEvent_ambientChangeExited('A')"};
  EXPECT_EQ(events.take(cave->getID()), (tLines{inAndOut[0], inAndOut[1], inAndOut[0], inAndOut[1]}));
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("levelEvent_ambientChangeEntered")), 2);
  // A back-track with the visitor inside: it leaves now and enters at the next update.
  tickWith(*cave, {visitor});
  events.take(cave->getID());
  cave->onLevelProgressionBackTrackInitialiseState();
  cave->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(events.take(cave->getID()), (tLines{inAndOut[1]}));
  tickWith(*cave, {visitor});
  EXPECT_EQ(events.take(cave->getID()), (tLines{inAndOut[0]}));
}

TEST_F(SmallZones, TheBossArenaTellsEveryUpdateLeavesOnceAndKeepsItsSetsAcrossABackTrack) {
  auto* arena = make<aZoneBase>("Arena", "arena");
  ASSERT_NE(arena, nullptr);
  tickWith(*arena, {visitor});
  tickWith(*arena, {visitor});
  arena->onLevelProgressionAdvance();
  arena->onLevelProgressionBackTrackInitialiseState();
  arena->onLevelProgressionBackTrackPostInitialiseState();
  // Entering counts as being inside in the same update.
  EXPECT_EQ(Visitor::take(visitor->messages), tLines(3, "message_inBossFight(true)"));
  tickWith(*arena, {visitor});
  tickWith(*arena, {});
  tickWith(*arena, {});
  EXPECT_EQ(Visitor::take(visitor->messages), (tLines{"message_inBossFight(true)", "message_inBossFight(false)"}));
}

TEST_F(SmallZones, AJumpPadTellsItsIdAndHeightAgainAfterABackTrack) {
  auto* pad = make<aZoneBase>("Pad", "pad");
  ASSERT_NE(pad, nullptr);
  const std::string id = std::to_string(pad->getID());
  tickWith(*pad, {visitor});
  tickWith(*pad, {visitor});
  pad->onLevelProgressionBackTrackInitialiseState();
  pad->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(Visitor::take(visitor->messages),
            (tLines{"message_enteredJumpZone(" + id + ",-2.5f)", "message_exitedJumpZone(" + id + ")"}));
  tickWith(*pad, {visitor});
  EXPECT_EQ(Visitor::take(visitor->messages), (tLines{"message_enteredJumpZone(" + id + ",-2.5f)"}));
}

}  // namespace
