#include "game/MiscZoneSystem/aEventZone.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"

namespace {

using levelzonetest::eventItems;
using tLines = std::vector<std::string>;

class EventZoneFixture : public levelzonetest::LevelZoneFixture {
 protected:
  void SetUp() override {
    LevelZoneFixture::SetUp();
    owner.add("Events", ("inherits Zone;\noverride string typeName = \"aEventZone\";\n" + eventItems(false)).c_str());
    owner.add("Reusable", ("inherits Zone;\noverride string typeName = \"aEventZone\";\n" + eventItems(true)).c_str());
    owner.add("Unnamed", "inherits Zone;\noverride string typeName = \"aEventZone\";\n"
                         "string onEnterEvent = \"\";\nbool onEnterEventReusable = true;\n"
                         "string onExitEvent = \"\";\nbool onExitEventReusable = false;\n"
                         "string whileEnteredEvent = \"\";\nstring whileEmptyEvent = \"\";\n");
    const std::string flying = "inherits Zone;\n" + eventItems(false);
    owner.add("Split", (flying + "override string typeName = \"aSplineEventZone\";\n"
                                 "override string onEnterEvent = \"FlyingLevel_setNextSplit\";\n"
                                 "float triggerNode = 3.0;\nfloat destinationNode = 7.5;\n")
                           .c_str());
    owner.add("SplitNoEmpty", "inherits Split;\noverride string whileEmptyEvent = \"\";\n");
    owner.add("Speed", (flying + "override string typeName = \"aRailSpeedZone\";\n"
                                 "override string onEnterEvent = \"FlyingLevel_SpeedModify\";\n"
                                 "float speedModifier = 1.5;\n")
                           .c_str());
    owner.add("Spawn", (flying + "override string typeName = \"aFlyingLevelEnemySpawnZone\";\n"
                                 "override string onEnterEvent = \"FlyingLevel_SpawnPattern\";\n"
                                 "int enemyPattern = 2;\n")
                           .c_str());
    owner.add("Silent", (flying + "override string typeName = \"aRailSpeedZone\";\n"
                                  "override string onEnterEvent = \"\";\nfloat speedModifier = 1.0;\n")
                            .c_str());
    events.listen(level.events, {"enter", "exit", "inside", "empty"});
  }


  // Zone i (id 100 + i) of each kind, with two objects of its own, "a" and "b" (ids
  // 200 + 2i and 201 + 2i), that may touch it.
  std::vector<aEventZone*> loadZones(const std::vector<const char*>& kinds) {
    std::vector<kGameObjectRecord*> placed;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const s32 n = static_cast<s32>(i);
      placed.push_back(place(kinds[i], "zone" + std::to_string(i), 100 + n));
      placed.push_back(place("Toucher", "a" + std::to_string(i), 200 + 2 * n));
      placed.push_back(place("Toucher", "b" + std::to_string(i), 201 + 2 * n));
      events.objectNames[200 + 2 * n] = "a";
      events.objectNames[201 + 2 * n] = "b";
    }
    load(placed);
    std::vector<aEventZone*> zones;
    for (std::size_t i = 0; i < kinds.size(); ++i) zones.push_back(object<aEventZone>("zone" + std::to_string(i)));
    return zones;
  }
  aEventZone* loadZone(const char* kind) { return loadZones({kind})[0]; }
  // The objects of zone i by letter: "ab" is both.
  std::vector<zonetest::Toucher*> touching(const std::string& letters, std::size_t i = 0) {
    std::vector<zonetest::Toucher*> out;
    for (char c : letters) out.push_back(toucher(std::string(1, c) + std::to_string(i)));
    return out;
  }
  tLines take(const aEventZone& zone) { return events.take(zone.getID()); }
};

// One step of a script: the letters of the objects touching the zone in one tick, or "!x"
// for object x destroyed while inside; then the events that step makes.
struct tStep {
  std::string touching;
  tLines events;
};

TEST_F(EventZoneFixture, TickScriptsStartAndEndTheirEvents) {
  struct tCase {
    const char* name;
    const char* kind;
    std::vector<tStep> steps;
  };
  const std::vector<tCase> cases = {
      {"one in and out", "Events",
       {{"a", {"-empty", "+inside(a)", "+enter(a)"}}, {"a", {}}, {"", {"+empty(a)", "-inside", "+exit(a)"}}}},
      {"two entering", "Reusable",
       {{"ab", {"-empty", "+inside(a)", "+enter(a)", "+inside(b)", "+enter(b)"}}, {"ab", {}}}},
      // The exit that empties the zone restarts the while-empty event, in the same tick too.
      {"two leaving", "Reusable",
       {{"ab", {"-empty", "+inside(a)", "+enter(a)", "+inside(b)", "+enter(b)"}},
        {"", {"-inside", "+exit(a)", "+empty(b)", "-inside", "+exit(b)"}}}},
      {"one of two leaving", "Events",
       {{"ab", {"-empty", "+inside(a)", "+enter(a)", "+inside(b)"}},
        {"b", {"-inside", "+exit(a)"}},
        {"", {"+empty(b)", "-inside"}}}},
      // b enters as a leaves: the zone never empties.
      {"a swap", "Events",
       {{"a", {"-empty", "+inside(a)", "+enter(a)"}},
        {"b", {"+inside(b)", "-inside", "+exit(a)"}},
        {"", {"+empty(b)", "-inside"}}}},
      {"deaths inside", "Events",
       {{"ab", {"-empty", "+inside(a)", "+enter(a)", "+inside(b)"}},
        {"!a", {"-inside", "+exit(a)"}},
        {"!b", {"+empty(b)", "-inside"}},
        {"", {}}}},
      {"the only one dying", "Events", {{"a", {"-empty", "+inside(a)", "+enter(a)"}}, {"!a", {"+empty(a)", "-inside", "+exit(a)"}}}},
      {"repeated entries, once", "Events",
       {{"a", {"-empty", "+inside(a)", "+enter(a)"}},
        {"", {"+empty(a)", "-inside", "+exit(a)"}},
        {"b", {"-empty", "+inside(b)"}},
        {"", {"+empty(b)", "-inside"}}}},
      {"repeated entries, reusable", "Reusable",
       {{"a", {"-empty", "+inside(a)", "+enter(a)"}},
        {"", {"+empty(a)", "-inside", "+exit(a)"}},
        {"a", {"-empty", "+inside(a)", "+enter(a)"}},
        {"", {"+empty(a)", "-inside", "+exit(a)"}}}},
      {"no names", "Unnamed", {{"ab", {}}, {"", {}}}},
  };
  std::vector<const char*> kinds;
  for (const tCase& c : cases) kinds.push_back(c.kind);
  const std::vector<aEventZone*> zones = loadZones(kinds);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const tCase& c = cases[i];
    SCOPED_TRACE(c.name);
    aEventZone* zone = zones[i];
    ASSERT_NE(zone, nullptr);
    // The zone begins empty, its while-empty event running.
    EXPECT_EQ(take(*zone), std::string(c.kind) == "Unnamed" ? tLines{} : tLines{"+empty()"});
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      const tStep& step = c.steps[s];
      if (!step.touching.empty() && step.touching[0] == '!')
        kill(*touching(step.touching.substr(1), i)[0]);
      else
        tickWith(*zone, touching(step.touching, i));
      EXPECT_EQ(take(*zone), step.events) << "step " << s;
    }
  }
  EXPECT_TRUE(events.lines.empty());
}

// A checkpoint remembers how many instances each event had; a back-track ends the running
// ones and starts the recorded count again with empty arguments. The volume keeps its sets.
TEST_F(EventZoneFixture, BackTrackRestoresTheRecordedEvents) {
  aEventZone* zone = loadZone("Events");
  ASSERT_NE(zone, nullptr);
  take(*zone);
  tickWith(*zone, touching("a"));
  zone->onLevelProgressionAdvance();
  tickWith(*zone, {});
  EXPECT_EQ(take(*zone), (tLines{"-empty", "+inside(a)", "+enter(a)", "+empty(a)", "-inside", "+exit(a)"}));
  zone->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(take(*zone), (tLines{"-enter", "-exit", "-empty"}));
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(take(*zone), (tLines{"+enter()", "+inside()"}));
  EXPECT_EQ(zone->getOnExitEvent().getStartedCount(), 0);
  // The exit after the checkpoint may fire again; the entry before it stays spent.
  tickWith(*zone, touching("a"));
  tickWith(*zone, {});
  EXPECT_EQ(take(*zone), (tLines{"+inside(a)", "+empty(a)", "-inside", "+exit(a)"}));
}

TEST_F(EventZoneFixture, ObjectsInsideAtABackTrackDoNotEnterAgain) {
  aEventZone* zone = loadZone("Reusable");
  ASSERT_NE(zone, nullptr);
  zone->onLevelProgressionAdvance();
  tickWith(*zone, touching("a"));
  take(*zone);
  zone->onLevelProgressionBackTrackInitialiseState();
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(take(*zone), (tLines{"-enter", "-inside", "+empty()"}));
  tickWith(*zone, touching("a"));
  EXPECT_EQ(take(*zone), tLines{});
  tickWith(*zone, {});
  EXPECT_EQ(take(*zone), (tLines{"+empty(a)", "+exit(a)"}));
}

TEST_F(EventZoneFixture, ReusableFlagsAndEmptyNamesChooseTheRules) {
  struct tCase {
    const char* kind;
    kEventWithStatus::aeEventUsageRule enter, exit, inside, empty;
  };
  using R = kEventWithStatus;
  const tCase cases[] = {
      {"Events", R::eEventUsageOnce, R::eEventUsageOnce, R::eEventUsageCounted, R::eEventUsageCounted},
      {"Reusable", R::eEventUsageReusable, R::eEventUsageReusable, R::eEventUsageCounted, R::eEventUsageCounted},
      {"Unnamed", R::eEventUsageNone, R::eEventUsageNone, R::eEventUsageNone, R::eEventUsageNone},
  };
  std::vector<const char*> kinds;
  for (const tCase& c : cases) kinds.push_back(c.kind);
  const std::vector<aEventZone*> zones = loadZones(kinds);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    aEventZone* zone = zones[i];
    ASSERT_NE(zone, nullptr) << c.kind;
    EXPECT_EQ(zone->getOnEnterEvent().getUsageRule(), c.enter) << c.kind;
    EXPECT_EQ(zone->getOnExitEvent().getUsageRule(), c.exit) << c.kind;
    EXPECT_EQ(zone->getWhileEnteredEvent().getUsageRule(), c.inside) << c.kind;
    EXPECT_EQ(zone->getWhileEmptyEvent().getUsageRule(), c.empty) << c.kind;
    EXPECT_EQ(zone->getInterface<aiTriggerZoneComponentOwner>("aiTriggerZoneComponentOwner"),
              static_cast<aiTriggerZoneComponentOwner*>(zone));
    EXPECT_NE(zone->getInterface<kiEventListener>("kiEventListener"), nullptr);
  }
}

// Entry broadcasts the zone's message with its values, once per entering object; on-enter
// and while-entered never start, and exits run the event zone's rules.
TEST_F(EventZoneFixture, FlyingZonesBroadcastOnEveryEntry) {
  struct tCase {
    const char* kind;
    std::string message;
    tLines exitEvents;
  };
  const tCase cases[] = {
      {"Split", "FlyingLevel_setNextSplit(3f,7.5f)", {"+exit(a)", "+empty(b)"}},
      {"Speed", "FlyingLevel_SpeedModify(1.5f)", {"+exit(a)", "+empty(b)"}},
      {"Spawn", "FlyingLevel_SpawnPattern(2)", {"+exit(a)", "+empty(b)"}},
      {"SplitNoEmpty", "FlyingLevel_setNextSplit(3f,7.5f)", {"+exit(a)"}},
      {"Silent", "(1f)", {"+exit(a)", "+empty(b)"}},
  };
  std::vector<const char*> kinds;
  for (const tCase& c : cases) kinds.push_back(c.kind);
  const std::vector<aEventZone*> zones = loadZones(kinds);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    SCOPED_TRACE(c.kind);
    aEventZone* zone = zones[i];
    ASSERT_NE(zone, nullptr);
    take(*zone);
    level.levelMessages.clear();
    level.arguments.clear();
    tickWith(*zone, touching("ab", i));
    EXPECT_EQ(levelzonetest::levelMessages(level), tLines(2, c.message));
    EXPECT_EQ(take(*zone), tLines{});
    tickWith(*zone, {});
    EXPECT_EQ(take(*zone), c.exitEvents);
    tickWith(*zone, touching("a", i));
    EXPECT_EQ(levelzonetest::levelMessages(level).size(), 3u);
  }
}

// Every item is required, in order: the first missing or mistyped one is named and no
// zone is made.
TEST_F(EventZoneFixture, MissingOrMistypedItemsAreNamed) {
  struct tItem {
    const char* key;
    const char* good;
    const char* wrong;
  };
  const std::vector<tItem> eventKeys = {
      {"onEnterEvent", "string onEnterEvent = \"in\";", "float onEnterEvent = 1.0;"},
      {"onEnterEventReusable", "bool onEnterEventReusable = true;", "int onEnterEventReusable = 1;"},
      {"onExitEvent", "string onExitEvent = \"out\";", "int onExitEvent = 2;"},
      {"onExitEventReusable", "bool onExitEventReusable = false;", "string onExitEventReusable = \"no\";"},
      {"whileEnteredEvent", "string whileEnteredEvent = \"\";", "bool whileEnteredEvent = true;"},
      {"whileEmptyEvent", "string whileEmptyEvent = \"\";", "float whileEmptyEvent = 0.5;"},
  };
  struct tKind {
    const char* type;
    std::vector<tItem> own;
  };
  const tKind kinds[] = {
      {"aEventZone", {}},
      {"aSplineEventZone",
       {{"triggerNode", "float triggerNode = 1.0;", "int triggerNode = 1;"},
        {"destinationNode", "float destinationNode = 2.0;", "string destinationNode = \"2\";"}}},
      {"aRailSpeedZone", {{"speedModifier", "float speedModifier = 2.0;", "int speedModifier = 2;"}}},
      {"aFlyingLevelEnemySpawnZone", {{"enemyPattern", "int enemyPattern = 1;", "float enemyPattern = 1.0;"}}},
  };
  int made = 0;
  std::vector<kGameObjectRecord*> placed;
  std::vector<std::string> expected;
  for (const tKind& kind : kinds) {
    std::vector<tItem> items = eventKeys;
    items.insert(items.end(), kind.own.begin(), kind.own.end());
    for (std::size_t broken = 0; broken <= items.size(); ++broken)
      for (int mistyped = 0; mistyped < (broken < items.size() ? 2 : 1); ++mistyped) {
        std::string ddf = std::string("inherits Zone;\noverride string typeName = \"") + kind.type + "\";\n";
        for (std::size_t i = 0; i < items.size(); ++i)
          if (i != broken) ddf += std::string(items[i].good) + "\n";
          else if (mistyped) ddf += std::string(items[i].wrong) + "\n";
        const std::string name = "K" + std::to_string(made++);
        owner.add(name.c_str(), ddf.c_str());
        placed.push_back(place(name.c_str(), name, 100 + made));
        expected.push_back(broken < items.size() ? std::string("Could not get item: ") + items[broken].key : "");
      }
  }
  start();
  std::vector<keResult> results;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    kString error;
    results.push_back(manager.initialise2(placed[i], records, error));
    if (!expected[i].empty()) {
      EXPECT_NE(std::string(error.str()).find(expected[i]), std::string::npos) << "K" << i << ": " << error.str();
    }
  }
  kString error;
  manager.initialise3(error);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const std::string name = "K" + std::to_string(i);
    EXPECT_EQ(results[i] == eResultSucceeded, expected[i].empty()) << name;
    EXPECT_EQ(manager.getGameObject(kToken(name.c_str())) != nullptr, expected[i].empty()) << name;
  }
}

}  // namespace
