// The game's damage types: their own table, apart from the object categories', and the
// object scripts' way to them.
#include "game/DamageSystem/aDamageMask.h"

#include <gtest/gtest.h>

#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"

namespace {

TEST(DamageMask, DamageTypesAndObjectCategoriesHaveSeparateTables) {
  const s32 categories = kObjectMask::getTypeToMaskMap().getCount();
  const u32 bit = aDamageMask::getMaskFromToken(kToken("MaskSeparateName")).toMask();
  EXPECT_NE(bit, 0u);
  EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), categories);
  EXPECT_EQ(aDamageMask::getMaskFromToken(kToken("MaskSeparateName")).toMask(), bit);
}

TEST(DamageMask, TheGamesObjectSystemsGiveScriptsTheRealMasks) {
  aGameObjectScript script;
  aBrindleObjectsSystems systems;
  systems.createSystems();
  const u32 expected = aDamageMask::getMaskFromToken(kToken("MaskScriptName")).toMask();
  EXPECT_EQ(script.convertToDamageMask(kToken("MaskScriptName")), expected);
  EXPECT_NE(expected, 0u);
  systems.destroySystems();
  EXPECT_EQ(script.convertToDamageMask(kToken("MaskScriptName")), 0u);
}

}  // namespace
