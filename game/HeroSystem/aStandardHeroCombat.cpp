// The hero's first-person mode and reticle, its ranged shots, the shotgun blast and the
// deflection of incoming projectiles.
#include <algorithm>
#include <cfloat>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kSphereQuery.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/CameraSystem/aFirstPersonCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"

const kToken aStandardHero::FIRST_PERSON_CAMERA_TYPE("aFirstPersonCamera");
const kToken aStandardHero::END_FIRST_PERSON_MODE_EVENT("END_FIRST_PERSON_MODE");

namespace {

const kVectorF3 kHeroCombatForward(0.0f, -1.0f, 0.0f);
constexpr float kHeroCombatUnitLimit = 1.0e-6f;
// The blast's near plane sits this far behind the hero, so that the plane passes through it.
constexpr float kHeroBlastApexDistance = 10.0f;
constexpr float kHeroBlastMaxFieldOfView = 179.0f * kMath::K_DEG_TO_RAD;

// The unit vector along v, or zero when v is too short to have a direction.
kVectorF3 heroCombatUnit(const kVectorF3& v) {
  const float squared = v.squaredLength();
  return squared < kHeroCombatUnitLimit ? kVectorF3(0.0f, 0.0f, 0.0f) : v / kMath::sqrt(squared);
}

kCollisionComponent* heroCombatCollision(kiGameLevel* level) {
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  return world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
}

const kCamera* heroCombatCurrentCamera(kiGameLevel* level) {
  const kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  return manager != nullptr ? manager->getCurrentCamera() : nullptr;
}

// Whether the object at `from` facing along `forward` (with `up` its up axis) has `to` within
// the aperture, measured in its own horizontal plane.
bool heroCombatFaces(const kVectorF3& from, const kVectorF3& forward, const kVectorF3& up, const kVectorF3& to,
                     float cosine) {
  const kVectorF3 offset = to - from;
  const kVectorF3 flat = offset - up * offset.dot(up);
  return forward.dot(heroCombatUnit(flat)) > cosine;
}

}  // namespace

// ---- first person -----------------------------------------------------------------------------

bool aStandardHero::isInFirstPersonMode() const { return controller != nullptr && controller->isInFirstPersonMode(); }

kVectorF3 aStandardHero::getFirstPersonPosition() const {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  return archetype != nullptr ? getPosition() + archetype->firstPersonPositionOffset : getPosition();
}

kVectorF3Spherical aStandardHero::getFirstPersonRotation() const {
  return controller != nullptr ? controller->getFirstPersonRotation() : aPlayer::getFirstPersonRotation();
}

void aStandardHero::onFirstPersonCameraReady() {
  if (rangedWeapon != nullptr) rangedWeapon->deployFirstPersonModel(true);
}

void aStandardHero::setFirstPersonMode(bool on) {
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  const kCamera* current = manager != nullptr ? manager->getCurrentCamera() : nullptr;
  kiGameCamera* firstPerson = cameras[CAMERA_FIRST_PERSON];
  const kVectorF3 heroForward = getRotation().rotated(kHeroCombatForward);
  if (on) {
    if (controller != nullptr) controller->setFirstPersonMode(true);
    if (firstPerson != nullptr) firstPerson->reset();
    if (controller != nullptr) {
      controller->faceCameraDirection();
      kVectorF3 view = current != nullptr ? static_cast<const kVectorF3&>(current->getOutputParams().getDirection())
                                          : heroForward;
      view.z = 0.0f;
      // A camera looking straight down has no heading: the hero's own is taken.
      if (view.squaredLength() < kHeroCombatUnitLimit) {
        view = heroForward;
        view.z = 0.0f;
      }
      if (view.squaredLength() >= kHeroCombatUnitLimit) controller->setFirstPersonRotation(view);
    }
    if (manager != nullptr && firstPerson != nullptr) manager->setCameraEnabled(*firstPerson, true);
    return;
  }
  if (controller != nullptr) controller->setFirstPersonMode(false);
  if (rangedWeapon != nullptr) rangedWeapon->deployFirstPersonModel(false);
  if (controller != nullptr) controller->faceCameraDirection();
  kTransform behind = getTransform();
  if (current != nullptr) {
    kVectorF3 view = current->getOutputParams().getDirection();
    view.z = 0.0f;
    const kVectorF3 heading = heroCombatUnit(view);
    // Straight down gives no heading; the hero's own rotation stands.
    if (heading.squaredLength() > 0.0f) behind.setRotate(kQuatF4::aligned(kHeroCombatForward, heading));
  }
  if (aQVOrbitalCamera* orbital = getMainFollowCamera()) orbital->reset(behind);
  if (manager != nullptr && firstPerson != nullptr) manager->setCameraEnabled(*firstPerson, false);
}

void aStandardHero::getReticleScreenPosition(float& x, float& y) const {
  x = -1.0f;
  y = -1.0f;
  if (controller == nullptr || !controller->isInFirstPersonMode()) return;
  const kCamera* current = heroCombatCurrentCamera(getGameLevel());
  if (current == nullptr || current->getName() != FIRST_PERSON_CAMERA_TYPE) return;
  x = controller->getFirstPersonPointerX();
  y = controller->getFirstPersonPointerY();
}

void aStandardHero::getReticleBaseColour(kColour& colour) const {
  colour = controller != nullptr && controller->isFirstPersonPointerOnScreen() ? kColour::YELLOW : kColour::GRAY;
}

void aStandardHero::getReticleType(eReticleType& type) const {
  type = rangedWeapon != nullptr ? RETICLE_DEFAULT : RETICLE_NONE;
}

void aStandardHero::calculateFirstPersonReticuleTargetProjRotation(const kVectorF3& position, kQuatF4& rotation) {
  const kVectorF3 eye = getFirstPersonPosition();
  kiGameLevel* level = getGameLevel();
  const kCamera* current = heroCombatCurrentCamera(level);
  kVectorF3 direction;
  if (current != nullptr && controller != nullptr) {
    const kRay ray = current->getViewportRay(controller->getFirstPersonPointerX(), controller->getFirstPersonPointerY());
    direction = heroCombatUnit(ray.getOrigin() + static_cast<const kVectorF3&>(ray.getDirection()) - eye);
  }
  // No camera to cast the pointer through (or no way through it): along the hero's facing.
  if (direction.squaredLength() == 0.0f) direction = heroCombatUnit(getRotation().rotated(kHeroCombatForward));
  rotation = kQuatF4::aligned(kHeroCombatForward, direction);
  if (rangedWeapon == nullptr) return;
  kCollisionComponent* collision = heroCombatCollision(level);
  const float maximum = rangedWeapon->getFirstPersonReticuleTargetMaxDistance();
  if (collision == nullptr || !(maximum > 0.0f)) return;
  kRaycastData hit;
  kCollisionInstance* instance = nullptr;
  // The eye sits inside the hero's own head: the pointer looks past the hero's body.
  kABCCollisionListener* ownBody = getBodyComponent() != nullptr ? getBodyComponent()->getListener() : nullptr;
  collision->raycast(eye, direction.getNormalizedAsUnitVector(), maximum,
                     ktPrimitiveMask<u32>(rangedWeapon->getFirstPersonReticuleTargetMask().toMask()),
                     ktPrimitiveMask<u32>(0u), ownBody, hit, instance);
  if (instance == nullptr || hit.getDistance() < rangedWeapon->getFirstPersonReticuleTargetMinDistance()) return;
  const kVectorF3 target = eye + direction * hit.getDistance();
  rotation = kQuatF4::aligned(kHeroCombatForward, heroCombatUnit(target - position));
}

// ---- ranged attack ----------------------------------------------------------------------------

void aStandardHero::performRangedAttack() {
  if (rangedWeapon == nullptr) return;
  kTransform muzzle;
  if (controller != nullptr && controller->isInFirstPersonMode()) {
    const kVectorF3 position = rangedWeapon->getFirstPersonProjectilePosition();
    kQuatF4 rotation;
    calculateFirstPersonReticuleTargetProjRotation(position, rotation);
    muzzle.setTranslate(position);
    muzzle.setRotate(rotation);
  } else {
    kTransform bone;
    // Without the bone the shot leaves from the hero's own position.
    if (!visualsComponent.getModelSpaceBoneTransform(aRangedWeapon::PROJECTILE_NODE, bone)) bone = kTransform();
    const kTransform& hero = getTransform();
    muzzle.setTranslate(hero.getTranslate() + hero.getRotate().rotated(bone.getTranslate()) * hero.getScale());
    muzzle.setRotate(hero.getRotate());
    muzzle.setScale(bone.getScale() * hero.getScale());
  }
  kToken projectile;
  if (!rangedWeapon->fireWeapon(projectile)) return;
  if (projectile == aRangedWeapon::PROJECTILE_SHOTGUN_BLAST) {
    doShotGunBlast(muzzle);
    return;
  }
  fireProjectile(muzzle, projectile, getID(), kVectorF3(0.0f, 0.0f, 0.0f), 1.0f);
}

void aStandardHero::doShotGunBlast(const kTransform& muzzle) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype == nullptr) return;
  float distance = 0.0f;
  float cosine = 0.0f;
  kToken effectName;
  aDamageMask damageMask;
  float damage = 0.0f;
  kObjectMask hitMask;
  archetype->getShotGunData(distance, cosine, effectName, damageMask, damage, hitMask);
  const ktPrimitiveMask<u32> include(hitMask.toMask());
  const kVectorF3 position = getPosition();
  const kQuatF4 rotation = getRotation();
  kiGameLevel* level = getGameLevel();

  ktArray<kGameObject*> victims;
  kSphereQuery* query = level != nullptr && distance > 0.0f ? level->createSphereQuery() : nullptr;
  kCollisionComponent* collision = heroCombatCollision(level);
  // A hit mask may take the hero's own kind: its body neither takes the blast nor shields
  // anything from it.
  kABCCollisionListener* ownBody = getBodyComponent() != nullptr ? getBodyComponent()->getListener() : nullptr;
  if (query != nullptr) {
    query->initialise(distance, include, ktPrimitiveMask<u32>(0u), 0.0f, 0.0f);
    kGameObjectSelection selection;
    query->select(position, distance, selection);
    // The archetype keeps the cosine of half the angle; the frustum wants the whole angle,
    // short of the half-space a perspective frustum cannot open to.
    const float fieldOfView =
        std::min(2.0f * kMath::arcCos(std::min(std::max(cosine, -1.0f), 1.0f)), kHeroBlastMaxFieldOfView);
    kFrustum cone;
    cone.initialise(kHeroBlastApexDistance, distance, fieldOfView, 1.0f, false);
    cone.lookAt(kVectorF3(0.0f, 0.0f, 0.0f), kUnitVectorF3(kHeroCombatForward),
                kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)));
    const kVectorF3 apex = position + rotation.rotated(kVectorF3(0.0f, 1.0f, 0.0f)) * kHeroBlastApexDistance;
    const kQuatF4 toLocal = rotation.inverted();
    const kGameObjectSelection::tSelectionMap& selected = selection.getSelection();
    // At most every selected object is hit: one allocation rather than regrowth.
    victims.reserve(selected.getCount());
    for (auto entry = selected.begin(); entry != selected.end() && collision != nullptr; ++entry) {
      kGameObject* object = entry->key();
      if (object == this) continue;
      const kGameObjectSelection::tInstances& instances = entry->data();
      for (s32 i = 0; i < instances.getCount(); ++i) {
        kCollisionInstance* instance = instances[i];
        const kVectorF3 local = toLocal.rotated(instance->getPosition() - apex);
        bool inside = true;
        for (s32 p = 0; p < kFrustum::PLANE_COUNT; ++p)
          if (cone.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).pointIsInFront(local)) inside = false;
        if (!inside) continue;
        kRaycastData data;
        kCollisionInstance* hit = nullptr;
        collision->raycast(position, heroCombatUnit(instance->getPosition() - position).getNormalizedAsUnitVector(),
                           distance, include, ktPrimitiveMask<u32>(0u), ownBody, data, hit);
        // Nothing in the way at all: the object's other instances are not tried.
        if (hit == nullptr) break;
        if (hit == instance && victims.find(object) == victims.end()) victims.add(object);
      }
    }
    level->releaseSphereQuery(*query);
  }

  static const kToken hitMessage("message_hit");
  if (!victims.isEmpty()) {
    // Only the direction differs between victims. A variant's value never changes in place,
    // so a handler that kept the list (or a copy) still sees what it was sent.
    constexpr s32 kDirectionArgument = 2;
    kMessageVariantArray arguments(getID(), damageMask.toS32(), heroCombatUnit(victims[0]->getPosition() - position),
                                   damage, kToken::EMPTY);
    for (s32 i = 0; i < victims.getCount(); ++i) {
      if (i > 0) arguments[kDirectionArgument] = kMessageVariant(heroCombatUnit(victims[i]->getPosition() - position));
      victims[i]->processMessage(hitMessage, arguments);
    }
  }

  if (kGameObjectManager* manager = getGameObjectManager()) {
    kTransform effect = muzzle;
    effect.setRotate(kQuatF4::aligned(rotation.rotated(kHeroCombatForward), rotation.rotated(kVectorF3(0.0f, 0.0f, -1.0f))));
    manager->createGameObject(effectName, effect);
  }
}

// ---- deflection -------------------------------------------------------------------------------

void aStandardHero::handleDeflectingProjectiles() {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype == nullptr || !archetype->canDeflectProjectiles || !flags.deflectingProjectiles ||
      deflectableProjectiles.getCount() == 0)
    return;
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) return;
  const kVectorF3 position = getPosition();
  const kQuatF4 rotation = getRotation();
  const kVectorF3 forward = rotation.rotated(kHeroCombatForward);
  const kVectorF3 up = rotation.rotated(kVectorF3(0.0f, 0.0f, 1.0f));
  kGameObject* best = nullptr;
  float bestDistance = FLT_MAX;
  for (s32 id : deflectableProjectiles) {
    kGameObject* projectile = manager->getGameObject(id);
    if (projectile == nullptr) continue;
    const float squared = (projectile->getPosition() - position).squaredLength();
    if (!(squared < bestDistance) || !(squared < archetype->deflectRangeSquared)) continue;
    if (!heroCombatFaces(position, forward, up, projectile->getPosition(), archetype->deflectCone)) continue;
    const kQuatF4 flight = projectile->getRotation();
    if (!heroCombatFaces(projectile->getPosition(), flight.rotated(kHeroCombatForward),
                         flight.rotated(kVectorF3(0.0f, 0.0f, 1.0f)), position, archetype->deflectCone))
      continue;
    best = projectile;
    bestDistance = squared;
  }
  if (best == nullptr) return;
  const s32 id = best->getID();
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  best->processMessage(kToken("message_projectileDeflected"), arguments);
  for (s32 i = deflectableProjectiles.getCount() - 1; i >= 0; --i)
    if (deflectableProjectiles[i] == id) deflectableProjectiles.removeAt(i);
  if (stateEngine != nullptr) stateEngine->setEvent(kToken("PROJECTILE_DEFLECTED"));
}
