#include "engine/framework/WardlowSystems/kWardlowSystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

namespace {

bool allCreated() {
  return kScriptSystem::created() && kTextPakSystem::created() && kDDFSystem::created() &&
         kMessageSystem::created() && kStateEngineSystem::created();
}

TEST(WardlowSystems, DestroyWithNothingCreatedDoesNothing) {
  kWardlowSystems systems;
  systems.destroySystems();
  EXPECT_FALSE(kScriptSystem::created());
  EXPECT_FALSE(kDDFSystem::created());
}

TEST(WardlowSystems, CreatesEverySystemOnceAndReplacesThemOnASecondCreate) {
  kWardlowSystems systems;
  systems.createSystems();
  ASSERT_TRUE(allCreated());
  // The framework's category names own the lowest bits.
  EXPECT_EQ(ktTokenMask<kObjectMask>::getMaskFromToken(kToken("Wall")).toMask(), 1u);
  EXPECT_EQ(ktTokenMask<kObjectMask>::getMaskFromToken(kToken("MovingSolid")).toMask(), 2u);
  EXPECT_EQ(ktTokenMask<kObjectMask>::getMaskFromToken(kToken("Platform")).toMask(), 256u);
  const u32 later = ktTokenMask<kObjectMask>::getMaskFromToken(kToken("SomethingLater")).toMask();

  kScriptSystem* firstScripts = kScriptSystem::get();
  firstScripts->startup();
  EXPECT_TRUE(firstScripts->isStarted());
  systems.createSystems();
  ASSERT_TRUE(allCreated());
  EXPECT_FALSE(kScriptSystem::get()->isStarted());
  EXPECT_EQ(ktTokenMask<kObjectMask>::getMaskFromToken(kToken("SomethingLater")).toMask(), later);
  // The script heap is reused rather than made again.
  EXPECT_NE(kMemorySystem::getHeap(kScriptSystem::HEAP_NAME), nullptr);

  systems.tickSystems(0.1f);
  systems.tickSystems(0.1f);
  EXPECT_EQ(systems.getFrameCount(), 2u);

  systems.destroySystems();
  EXPECT_FALSE(kScriptSystem::created());
  EXPECT_FALSE(kTextPakSystem::created());
  EXPECT_FALSE(kDDFSystem::created());
  EXPECT_FALSE(kMessageSystem::created());
  EXPECT_FALSE(kStateEngineSystem::created());
}

// Destruction is not the reverse of creation: the DDF system goes first and the script
// system last.
TEST(WardlowSystems, CreatesAndDestroysInTheirOwnOrders) {
  std::vector<std::string> steps;
  kWardlowSystems::setLifecycleHook(
      [](const char* step, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(step); },
      &steps);
  {
    kWardlowSystems systems;
    systems.createSystems();
    systems.destroySystems();
  }
  kWardlowSystems::setLifecycleHook(nullptr, nullptr);
  const std::vector<std::string> expected = {
      "create kScriptSystem", "create kTextPakSystem",  "create kDDFSystem",     "create kMessageSystem",
      "create kStateEngineSystem", "delete kDDFSystem", "delete kMessageSystem", "delete kStateEngineSystem",
      "delete kTextPakSystem", "delete kScriptSystem",
  };
  EXPECT_EQ(steps, expected);
}

}  // namespace
