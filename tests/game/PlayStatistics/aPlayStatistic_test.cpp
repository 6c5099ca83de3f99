#include <gtest/gtest.h>

#include "engine/core/Foundation/kString.h"
#include "game/PlayStatistics/aPlayStatistic.h"
#include "game/PlayStatistics/aStatsTokenManager.h"

namespace {

TEST(aStatsTokenManager, IssuesIdsInRegistrationOrder) {
  aStatsTokenManager manager;
  EXPECT_EQ(manager.getId(kToken("A")), -1);
  EXPECT_EQ(manager.getToken(0), aStatsTokenManager::EMPTY_TOKEN);
  manager.addToken(kToken("A"));
  manager.addToken(kToken("B"));
  EXPECT_EQ(manager.getId(kToken("A")), 0);
  EXPECT_EQ(manager.getId(kToken("B")), 1);
  EXPECT_EQ(manager.getToken(1), kToken("B"));
  EXPECT_TRUE(manager.getToken(-1).isEmpty());
  EXPECT_TRUE(manager.getToken(2).isEmpty());
}

TEST(aStatsTokenManager, ARegisteredTokenKeepsItsFirstIdAndUsesUpANewOne) {
  aStatsTokenManager manager;
  manager.addToken(kToken("A"));
  manager.addToken(kToken("B"));
  manager.addToken(kToken("A"));
  manager.addToken(kToken("C"));
  EXPECT_EQ(manager.getId(kToken("A")), 0);
  EXPECT_EQ(manager.getToken(2), kToken("A"));  // the second id resolves to the same token
  EXPECT_EQ(manager.getId(kToken("C")), 3);
}

TEST(aStatsTokenManager, ManyTokensShareBucketsWithoutMixingUp) {
  aStatsTokenManager manager;
  for (int i = 0; i < 200; ++i) manager.addToken(kToken(kString::format("T%d", i)));
  for (int i = 0; i < 200; ++i) {
    const kToken token(kString::format("T%d", i));
    EXPECT_EQ(manager.getId(token), i);
    EXPECT_EQ(manager.getToken(i), token);
  }
}

class PlayStatistic : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"KILLS", "ENEMY", "PLAYER", "SUB"}) manager.addToken(kToken(name));
  }
  aStatsTokenManager manager;
};

TEST_F(PlayStatistic, ComponentsAreMadeOnceAndOnlyWhenAsked) {
  aPlayStatistic kills(kToken("KILLS"), manager);
  EXPECT_EQ(kills.getStatId(), 0);
  EXPECT_EQ(kills.getComponent(kToken("ENEMY"), false), nullptr);
  aPlayStatistic* enemy = kills.getComponent(kToken("ENEMY"), true);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(kills.getComponent(kToken("ENEMY"), true), enemy);
  EXPECT_EQ(kills.getComponent(kToken("ENEMY"), false), enemy);
  EXPECT_EQ(aPlayStatistic(kToken("UNKNOWN"), manager).getStatId(), -1);
}

TEST_F(PlayStatistic, ComponentChangesRollUpToTheOwner) {
  aPlayStatistic kills(kToken("KILLS"), manager);
  aPlayStatistic* enemy = kills.getComponent(kToken("ENEMY"), true);
  aPlayStatistic* player = kills.getComponent(kToken("PLAYER"), true);
  enemy->increment(1.0f);
  EXPECT_FLOAT_EQ(enemy->getValue(), 1.0f);
  EXPECT_FLOAT_EQ(kills.getValue(), 1.0f);
  EXPECT_FLOAT_EQ(kills.getSubComponentValue(enemy->getStatId()), 0.0f);  // one level: no sub-values

  // Setting moves the owner by the difference, not by the new value.
  player->setValue(2.0f);
  player->setValue(5.0f);
  EXPECT_FLOAT_EQ(player->getValue(), 5.0f);
  EXPECT_FLOAT_EQ(kills.getValue(), 6.0f);

  // The owner's own value moves without touching its components.
  kills.increment(10.0f);
  EXPECT_FLOAT_EQ(kills.getValue(), 16.0f);
  EXPECT_FLOAT_EQ(enemy->getValue(), 1.0f);
}

TEST_F(PlayStatistic, ChangesTwoLevelsDownAreKeptAsSubComponentValues) {
  aPlayStatistic kills(kToken("KILLS"), manager);
  aPlayStatistic* enemy = kills.getComponent(kToken("ENEMY"), true);
  aPlayStatistic* sub = enemy->getComponent(kToken("SUB"), true);
  sub->increment(2.0f);
  sub->increment(1.0f);
  EXPECT_FLOAT_EQ(sub->getValue(), 3.0f);
  EXPECT_FLOAT_EQ(enemy->getValue(), 3.0f);
  EXPECT_FLOAT_EQ(kills.getValue(), 3.0f);
  EXPECT_FLOAT_EQ(kills.getSubComponentValue(enemy->getStatId()), 3.0f);
  EXPECT_FLOAT_EQ(enemy->getSubComponentValue(sub->getStatId()), 0.0f);
}

}  // namespace
