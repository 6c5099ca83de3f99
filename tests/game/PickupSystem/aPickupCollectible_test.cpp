#include "game/PickupSystem/aPickupCollectible.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/game/PickupSystem/PickupTestSupport.h"

namespace {

using pickuptest::Collector;
using pickuptest::kFrame;
using pickuptest::PickupFixture;
typedef std::vector<std::string> tLog;

const char* const kStatisticsEvents[] = {"gameplayStatistics_puffwickSpawned", "gameplayStatistics_puffwickCollected",
                                         "gameplayStatistics_redoVizuduSpawned",
                                         "gameplayStatistics_redoVizuduCollected"};

class CollectiblePickups : public PickupFixture {
 protected:
  void SetUp() override {
    PickupFixture::SetUp();
    recorder.listen(level.events, std::vector<std::string>(std::begin(kStatisticsEvents), std::end(kStatisticsEvents)));
  }
  void collectible(const char* name, const char* type, const pickuptest::tItems& more = {}) {
    pickuptest::tItems changes = {{"collectibleType", std::string("string collectibleType = \"") + type + "\";"}};
    for (const auto& m : more) changes.push_back(m);
    kind(name, "aPickupCollectible", changes);
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& line : recorder.lines) out.push_back(line.second);
    recorder.lines.clear();
    return out;
  }
  levelzonetest::EventRecorder recorder;
};

TEST_F(CollectiblePickups, TheTypeIsRequired) {
  kind("NoType", "aPickupCollectible", {{"collectibleType", ""}});
  EXPECT_EQ(failure("NoType"), "Could not get item: collectibleType");
}

// The spawn events per type, with their arguments, and which types glow.
TEST_F(CollectiblePickups, SpawnEventsAndColourByType) {
  struct Case {
    const char* type;
    tLog events;
    bool coloured;
  } cases[] = {
      {"Puffwick", {"+gameplayStatistics_puffwickSpawned(-1,-1,1)"}, true},
      {"EnemyPuffwick", {}, true},
      {"GigaPuffwick", {"+gameplayStatistics_puffwickSpawned(-1,-1,5)"}, false},
      {"RedoVizudu", {"+gameplayStatistics_redoVizuduSpawned(-1,-1)"}, false},
      {"Pebble", {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    collectible(k.type, k.type);
    kSystem::srand(3u);
    aPickupCollectible* p = pickup<aPickupCollectible>(k.type);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(events(), k.events);
    EXPECT_EQ(p->isColourChosen(), k.coloured);
    EXPECT_EQ(p->getPropInstanceWithProperties().m_emissiveOverridden, k.coloured);
  }
}

TEST_F(CollectiblePickups, OffersItsTypeAndNameToTheCollector) {
  collectible("Fruit", "RedoVizudu");
  aPickupCollectible* p = pickup<aPickupCollectible>("Fruit", kVectorF3(), "fruit1");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask collectible RedoVizudu", "take collectible RedoVizudu fruit1"}));
}

// Known as collected: refused with its message, counted as spawned and collected, destroyed.
TEST_F(CollectiblePickups, AlreadyCollectedIsRefused) {
  struct Case {
    const char* type;
    tLog events;
  } cases[] = {
      {"Puffwick", {"+gameplayStatistics_puffwickSpawned(-1,-1,1)", "+gameplayStatistics_puffwickCollected(ID,-1,1)"}},
      {"GigaPuffwick",
       {"+gameplayStatistics_puffwickSpawned(-1,-1,5)", "+gameplayStatistics_puffwickCollected(ID,-1,5)"}},
      {"RedoVizudu",
       {"+gameplayStatistics_redoVizuduSpawned(-1,-1)", "+gameplayStatistics_redoVizuduCollected(ID,-1)"}},
      {"EnemyPuffwick", {}},
      {"Pebble", {}},
  };
  m_ids += 100;  // ids apart from the amounts
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    collectible(k.type, k.type);
    const std::string name = std::string("taken_") + k.type;
    collected.names.push_back(name);
    const s32 id = m_ids + 1;
    recorder.objectNames[id] = "ID";
    std::string error;
    kGameObject* made = make(k.type, name.c_str(), objtest::at(0.0f), &error);
    EXPECT_EQ(error, "Prevent creation, it has already been collected in the past.");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isDestroyed());
    EXPECT_EQ(events(), k.events);
  }
}

TEST_F(CollectiblePickups, ColourDrawsAtBothEndsOfTheRange) {
  collectible("Puff", "Puffwick");
  kSystem::srand(pickuptest::kSeedFirstDrawZero);
  aPickupCollectible* red = pickup<aPickupCollectible>("Puff");
  ASSERT_TRUE(red->isColourChosen());
  EXPECT_FLOAT_EQ(red->getEmittanceColour().getRedF(), 1.0f);
  EXPECT_FLOAT_EQ(red->getEmittanceColour().getBlueF(), 0.0f);
  // The top draw gives index 5: no colour.
  kSystem::srand(pickuptest::kSeedFirstDrawTop);
  aPickupCollectible* plain = pickup<aPickupCollectible>("Puff");
  EXPECT_FALSE(plain->isColourChosen());
  EXPECT_FALSE(plain->getPropInstanceWithProperties().m_emissiveOverridden);
}

TEST_F(CollectiblePickups, EveryColourOccursOverManyCreations) {
  collectible("Puff", "Puffwick");
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    aPickupCollectible* p = pickup<aPickupCollectible>("Puff");
    const kColour& c = p->getEmittanceColour();
    seen.insert(std::to_string(c.getRedF()) + std::to_string(c.getGreenF()) + std::to_string(c.getBlueF()));
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(CollectiblePickups, TheEffectGlowsInTheChosenColour) {
  collectible("Puff", "Puffwick", {{"spawnOnCollect", "string spawnOnCollect = \"Spark\";"}});
  kSystem::srand(pickuptest::kSeedFirstDrawZero);
  aPickupCollectible* p = pickup<aPickupCollectible>("Puff");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  pickuptest::Spark::last = nullptr;
  touch(*p, *c);
  p->tick(kFrame);
  ASSERT_NE(pickuptest::Spark::last, nullptr);
  ASSERT_EQ(pickuptest::Spark::last->heard.size(), 1u);
  EXPECT_EQ(pickuptest::Spark::last->heard[0].first, "message_setEmittance");
  EXPECT_FLOAT_EQ(pickuptest::Spark::last->heard[0].second.x, 1.0f);

  // Without a chosen colour the effect hears nothing.
  kSystem::srand(pickuptest::kSeedFirstDrawTop);
  aPickupCollectible* q = pickup<aPickupCollectible>("Puff");
  touch(*q, *c);
  q->tick(kFrame);
  ASSERT_NE(pickuptest::Spark::last, nullptr);
  EXPECT_TRUE(pickuptest::Spark::last->heard.empty());
}

TEST_F(CollectiblePickups, EnemyDropsAreGoneAfterABackTrack) {
  collectible("Drop", "EnemyPuffwick");
  collectible("Puff", "Puffwick");
  aPickupCollectible* drop = pickup<aPickupCollectible>("Drop");
  aPickupCollectible* puff = pickup<aPickupCollectible>("Puff");
  drop->onLevelProgressionBackTrackInitialiseState();
  puff->onLevelProgressionBackTrackInitialiseState();
  EXPECT_TRUE(drop->isDestroyed());
  EXPECT_FALSE(puff->isDestroyed());
}

}  // namespace
