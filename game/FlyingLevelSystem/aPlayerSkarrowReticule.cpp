#include "game/FlyingLevelSystem/aPlayerSkarrowReticule.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrowReticuleOwner.h"

const kFrameworkTypeInfo aPlayerSkarrowReticule::s_typeinfo = {"aPlayerSkarrowReticule", nullptr};

namespace skarrowreticule {
using kRecordItems::readItem;
using kRecordItems::readMask;

// The rail frame of the last rail step; the identity while no rail runs.
kTransform oldRailFrame() {
  const aRailSplineManager* rail = aRailSplineManager::get();
  return rail != nullptr ? rail->getOldSplineTransform() : kTransform();
}
}  // namespace skarrowreticule

bool aPlayerSkarrowReticuleFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  using skarrowreticule::readItem;
  using skarrowreticule::readMask;
  return readMask(record, "reticuleObjectMask", reticuleObjectMask, error) &&
         readMask(record, "reticuleCollidesWithMask", reticuleCollidesWithMask, error) &&
         readItem(record, "acceleration", acceleration, error) && readItem(record, "movementSpeed", movementSpeed, error) &&
         readItem(record, "boundToFrustrum", boundToFrustrum, error) &&
         readItem(record, "reticuleDistance1", reticuleDistance1, error) &&
         readItem(record, "reticuleDistance2", reticuleDistance2, error) &&
         readItem(record, "reticuleRadius", reticuleRadius, error) && readItem(record, "bashSpeed", bashSpeed, error);
}

aPlayerSkarrowReticule::~aPlayerSkarrowReticule() {
  if (collisionInstance == nullptr) return;
  collisionInstance->setListener(nullptr);
  // Without a scene database nothing would ever carry out the removal.
  if (collisionInstance->getSceneDatabase() != nullptr)
    collisionInstance->submitDestroyTransaction();
  else
    delete collisionInstance;
}

s32 aPlayerSkarrowReticule::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this)) -
                            reinterpret_cast<const char*>(this));
  return -1;
}

bool aPlayerSkarrowReticule::initialise(const aPlayerSkarrowReticuleFoundation& newFoundation,
                                        aiPlayerSkarrowReticuleOwner& newOwner) {
  foundation = &newFoundation;
  owner = &newOwner;
  kiGameLevel* level = owner->getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collision == nullptr) return true;
  kCollisionSphere* sphere = collision->loadCollisionSphere(2.0f * foundation->reticuleRadius,
                                                            foundation->reticuleObjectMask.toMask(),
                                                            foundation->reticuleCollidesWithMask.toMask());
  kInstance* made = sphere != nullptr ? sphere->createInstance(worldTransform)
                                      : nullptr;
  collisionInstance = static_cast<kCollisionInstance*>(made);
  if (collisionInstance != nullptr) collisionInstance->setListener(this);
  return true;
}

void aPlayerSkarrowReticule::tick(float dt, const kVectorF3& force) {
  const kTransform frame = skarrowreticule::oldRailFrame();
  const float a = foundation != nullptr ? foundation->acceleration : 0.0f;
  const float m = foundation != nullptr ? foundation->movementSpeed : 0.0f;
  if (controlsEnabled) {
    const kVectorF3 demanded = force * m;
    velocity += (demanded - velocity) * (a * dt);
    const float squared = velocity.squaredLength();
    if (squared > m * m) velocity *= m / kMath::sqrt(squared);
  } else {
    const kVectorF3 input = bashMovement && foundation != nullptr ? force * foundation->bashSpeed : kVectorF3();
    velocity += (input * m - velocity) * (a * dt);
  }
  position += velocity * dt;
  position.y = foundation != nullptr ? -foundation->reticuleDistance1 : 0.0f;
  position.x = kMath::clamp(position.x, -LIMIT_X, LIMIT_X);
  position.z = kMath::clamp(position.z, -LIMIT_Z, LIMIT_Z);
  worldTransform = kTransform(position, kQuatF4(), 1.0f) * frame;
  if (collisionInstance != nullptr) collisionInstance->submitTransformTransaction(worldTransform);
}

void aPlayerSkarrowReticule::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener*,
                                       const kContactData&) {
  const kQuatF4 toRail = skarrowreticule::oldRailFrame().getRotate().inverted();
  const kVectorF3 d = toRail.rotated(own.getPosition()) - toRail.rotated(other.getPosition());
  const float reach = 2.0f * (foundation != nullptr ? foundation->reticuleRadius : 0.0f);
  const float dist = d.length();
  collisionOffset = dist > reach ? kVectorF3() : d.normalized() * (reach - dist);
}
