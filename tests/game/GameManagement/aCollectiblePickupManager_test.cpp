#include <gtest/gtest.h>

#include <map>

#include "engine/core/Foundation/kString.h"
#include "game/GameManagement/aCollectiblePickupManager.h"

namespace {

const kToken& PUFFWICK = aCollectiblePickupManager::COLLECTIBLE_TYPE_PUFFWICK;
const kToken& ENEMY_PUFFWICK = aCollectiblePickupManager::COLLECTIBLE_TYPE_ENEMYPUFFWICK;
const kToken& BANANA = aCollectiblePickupManager::COLLECTIBLE_TYPE_REDOVIZUDU;

u32 hashOf(const char* key) { return kToken(key).getHash(); }

TEST(aCollectiblePickupManager, KeysAreTheLevelAndNameHashedTo16Bits) {
  aCollectiblePickupManager manager;
  manager.setCurrentLevel(kToken("M2"));
  EXPECT_EQ(manager.getKeyHash(kToken("puff_1")), hashOf("M2_puff_1"));
  EXPECT_LE(manager.getKeyHash(kToken("puff_1")), 0xFFFFu);
  manager.setCurrentLevel(kToken());
  EXPECT_EQ(manager.getKeyHash(kToken("puff_1")), hashOf("_puff_1"));
}

TEST(aCollectiblePickupManager, ListedKeysAreHashedWithTheirSuffix) {
  aCollectiblePickupManager manager;
  manager.setCurrentLevel(kToken("M5"));
  const kToken name("puffwickpickupstandard_31");
  EXPECT_EQ(manager.getKeyHash(name), hashOf("M5_puffwickpickupstandard_31EVIIIL"));
  manager.addCollectablePickupToCollectedList(name, PUFFWICK);
  EXPECT_TRUE(manager.isCollectiblePickedUp(name));
  ASSERT_EQ(manager.getCollectedCount(), 1);
  EXPECT_EQ(manager.getCollectedKey(0), hashOf("M5_puffwickpickupstandard_31EVIIIL"));
  // The same name in another level is an ordinary key.
  manager.setCurrentLevel(kToken("M6"));
  EXPECT_EQ(manager.getKeyHash(name), hashOf("M6_puffwickpickupstandard_31"));
  EXPECT_FALSE(manager.isCollectiblePickedUp(name));
}

TEST(aCollectiblePickupManager, PickingUpAgainKeepsOneKeyButCountsTheKindEachTime) {
  aCollectiblePickupManager manager;
  manager.setCurrentLevel(kToken("M1"));
  struct Pickup {
    const char* name;
    const kToken* type;
  };
  const kToken otherType("Gem");
  for (const Pickup& p : {Pickup{"a", &PUFFWICK}, Pickup{"a", &PUFFWICK}, Pickup{"b", &ENEMY_PUFFWICK},
                          Pickup{"c", &BANANA}, Pickup{"d", &otherType}})
    manager.addCollectablePickupToCollectedList(kToken(p.name), *p.type);
  EXPECT_EQ(manager.getCollectedCount(), 4);
  EXPECT_EQ(manager.getTotalPuffwicksCollected(), 3);
  EXPECT_EQ(manager.getTotalRedoVizudusCollected(), 1);
  EXPECT_TRUE(manager.isCollectiblePickedUp(kToken("d")));  // an unknown kind is kept, not counted
  EXPECT_FALSE(manager.isCollectiblePickedUp(kToken("e")));

  manager.resetAll();
  EXPECT_EQ(manager.getCollectedCount(), 0);
  EXPECT_EQ(manager.getTotalPuffwicksCollected(), 0);
  EXPECT_EQ(manager.getTotalRedoVizudusCollected(), 0);
  EXPECT_TRUE(manager.getCurrentLevel().isEmpty());
}

TEST(aCollectiblePickupManager, KeysSharingAHashAreOneCollectible) {
  // Find two names whose keys in level M1 share a 16-bit hash.
  std::map<u32, kString> seen;
  kString first, second;
  for (int i = 0; i < 20000 && first.isEmpty(); ++i) {
    const kString name = kString::format("pickup_%d", i);
    const u32 hash = hashOf(("M1_" + name).str());
    auto [it, added] = seen.emplace(hash, name);
    if (!added) {
      first = it->second;
      second = name;
    }
  }
  ASSERT_FALSE(first.isEmpty());
  aCollectiblePickupManager manager;
  manager.setCurrentLevel(kToken("M1"));
  manager.addCollectablePickupToCollectedList(kToken(first), PUFFWICK);
  EXPECT_TRUE(manager.isCollectiblePickedUp(kToken(second)));
  manager.addCollectablePickupToCollectedList(kToken(second), PUFFWICK);
  EXPECT_EQ(manager.getCollectedCount(), 1);
  EXPECT_EQ(manager.getTotalPuffwicksCollected(), 2);
}

}  // namespace
