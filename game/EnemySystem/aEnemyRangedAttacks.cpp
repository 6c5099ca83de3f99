// An enemy's ranged attacks: a projectile towards the controller's aim point, or an area
// attack that hits every visible target in a cone in front of the enemy.
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kSphereQuery.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aEnemyController.h"

namespace {
const float ENEMY_AREA_APEX_DISTANCE = 10.0f;
const kToken ENEMY_AREA_HIT_MESSAGE("message_hit");

kVectorF3 enemyAreaUnit(const kVectorF3& v) {
  const float squared = v.squaredLength();
  return squared < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : v / kMath::sqrt(squared);
}
}  // namespace

kTransform aEnemy::getModelSpaceBone(const kToken& name) const {
  kTransform bone;
  if (!visualsComponent.getModelSpaceBoneTransform(name, bone)) bone = kTransform();
  return bone;
}

kVectorF3 aEnemy::getWorldBonePosition(const kToken& name) const {
  const kTransform bone = getModelSpaceBone(name);
  const kTransform& own = getTransform();
  return own.getTranslate() + own.getRotate().rotated(bone.getTranslate() * own.getScale());
}

kTransform aEnemy::launchTransform() const {
  // Without the bone the attack leaves from the enemy's own origin.
  const kTransform bone = getModelSpaceBone(aVisualsComponent::PROJECTILE_NODE);
  const kTransform& own = getTransform();
  const float scale = own.getScale();
  return kTransform(own.getTranslate() + own.getRotate().rotated(bone.getTranslate() * scale),
                    own.getRotate() * bone.getRotate(), bone.getScale() * scale);
}

void aEnemy::performRangedAttack() {
  aRangedAttackComponent* ranged = getRangedAttackComponent();
  const aRangedAttackData* attack = ranged != nullptr ? ranged->getCurrentAttackData() : nullptr;
  if (attack == nullptr) return;
  const kTransform launch = launchTransform();
  if (attack->getAttackType() == aRangedAttackData::OBJECT_ATTACK_TYPE)
    performRangedObjectAttack(attack, launch);
  else if (attack->getAttackType() == aRangedAttackData::AREA_ATTACK_TYPE)
    performRangedAreaAttack(attack, launch);
  ranged->clearCurrentAttack();
}

void aEnemy::performRangedObjectAttack(const aRangedAttackData* attack, const kTransform& launch) {
  kVectorF3 aim;
  const aEnemyArchetype* archetype = getArchetype();
  if (enemyController != nullptr && enemyController->getAutoAimTargetPosition(aim))
    fireProjectile(launch, attack, getID(), aim, archetype != nullptr ? archetype->getRangedAutoAimCosine() : 1.0f);
  else
    fireProjectile(launch, attack, getID(), kVectorF3(0.0f, 0.0f, 0.0f), 1.0f);
}

void aEnemy::performRangedAreaAttack(const aRangedAttackData* attack, const kTransform& launch) {
  kiGameLevel* level = getGameLevel();
  kGameObjectManager* manager = getGameObjectManager();
  if (attack == nullptr || level == nullptr) return;
  const float distance = attack->getAttackDistance();
  const ktPrimitiveMask<u32> include(attack->getTargetMask().toMask());
  const ktPrimitiveMask<u32> exclude(attack->getImmuneMask().toMask());
  const kVectorF3 position = getPosition();
  const kQuatF4 rotation = getRotation();

  ktArray<kGameObject*> victims;
  // The query goes back to the level after the attack: one taken per attack and never
  // returned would pile up for the rest of the level.
  if (kSphereQuery* query = level->createSphereQuery()) {
    query->initialise(distance, include, exclude, 0.0f, 0.0f);
    kGameObjectSelection selection;
    query->select(position, distance, selection);

    // The cone opens along the enemy's front (-Y); its near plane passes through the enemy,
    // so nothing level with it or behind it is inside.
    // The attack keeps its spread as the cosine of half the angle; the cone wants the whole angle.
    kFrustum cone;
    cone.initialise(ENEMY_AREA_APEX_DISTANCE, distance, 2.0f * kMath::arcCos(attack->getSpread()), 1.0f, false);
    cone.lookAt(kVectorF3(0.0f, 0.0f, 0.0f), kUnitVectorF3(kVectorF3(0.0f, -1.0f, 0.0f)),
                kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)));
    const kVectorF3 apex = position + rotation.rotated(kVectorF3(0.0f, 1.0f, 0.0f)) * ENEMY_AREA_APEX_DISTANCE;
    const kQuatF4 toLocal = rotation.inverted();
    const kVectorF3 facing = rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    kWorld* world = level->getWorld();
    kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;

    // The rays start inside the enemy's own body: they pass through it.
    kABCCollisionListener* self = getInterface<kABCCollisionListener>("kABCCollisionListener");
    const kGameObjectSelection::tSelectionMap& selected = selection.getSelection();
    for (auto entry = selected.begin(); entry != selected.end(); ++entry) {
      kGameObject* object = entry->key();
      const kGameObjectSelection::tInstances& instances = entry->data();
      for (s32 i = 0; i < instances.getCount(); ++i) {
        kCollisionInstance* instance = instances[i];
        const kVectorF3 local = toLocal.rotated(instance->getPosition() - apex);
        bool inside = true;
        for (s32 p = 0; p < kFrustum::PLANE_COUNT && inside; ++p)
          inside = !cone.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).pointIsInFront(local);
        // The near plane passes through the enemy: a target exactly level with it is beside
        // the enemy, not in front of it, whatever the rounding of the plane test.
        if (inside && (instance->getPosition() - position).dot(facing) <= 0.0f) inside = false;
        if (!inside) continue;
        kRaycastData data;
        kCollisionInstance* hit = nullptr;
        if (collision != nullptr)
          collision->raycast(position, kUnitVectorF3(enemyAreaUnit(instance->getPosition() - position)), distance,
                             include, exclude, self, data, hit);
        // Nothing in the way at all: the object's other instances are not tried.
        if (hit == nullptr) break;
        if (hit == instance) {
          victims.add(object);
          break;
        }
      }
    }
    level->releaseSphereQuery(*query);
  }

  for (kGameObject* victim : victims) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(getID()));
    arguments.add(kMessageVariant(attack->getDamageMask().toS32()));
    arguments.add(kMessageVariant(enemyAreaUnit(victim->getPosition() - position)));
    arguments.add(kMessageVariant(attack->getDamage()));
    arguments.add(kMessageVariant(kToken::EMPTY));
    victim->processMessage(ENEMY_AREA_HIT_MESSAGE, arguments);
  }

  if (manager != nullptr) {
    kTransform effect = launch;
    effect.setRotate(kQuatF4::aligned(rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f)),
                                      rotation.rotated(kVectorF3(0.0f, 0.0f, -1.0f))));
    manager->createGameObject(attack->getGameObjectType(), effect);
  }
}
