#include "main/aSampleClasses.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptBindingRegistry.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "game/PropSystem/aDoor.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/NPCSystem/aNPC.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/PathSystem/aPath.h"
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/PlatformSystem/aMovingPlatform.h"
#include "game/TarvinGrabbableObjectSystem/aClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "main/aSampleActState.h"
#include "main/aSampleCameras.h"
#include "main/aSampleCheckpoints.h"
#include "main/aSampleDoor.h"
#include "main/aSampleLampArchetype.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSamplePlayer.h"
#include "main/aSamplePracticeDummy.h"
#include "main/aSampleSentry.h"
#include "main/aSampleTraversal.h"
#include "main/aSampleZones.h"
#include "platform/os/os.h"

namespace {
// "report(x)" for scripts: the one way their output reaches the log here.
SQInteger sampleScriptReport(HSQUIRRELVM v) {
  if (sq_gettop(v) < 2) return 0;
  sq_tostring(v, 2);
  const SQChar* text = nullptr;
  sq_getstring(v, -1, &text);
  OSReport("script: %s\n", text != nullptr ? text : "");
  sq_pop(v, 1);
  return 0;
}

// Run by the script system each time it starts a VM (every level brings a fresh one).
void bindSampleScriptFunctions() {
  kScriptSystem* scripts = kScriptSystem::get();
  HSQUIRRELVM v = scripts != nullptr ? scripts->getMainVM() : nullptr;
  if (v == nullptr) return;
  sq_pushroottable(v);
  SquirrelVM::CreateFunction(&sampleScriptReport, "report", "*");
  sq_pop(v, 1);
}
}  // namespace

void registerSampleClasses() {
  registerFactory_aSampleActState();
  // The level file's record classes and the sample's object kinds, by their scribe and DDF
  // names; the framework registers its own kinds (timers, scripted sequences, event scripts).
  registerFactory_kDerivedArchetypeRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  registerFactory_kGameObjectArchetype();
  registerFactory_aSampleObjectArchetype();
  registerFactory_aSampleDoorArchetype();
  // The two-state door the checkpoints open.
  registerFactory_aDoorArchetype();
  registerFactory_aSampleLampArchetype();
  registerFactory_aSamplePracticeDummyArchetype();
  registerFactory_aSamplePlayerArchetype();
  // Traversal kinds, until the level-play kind table takes them.
  registerFactory_aGrindableRailArchetype();
  registerFactory_aPitZoneArchetype();
  registerFactory_aSampleGrindRailArchetype();
  registerFactory_aSampleThrowableCrateArchetype();
  registerFactory_aSamplePitArchetype();
  // Platforms, vines, poles and rails, until the level-play kind table takes them.
  registerFactory_aMovingPlatformArchetype();
  registerFactory_aMovingPlatformNeoArchetype();
  registerFactory_aSwingingVineArchetype();
  registerFactory_aClimbablePoleArchetype();
  registerFactory_aClimbableRailArchetype();
  // Projectile kinds, until the game's kind registration takes them.
  registerFactory_aProjectileArchetype();
  registerFactory_aAnimDrivenProjectileArchetype();
  registerFactory_aFlyingLevelProjectileBaseArchetype();
  registerFactory_aFlyingLevelProjectileArchetype();
  // The flying level's rail markers and the follower the rail moves along them.
  registerFactory_aRailSplineNodeArchetype();
  registerFactory_aRailSplineFollowerArchetype();
  // Computer characters, the paths they patrol and the boxes that hold them; the sentry.
  registerFactory_aNPCArchetype();
  registerFactory_aEnemyArchetype();
  registerFactory_aPathArchetype();
  registerFactory_aPhysicalConstraintArchetype();
  registerFactory_aSampleSentryArchetype();
  // The player kind the sample player derives from.
  registerFactory_aPlayerArchetype();
  // The flying levels' player creature.
  registerFactory_aPlayerSkarrowArchetype();
  // The level cameras the sample's camera boxes switch to.
  registerSampleCameras();
  // Checkpoints, until the play states own their system.
  registerSampleCheckpoints();
  // Event, flying-message, video and level-complete zones.
  registerSampleZones();
  kScriptBindingRegistry::get().add(&bindSampleScriptFunctions);
}
