#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

// Writes each notice as "enter a", "inside a" or "exit a".
class Recorder : public aiTriggerZoneComponentOwner {
 public:
  s32 getThunk(const char* name) const override {
    return name != nullptr && kToken(name) == kToken("aiTriggerZoneComponentOwner") ? 0 : -1;
  }
  void onEnterTriggerZone(kGameObject& object) override { note("enter", object); }
  void onInsideTriggerZone(kGameObject& object) override { note("inside", object); }
  void onExitTriggerZone(kGameObject& object) override { note("exit", object); }
  void note(const char* what, kGameObject& object) {
    if (!heard.empty()) heard += ", ";
    heard += std::string(what) + " " + object.getName().str();
  }
  std::string take() {
    std::string out = heard;
    heard.clear();
    return out;
  }
  std::string heard;
};

// A listener that belongs to no game object (world geometry, a projectile's shape).
class Stranger : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return -1; }
};

class TriggerZoneFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    zonetest::registerToucher(owner);
    owner.add("ZoneThing", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    owner.add("NoBounds", "inherits Thing;\nstring[] zoneCollisionMask = {};\nstring[] zoneCollidesWithMask = {};\n");
    owner.add("NoCollisionMask", "inherits Thing;\nvector bounds = (1, 1, 1);\nstring[] zoneCollidesWithMask = {};\n");
    owner.add("NoCollidesWithMask", "inherits Thing;\nvector bounds = (1, 1, 1);\nstring[] zoneCollisionMask = {};\n");
    owner.add("BoundsNotVector", "inherits Thing;\nfloat bounds = 1.0;\nstring[] zoneCollisionMask = {};\n"
                                   "string[] zoneCollidesWithMask = {};\n");
    level.world = &world;
    ASSERT_EQ(load({place("Toucher", "a", 1), place("Toucher", "b", 2), place("Toucher", "c", 3)}), eResultSucceeded);
    // Placed after the load, which releases the records it was given.
    zoneRecord = place("ZoneThing", "zone", 100);
    zone = std::make_unique<aTriggerZoneComponent>();
    kString error;
    ASSERT_TRUE(zone->initialise(*zoneRecord, recorder, level, objtest::at(5.0f), error)) << error.str();
  }
  void TearDown() override {
    zone.reset();
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  zonetest::Toucher& object(const std::string& name) {
    return *static_cast<zonetest::Toucher*>(manager.getGameObject(kToken(name.c_str())));
  }
  // Runs the destroy list as the object update does.
  void processDeaths() { update({}); }
  s32 referentCount(const char* name) {
    const kReferenceManager::tReferents* referents = manager.getReferenceManager()->findReferents(object(name));
    return referents != nullptr ? referents->getCount() : 0;
  }

  colltest::tCollisionWorld world;
  kGameObjectRecord* zoneRecord = nullptr;
  Recorder recorder;
  std::unique_ptr<aTriggerZoneComponent> zone;
};

TEST_F(TriggerZoneFixture, PlacesOneBoxOfTheRecordsSizeAndMasks) {
  kCollisionInstance* box = zone->getCollisionInstance();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getListener(), static_cast<kABCCollisionListener*>(zone.get()));
  EXPECT_EQ(zone->getBounds(), kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(box->getPosition(), kVectorF3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(static_cast<u32>(box->getColliderMask()), kObjectMask::getMaskFromToken(kToken("Zone")).toMask());
  EXPECT_EQ(static_cast<u32>(box->getCollidesWithMask()), kObjectMask::getMaskFromToken(kToken("Player")).toMask());
  EXPECT_EQ(static_cast<u32>(box->getPropertyMask()), 0x220u);
  const char* names[] = {"kABCCollisionListener", "kiGameObjectReferent", "aTriggerZoneComponent"};
  const char* self = reinterpret_cast<const char*>(zone.get());
  EXPECT_EQ(self + zone->getThunk(names[0]), reinterpret_cast<const char*>(static_cast<kABCCollisionListener*>(zone.get())));
  EXPECT_EQ(self + zone->getThunk(names[1]), reinterpret_cast<const char*>(static_cast<kiGameObjectReferent*>(zone.get())));
  EXPECT_EQ(zone->getThunk(names[2]), -1);
}

// One frame: the contacts of the collision pass, objects destroyed before the owner's tick
// (their notices come at once), whether the owner ticks, and what the owner hears.
struct tFrame {
  std::vector<std::string> contacts;
  std::vector<std::string> destroyed;
  bool tick;
  std::string atDeaths;
  std::string atTick;
};
struct tScript {
  const char* name;
  std::vector<tFrame> frames;
};

// Each script runs in a fresh level.
const std::vector<tScript> kScripts = {
    {"OneTouch", {{{"a"}, {}, true, "", "enter a, inside a"}, {{}, {}, true, "", "exit a"}}},
    {"SeveralContactsOfOneObject",
     {{{"a", "a", "a"}, {}, true, "", "enter a, inside a"}, {{"a", "a"}, {}, true, "", "inside a"},
      {{}, {}, true, "", "exit a"}}},
    {"TwoEnterWhileOneLeaves",
     {{{"c"}, {}, true, "", "enter c, inside c"}, {{"b", "a", "b"}, {}, true, "", "enter b, inside b, enter a, inside a, exit c"},
      {{"a"}, {}, true, "", "inside a, exit b"}, {{}, {}, true, "", "exit a"}}},
    {"DestroyedInside", {{{"a", "b"}, {}, true, "", "enter a, inside a, enter b, inside b"}, {{"b"}, {"a"}, true, "exit a", "inside b"},
                          {{}, {}, true, "", "exit b"}}},
    {"DestroyedBeforeItsFirstTick", {{{"a", "b"}, {"a"}, true, "", "enter b, inside b"}, {{}, {}, true, "", "exit b"}}},
    {"OwnerNotTickedForAWhile",
     {{{"a"}, {}, false, "", ""}, {{"b"}, {}, false, "", ""}, {{"a"}, {}, true, "", "enter a, inside a, enter b, inside b"},
      {{}, {}, false, "", ""}, {{}, {}, true, "", "exit a, exit b"}}},
    {"DisabledBoxReportsNothing", {{{"a", "b"}, {}, true, "", "enter a, inside a, enter b, inside b"},
                                           {{}, {}, true, "", "exit a, exit b"}, {{}, {}, true, "", ""}}},
};
class TriggerZoneScript : public TriggerZoneFixture, public ::testing::WithParamInterface<tScript> {};

TEST_P(TriggerZoneScript, TurnsEachFramesContactsIntoNotices) {
  const tScript& script = GetParam();
  for (size_t f = 0; f < script.frames.size(); ++f) {
    const tFrame& frame = script.frames[f];
    SCOPED_TRACE(f);
    for (const std::string& name : frame.contacts) zonetest::touch(*zone, object(name));
    for (const std::string& name : frame.destroyed) manager.destroyGameObject(object(name));
    if (!frame.destroyed.empty()) processDeaths();
    EXPECT_EQ(recorder.take(), frame.atDeaths);
    if (frame.tick) zone->tick(1.0f / 60.0f);
    EXPECT_EQ(recorder.take(), frame.atTick);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, TriggerZoneScript, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<tScript>& info) { return std::string(info.param.name); });

TEST_F(TriggerZoneFixture, IgnoresContactsOfWhatIsNoGameObject) {
  Stranger stranger;
  zonetest::touch(*zone, nullptr);
  zonetest::touch(*zone, &stranger);
  zone->tick(0.0f);
  EXPECT_EQ(recorder.take(), "");
  EXPECT_TRUE(zone->getPrevious().isEmpty());
}

TEST_F(TriggerZoneFixture, BackTrackExitsEverythingAndObjectsStillInsideEnterAgain) {
  zonetest::touch(*zone, object("a"));
  zonetest::touch(*zone, object("b"));
  zone->tick(0.0f);
  recorder.take();
  zone->clearCurrentState();
  EXPECT_EQ(recorder.take(), "exit a, exit b");
  EXPECT_TRUE(zone->getPrevious().isEmpty());
  zonetest::touch(*zone, object("b"));
  zone->tick(0.0f);
  EXPECT_EQ(recorder.take(), "enter b, inside b");
  // Each object is registered once however often it touches.
  EXPECT_EQ(referentCount("a"), 1);
  EXPECT_EQ(referentCount("b"), 1);
}

TEST_F(TriggerZoneFixture, LeavingWithdrawsTheRegistration) {
  zonetest::touch(*zone, object("a"));
  zone->tick(0.0f);
  EXPECT_EQ(referentCount("a"), 1);
  zone->tick(0.0f);
  EXPECT_EQ(referentCount("a"), 0);
}

// Registrations that no set holds any more (contacts never ticked, a back-track) are
// withdrawn when the zone goes, so a later death reaches no dead zone.
TEST_F(TriggerZoneFixture, DestructionWithdrawsEveryRegistration) {
  zonetest::touch(*zone, object("a"));
  zone->tick(0.0f);
  zone->clearCurrentState();
  zonetest::touch(*zone, object("b"));
  zonetest::touch(*zone, object("c"));
  zone->tick(0.0f);
  zonetest::touch(*zone, object("b"));
  recorder.take();
  zone.reset();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(referentCount(name), 0) << name;
  for (const char* name : {"a", "b", "c"}) manager.destroyGameObject(object(name));
  processDeaths();
  EXPECT_EQ(recorder.take(), "");
}

TEST_F(TriggerZoneFixture, BadRecordsFailWithTheirMessage) {
  struct tCase {
    const char* archetype;
    bool world;
    const char* message;
  };
  const tCase cases[] = {
      {"NoBounds", true, "Could not get item: bounds"},
      {"BoundsNotVector", true, "Could not get item: bounds"},
      {"NoCollisionMask", true, "Could not get item: zoneCollisionMask"},
      {"NoCollidesWithMask", true, "Could not get item: zoneCollidesWithMask"},
      {"ZoneThing", false, "Failed to create the collision box element."},
  };
  for (const tCase& c : cases) {
    level.world = c.world ? &world : nullptr;
    aTriggerZoneComponent bad;
    kString error;
    const kGameObjectRecord* record = place(c.archetype, "bad", 200);
    ASSERT_NE(record, nullptr) << c.archetype;
    EXPECT_FALSE(bad.initialise(*record, recorder, level, objtest::at(0.0f), error)) << c.archetype;
    EXPECT_STREQ(error.str(), c.message) << c.archetype;
    EXPECT_EQ(bad.getCollisionInstance(), nullptr);
  }
  level.world = &world;
}

}  // namespace
