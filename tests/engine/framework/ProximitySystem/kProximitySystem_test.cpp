#include "engine/framework/ProximitySystem/kProximitySystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records each report and the flags of every entry at the first report.
class Listener : public kiProximityListener {
 public:
  void onProximityChange(const kProximityObject& entry) override {
    if (reports.empty())
      for (const kProximityObject* e : watched) flagsAtFirst.push_back(e->isActive());
    reports.push_back(&entry);
  }
  std::vector<const kProximityObject*> reports;
  std::vector<const kProximityObject*> watched;
  std::vector<bool> flagsAtFirst;
};

class Proximity : public ::testing::Test {
 protected:
  void SetUp() override { system.initialise(listener); }
  void pass(std::initializer_list<kVectorF3> players) {
    listener.reports.clear();
    listener.flagsAtFirst.clear();
    ktArray<kVectorF3> positions;
    for (const kVectorF3& p : players) positions.add(p);
    system.update(positions);
  }
  kProximityObject* make(float x, float radius) {
    return system.createProximityObject(kVectorF3(x, 0.0f, 0.0f), radius, reinterpret_cast<kGameObject*>(&dummy));
  }
  kProximitySystem system;
  Listener listener;
  int dummy = 0;
};

TEST_F(Proximity, EntriesStartInactiveAndActivateWithinTheirRadius) {
  kProximityObject* entry = make(0.0f, 5.0f);
  EXPECT_FALSE(entry->isActive());
  EXPECT_EQ(entry->getActivationRadiusSq(), 25.0f);
  pass({kVectorF3(5.0f, 0.0f, 0.0f)});  // exactly on the sphere counts as inside
  EXPECT_TRUE(entry->isActive());
  EXPECT_EQ(listener.reports.size(), 1u);
  pass({kVectorF3(5.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(listener.reports.empty());
  pass({});  // no positions: nothing changes
  EXPECT_TRUE(entry->isActive());
  EXPECT_TRUE(listener.reports.empty());
  pass({kVectorF3(5.01f, 0.0f, 0.0f)});
  EXPECT_FALSE(entry->isActive());
  EXPECT_EQ(listener.reports.size(), 1u);
}

TEST_F(Proximity, AnyPlayerKeepsAnEntryActive) {
  kProximityObject* entry = make(0.0f, 1.0f);
  pass({kVectorF3(10.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.5f, 0.0f)});
  EXPECT_TRUE(entry->isActive());
  pass({kVectorF3(0.0f, 0.0f, 0.9f), kVectorF3(10.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(entry->isActive());
  EXPECT_TRUE(listener.reports.empty());
  pass({kVectorF3(0.0f, 0.0f, 2.0f), kVectorF3(10.0f, 0.0f, 0.0f)});
  EXPECT_FALSE(entry->isActive());
}

TEST_F(Proximity, ZeroAndNegativeRadii) {
  kProximityObject* point = make(0.0f, 0.0f);
  kProximityObject* negative = make(10.0f, -2.0f);
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(point->isActive());
  pass({kVectorF3(0.001f, 0.0f, 0.0f)});
  EXPECT_FALSE(point->isActive());
  pass({kVectorF3(11.5f, 0.0f, 0.0f)});
  EXPECT_TRUE(negative->isActive());
}

TEST_F(Proximity, TheEntryMadeLastIsReportedFirstAfterEveryFlagChanged) {
  kProximityObject* first = make(0.0f, 1.0f);
  kProximityObject* second = make(0.0f, 1.0f);
  listener.watched = {first, second};
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  ASSERT_EQ(listener.reports.size(), 2u);
  EXPECT_EQ(listener.reports[0], second);
  EXPECT_EQ(listener.reports[1], first);
  EXPECT_EQ(listener.flagsAtFirst, (std::vector<bool>{true, true}));
}

// Entries made and released between passes are reported in the used list's order, pass
// after pass.
TEST_F(Proximity, ReportsFollowTheUsedListAsItChanges) {
  kProximityObject* a = make(0.0f, 1.0f);
  kProximityObject* b = make(0.0f, 1.0f);
  kProximityObject* c = make(0.0f, 1.0f);
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(listener.reports, (std::vector<const kProximityObject*>{c, b, a}));
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(listener.reports.empty());

  system.releaseProximityObject(*b);
  kProximityObject* d = make(0.0f, 1.0f);
  pass({kVectorF3(50.0f, 0.0f, 0.0f)});
  EXPECT_EQ(listener.reports, (std::vector<const kProximityObject*>{c, a}));  // d was never active
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(listener.reports, (std::vector<const kProximityObject*>{d, c, a}));
  system.releaseProximityObject(*a);
  pass({kVectorF3(50.0f, 0.0f, 0.0f)});
  EXPECT_EQ(listener.reports, (std::vector<const kProximityObject*>{d, c}));
}

TEST_F(Proximity, PositionAndRadiusChangesCountAtTheNextPass) {
  kProximityObject* entry = make(0.0f, 1.0f);
  entry->setPosition(kVectorF3(20.0f, 0.0f, 0.0f));
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_FALSE(entry->isActive());
  entry->setActivationRadius(25.0f);
  pass({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(entry->isActive());
}

TEST_F(Proximity, EntriesComeFromReusedBlocks) {
  std::vector<kProximityObject*> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(make(static_cast<float>(i), 1.0f));
  EXPECT_EQ(system.getUsedCount(), 300);
  kProximityObject* released = entries[150];
  system.releaseProximityObject(*released);
  EXPECT_EQ(system.getUsedCount(), 299);
  EXPECT_EQ(make(0.0f, 1.0f), released);
  int walked = 0;
  for (kProximityObject* e = system.getFirstUsed(); e != nullptr; e = kProximitySystem::getNextUsed(*e)) ++walked;
  EXPECT_EQ(walked, 300);
  EXPECT_EQ(system.getFirstUsed(), released);
}

// Entries are compared four at a time within blocks of 128: whichever block and lane an
// entry has, a player reaching it alone is seen, and so is the player leaving again.
TEST_F(Proximity, EveryEntryOfEveryBlockIsCompared) {
  std::vector<kProximityObject*> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(make(10.0f * static_cast<float>(i), 1.0f));
  for (int i : {0, 1, 2, 3, 5, 126, 127, 128, 130, 255, 256, 299}) {
    pass({kVectorF3(10.0f * static_cast<float>(i), 0.5f, 0.0f)});
    ASSERT_EQ(listener.reports.size(), 1u) << i;
    EXPECT_EQ(listener.reports[0], entries[i]) << i;
    EXPECT_TRUE(entries[i]->isActive()) << i;
    pass({kVectorF3(-100.0f, 0.0f, 0.0f)});
    ASSERT_EQ(listener.reports.size(), 1u) << i;
    EXPECT_FALSE(entries[i]->isActive()) << i;
  }
  // The second of two players reaching an entry in the last block counts too.
  pass({kVectorF3(-100.0f, 0.0f, 0.0f), kVectorF3(2990.0f, 0.0f, 0.9f)});
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0], entries[299]);
}

}  // namespace
