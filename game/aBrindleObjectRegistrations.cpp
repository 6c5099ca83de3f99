#include "game/aBrindleObjectRegistrations.h"

#include "engine/framework/ScriptSystem/aEventTriggeredScript.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "engine/framework/ScriptSystem/aScriptedSequence.h"
#include "engine/framework/ScriptSystem/aTimer.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/MiscZoneSystem/aMiscZones.h"
#include "game/NPCSystem/aNPC.h"
#include "game/PathSystem/aPath.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "game/PitSystem/aPitZone.h"
#include "game/PlatformSystem/aElevatorPlatform.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "game/PropSystem/aDoor.h"

#define BRINDLE_KIND(Class) {#Class, &registerFactory_##Class}

namespace {
// Kinds join this table in its fixed order as their classes are written.
const tBrindleObjectKind g_brindleObjectKinds[] = {
    BRINDLE_KIND(aNPCArchetype),
    BRINDLE_KIND(aEnemyArchetype),
    BRINDLE_KIND(aPlayerArchetype),
    BRINDLE_KIND(aRailSplineNodeArchetype),
    BRINDLE_KIND(aRailSplineFollowerArchetype),
    BRINDLE_KIND(aCheckpointArchetype),
    BRINDLE_KIND(aElevatorPlatformArchetype),
    BRINDLE_KIND(aProjectileArchetype),
    BRINDLE_KIND(aAnimDrivenProjectileArchetype),
    BRINDLE_KIND(aFlyingLevelProjectileArchetype),
    BRINDLE_KIND(aFlyingLevelProjectileBaseArchetype),
    BRINDLE_KIND(aDoorArchetype),
    BRINDLE_KIND(aBossZoneArchetype),
    BRINDLE_KIND(aFountainZoneArchetype),
    BRINDLE_KIND(aJumpZoneArchetype),
    BRINDLE_KIND(aPitZoneArchetype),
    BRINDLE_KIND(aGameObjectScript),
    BRINDLE_KIND(aTimerArchetype),
    BRINDLE_KIND(aEventTriggeredScriptArchetype),
    BRINDLE_KIND(aScriptedSequenceArchetype),
    BRINDLE_KIND(aPathArchetype),
    BRINDLE_KIND(aPhysicalConstraintArchetype),
    BRINDLE_KIND(aGrindableRailArchetype),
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
