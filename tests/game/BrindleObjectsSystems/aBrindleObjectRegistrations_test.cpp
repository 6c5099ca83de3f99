#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/EffectSystem/aDamageEffect.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EventProxySystem/aEventProxy.h"
#include "game/MiscZoneSystem/aEventZone.h"
#include "game/NPCSystem/aNPC.h"
#include "game/PathSystem/aPath.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/LazyEyeSystem/aAlarmLazyEye.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "game/PropSystem/aProp.h"
#include "game/PuzzleLockSystem/aPuzzleKey.h"
#include "game/PuzzleLockSystem/aPuzzleLock.h"
#include "game/SpawnSystem/aSpawners.h"
#include "game/SwitchSystem/aBaseSwitch.h"
#include "game/ThrowableSystem/aThrowableProp.h"
#include "game/aBrindleObjectRegistrations.h"

namespace {

// Every kind levels may name, in the order they must be registered.
const char* const kBrindleKindOrder[] = {
    "aPellArchetype", "aSorrelArchetype", "aDummyArchetype", "aNPCArchetype", "aCivilianArchetype",
    "aEnemyArchetype", "aWitchDoctorArchetype", "aQuackArchetype", "aFrogsArchetype", "aSandwormArchetype",
    "aShinobisArchetype", "aShooterArchetype", "aPiranhaPlantArchetype", "aPlodeyArchetype", "aGrakmorArchetype",
    "aStandardHeroArchetype", "aPlayerArchetype", "aPlayerSkarrowArchetype", "aRailSplineNodeArchetype",
    "aRailSplineFollowerArchetype", "aFlyingLevelEnemyArchetype", "aSkarrowEnemyArchetype",
    "aFixedCameraZoneArchetype", "aFollowCameraZoneArchetype", "aRailCameraZoneArchetype",
    "aScriptedCameraAnimatedPathArchetype", "aScriptedCameraZoneArchetype", "aCheckpointArchetype",
    "aPickupArchetype", "aPickupBouncyArchetype", "aPickupCollectibleArchetype", "aMovingPlatformArchetype",
    "aMovingPlatformNeoArchetype", "aDisappearingPlatformArchetype", "aElevatorPlatformArchetype",
    "aElevatorPlatformNeoArchetype", "aAlarmLazyEyeArchetype", "aStandardLazyEyeArchetype",
    "aLookAtTargetArchetype", "aProjectileArchetype", "aAnimDrivenProjectileArchetype",
    "aFlyingLevelProjectileArchetype", "aFlyingLevelProjectileBaseArchetype", "aDamageEffectArchetype",
    "aEffectArchetype", "aPuzzleKeyArchetype", "aPuzzleKeyNeoArchetype", "aPuzzleLockArchetype",
    "aPuzzleLockNeoArchetype", "aAlphaPropArchetype", "aDoorArchetype", "aDoorNeoArchetype",
    "aDynamicEnvironmentNeoArchetype", "aEventTriggeredPropArchetype", "aEventTriggeredPropNeoArchetype",
    "aItemActivatedPropArchetype", "aPropArchetype", "aReactivePropArchetype", "aShatteringPropArchetype",
    "aAttachmentArchetype", "aAmbientChangeZoneArchetype", "aBossZoneArchetype",
    "aComplexStateDamageZoneArchetype", "aComplexStateDamageZoneNeoArchetype", "aConveyorZoneArchetype",
    "aEventZoneArchetype", "aFMVZoneArchetype", "aSplineEventZoneArchetype", "aRailSpeedZoneArchetype",
    "aFlyingLevelEnemySpawnZoneArchetype", "aFountainZoneArchetype", "aJumpZoneArchetype",
    "aLevelCompleteZoneArchetype", "aMaterialZoneArchetype", "aSimpleDamageZoneArchetype",
    "aSimpleDamageZoneNeoArchetype", "aTimelineControlledDamageZoneArchetype",
    "aTimelineControlledDamageZoneNeoArchetype", "aPitReturnPointArchetype", "aPitZoneArchetype",
    "aActionableSpawnerArchetype", "aBaseSpawnerArchetype", "aEventTriggeredSpawnerArchetype",
    "aGameObjectScript", "aTimerArchetype", "aAnimationTagEventFirerArchetype",
    "aEventTriggeredScriptArchetype", "aScriptedSequenceArchetype", "aPathArchetype",
    "aPhysicalConstraintArchetype", "aInstanceGroupArchetype", "aThrowablePropSmallArchetype",
    "aThrowablePropLargeArchetype", "aSwingingVineArchetype", "aClimbablePoleArchetype",
    "aClimbableRailArchetype", "aGrindableRailArchetype", "aBallisticTrapArchetype",
    "aActionableSwitchArchetype", "aActionableSwitchNeoArchetype", "aBaseSwitchArchetype",
    "aBaseSwitchNeoArchetype", "aHittableSwitchArchetype", "aHittableSwitchNeoArchetype",
    "aPressurePlateSwitchArchetype", "aPressurePlateSwitchNeoArchetype", "aBaseEventProxyArchetype",
    "aEventProxyANDArchetype", "aEventProxyORArchetype", "aDebugFlyCamera", "aFirstPersonCamera",
    "aFixedCamera", "aFollowCamera", "aGrindRailCamera", "aRailCamera", "aQVOrbitalCamera", "aScriptedCamera",
    "aVerticalSurfaceCamera", "aWallRunCamera", "aFlyingLevelCamera",
};
constexpr u32 kBrindleKindCount = sizeof(kBrindleKindOrder) / sizeof(kBrindleKindOrder[0]);

class BrindleRegistrations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerBrindleObjectClasses(); }
  kABCHeap& heap() { return kMemorySystem::getDefaultHeap(); }
};

TEST_F(BrindleRegistrations, TheTableKeepsTheFixedOrderWithoutRepeats) {
  EXPECT_EQ(kBrindleKindCount, 120u);
  u32 count = 0;
  const tBrindleObjectKind* kinds = getBrindleObjectKinds(count);
  ASSERT_NE(kinds, nullptr);
  ASSERT_GT(count, 0u);
  u32 next = 0;
  for (u32 i = 0; i < count; ++i) {
    while (next < kBrindleKindCount && std::strcmp(kBrindleKindOrder[next], kinds[i].className) != 0) ++next;
    ASSERT_LT(next, kBrindleKindCount) << kinds[i].className << " is out of order or unknown";
    ++next;
  }
}

TEST_F(BrindleRegistrations, EveryRowIsCreatableThroughItsFamilyRootOnly) {
  u32 count = 0;
  const tBrindleObjectKind* kinds = getBrindleObjectKinds(count);
  for (u32 i = 0; i < count; ++i) {
    const kToken name(kinds[i].className);
    SCOPED_TRACE(kinds[i].className);
    if (std::strcmp(kinds[i].className, "aGameObjectScript") == 0) {
      void* script = aGameObjectScript::getFactory().create(name, heap());
      ASSERT_NE(script, nullptr);
      EXPECT_EQ(kGameObjectArchetype::getFactory().create(name, heap()), nullptr);
      static_cast<aGameObjectScript*>(script)->~aGameObjectScript();
      kMemorySystem::free(script);
      continue;
    }
    const std::string className(kinds[i].className);
    if (className.size() > 6 && className.compare(className.size() - 6, 6, "Camera") == 0) {
      auto* camera = static_cast<kiGameCamera*>(kiGameCamera::getFactory().create(name, heap()));
      ASSERT_NE(camera, nullptr);
      EXPECT_EQ(kGameObjectArchetype::getFactory().create(name, heap()), nullptr);
      EXPECT_EQ(aGameObjectScript::getFactory().create(name, heap()), nullptr);
      delete camera;
      continue;
    }
    auto* made = static_cast<kGameObjectArchetype*>(kGameObjectArchetype::getFactory().create(name, heap()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(aGameObjectScript::getFactory().create(name, heap()), nullptr);
    EXPECT_EQ(kiGameCamera::getFactory().create(name, heap()), nullptr);
    delete made;
  }
}

// Which intermediate factories make a class: through each base on its chain, never a sibling's.
struct ChainCase {
  const char* factory;
  kFactory& (*getFactory)();
  const char* className;
  bool creatable;
};

const ChainCase kChainCases[] = {
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aPlayerArchetype", true},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aNPCArchetype", true},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aEnemyArchetype", true},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aDoorArchetype", false},
    {"aNPCArchetype", &aNPCArchetype::getFactory, "aEnemyArchetype", true},
    {"aNPCArchetype", &aNPCArchetype::getFactory, "aCivilianArchetype", true},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aCivilianArchetype", true},
    {"aEnemyArchetype", &aEnemyArchetype::getFactory, "aCivilianArchetype", false},
    {"aBaseLazyEyeArchetype", &aBaseLazyEyeArchetype::getFactory, "aAlarmLazyEyeArchetype", true},
    {"aBaseLazyEyeArchetype", &aBaseLazyEyeArchetype::getFactory, "aStandardLazyEyeArchetype", true},
    {"aBaseLazyEyeArchetype", &aBaseLazyEyeArchetype::getFactory, "aLookAtTargetArchetype", false},
    {"aPropArchetype", &aPropArchetype::getFactory, "aItemActivatedPropArchetype", true},
    {"aPropArchetype", &aPropArchetype::getFactory, "aShatteringPropArchetype", false},
    {"aItemActivatedPropArchetype", &aItemActivatedPropArchetype::getFactory, "aPropArchetype", false},
    {"aNPCArchetype", &aNPCArchetype::getFactory, "aPlayerArchetype", false},
    {"aEnemyArchetype", &aEnemyArchetype::getFactory, "aNPCArchetype", false},
    {"aPlayerArchetype", &aPlayerArchetype::getFactory, "aNPCArchetype", false},
    {"aProjectileBaseArchetype", &aProjectileBaseArchetype::getFactory, "aProjectileArchetype", true},
    {"aProjectileBaseArchetype", &aProjectileBaseArchetype::getFactory, "aAnimDrivenProjectileArchetype", true},
    {"aProjectileBaseArchetype", &aProjectileBaseArchetype::getFactory, "aFlyingLevelProjectileArchetype", true},
    {"aFlyingLevelProjectileBaseArchetype", &aFlyingLevelProjectileBaseArchetype::getFactory,
     "aFlyingLevelProjectileArchetype", true},
    {"aFlyingLevelProjectileBaseArchetype", &aFlyingLevelProjectileBaseArchetype::getFactory,
     "aProjectileArchetype", false},
    {"aGameObjectScript", &aGameObjectScript::getFactory, "aTimerArchetype", false},
    {"aEventZoneArchetype", &aEventZoneArchetype::getFactory, "aSplineEventZoneArchetype", true},
    {"aEventZoneArchetype", &aEventZoneArchetype::getFactory, "aRailSpeedZoneArchetype", true},
    {"aEventZoneArchetype", &aEventZoneArchetype::getFactory, "aFlyingLevelEnemySpawnZoneArchetype", true},
    {"aEventZoneArchetype", &aEventZoneArchetype::getFactory, "aFMVZoneArchetype", false},
    {"aEventZoneArchetype", &aEventZoneArchetype::getFactory, "aLevelCompleteZoneArchetype", false},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aPathArchetype", false},
    {"aAvatarArchetype", &aAvatarArchetype::getFactory, "aPhysicalConstraintArchetype", false},
    {"aNPCArchetype", &aNPCArchetype::getFactory, "aPhysicalConstraintArchetype", false},
    {"aBaseEventProxyArchetype", &aBaseEventProxyArchetype::getFactory, "aEventProxyANDArchetype", true},
    {"aBaseEventProxyArchetype", &aBaseEventProxyArchetype::getFactory, "aEventProxyORArchetype", true},
    {"aBaseEventProxyArchetype", &aBaseEventProxyArchetype::getFactory, "aEventZoneArchetype", false},
    {"aEventProxyANDArchetype", &aEventProxyANDArchetype::getFactory, "aEventProxyORArchetype", false},
    {"aEffectArchetype", &aEffectArchetype::getFactory, "aDamageEffectArchetype", true},
    {"aEffectArchetype", &aEffectArchetype::getFactory, "aAttachmentArchetype", false},
    {"aDamageEffectArchetype", &aDamageEffectArchetype::getFactory, "aEffectArchetype", false},
    {"aBaseSwitchArchetype", &aBaseSwitchArchetype::getFactory, "aActionableSwitchArchetype", true},
    {"aBaseSwitchArchetype", &aBaseSwitchArchetype::getFactory, "aHittableSwitchArchetype", true},
    {"aBaseSwitchArchetype", &aBaseSwitchArchetype::getFactory, "aPressurePlateSwitchArchetype", true},
    {"aBaseSwitchArchetype", &aBaseSwitchArchetype::getFactory, "aBaseSwitchNeoArchetype", false},
    {"aBaseSwitchArchetype", &aBaseSwitchArchetype::getFactory, "aHittableSwitchNeoArchetype", false},
    {"aBaseSwitchNeoArchetype", &aBaseSwitchNeoArchetype::getFactory, "aActionableSwitchNeoArchetype", true},
    {"aBaseSwitchNeoArchetype", &aBaseSwitchNeoArchetype::getFactory, "aHittableSwitchNeoArchetype", true},
    {"aBaseSwitchNeoArchetype", &aBaseSwitchNeoArchetype::getFactory, "aPressurePlateSwitchNeoArchetype", true},
    {"aBaseSwitchNeoArchetype", &aBaseSwitchNeoArchetype::getFactory, "aPressurePlateSwitchArchetype", false},
    {"aBaseSpawnerArchetype", &aBaseSpawnerArchetype::getFactory, "aActionableSpawnerArchetype", true},
    {"aBaseSpawnerArchetype", &aBaseSpawnerArchetype::getFactory, "aEventTriggeredSpawnerArchetype", true},
    {"aActionableSpawnerArchetype", &aActionableSpawnerArchetype::getFactory, "aEventTriggeredSpawnerArchetype", false},
    {"aThrowableObjectArchetype", &aThrowableObjectArchetype::getFactory, "aThrowablePropLargeArchetype", true},
    {"aThrowableObjectArchetype", &aThrowableObjectArchetype::getFactory, "aThrowablePropSmallArchetype", true},
    {"aThrowablePropArchetype", &aThrowablePropArchetype::getFactory, "aThrowablePropSmallArchetype", true},
    {"aThrowablePropArchetype", &aThrowablePropArchetype::getFactory, "aPropArchetype", false},
    {"aThrowablePropLargeArchetype", &aThrowablePropLargeArchetype::getFactory, "aThrowablePropSmallArchetype", false},
    {"aPuzzleKeyArchetype", &aPuzzleKeyArchetype::getFactory, "aPuzzleKeyNeoArchetype", false},
    {"aPuzzleLockArchetype", &aPuzzleLockArchetype::getFactory, "aPuzzleLockNeoArchetype", false},
};

TEST_F(BrindleRegistrations, IntermediateFactoriesMakeOnlyTheClassesBelowThem) {
  for (const ChainCase& c : kChainCases) {
    SCOPED_TRACE(std::string(c.factory) + " making " + c.className);
    void* made = c.getFactory().create(kToken(c.className), heap());
    EXPECT_EQ(made != nullptr, c.creatable);
    if (made != nullptr) delete static_cast<kGameObjectArchetype*>(made);
  }
}

// The enemy kinds are made through every archetype factory of their chain.
TEST_F(BrindleRegistrations, EnemyKindsComeThroughTheEnemyNPCAndAvatarFactories) {
  const char* const kinds[] = {"aWitchDoctorArchetype", "aQuackArchetype",        "aFrogsArchetype",
                               "aSandwormArchetype",    "aShinobisArchetype",     "aShooterArchetype",
                               "aPiranhaPlantArchetype", "aPlodeyArchetype",      "aGrakmorArchetype"};
  kFactory& (*const factories[])() = {&aEnemyArchetype::getFactory, &aNPCArchetype::getFactory,
                                      &aAvatarArchetype::getFactory, &kGameObjectArchetype::getFactory};
  for (const char* kind : kinds)
    for (auto factory : factories) {
      SCOPED_TRACE(kind);
      auto* made = static_cast<kGameObjectArchetype*>(factory().create(kToken(kind), heap()));
      ASSERT_NE(made, nullptr);
      EXPECT_STREQ(made->typeinfo().name, kind);
      delete made;
    }
}

// The sentry's kinds: a level naming the type "aNPC", "aPath" or "aPhysicalConstraint" finds a
// row of the table and gets that class's archetype from the family root.
struct SentryKindCase {
  const char* typeName;
  bool (*isClass)(kGameObjectArchetype*);
};

const SentryKindCase kSentryKindCases[] = {
    {"aNPC", [](kGameObjectArchetype* a) { return dynamic_cast<aNPCArchetype*>(a) != nullptr; }},
    {"aPath", [](kGameObjectArchetype* a) { return dynamic_cast<aPathArchetype*>(a) != nullptr; }},
    {"aPhysicalConstraint",
     [](kGameObjectArchetype* a) { return dynamic_cast<aPhysicalConstraintArchetype*>(a) != nullptr; }},
};

TEST_F(BrindleRegistrations, TheSentryKindsAreRowsFoundByTheirTypeNames) {
  u32 count = 0;
  const tBrindleObjectKind* kinds = getBrindleObjectKinds(count);
  for (const SentryKindCase& c : kSentryKindCases) {
    const std::string className = std::string(c.typeName) + "Archetype";
    SCOPED_TRACE(className);
    u32 rows = 0;
    for (u32 i = 0; i < count; ++i) rows += className == kinds[i].className ? 1u : 0u;
    EXPECT_EQ(rows, 1u);
    auto* made =
        static_cast<kGameObjectArchetype*>(kGameObjectArchetype::getFactory().create(kToken(className.c_str()), heap()));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.isClass(made));
    delete made;
  }
}

}  // namespace
