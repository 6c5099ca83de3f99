#include "game/EventProxySystem/aEventProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"

namespace {

typedef std::vector<std::string> tLines;

// Condition texts: whether they parse, and into what.
struct ParseCase {
  const char* text;
  bool parses;
  const char* name;
  s32 threshold;
  bool holdsAtTwo;  // with two running instances of the event
};

const ParseCase kParseCases[] = {
    {"EnemyDeath >= 5", true, "EnemyDeath", 5, false},
    {"EnemyDeath > 1", true, "EnemyDeath", 1, true},
    {"EnemyDeath < 3", true, "EnemyDeath", 3, true},
    {"EnemyDeath <= 1", true, "EnemyDeath", 1, false},
    {"EnemyDeath == 2", true, "EnemyDeath", 2, true},
    {"EnemyDeath != 2", true, "EnemyDeath", 2, false},
    {"EnemyDeath >= 5 and more words", true, "EnemyDeath", 5, false},
    {"  EnemyDeath\t>=   2  ", true, "EnemyDeath", 2, true},
    // Beyond 32 bits the count is held at the largest value.
    {"EnemyDeath < 99999999999999999999", true, "EnemyDeath", 2147483647, true},
    {"EnemyDeath>=5", false, "", 0, false},
    {"EnemyDeath = 5", false, "", 0, false},
    {"EnemyDeath => 5", false, "", 0, false},
    {"EnemyDeath >= -5", false, "", 0, false},
    {"EnemyDeath >=", false, "", 0, false},
    {"EnemyDeath", false, "", 0, false},
    {"", false, "", 0, false},
};

TEST(EventProxyConditions, TextsParseIntoNameOperatorAndCountOrFailWithTheMessage) {
  const std::string message =
      "Failed to parse - each condition must take the form \"[STRING EVENT_NAME] [> >= < <= == !=] [INTEGER "
      "EVENT_COUNT]\". Example: EnemyDeath >= 5";
  kEventManager events;
  events.startEvent(1, kToken("EnemyDeath"), kMessageVariantArray());
  events.startEvent(2, kToken("EnemyDeath"), kMessageVariantArray());
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    aBaseEventProxy proxy;
    ktArray<kToken> texts;
    texts.add(kToken("Other > 0"));
    texts.add(kToken(c.text));
    kString error;
    EXPECT_EQ(proxy.parseCondition(texts, error), c.parses);
    EXPECT_EQ(std::string(error.str()), c.parses ? "" : message);
    // The condition of the earlier text stays either way.
    ASSERT_EQ(proxy.getConditions().getCount(), c.parses ? 2 : 1);
    if (!c.parses) continue;
    const aEventProxyCondition& condition = proxy.getConditions()[1];
    EXPECT_STREQ(condition.getEventName().str(), c.name);
    EXPECT_EQ(condition.getThreshold(), c.threshold);
    EXPECT_EQ(condition.evaluate(events), c.holdsAtTwo);
  }
}

TEST(EventProxyConditions, ComparisonsTakeTheThresholdFirstAndAnOperatorOutsideTheTableNeverHolds) {
  EXPECT_TRUE(aEventProxyCondition::compareGreaterThan(5, 7));
  EXPECT_FALSE(aEventProxyCondition::compareGreaterThan(7, 5));
  EXPECT_TRUE(aEventProxyCondition::compareLessThan(7, 5));
  kEventManager events;
  const aEventProxyCondition none(kToken("Any"), aEventProxyCondition::eNoOperator, 0);
  EXPECT_FALSE(none.hasComparison());
  EXPECT_FALSE(none.evaluate(events));
  // Copies keep their own comparison.
  const aEventProxyCondition zero(kToken("Any"), aEventProxyCondition::eEqual, 0);
  const aEventProxyCondition copy(zero);
  EXPECT_TRUE(copy.evaluate(events));
}

class ProxyFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    registerFactory_aBaseEventProxyArchetype();
    registerFactory_aEventProxyANDArchetype();
    registerFactory_aEventProxyORArchetype();
    recorder.listen(level.events, {"Proxy", "ProxyB", "A", "B"});
  }
  // A proxy of the kind ("aEventProxyAND", ...) with its items; null when it fails.
  aBaseEventProxy* make(const char* kind, const char* name, const char* event, bool toggles,
                        const std::string& conditions, std::string* error = nullptr) {
    const std::string archetype = std::string(name) + "Archetype";
    owner.add(archetype.c_str(), (std::string("inherits Thing;\noverride string typeName = \"") + kind +
                                  "\";\nstring event = \"" + event + "\";\nbool eventTogglesOnAndOff = " +
                                  (toggles ? "true" : "false") + ";\nstring[] conditions = {" + conditions + "};\n")
                                     .c_str());
    kGameObjectRecord* record = place(archetype.c_str(), name, ++m_ids);
    if (!m_started) {
      start();
      m_started = true;
    }
    kString errors;
    const keResult result = manager.initialise2(record, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    aBaseEventProxy* proxy = static_cast<aBaseEventProxy*>(manager.getGameObject(kToken(name)));
    if (proxy != nullptr) recorder.objectNames[proxy->getID()] = name;
    return proxy;
  }
  void begin(const char* event, s32 who) { level.events.startEvent(1000 + who, kToken(event), kMessageVariantArray()); }
  void finish(const char* event, s32 who) { level.events.endEvent(1000 + who, kToken(event)); }
  tLines take(const aBaseEventProxy& proxy) { return recorder.take(proxy.getID()); }

  levelzonetest::EventRecorder recorder;
  int m_ids = 0;
  bool m_started = false;
};

TEST_F(ProxyFixture, AndWithTogglingRunsItsEventExactlyWhileEveryConditionHolds) {
  aBaseEventProxy* proxy = make("aEventProxyAND", "and", "Proxy", true, "\"A >= 2\", \"B > 0\"");
  ASSERT_NE(proxy, nullptr);
  EXPECT_STREQ(proxy->typeinfo().name, "aEventProxyAND");
  EXPECT_EQ(proxy->getArchetype()->getUpdateOrder(), 1);
  // Per change: the proxy's own event lines after it.
  struct Step {
    bool starts;
    const char* event;
    s32 who;
    tLines proxyLines;
  };
  const Step steps[] = {
      {true, "A", 100, {}},           {true, "B", 200, {}},           {true, "A", 101, {"+Proxy()"}},
      {true, "A", 102, {}},           {false, "A", 100, {}},          {false, "A", 101, {"-Proxy"}},
      {true, "A", 103, {"+Proxy()"}}, {false, "B", 200, {"-Proxy"}},  {true, "B", 201, {"+Proxy()"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.starts ? "+" : "-") + s.event + std::to_string(s.who));
    s.starts ? begin(s.event, s.who) : finish(s.event, s.who);
    EXPECT_EQ(take(*proxy), s.proxyLines);
  }
  EXPECT_TRUE(proxy->isRaised());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), 1);
}

TEST_F(ProxyFixture, OrStartsAtEitherEventAndEndsWhenBothHaveEnded) {
  aBaseEventProxy* proxy = make("aEventProxyOR", "or", "Proxy", true, "\"A > 0\", \"B > 0\"");
  ASSERT_NE(proxy, nullptr);
  begin("A", 1);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
  begin("B", 2);
  finish("A", 1);
  EXPECT_EQ(take(*proxy), tLines{});
  finish("B", 2);
  EXPECT_EQ(take(*proxy), tLines{"-Proxy"});
  EXPECT_FALSE(proxy->isRaised());
}

TEST_F(ProxyFixture, WithoutTogglingTheEventStartsOnceAndKeepsRunning) {
  aBaseEventProxy* proxy = make("aEventProxyAND", "once", "Proxy", false, "\"A > 0\"");
  ASSERT_NE(proxy, nullptr);
  begin("A", 1);
  finish("A", 1);
  begin("A", 2);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), 1);
  // The flag follows the conditions all the same.
  EXPECT_TRUE(proxy->isRaised());
  finish("A", 2);
  EXPECT_FALSE(proxy->isRaised());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), 1);
}

TEST_F(ProxyFixture, ConditionsAlreadyTrueRaiseNothingUntilAChange) {
  begin("A", 1);
  aBaseEventProxy* proxy = make("aEventProxyAND", "early", "Proxy", true, "\"A > 0\", \"B == 0\"");
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(take(*proxy), tLines{});
  EXPECT_FALSE(proxy->isRaised());
  begin("A", 2);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
}

TEST_F(ProxyFixture, ThePlainBaseStartsAtTheFirstChangeWhateverTheCounts) {
  aBaseEventProxy* proxy = make("aBaseEventProxy", "base", "Proxy", true, "\"A > 5\"");
  ASSERT_NE(proxy, nullptr);
  begin("A", 1);
  finish("A", 1);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
  EXPECT_TRUE(proxy->isRaised());
}

TEST_F(ProxyFixture, ProxiesWithoutEventNameOrConditionsAreMadeButStartNothing) {
  aBaseEventProxy* unnamed = make("aEventProxyOR", "unnamed", "", true, "\"A > 0\"");
  aBaseEventProxy* empty = make("aEventProxyAND", "empty", "Proxy", true, "");
  ASSERT_NE(unnamed, nullptr);
  ASSERT_NE(empty, nullptr);
  begin("A", 1);
  EXPECT_EQ(take(*unnamed), tLines{});
  EXPECT_EQ(take(*empty), tLines{});
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), 0);
}

TEST_F(ProxyFixture, ABadConditionOrAMissingItemFailsCreation) {
  std::string error;
  EXPECT_EQ(make("aEventProxyAND", "bad", "Proxy", true, "\"A>0\"", &error), nullptr);
  EXPECT_NE(error.find("Failed to parse - each condition"), std::string::npos) << error;
  owner.add("NoEvent", "inherits Thing;\noverride string typeName = \"aEventProxyOR\";\n"
                       "bool eventTogglesOnAndOff = true;\nstring[] conditions = {};\n");
  kGameObjectRecord* record = place("NoEvent", "noevent", ++m_ids);
  kString errors;
  EXPECT_NE(manager.initialise2(record, records, errors), eResultSucceeded);
  EXPECT_NE(std::string(errors.str()).find("Could not get item: event"), std::string::npos) << errors.str();
}

TEST_F(ProxyFixture, BackTracksRestoreTheEventAsItWasAtTheProgressionPoint) {
  aBaseEventProxy* proxy = make("aEventProxyAND", "and", "Proxy", true, "\"A > 0\"");
  ASSERT_NE(proxy, nullptr);
  // Before it fired.
  proxy->onLevelProgressionAdvance();
  begin("A", 1);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
  proxy->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(take(*proxy), tLines{"-Proxy"});
  EXPECT_FALSE(proxy->isRaised());
  proxy->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(take(*proxy), tLines{});
  EXPECT_FALSE(proxy->isRaised());
  // After it fired: the conditions are not looked at, the event is started again.
  begin("A", 2);
  EXPECT_EQ(take(*proxy), tLines{"+Proxy()"});
  proxy->onLevelProgressionAdvance();
  proxy->onLevelProgressionBackTrackInitialiseState();
  proxy->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(take(*proxy), (tLines{"-Proxy", "+Proxy()"}));
  EXPECT_TRUE(proxy->isRaised());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), 1);
}

TEST_F(ProxyFixture, AProxyNamingItsOwnEventIsGuardedAgainstRecursion) {
  // Holds while A runs or while its own event does not: its own start changes its answer.
  aBaseEventProxy* proxy = make("aEventProxyOR", "self", "Proxy", true, "\"A > 0\", \"Proxy == 0\"");
  ASSERT_NE(proxy, nullptr);
  begin("B", 1);
  begin("A", 1);
  finish("A", 1);
  // The end of A leaves only the own-event condition, which its own start made false.
  const tLines lines = take(*proxy);
  EXPECT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), 4u);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), proxy->isRaised() ? 1 : 0);
}

TEST_F(ProxyFixture, ATwoProxyCycleSettlesWithoutRecursingForever) {
  // Each holds while the other's event does not run.
  aBaseEventProxy* first = make("aEventProxyAND", "first", "Proxy", true, "\"ProxyB == 0\", \"A > 0\"");
  aBaseEventProxy* second = make("aEventProxyAND", "second", "ProxyB", true, "\"Proxy == 0\", \"A > 0\"");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  begin("A", 1);
  finish("A", 1);
  begin("A", 2);
  // Whatever they settled on, each proxy's flag and its event agree.
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("Proxy")), first->isRaised() ? 1 : 0);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("ProxyB")), second->isRaised() ? 1 : 0);
}

}  // namespace
