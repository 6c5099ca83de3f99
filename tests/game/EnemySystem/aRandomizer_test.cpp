#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/EnemySystem/aRandomizer.h"
#include "tests/game/EnemySystem/SeededRandom.h"

namespace {

using enemytest::nextRandIs;

std::string availabilities(const aRandomizer& r) {
  std::string out;
  char text[32];
  for (const aRandomizer::tResult& e : r.getResults()) {
    std::snprintf(text, sizeof text, "%s%s=%.3f", out.empty() ? "" : " ", e.result.str(),
                  static_cast<double>(e.availability));
    out += text;
  }
  return out;
}

TEST(RandomizerSeed, TheNextDrawIsTheValueAsked) {
  for (int32_t v : {0, 1, 16383, 32766, 32767}) {
    nextRandIs(v);
    EXPECT_EQ(kSystem::rand(), v);
    enemytest::secondRandIs(v);
    kSystem::rand();
    EXPECT_EQ(kSystem::rand(), v);
  }
}

TEST(Randomizer, EntriesStaySortedAndSettingAgainReplacesTheWeight) {
  aRandomizer r;
  r.setResult(kToken("c"), 1.0f);
  r.setResult(kToken("a"), 2.0f);
  r.setResult(kToken("b"), 3.0f);
  r.setResult(kToken("a"), 5.0f);
  ASSERT_EQ(r.getResultCount(), 3);
  for (s32 i = 1; i < 3; ++i) EXPECT_TRUE(r.getResults()[i - 1].result < r.getResults()[i].result);
  EXPECT_FLOAT_EQ(r.getTotalWeight(), 9.0f);
  // Picked, then set again: fully available with the new weight.
  nextRandIs(0);
  const kToken picked = r.getResult();
  r.setResult(picked, 4.0f);
  EXPECT_EQ(r.getResultCount(), 3);
  for (const aRandomizer::tResult& e : r.getResults())
    if (e.result == picked) {
      EXPECT_FLOAT_EQ(e.weight, 4.0f);
      EXPECT_FLOAT_EQ(e.availability, 1.0f);
    }
  r.clear();
  EXPECT_EQ(r.getResultCount(), 0);
  EXPECT_FLOAT_EQ(r.getTotalWeight(), 0.0f);
}

// Three equal entries a, b, c: a draw walks the remainder 1 - 1/3 - 1/3 - 1/3 and picks the
// first entry whose remainder falls to r or below; the entries passed over regain 1/3.
struct DrawCase {
  const char* name;
  int32_t rand;
  bool afterPickingA;  // a drawn first (r = 1 picks a: its remainder stays 1)
  const char* picked;
  const char* after;
};

const DrawCase kDraws[] = {
    {"r=1 picks the first", 32767, false, "a", "a=0.000 b=1.000 c=1.000"},
    {"r=0 picks the last", 0, false, "c", "a=1.000 b=1.000 c=0.000"},
    {"just above 2/3 picks a", 21846, false, "a", "a=0.000 b=1.000 c=1.000"},
    {"just below 2/3 picks b", 21843, false, "b", "a=1.000 b=0.000 c=1.000"},
    {"after a, r>=0.5 picks b", 16384, true, "b", "a=0.333 b=0.000 c=1.000"},
    {"after a, r<0.5 picks c", 16383, true, "c", "a=0.333 b=1.000 c=0.000"},
    {"after a, r=1 picks a again", 32767, true, "a", "a=0.000 b=1.000 c=1.000"},
};

class RandomizerDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RandomizerDraws, PicksAndBookkeeping) {
  const DrawCase& c = GetParam();
  aRandomizer r;
  for (const char* name : {"a", "b", "c"}) r.setResult(kToken(name), 1.0f);
  if (c.afterPickingA) {
    nextRandIs(32767);
    ASSERT_EQ(r.getResult(), kToken("a"));
  }
  nextRandIs(c.rand);
  EXPECT_EQ(std::string(r.getResult().str()), c.picked);
  EXPECT_EQ(availabilities(r), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, RandomizerDraws, ::testing::ValuesIn(kDraws),
                         [](const ::testing::TestParamInfo<DrawCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p != 0; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(Randomizer, APassedOverEntryIsFullyAvailableAgainAfterNDraws) {
  aRandomizer r;
  for (const char* name : {"a", "b", "c"}) r.setResult(kToken(name), 1.0f);
  nextRandIs(32767);
  ASSERT_EQ(r.getResult(), kToken("a"));
  // c, b, then c again: a is passed over three times.
  const int32_t draws[] = {0, 16384, 0};
  std::vector<std::string> availabilityOfA;
  for (int32_t v : draws) {
    nextRandIs(v);
    r.getResult();
    availabilityOfA.push_back(availabilities(r).substr(0, 7));
  }
  EXPECT_EQ(availabilityOfA, (std::vector<std::string>{"a=0.333", "a=0.667", "a=1.000"}));
}

TEST(Randomizer, TwoEqualEntriesSwapTheirAvailability) {
  aRandomizer r;
  r.setResult(kToken("left"), 2.0f);
  r.setResult(kToken("right"), 2.0f);
  nextRandIs(100);
  const kToken first = r.getResult();
  ASSERT_FALSE(first.isEmpty());
  for (const aRandomizer::tResult& e : r.getResults())
    EXPECT_FLOAT_EQ(e.availability, e.result == first ? 0.0f : 1.0f);
  // The other one is the only share left: any draw picks it.
  nextRandIs(0);
  EXPECT_NE(r.getResult(), first);
}

TEST(Randomizer, OneEntryAlwaysWinsWithoutDrawing) {
  aRandomizer r;
  r.setResult(kToken("only"), 0.0f);
  kSystem::srand(77);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.getResult(), kToken("only"));
  EXPECT_FLOAT_EQ(r.getResults()[0].availability, 1.0f);
  // Nothing was drawn from the shared sequence.
  const int32_t next = kSystem::rand();
  kSystem::srand(77);
  EXPECT_EQ(kSystem::rand(), next);
}

TEST(Randomizer, AnEmptySetDrawsNothing) {
  aRandomizer r;
  EXPECT_TRUE(r.getResult().isEmpty());
  EXPECT_EQ(r.getResultCount(), 0);
}

// No weight to share: nothing is picked, and every entry still regains availability.
TEST(Randomizer, ZeroAndNegativeTotalsPickNothing) {
  for (float weight : {0.0f, -1.0f}) {
    SCOPED_TRACE(weight);
    aRandomizer r;
    r.setResult(kToken("a"), weight);
    r.setResult(kToken("b"), weight);
    for (int32_t v : {0, 32767}) {
      nextRandIs(v);
      EXPECT_TRUE(r.getResult().isEmpty());
    }
    EXPECT_EQ(availabilities(r), "a=1.000 b=1.000");
  }
  // A picked entry at zero weight left alone: the other entry of weight 0 cannot be drawn.
  aRandomizer r;
  r.setResult(kToken("a"), 1.0f);
  r.setResult(kToken("b"), 0.0f);
  nextRandIs(0);
  EXPECT_EQ(r.getResult(), kToken("a"));
  nextRandIs(0);
  EXPECT_TRUE(r.getResult().isEmpty()) << "only a weightless entry is left to share";
  EXPECT_EQ(availabilities(r), "a=0.500 b=1.000");
}

}  // namespace
