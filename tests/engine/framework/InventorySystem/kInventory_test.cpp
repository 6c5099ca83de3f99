#include "engine/framework/InventorySystem/kInventory.h"

#include <gtest/gtest.h>

namespace {

const kToken kKey("BrassKey");
const kToken kGem("Gem");

TEST(kInventory, CountsAddAndRemove) {
  kInventory inventory;
  inventory.addItem(kKey, false, 2);
  inventory.addItem(kKey, false, 3);
  EXPECT_EQ(inventory.getCount(kKey), 5);

  struct tCase {
    s32 held;
    s32 removed;
    s32 left;
    bool entryKept;
  };
  const tCase cases[] = {{5, 5, 0, false}, {5, 7, 0, false}, {5, 2, 3, true}, {5, 0, 5, true}};
  for (const tCase& c : cases) {
    kInventory items;
    items.addItem(kGem, true, c.held);
    items.removeItem(kGem, c.removed);
    EXPECT_EQ(items.getCount(kGem), c.left) << c.held << " - " << c.removed;
    EXPECT_EQ(items.getItemCount(), c.entryKept ? 1 : 0) << c.held << " - " << c.removed;
  }
}

TEST(kInventory, RemovingAnItemNotHeldDoesNothing) {
  kInventory inventory;
  inventory.addItem(kGem, false, 1);
  inventory.removeItem(kKey, 1);
  EXPECT_EQ(inventory.getItemCount(), 1);
  EXPECT_FALSE(inventory.exists(kKey, 0));
}

TEST(kInventory, ExistsNeedsTheItemHeldAndEnoughOfIt) {
  kInventory inventory;
  EXPECT_FALSE(inventory.exists(kKey, 0));
  inventory.addItem(kKey, false, 3);
  EXPECT_TRUE(inventory.exists(kKey, 0));
  EXPECT_TRUE(inventory.exists(kKey, 3));
  EXPECT_FALSE(inventory.exists(kKey, 4));
  inventory.removeItem(kKey, 3);
  EXPECT_FALSE(inventory.exists(kKey, 0));
}

TEST(kInventory, LevelLoadResetDropsOnlyLevelScopedItems) {
  kInventory inventory;
  inventory.addItem(kKey, true, 1);
  inventory.addItem(kGem, true, 4);
  // Adding again with the flag clear clears it: the gem survives the reset.
  inventory.addItem(kGem, false, 1);
  inventory.addItem(kToken("Map"), false, 1);
  inventory.levelLoadReset();
  EXPECT_FALSE(inventory.exists(kKey, 0));
  EXPECT_EQ(inventory.getCount(kGem), 5);
  EXPECT_TRUE(inventory.exists(kToken("Map"), 1));
  EXPECT_EQ(inventory.getItemCount(), 2);

  // Nothing level-scoped: nothing changes.
  inventory.levelLoadReset();
  EXPECT_EQ(inventory.getItemCount(), 2);
}

}  // namespace
