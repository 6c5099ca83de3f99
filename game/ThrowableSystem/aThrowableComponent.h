#pragma once
// The throwable behaviour an object owns: an actionable part through which a holder begins
// the pick-up, a glide into the holder's attachment point reported from tick, the flight as a
// projectile once thrown, and forced drops that make the holder let go.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ProjectileSystem/aProjectileComponent.h"
#include "game/ProjectileSystem/aProjectileFoundationComponent.h"
#include "game/ThrowableSystem/aThrowableHolder.h"

class aiActionable;
class aiThrowableObject;
class aiThrowableObjectHandler;
class kAnimatedInstance;
class kArchetypeRecord;
class kGameObject;
class kGameObjectArchetype;
class kGameObjectManager;
class kGameObjectRecord;
class kiGameLevel;

class aThrowableComponentFoundation : public kObject {
 public:
  aThrowableComponentFoundation() = default;
  virtual ~aThrowableComponentFoundation() = default;
  aThrowableComponentFoundation(const aThrowableComponentFoundation&) = delete;
  aThrowableComponentFoundation& operator=(const aThrowableComponentFoundation&) = delete;

  // The actionable part's keys, the projectile part's, then "requiresTwoHands",
  // "rigidAttachmentOffsetPosition" and "lightDropVelocity"; each required.
  bool initialise(const kArchetypeRecord& record, const kGameObjectArchetype& archetype, kGameObjectManager& manager,
                  kiGameLevel& level, kString& error);
  void onLoad() const { actionable.onLoad(); }
  void onDeload() const { actionable.onDeload(); }

  aActionableArchetypeComponent actionable;
  aProjectileFoundationComponent projectile;
  bool requiresTwoHands = false;
  kVectorF3 rigidAttachmentOffsetPosition;
  kVectorF3 lightDropVelocity;
};

// The holder is watched as a game object (when it is one): a holder that goes first is forgotten.
class aThrowableComponent : public kObject, public kiGameObjectReferent {
 public:
  aThrowableComponent() = default;
  // Whoever still holds the object must let go first: the owner's destructor does that.
  virtual ~aThrowableComponent() = default;
  aThrowableComponent(const aThrowableComponent&) = delete;
  aThrowableComponent& operator=(const aThrowableComponent&) = delete;

  bool initialise(const aThrowableComponentFoundation& foundation, aiThrowableObject& object,
                  const kGameObjectRecord& record, kiGameLevel& level, kGameObject& owner, aiActionable& actionableOwner,
                  kAnimatedInstance& instance, const kTransform& transform, kString& error);
  // Ticks the actionable and projectile parts; while gliding into the holder's attachment point
  // turns the owner's current transform into its next one and answers true.
  bool tick(float seconds, kTransform& transform);
  void onFinalizeTransform(const kTransform& transform);
  // Forgets the holder (without telling it), the glide and the flight.
  void clearCurrentState();
  void setLevelProgressionBackTrackState();
  void recordLevelProgressionAdvanceState();

  // An actor that can hold throwables begins picking the object up.
  void onAction(kGameObject& actor);
  // Not while flying; an actor with a throw handler must be able to carry it.
  bool shouldAllowAction(kGameObject& actor) const;
  void showActionableIndicator(bool show) { actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() const { return actionable.getActionablePoint(); }
  void hasBeenPickedUp(aiThrowableObjectHandler& holder);
  // Closes in on the holder's attachment point over the seconds; none for 0.
  void moveToAttachmentPoint(float seconds);
  // Flies off with the velocity, the holder lets go and pick-up is enabled again. Answers the
  // rotation facing the throw over the ground (identity for none).
  kQuatF4 hasBeenThrown(s32 throwerId, const kVectorF3& velocity);
  void hasBeenDropped() {}
  kTransform getRigidAttachmentOffset() const;
  // A one-handed object: the caller's point. A two-handed one: where the ray from the caller
  // towards the object's foot enters the tall column around it.
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const kTransform& ownerTransform) const;

  // The rotation turning the forward axis (0, -1, 0) onto the velocity without its part along
  // up; identity when nothing is left, a half turn about z straight backwards.
  static kQuatF4 facingRotation(const kVectorF3& velocity, const kVectorF3& up = kVectorF3(0.0f, 0.0f, 1.0f));
  // The column test of a two-handed pick-up: the box of half size `halfSize` (in the object's
  // frame) enlarged upwards, aimed at the foot `halfSize.z` below the object, entered from
  // `from` and backed off by `standOff`; `from` itself on a miss.
  static kVectorF3 columnPickUpPoint(const kVectorF3& from, const kTransform& object, const kVectorF3& halfSize,
                                     float standOff);
  // A projectile part flying the owner's instance without taking over its look: a projectile
  // hides until its first animation starts and shows at every start, which would bring back
  // a thrown object its owner has hidden. Thrown, the object lands like any throw, whatever
  // its bounce: no impact destroys it.
  static bool initialiseProjectilePart(aProjectileComponent& part, kGameObject& owner, const kGameObjectRecord& record,
                                       const aProjectileFoundationComponent& foundation, kAnimatedInstance& instance,
                                       kString& error);
  static constexpr float PICKUP_HALF_SIZE = 2.45f;
  static constexpr float PICKUP_COLUMN_ENLARGE = 100.0f;
  kVectorF3 getLightDropVelocity() const;
  bool requiresTwoHands() const;
  // Tells the holder, if any, to drop the object and forgets it.
  void forceHolderToDrop(bool flag);

  void detachReference(kGameObject& object) override;

  aiThrowableObjectHandler* getHolder() const { return holder.get(); }
  // The holder as a game object, when it is one.
  static kGameObject* handlerObject(aiThrowableObjectHandler* handler) { return aThrowableHolder::objectOf(handler); }
  bool isBlending() const { return moveRemaining > 0.0f; }
  bool isInFlight() const { return projectile.isLaunched(); }
  aActionableComponent& getActionableComponent() { return actionable; }
  const aActionableComponent& getActionableComponent() const { return actionable; }
  aProjectileComponent& getProjectileComponent() { return projectile; }
  const aProjectileComponent& getProjectileComponent() const { return projectile; }
  const aThrowableComponentFoundation* getFoundation() const { return foundation; }

 private:
  const aThrowableComponentFoundation* foundation = nullptr;
  aiThrowableObject* object = nullptr;
  kGameObject* owner = nullptr;
  aThrowableHolder holder;
  aActionableComponent actionable;
  aProjectileComponent projectile;
  float moveDuration = 0.0f;
  float moveRemaining = 0.0f;
};
