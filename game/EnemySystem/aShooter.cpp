#include "game/EnemySystem/aShooter.h"

#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kFrameworkTypeInfo aShooterArchetype::s_typeinfo = {"aShooterArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aShooter::s_typeinfo = {"aShooter", &aEnemy::s_typeinfo};
const kToken aShooter::GUNSHOT_CUE("ENEMY_SHOOT_GUN");
const kToken aShooter::MUZZLE_FLASH("MuzzleShooterUndeflectable");

K_IMPLEMENT_REGISTER_FACTORY(aShooterArchetype)

kGameObject* aShooterArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aShooter>(record, error);
}

s32 aShooter::getThunk(const char* name) const {
  return thunkWithInterface<aiDeflectileOwner>(*this, name, "aiDeflectileOwner");
}

void aShooter::clearVolley() {
  multiShotAttackRequested = false;
  multiShotAttacks.clear();
}

bool aShooter::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  clearVolley();
  return true;
}

void aShooter::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  clearVolley();
}

void aShooter::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_addMultiShotAttack"), ktMessageFunc(*this, &aShooter::se_addMultiShotAttack));
  registerMessage(kToken("se_performMultiShotAttack"), ktMessageFunc(*this, &aShooter::se_performMultiShotAttack));
}

void aShooter::se_addMultiShotAttack(const kToken& attack, float x, float y, float z) {
  multiShotAttacks.add(tMultiShotAttackData{attack, kVectorF3(x, y, z)});
}

void aShooter::tick(float seconds) {
  // A request the machine makes during the enemy's tick is served in the same tick.
  aEnemy::tick(seconds);
  if (!multiShotAttackRequested) return;
  performMultiShotAttack();
  clearVolley();
}

void aShooter::performMultiShotAttack() {
  for (const tMultiShotAttackData& shot : multiShotAttacks) performSingleShotAttack(shot);
  if (audioComponent != nullptr) audioComponent->playSoundCue(GUNSHOT_CUE, 1.0f);
  // The flash stays where the gun was: it does not follow. A model without the bone, or a
  // shooter without a body to place it by, makes none.
  if (const kDynamicsBody* body = getBody())
    visualsComponent.spawnObject(MUZZLE_FLASH, kString(aVisualsComponent::PROJECTILE_NODE.str()), false, *this, *body);
}

void aShooter::performSingleShotAttack(const tMultiShotAttackData& shot) {
  const aRangedAttackComponent* ranged = getRangedAttackComponent();
  const aRangedAttackData* attack = ranged != nullptr ? ranged->getAttackData(shot.attackName) : nullptr;
  if (attack == nullptr) return;
  kTransform bone = getModelSpaceBone(aVisualsComponent::PROJECTILE_NODE);
  bone.setRotate(bone.getRotate() * aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), shot.direction));
  const kTransform launch = aCompanionProp::compose(getTransform(), bone);
  if (attack->getAttackType() == aRangedAttackData::OBJECT_ATTACK_TYPE)
    performRangedObjectAttack(attack, launch);
  else if (attack->getAttackType() == aRangedAttackData::AREA_ATTACK_TYPE)
    performRangedAreaAttack(attack, launch);
}

kVectorF3 aShooter::getDeflectileHomingTarget() const { return getWorldBonePosition(aVisualsComponent::ANIM_NODE); }
