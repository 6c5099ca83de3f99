#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math/kTransform.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "game/PlayStatistics/aiGamePlayEventRecorder.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace {

typedef std::vector<std::string> tLog;

// Every recording call as a line; kinds in quotes.
class RecordingRecorder : public aiGamePlayEventRecorder {
 public:
  void setShouldRevertToCheckpointOnDeath(bool) override { log.push_back("revert"); }
  void checkpointReached() override { log.push_back("checkpointReached"); }
  void checkpointReset() override { log.push_back("checkpointReset"); }
  void fullLevelReset() override { log.push_back("fullLevelReset"); }
  void recordHealthCollected(s32 player) override { add("health", player); }
  void recordPlayerKill(s32 player, const kToken& kind, bool victimIsPlayer) override {
    add("kill", player, kind, victimIsPlayer);
  }
  void recordPlayerDeath(s32 player, const kToken& kind, bool killedByPlayer) override {
    add("death", player, kind, killedByPlayer);
  }
  void recordPlayerShot(s32 player) override { add("shot", player); }
  void recordPlayerScore(s32 player, s32 score) override { add("score", player, std::to_string(score)); }
  void recordPlayerShotConnected(s32 player) override { add("hit", player); }
  void incrementPlayTime(float) override { log.push_back("time"); }
  void recordPuffwickCollected(s32 player, float amount) override { add("puffwick", player, num(amount)); }
  void recordPuffwickSpawned(s32 source, float amount) override { add("puffwickSpawned", source, num(amount)); }
  void recordRedoVizuduCollected(s32 player) override { add("vizudu", player); }
  void recordRedoVizuduSpawned(s32 source) override { add("vizuduSpawned", source); }
  void recordPitZoneReset(s32 player) override { add("pit", player); }
  void recordCheckpointReached(s32 player, const kToken& kind) override { add("checkpoint", player, kind); }
  void recordEnemySpawned(s32 source) override { add("enemySpawned", source); }

  tLog log;

 private:
  static std::string num(float value) { return std::to_string(static_cast<int>(value)); }
  void add(const char* what, s32 number, const std::string& more = "") {
    log.push_back(std::string(what) + " " + std::to_string(number) + (more.empty() ? "" : " " + more));
  }
  void add(const char* what, s32 number, const kToken& kind, bool flag) {
    add(what, number, std::string("'") + kind.str() + "' " + (flag ? "player" : "other"));
  }
  void add(const char* what, s32 number, const kToken& kind) { add(what, number, std::string("'") + kind.str() + "'"); }
};

// A value of an event's argument list.
struct tValue {
  enum { eLong, eBool, eFloat } kind;
  s32 number;
};
tValue L(s32 n) { return {tValue::eLong, n}; }
tValue B(bool b) { return {tValue::eBool, b ? 1 : 0}; }
tValue F(s32 n) { return {tValue::eFloat, n}; }

class StatisticsEventHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    play_.start({"Hero", "Sidekick"}, 2);
    kGameObjectManager& objects = *play_.level().getGameObjectManager();
    hero_ = objects.createGameObjectWithName(kToken("Hero"), kTransform(), kToken("P1"))->getID();
    sidekick_ = objects.createGameObjectWithName(kToken("Sidekick"), kTransform(), kToken("P2"))->getID();
    trap_ = play_.addCheckpoint(5, kVectorF3(), {}, kVectorF3())->getID();
    handler_.initialise(play_.level(), recorder_);
  }
  tLog start(const char* event, std::vector<tValue> values) {
    kMessageVariantArray args;
    for (const tValue& v : values) {
      if (v.kind == tValue::eLong) args.add(kMessageVariant(v.number));
      if (v.kind == tValue::eBool) args.add(kMessageVariant(v.number != 0));
      if (v.kind == tValue::eFloat) args.add(kMessageVariant(static_cast<float>(v.number)));
    }
    recorder_.log.clear();
    play_.level().getEventManager()->startEvent(7, kToken(event), args);
    return recorder_.log;
  }

  playtest::PlayLevel play_;
  RecordingRecorder recorder_;
  aGameplayStatisticsEventHandler handler_;
  s32 hero_ = -1, sidekick_ = -1, trap_ = -1;
  const s32 gone_ = 9999;  // an id the level does not know
};

TEST_F(StatisticsEventHandlerTest, EventsAreRecordedForThePlayersTheirObjectsAre) {
  const s32 none = -1;
  const struct {
    const char* what;
    const char* event;
    std::vector<tValue> values;
    tLog expected;
  } cases[] = {
      {"a player kills a trap", "gameplayStatistics_enemyDeath", {L(hero_), L(trap_)}, {"kill 0 'Checkpoint' other"}},
      {"player 1 kills player 0", "gameplayStatistics_enemyDeath", {L(sidekick_), L(hero_)}, {"kill 1 'Hero' player"}},
      {"a trap kills an enemy", "gameplayStatistics_enemyDeath", {L(trap_), L(hero_)}, {}},
      {"a victim gone is no player", "gameplayStatistics_enemyDeath", {L(hero_), L(gone_)}, {"kill 0 '' other"}},
      {"killed by a trap", "gameplayStatistics_playerDeath", {L(trap_), L(hero_)}, {"death 0 'Checkpoint' other"}},
      {"killed by nobody", "gameplayStatistics_playerDeath", {L(none), L(hero_)}, {"death 0 '' other"}},
      {"killed by a player", "gameplayStatistics_playerDeath", {L(hero_), L(sidekick_)}, {"death 1 'Hero' player"}},
      {"a trap dies", "gameplayStatistics_playerDeath", {L(hero_), L(trap_)}, {}},
      {"health", "gameplayStatistics_healthCollected", {L(sidekick_), L(0)}, {"health 1"}},
      {"health by a trap", "gameplayStatistics_healthCollected", {L(trap_), L(0)}, {}},
      {"puffwicks for every player", "gameplayStatistics_puffwickCollected", {L(hero_), L(0), L(5)},
       {"puffwick 0 5", "puffwick 1 5"}},
      {"puffwicks by the pickup itself", "gameplayStatistics_puffwickCollected", {L(trap_), L(0), L(1)},
       {"puffwick 0 1", "puffwick 1 1"}},
      {"puffwicks by nobody", "gameplayStatistics_puffwickCollected", {L(none), L(0), L(1)}, {}},
      {"puffwicks spawned", "gameplayStatistics_puffwickSpawned", {L(none), L(0), L(3)}, {"puffwickSpawned -1 3"}},
      {"vizudus for every player", "gameplayStatistics_redoVizuduCollected", {L(sidekick_), L(0)}, {"vizudu 0", "vizudu 1"}},
      {"vizudus by an id gone", "gameplayStatistics_redoVizuduCollected", {L(gone_), L(0)}, {}},
      {"vizudus spawned", "gameplayStatistics_redoVizuduSpawned", {L(none), L(0)}, {"vizuduSpawned -1"}},
      {"checkpoint", "gameplayStatistics_checkpointReached", {L(trap_), L(sidekick_)}, {"checkpoint 1 'Checkpoint'"}},
      {"checkpoint gone", "gameplayStatistics_checkpointReached", {L(gone_), L(hero_)}, {"checkpoint 0 ''"}},
      {"pit", "gameplayStatistics_pitZoneReset", {L(trap_), L(hero_)}, {"pit 0"}},
      {"shot", "gameplayStatistics_projectileCreated", {L(sidekick_), L(0)}, {"shot 1"}},
      {"hit", "gameplayStatistics_projectileCollided", {L(hero_), L(0), B(true), B(false)}, {"hit 0"}},
      {"enemy spawned", "handle_enemySpawned", {L(none), L(0)}, {"enemySpawned -1"}},
      {"score", "gameplayStatistics_playerScore", {L(hero_), L(250)}, {"score 0 250"}},
      {"extra values are ignored", "gameplayStatistics_playerScore", {L(hero_), L(3), L(4), B(true)}, {"score 0 3"}},
      // Events nobody handles.
      {"missed", "gameplayStatistics_projectileMissed", {L(hero_), L(0)}, {}},
      {"the prefixed spawn", "gameplayStatistics_enemySpawned", {L(none), L(0)}, {}},
      {"the other spelling", "gameplayStatistics_puffWickCollected", {L(hero_), L(0), L(1)}, {}},
      // Signatures that do not fit.
      {"one value", "gameplayStatistics_enemyDeath", {L(hero_)}, {}},
      {"floats", "gameplayStatistics_enemyDeath", {F(hero_), F(trap_)}, {}},
      {"puffwicks with two values", "gameplayStatistics_puffwickCollected", {L(hero_), L(0)}, {}},
      {"hit without its bools", "gameplayStatistics_projectileCollided", {L(hero_), L(0), L(1), L(1)}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(start(c.event, c.values), c.expected) << c.what;
}

TEST_F(StatisticsEventHandlerTest, EndsOfEventsAndOtherLevelsAreNotHeard) {
  start("gameplayStatistics_playerScore", {L(hero_), L(1)});
  recorder_.log.clear();
  play_.level().getEventManager()->endEvent(7, kToken("gameplayStatistics_playerScore"));
  EXPECT_TRUE(recorder_.log.empty());
  aGameplayStatisticsEventHandler idle;
  EXPECT_EQ(idle.getRecorder(), nullptr);
  idle.onEventStatusChange(kToken("gameplayStatistics_playerScore"), 7, kiEventListener::eEventStatusStart, 1,
                           kMessageVariantArray());
}

TEST(aGameplayStatisticsEventHandlerWorkingData, RecordsIntoTheLevelsGameplayStatistics) {
  playtest::PlayLevel play;
  play.start({"Hero"}, 1);
  aGameplayStatisticsEventHandler handler;
  handler.initialise(*play.work);
  EXPECT_EQ(handler.getWorkingData(), play.work);
  EXPECT_EQ(handler.getRecorder(), static_cast<aiGamePlayEventRecorder*>(&play.statistics));
  EXPECT_NE(play.level().getEventManager()->getEventListeners(kToken("handle_enemySpawned"),
                                                              kiEventListener::eEventStatusStart),
            nullptr);
}

}  // namespace
