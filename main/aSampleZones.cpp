#include "main/aSampleZones.h"

#include "game/MiscZoneSystem/aEventZone.h"
#include "game/MiscZoneSystem/aFMVZone.h"
#include "game/MiscZoneSystem/aLevelCompleteZone.h"

void registerSampleZones() {
  registerFactory_aEventZoneArchetype();
  registerFactory_aSplineEventZoneArchetype();
  registerFactory_aRailSpeedZoneArchetype();
  registerFactory_aFlyingLevelEnemySpawnZoneArchetype();
  registerFactory_aFMVZoneArchetype();
  registerFactory_aLevelCompleteZoneArchetype();
}
