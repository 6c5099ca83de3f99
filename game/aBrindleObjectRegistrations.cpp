#include "game/aBrindleObjectRegistrations.h"

#include "engine/framework/ScriptSystem/aEventTriggeredScript.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "engine/framework/ScriptSystem/aScriptedSequence.h"
#include "game/TimerSystem/aTimer.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/CameraSystem/aFirstPersonCamera.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
#include "game/CameraSystem/aGrindRailCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aRailCamera.h"
#include "game/CameraSystem/aScriptedCamera.h"
#include "game/CameraSystem/aVerticalSurfaceCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/CameraZoneSystem/aCameraZones.h"
#include "game/CameraZoneSystem/aScriptedCameraAnimatedPath.h"
#include "game/CameraZoneSystem/aScriptedCameraZone.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/DummySystem/aDummy.h"
#include "game/EffectSystem/aAttachment.h"
#include "game/EffectSystem/aDamageEffect.h"
#include "game/EventProxySystem/aEventProxy.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aFrogs.h"
#include "game/EnemySystem/aGrakmor.h"
#include "game/EnemySystem/aPiranhaPlant.h"
#include "game/EnemySystem/aPlodey.h"
#include "game/EnemySystem/aQuack.h"
#include "game/EnemySystem/aSandworm.h"
#include "game/EnemySystem/aShinobis.h"
#include "game/EnemySystem/aShooter.h"
#include "game/EnemySystem/aWitchDoctor.h"
#include "game/FlyingLevelEnemySystem/aSkarrowEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/BallisticTrapSystem/aBallisticTrap.h"
#include "game/InstanceGroupSystem/aInstanceGroup.h"
#include "game/LazyEyeSystem/aAlarmLazyEye.h"
#include "game/LookAtTargetSystem/aLookAtTarget.h"
#include "game/MiscZoneSystem/aEventZone.h"
#include "game/MiscZoneSystem/aFMVZone.h"
#include "game/MiscZoneSystem/aLevelCompleteZone.h"
#include "game/MiscZoneSystem/aComplexStateDamageZone.h"
#include "game/MiscZoneSystem/aConveyorZone.h"
#include "game/MiscZoneSystem/aMaterialZone.h"
#include "game/MiscZoneSystem/aMiscZones.h"
#include "game/MiscZoneSystem/aSimpleDamageZone.h"
#include "game/MiscZoneSystem/aTimelineControlledDamageZone.h"
#include "game/NPCSystem/aCivilian.h"
#include "game/NPCSystem/aNPC.h"
#include "game/PathSystem/aPath.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "game/PitSystem/aPitReturnPoint.h"
#include "game/PitSystem/aPitZone.h"
#include "game/PlatformSystem/aDisappearingPlatform.h"
#include "game/PlatformSystem/aElevatorPlatform.h"
#include "game/PlatformSystem/aMovingPlatform.h"
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"
#include "game/HeroSystem/aPell.h"
#include "game/HeroSystem/aSorrel.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"
#include "game/PickupSystem/aPickupBouncy.h"
#include "game/PickupSystem/aPickupCollectible.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "game/PropSystem/aAlphaProp.h"
#include "game/PropSystem/aDoor.h"
#include "game/PropSystem/aEventTriggeredProp.h"
#include "game/PropSystem/aTwoStateObjectNeo.h"
#include "game/PropSystem/aProp.h"
#include "game/PropSystem/aReactiveProp.h"
#include "game/PropSystem/aShatteringProp.h"
#include "game/PuzzleLockSystem/aPuzzleKey.h"
#include "game/PuzzleLockSystem/aPuzzleLock.h"
#include "game/SpawnSystem/aAnimationTagEventFirer.h"
#include "game/SpawnSystem/aSpawners.h"
#include "game/SwitchSystem/aActionableSwitch.h"
#include "game/SwitchSystem/aHittableSwitch.h"
#include "game/SwitchSystem/aPressurePlateSwitch.h"
#include "game/ThrowableSystem/aThrowableProp.h"
#include "game/TarvinGrabbableObjectSystem/aClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"

#define BRINDLE_KIND(Class) {#Class, &registerFactory_##Class}

namespace {
// Kinds join this table in its fixed order as their classes are written.
const tBrindleObjectKind g_brindleObjectKinds[] = {
    BRINDLE_KIND(aPellArchetype),
    BRINDLE_KIND(aSorrelArchetype),
    BRINDLE_KIND(aDummyArchetype),
    BRINDLE_KIND(aNPCArchetype),
    BRINDLE_KIND(aCivilianArchetype),
    BRINDLE_KIND(aEnemyArchetype),
    BRINDLE_KIND(aWitchDoctorArchetype),
    BRINDLE_KIND(aQuackArchetype),
    BRINDLE_KIND(aFrogsArchetype),
    BRINDLE_KIND(aSandwormArchetype),
    BRINDLE_KIND(aShinobisArchetype),
    BRINDLE_KIND(aShooterArchetype),
    BRINDLE_KIND(aPiranhaPlantArchetype),
    BRINDLE_KIND(aPlodeyArchetype),
    BRINDLE_KIND(aGrakmorArchetype),
    BRINDLE_KIND(aStandardHeroArchetype),
    BRINDLE_KIND(aPlayerArchetype),
    BRINDLE_KIND(aPlayerSkarrowArchetype),
    BRINDLE_KIND(aRailSplineNodeArchetype),
    BRINDLE_KIND(aRailSplineFollowerArchetype),
    BRINDLE_KIND(aFlyingLevelEnemyArchetype),
    BRINDLE_KIND(aSkarrowEnemyArchetype),
    BRINDLE_KIND(aFixedCameraZoneArchetype),
    BRINDLE_KIND(aFollowCameraZoneArchetype),
    BRINDLE_KIND(aRailCameraZoneArchetype),
    BRINDLE_KIND(aScriptedCameraAnimatedPathArchetype),
    BRINDLE_KIND(aScriptedCameraZoneArchetype),
    BRINDLE_KIND(aCheckpointArchetype),
    BRINDLE_KIND(aPickupArchetype),
    BRINDLE_KIND(aPickupBouncyArchetype),
    BRINDLE_KIND(aPickupCollectibleArchetype),
    BRINDLE_KIND(aMovingPlatformArchetype),
    BRINDLE_KIND(aMovingPlatformNeoArchetype),
    BRINDLE_KIND(aDisappearingPlatformArchetype),
    BRINDLE_KIND(aElevatorPlatformArchetype),
    BRINDLE_KIND(aElevatorPlatformNeoArchetype),
    BRINDLE_KIND(aAlarmLazyEyeArchetype),
    BRINDLE_KIND(aStandardLazyEyeArchetype),
    BRINDLE_KIND(aLookAtTargetArchetype),
    BRINDLE_KIND(aProjectileArchetype),
    BRINDLE_KIND(aAnimDrivenProjectileArchetype),
    BRINDLE_KIND(aFlyingLevelProjectileArchetype),
    BRINDLE_KIND(aFlyingLevelProjectileBaseArchetype),
    BRINDLE_KIND(aDamageEffectArchetype),
    BRINDLE_KIND(aEffectArchetype),
    BRINDLE_KIND(aPuzzleKeyArchetype),
    BRINDLE_KIND(aPuzzleKeyNeoArchetype),
    BRINDLE_KIND(aPuzzleLockArchetype),
    BRINDLE_KIND(aPuzzleLockNeoArchetype),
    BRINDLE_KIND(aAlphaPropArchetype),
    BRINDLE_KIND(aDoorArchetype),
    BRINDLE_KIND(aDoorNeoArchetype),
    BRINDLE_KIND(aDynamicEnvironmentNeoArchetype),
    BRINDLE_KIND(aEventTriggeredPropArchetype),
    BRINDLE_KIND(aEventTriggeredPropNeoArchetype),
    BRINDLE_KIND(aItemActivatedPropArchetype),
    BRINDLE_KIND(aPropArchetype),
    BRINDLE_KIND(aReactivePropArchetype),
    BRINDLE_KIND(aShatteringPropArchetype),
    BRINDLE_KIND(aAttachmentArchetype),
    BRINDLE_KIND(aAmbientChangeZoneArchetype),
    BRINDLE_KIND(aBossZoneArchetype),
    BRINDLE_KIND(aComplexStateDamageZoneArchetype),
    BRINDLE_KIND(aComplexStateDamageZoneNeoArchetype),
    BRINDLE_KIND(aConveyorZoneArchetype),
    BRINDLE_KIND(aEventZoneArchetype),
    BRINDLE_KIND(aFMVZoneArchetype),
    BRINDLE_KIND(aSplineEventZoneArchetype),
    BRINDLE_KIND(aRailSpeedZoneArchetype),
    BRINDLE_KIND(aFlyingLevelEnemySpawnZoneArchetype),
    BRINDLE_KIND(aFountainZoneArchetype),
    BRINDLE_KIND(aJumpZoneArchetype),
    BRINDLE_KIND(aLevelCompleteZoneArchetype),
    BRINDLE_KIND(aMaterialZoneArchetype),
    BRINDLE_KIND(aSimpleDamageZoneArchetype),
    BRINDLE_KIND(aSimpleDamageZoneNeoArchetype),
    BRINDLE_KIND(aTimelineControlledDamageZoneArchetype),
    BRINDLE_KIND(aTimelineControlledDamageZoneNeoArchetype),
    BRINDLE_KIND(aPitReturnPointArchetype),
    BRINDLE_KIND(aPitZoneArchetype),
    BRINDLE_KIND(aActionableSpawnerArchetype),
    BRINDLE_KIND(aBaseSpawnerArchetype),
    BRINDLE_KIND(aEventTriggeredSpawnerArchetype),
    BRINDLE_KIND(aGameObjectScript),
    BRINDLE_KIND(aTimerArchetype),
    BRINDLE_KIND(aAnimationTagEventFirerArchetype),
    BRINDLE_KIND(aEventTriggeredScriptArchetype),
    BRINDLE_KIND(aScriptedSequenceArchetype),
    BRINDLE_KIND(aPathArchetype),
    BRINDLE_KIND(aPhysicalConstraintArchetype),
    BRINDLE_KIND(aInstanceGroupArchetype),
    BRINDLE_KIND(aThrowablePropSmallArchetype),
    BRINDLE_KIND(aThrowablePropLargeArchetype),
    BRINDLE_KIND(aSwingingVineArchetype),
    BRINDLE_KIND(aClimbablePoleArchetype),
    BRINDLE_KIND(aClimbableRailArchetype),
    BRINDLE_KIND(aGrindableRailArchetype),
    BRINDLE_KIND(aBallisticTrapArchetype),
    BRINDLE_KIND(aActionableSwitchArchetype),
    BRINDLE_KIND(aActionableSwitchNeoArchetype),
    BRINDLE_KIND(aBaseSwitchArchetype),
    BRINDLE_KIND(aBaseSwitchNeoArchetype),
    BRINDLE_KIND(aHittableSwitchArchetype),
    BRINDLE_KIND(aHittableSwitchNeoArchetype),
    BRINDLE_KIND(aPressurePlateSwitchArchetype),
    BRINDLE_KIND(aPressurePlateSwitchNeoArchetype),
    BRINDLE_KIND(aBaseEventProxyArchetype),
    BRINDLE_KIND(aEventProxyANDArchetype),
    BRINDLE_KIND(aEventProxyORArchetype),
    BRINDLE_KIND(aDebugFlyCamera),
    BRINDLE_KIND(aFirstPersonCamera),
    BRINDLE_KIND(aFixedCamera),
    BRINDLE_KIND(aFollowCamera),
    BRINDLE_KIND(aGrindRailCamera),
    BRINDLE_KIND(aRailCamera),
    BRINDLE_KIND(aQVOrbitalCamera),
    BRINDLE_KIND(aScriptedCamera),
    BRINDLE_KIND(aVerticalSurfaceCamera),
    BRINDLE_KIND(aWallRunCamera),
    BRINDLE_KIND(aFlyingLevelCamera),
};
}  // namespace

#undef BRINDLE_KIND

const tBrindleObjectKind* getBrindleObjectKinds(u32& count) {
  count = static_cast<u32>(sizeof(g_brindleObjectKinds) / sizeof(g_brindleObjectKinds[0]));
  return g_brindleObjectKinds;
}

void registerBrindleObjectClasses() {
  for (const tBrindleObjectKind& kind : g_brindleObjectKinds) kind.registerFactory();
}
