#include "engine/framework/WardlowCommon/kObjectMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name table lives for the whole run: these steps run in order in one process, and
// nothing else in this test program asks for object masks.
TEST(ObjectMask, TheFrameworkNamesTakeTheLowestBitsInOrder) {
  const char* names[] = {"Wall",          "MovingSolid", "Floor",        "LedgeGrab", "CameraSolid",
                         "WallClimbable", "WallRunUp",   "WallRunAlong", "Platform"};
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(kObjectMask::registerObjectType(kToken(names[i])).toMask(), 1u << i) << names[i];
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Wall")).toMask(), 1u);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("MovingSolid")).toMask(), 2u);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Floor")).toMask(), 4u);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Platform")).toMask(), 256u);
  EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), 9);
}

TEST(ObjectMask, ALookupRegistersANewName) {
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Hero")).toMask(), 512u);
  EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), 10);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Hero")).toMask(), 512u);
  EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), 10);
}

TEST(ObjectMask, TheTableIsSortedByNameWhileBitsFollowFirstUse) {
  const kObjectMask::tMaskMap& map = kObjectMask::getTypeToMaskMap();
  for (s32 i = 1; i < map.getCount(); ++i) EXPECT_TRUE(map[i - 1].key() < map[i].key());
  // "Floor" sorts before "Wall" but has the higher bit.
  EXPECT_TRUE(kToken("Floor") < kToken("Wall"));
  EXPECT_GT(kObjectMask::getMaskFromToken(kToken("Floor")).toMask(),
            kObjectMask::getMaskFromToken(kToken("Wall")).toMask());
}

TEST(ObjectMask, FromThe33rdNameOnThereIsNoBit) {
  u32 last = 0;
  for (int i = kObjectMask::getTypeToMaskMap().getCount(); i < 32; ++i)
    last = kObjectMask::getMaskFromToken(kToken(("Category" + std::to_string(i)).c_str())).toMask();
  EXPECT_EQ(last, 2147483648u);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("Category31")).toS32(), static_cast<s32>(0x80000000u));
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("TheThirtyThird")).toMask(), 0u);
  EXPECT_EQ(kObjectMask::getMaskFromToken(kToken("TheThirtyFourth")).toMask(), 0u);
  // A mask naming only such categories matches nothing.
  kObjectMask late;
  late += kToken("TheThirtyThird");
  EXPECT_FALSE(late.intersects(kObjectMask(0xFFFFFFFFu)));
}

TEST(ObjectMask, MasksCombine) {
  kObjectMask mask;
  EXPECT_EQ(mask.toMask(), 0u);
  mask += kToken("Wall");
  mask += kToken("Floor");
  EXPECT_EQ(mask.toMask(), 5u);
  EXPECT_TRUE(mask.intersects(kObjectMask::getMaskFromToken(kToken("Floor"))));
  EXPECT_FALSE(mask.intersects(kObjectMask::getMaskFromToken(kToken("Platform"))));
  EXPECT_EQ((mask | kObjectMask::getMaskFromToken(kToken("Platform"))).toMask(), 261u);
  EXPECT_EQ((mask & kObjectMask(4u)).toMask(), 4u);
}

}  // namespace
