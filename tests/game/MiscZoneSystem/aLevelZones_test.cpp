// The video zone and the level-complete zone.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/MiscZoneSystem/aFMVZone.h"
#include "game/MiscZoneSystem/aLevelCompleteZone.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"

namespace {

using tLines = std::vector<std::string>;

class LevelZonesFixture : public levelzonetest::LevelZoneFixture {
 protected:
  void SetUp() override {
    LevelZoneFixture::SetUp();
    owner.add("Video", "inherits Zone;\noverride string typeName = \"aFMVZone\";\n"
                       "string fmvFilename = \"Intro\\Part1\";\nbool playOnce = true;\n");
    owner.add("VideoAgain", "inherits Video;\noverride bool playOnce = false;\n");
    owner.add("VideoNoName", "inherits Zone;\noverride string typeName = \"aFMVZone\";\nbool playOnce = true;\n");
    owner.add("VideoNoOnce", "inherits Zone;\noverride string typeName = \"aFMVZone\";\nstring fmvFilename = \"x\";\n");
    owner.add("End", "inherits Zone;\noverride string typeName = \"aLevelCompleteZone\";\n"
                     "string levelEndEvent = \"bossDown\";\nfloat levelEndDelay = 0.5;\n");
    owner.add("EndByEntry", "inherits Zone;\noverride string typeName = \"aLevelCompleteZone\";\n"
                            "string levelEndEvent = \"\";\nfloat levelEndDelay = 1.0;\n");
    owner.add("EndNoEvent", "inherits Zone;\noverride string typeName = \"aLevelCompleteZone\";\nfloat levelEndDelay = 1.0;\n");
    owner.add("EndNoDelay", "inherits Zone;\noverride string typeName = \"aLevelCompleteZone\";\n"
                            "string levelEndEvent = \"\";\nint levelEndDelay = 1;\n");
    events.listen(level.events, {aLevelCompleteZone::LEVELEVENT_LEVEL_COMPLETE});
  }
  // Zone i (id 100 + i, "zone<i>") of each kind with its own toucher "a<i>" (id 200 + i);
  // a level-complete zone hears "bossDown<i>" and waits its delay, when given.
  template <class T>
  std::vector<T*> loadZones(const std::vector<const char*>& kinds, const std::vector<float>& delays = {}) {
    std::vector<kGameObjectRecord*> placed;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const s32 n = static_cast<s32>(i);
      kGameObjectRecord* zone = place(kinds[i], "zone" + std::to_string(i), 100 + n);
      if (i < delays.size()) {
        setInstanceValue(zone, "levelEndDelay", kDDFVariant(delays[i]));
        setInstanceValue(zone, "levelEndEvent", kDDFVariant(kToken(("bossDown" + std::to_string(i)).c_str())));
      }
      placed.push_back(zone);
      placed.push_back(place("Toucher", "a" + std::to_string(i), 200 + n));
    }
    load(placed);
    std::vector<T*> zones;
    for (std::size_t i = 0; i < kinds.size(); ++i) zones.push_back(object<T>("zone" + std::to_string(i)));
    return zones;
  }
  // One object-manager update with a player at the zones, so that they are active and
  // tick; zone i touched first when asked.
  void activeTick(float dt, int touchedZone = -1) {
    if (touchedZone >= 0)
      zonetest::touch(object<aZoneBase>("zone" + std::to_string(touchedZone))->getTriggerZone(),
                      *toucher("a" + std::to_string(touchedZone)));
    update({kVectorF3(0.0f, 0.0f, 0.0f)}, dt);
  }
  int completions(const kGameObject& zone) { return static_cast<int>(events.take(zone.getID()).size()); }
  void startLevelEndEvent(int zone) {
    level.events.startEvent(99, kToken(("bossDown" + std::to_string(zone)).c_str()), kMessageVariantArray());
  }
};

TEST_F(LevelZonesFixture, VideoZonePlaysOnceOrAtEveryEntry) {
  struct tCase {
    const char* kind;
    std::vector<const char*> steps;  // a: its object touching in that tick; ab: a second one too
    std::vector<size_t> broadcastsAfter;
  };
  const tCase cases[] = {
      {"Video", {"a", "", "a", "ab", "a"}, {1, 1, 1, 1, 1}},
      {"VideoAgain", {"a", "a", "", "a", "", "ab"}, {1, 1, 1, 2, 2, 4}},
  };
  std::vector<const char*> kinds;
  for (const tCase& c : cases) kinds.push_back(c.kind);
  const std::vector<aFMVZone*> zones = loadZones<aFMVZone>(kinds);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    SCOPED_TRACE(c.kind);
    aFMVZone* zone = zones[i];
    ASSERT_NE(zone, nullptr);
    level.levelMessages.clear();
    level.arguments.clear();
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      std::vector<zonetest::Toucher*> touching;
      if (c.steps[s][0] == 'a') touching.push_back(toucher("a" + std::to_string(i)));
      if (c.steps[s][0] == 'a' && c.steps[s][1] == 'b') touching.push_back(toucher("a" + std::to_string(1 - i)));
      tickWith(*zone, touching);
      EXPECT_EQ(level.levelMessages.size(), c.broadcastsAfter[s]) << "step " << s;
      // A back-track does not make a spent video playable again.
      zone->onLevelProgressionAdvance();
      zone->onLevelProgressionBackTrackInitialiseState();
      zone->onLevelProgressionBackTrackPostInitialiseState();
    }
    for (const std::string& message : levelzonetest::levelMessages(level))
      EXPECT_EQ(message, "message_playFMV('VIDEO\\INGAME\\Intro\\Part1')");
  }
}

TEST_F(LevelZonesFixture, ZonesNeedTheirItems) {
  struct tCase {
    const char* kind;
    const char* error;
  };
  const tCase cases[] = {{"VideoNoName", "Could not get item: fmvFilename"},
                         {"VideoNoOnce", "Could not get item: playOnce"},
                         {"EndNoEvent", "Could not get item: levelEndEvent"},
                         {"EndNoDelay", "Could not get item: levelEndDelay"}};
  start();
  s32 id = 30;
  for (const tCase& c : cases) {
    kString error;
    EXPECT_NE(manager.initialise2(place(c.kind, c.kind, id++), records, error), eResultSucceeded) << c.kind;
    EXPECT_NE(std::string(error.str()).find(c.error), std::string::npos) << error.str();
  }
  kString error;
  manager.initialise3(error);
  for (const tCase& c : cases) EXPECT_EQ(object<kGameObject>(c.kind), nullptr) << c.kind;
}

// When the level-complete event starts, as the active tick counted from the set-off: an
// entry is seen in the tick it happens, the level end event starts between ticks.
TEST_F(LevelZonesFixture, CountdownCompletesTheLevelOnce) {
  struct tCase {
    const char* name;
    float delay;
    float frame;
    bool byEvent;
    int firesAtTick;
  };
  const tCase cases[] = {
      {"no delay, entry", 0.0f, 0.25f, false, 0},
      {"delay over three ticks", 0.5f, 0.25f, false, 2},
      {"delay just reached keeps counting", 0.5f, 0.5f, false, 1},
      {"no delay, level end event", 0.0f, 0.25f, true, 0},
      {"delay, level end event", 0.5f, 0.25f, true, 2},
      {"negative delay counts as none", -1.0f, 0.25f, false, 0},
  };
  std::vector<const char*> kinds;
  std::vector<float> delays;
  for (const tCase& c : cases) {
    kinds.push_back("End");
    delays.push_back(c.delay);
  }
  const std::vector<aLevelCompleteZone*> zones = loadZones<aLevelCompleteZone>(kinds, delays);
  activeTick(0.25f);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    SCOPED_TRACE(c.name);
    aLevelCompleteZone* zone = zones[i];
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->isActive());
    const int n = static_cast<int>(i);
    if (c.byEvent) startLevelEndEvent(n);
    EXPECT_EQ(completions(*zone), 0);
    int firedAt = -1;
    for (int tick = 0; tick < 6; ++tick) {
      activeTick(c.frame, tick == 0 && !c.byEvent ? n : -1);
      const int now = completions(*zone);
      if (now > 0 && firedAt < 0) firedAt = tick;
      EXPECT_EQ(now, firedAt == tick ? 1 : 0) << "tick " << tick;
    }
    EXPECT_EQ(firedAt, c.firesAtTick);
    // Later set-offs do nothing.
    startLevelEndEvent(n);
    activeTick(c.frame, n);
    activeTick(c.frame);
    EXPECT_EQ(completions(*zone), 0);
  }
}

TEST_F(LevelZonesFixture, InactiveZoneCompletesAtOnceAndOnlyOnce) {
  aLevelCompleteZone* zone = loadZones<aLevelCompleteZone>({"End"}, {10.0f})[0];
  ASSERT_NE(zone, nullptr);
  ASSERT_FALSE(zone->isActive());
  startLevelEndEvent(0);
  EXPECT_EQ(completions(*zone), 1);
  // Active later, it does not complete a second time.
  for (int i = 0; i < 3; ++i) activeTick(6.0f);
  EXPECT_TRUE(zone->isActive());
  EXPECT_EQ(completions(*zone), 0);
}

TEST_F(LevelZonesFixture, ZoneDeactivatedWhileCountingCompletesAtOnceAndOnlyOnce) {
  aLevelCompleteZone* zone = loadZones<aLevelCompleteZone>({"End"}, {10.0f})[0];
  ASSERT_NE(zone, nullptr);
  activeTick(0.1f);
  activeTick(0.1f, 0);
  EXPECT_EQ(completions(*zone), 0);
  // The player far away: the zone leaves the active set while counting.
  update({kVectorF3(1000.0f, 0.0f, 0.0f)});
  ASSERT_FALSE(zone->isActive());
  EXPECT_EQ(completions(*zone), 1);
  for (int i = 0; i < 3; ++i) activeTick(6.0f);
  EXPECT_TRUE(zone->isActive());
  EXPECT_EQ(completions(*zone), 0);
}

TEST_F(LevelZonesFixture, BackTrackRearmsAZoneSetOffAfterTheCheckpoint) {
  aLevelCompleteZone* zone = loadZones<aLevelCompleteZone>({"EndByEntry"})[0];
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->getLevelEndEvent().isEmpty());
  activeTick(0.5f);
  zone->onLevelProgressionAdvance();
  activeTick(0.5f, 0);
  activeTick(0.75f);
  EXPECT_EQ(completions(*zone), 1);
  zone->onLevelProgressionBackTrackInitialiseState();
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_FALSE(zone->isTriggered());
  // The object still inside enters again and sets the zone off.
  activeTick(0.5f, 0);
  EXPECT_TRUE(zone->isTriggered());
  activeTick(0.75f);
  EXPECT_EQ(completions(*zone), 1);

  // A checkpoint reached after the set-off keeps the zone spent.
  zone->onLevelProgressionAdvance();
  zone->onLevelProgressionBackTrackInitialiseState();
  zone->onLevelProgressionBackTrackPostInitialiseState();
  activeTick(0.5f, 0);
  activeTick(2.0f);
  EXPECT_EQ(completions(*zone), 0);
}

}  // namespace
