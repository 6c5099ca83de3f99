#include "game/FlyingLevelEnemySystem/aSkarrowEnemy.h"

#include "engine/framework/RecordSystem/kArchetypeRecord.h"

const kFrameworkTypeInfo aSkarrowEnemyArchetype::s_typeinfo = {"aSkarrowEnemyArchetype",
                                                                 &aFlyingLevelEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aSkarrowEnemy::s_typeinfo = {"aSkarrowEnemy", &aFlyingLevelEnemy::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSkarrowEnemyArchetype)

bool aSkarrowEnemyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  if (!aFlyingLevelEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readSkarrowEnemyItems(record, error);
}

bool aSkarrowEnemyArchetype::readSkarrowEnemyItems(const kArchetypeRecord& record, kString& error) {
  secondProjectileName = getValueFromRecord<kToken>(record, kToken("projectileName"), error);
  if (!error.isEmpty()) return false;
  secondHomingProjectileName = getValueFromRecord<kToken>(record, kToken("homingProjectileName"), error);
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& names = getValueFromRecord<ktArray<kToken>>(record, kToken("projectileTargetMask"), error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < names.getCount(); ++i)
    secondProjectileTargetMask |= ktTokenMask<kObjectMask>::getMaskFromToken(names[i]);
  return true;
}

kGameObject* aSkarrowEnemyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aSkarrowEnemy>(record, error);
}

aSkarrowEnemy::aSkarrowEnemy() {
  offset.setTranslate(kVectorF3(0.0f, 200.0f, 0.0f));
  currentStep = 0;
  stepTime = 0.0f;
  launched = false;
}

bool aSkarrowEnemy::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aFlyingLevelEnemy::doInitialise(record, archetype, error)) return false;
  stepTime = 0.0f;
  launched = false;
  return true;
}

void aSkarrowEnemy::doProcessResetMessage(bool partial) {
  aFlyingLevelEnemy::doProcessResetMessage(partial);
  stepTime = 0.0f;
  launched = false;
}
