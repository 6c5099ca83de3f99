// The animation-tag event firer: its placed prop and keys, tag prefixes matched in any case,
// events started and ended with the firer as instigator, cues, and its toggle event.
#include "game/SpawnSystem/aAnimationTagEventFirer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/game/SpawnSystem/SpawnTestSupport.h"

using namespace spawntest;

namespace {

class Firers : public SpawnFixture {
 protected:
  void SetUp() override {
    SpawnFixture::SetUp();
    owner.add("Firer", firerKind().c_str());
    for (const char* c : {"DING", "Dong"}) cue(c);
  }
  static std::string firerKind(const std::string& without = "") {
    const tItems items = {{"propInstance", "instance propInstance = null;"},
                          {"toggleWhileEvent", "string toggleWhileEvent = \"\";"},
                          {"startsNotFiringEvents", "bool startsNotFiringEvents = false;"}};
    return "inherits Thing;\noverride string typeName = \"aAnimationTagEventFirer\";\n" + lines(items, without);
  }
  aAnimationTagEventFirer* place(const char* name, const tValues& values = {}, const char* kind = "Firer") {
    FakeProp& prop = props.emplace_back();
    tValues all = values;
    all.emplace("propInstance", kDDFVariant(static_cast<kInstance*>(&prop)));
    return make<aAnimationTagEventFirer>(kind, name, all);
  }
  tLines heard(const kGameObject& firer) { return events.take(firer.getID()); }
};

TEST_F(Firers, ThePlacedPropAndTheKeysAreRequired) {
  EXPECT_EQ(make("Firer", "bare"), nullptr);
  EXPECT_EQ(lastError, "Failed to initialise prop instance, requires this for animation tags.");
  kInstance* notAProp = world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u)->createInstance(objtest::at(0.0f));
  ASSERT_NE(notAProp, nullptr);
  EXPECT_EQ(make("Firer", "wrong", {{"propInstance", kDDFVariant(notAProp)}}), nullptr);
  EXPECT_EQ(lastError, "Failed to initialise prop instance, requires this for animation tags.");
  for (const char* key : {"toggleWhileEvent", "startsNotFiringEvents"}) {
    const std::string kind = std::string("FirerWithout_") + key;
    owner.add(kind.c_str(), firerKind(key).c_str());
    EXPECT_EQ(place(kind.c_str(), {}, kind.c_str()), nullptr) << key;
    EXPECT_EQ(lastError, std::string("Could not get item: ") + key);
    // The failed firer gave its binding back and left the prop's listeners.
    EXPECT_EQ(aPlacedPropBinding::getCount(props.back()), 0);
    EXPECT_EQ(props.back().getListeners().getCount(), 0);
  }
  // A world without sound fails the archetype.
  colltest::tCollisionWorld silent;
  level.world = &silent;
  owner.add("FirerElsewhere", firerKind().c_str());
  EXPECT_EQ(place("elsewhere", {}, "FirerElsewhere"), nullptr);
  EXPECT_EQ(lastError, "Unable to get the sound component from the world");
  level.world = &world;
}

// Tags act by prefix, matched upper-cased, with the name after the first space as written.
TEST_F(Firers, TagsStartAndEndEventsAndPlayCues) {
  auto* firer = place("firer");
  ASSERT_NE(firer, nullptr) << lastError;
  ASSERT_TRUE(soundtest::activateSounds(world));
  FakeProp& prop = props.back();
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 1);
  EXPECT_EQ(firer->getThunk("kiAnimationStateListener"), -1);
  // Not firing before its first activation.
  prop.tagAll({{"STARTEVENT bell", 0.0f}});
  EXPECT_EQ(heard(*firer), tLines{});
  firer->onActivate();
  struct tCase {
    const char* tag;
    tLines events;
    tLines cues;
  };
  const std::vector<tCase> cases = {
      {"StartEvent bell", {"+bell()"}, {}},
      {"STARTEVENT bell", {"+bell()"}, {}},  // a second instance
      {"ENDEVENT bell", {"-bell"}, {}},
      {"endeventually bell", {"-bell"}, {}},  // a longer first word still matches
      {"ENDEVENT bell", {}, {}},              // nothing of the firer's runs
      {"STARTEVENT", {}, {}},
      {"STARTEVENT Gate", {}, {}},  // the name as written: "Gate" is not "gate"
      {"playsound DING", {}, {"DING"}},
      {"PLAYSOUND Dong", {}, {"Dong"}},
      {"PLAYSOUND", {}, {}},
      {"SPAWN", {}, {}},
  };
  for (const tCase& c : cases) {
    prop.tagAll({{c.tag, 0.5f}});
    EXPECT_EQ(heard(*firer), c.events) << c.tag;
    EXPECT_EQ(cues(), c.cues) << c.tag;
  }
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Gate")), 1);
}

TEST_F(Firers, AToggleEventInvertsFiringWhileItRuns) {
  auto* held = place("held", {{"toggleWhileEvent", kDDFVariant(kToken("gate"))},
                              {"startsNotFiringEvents", kDDFVariant(true)}});
  auto* free = place("free", {{"startsNotFiringEvents", kDDFVariant(true)}});
  ASSERT_TRUE(held && free) << lastError;
  held->onActivate();
  held->onActivate();
  free->onActivate();
  EXPECT_FALSE(held->isFiring());
  EXPECT_TRUE(free->isFiring());  // without a toggle event the flag changes nothing
  std::vector<bool> seen;
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  seen.push_back(held->isFiring());
  level.events.startEvent(2, kToken("gate"), kMessageVariantArray());
  level.events.endEvent(1, kToken("gate"));
  seen.push_back(held->isFiring());
  level.events.endEvent(2, kToken("gate"));
  seen.push_back(held->isFiring());
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
  // Activated while the event runs: inverted at once.
  level.events.startEvent(3, kToken("gate"), kMessageVariantArray());
  auto* late = place("late", {{"toggleWhileEvent", kDDFVariant(kToken("gate"))}});
  ASSERT_NE(late, nullptr);
  late->onActivate();
  EXPECT_FALSE(late->isFiring());
  level.events.endEvent(3, kToken("gate"));
  EXPECT_TRUE(late->isFiring());
}

TEST_F(Firers, DestructionLetsGoOfTheProp) {
  auto* firer = place("firer");
  ASSERT_NE(firer, nullptr);
  FakeProp& prop = props.back();
  ASSERT_EQ(prop.getListeners().getCount(), 1);
  manager.destroyGameObject(*firer);
  settle();
  EXPECT_EQ(prop.getListeners().getCount(), 0);
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
}

}  // namespace
