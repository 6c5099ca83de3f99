#include <gtest/gtest.h>

#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/PlayStates/aLevelState.h"

namespace {

TEST(aLevelState, EachLevelHandsOutMaskBitsFromScratch) {
  aLevelState* state = new (kMemorySystem::getDefaultHeap()) aLevelState();
  state->shutdown();
  const s32 builtInMasks = kObjectMask::getTypeToMaskMap().getCount();
  EXPECT_EQ(aDamageMask::getTypeToMaskMap().getCount(), 0);

  // The first level names its own types, the second names others.
  for (const char* level : {"First", "Second"}) {
    SCOPED_TRACE(level);
    state->startup();
    const u32 damageBit = aDamageMask::getMaskFromToken(kToken(level)).toMask();
    const u32 objectBit = kObjectMask::getMaskFromToken(kToken(level)).toMask();
    EXPECT_EQ(damageBit, 1u);
    EXPECT_EQ(objectBit, 1u << builtInMasks);
    state->shutdown();
    EXPECT_EQ(aDamageMask::getTypeToMaskMap().getCount(), 0);
    EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), builtInMasks);
  }
  delete state;
}

}  // namespace
