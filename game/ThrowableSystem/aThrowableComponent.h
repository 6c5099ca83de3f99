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
  virtual ~aThrowableComponent();
  aThrowableComponent(const aThrowableComponent&) = delete;
  aThrowableComponent& operator=(const aThrowableComponent&) = delete;

  bool initialise(const aThrowableComponentFoundation& foundation, aiThrowableObject& object,
                  const kGameObjectRecord& record, kiGameLevel& level, kGameObject& owner, aiActionable& actionableOwner,
                  kAnimatedInstance& instance, const kTransform& transform, kString& error);
  // Ticks the actionable and projectile parts; while gliding into the holder's attachment point
  // writes the owner's next transform and answers true.
  bool tick(float seconds, kTransform& transform);
  void onFinalizeTransform(const kTransform& transform);
  // Forgets the holder (telling it to let go), the glide and the flight.
  void clearCurrentState();
  void setLevelProgressionBackTrackState();
  void recordLevelProgressionAdvanceState();

  // An actor that can hold throwables begins picking the object up.
  void onAction(kGameObject& actor);
  // The actor can pick it up, pick-up is enabled and the object is not flying.
  bool shouldAllowAction(kGameObject& actor) const;
  void showActionableIndicator(bool show) { actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() const { return actionable.getActionablePoint(); }
  void hasBeenPickedUp(aiThrowableObjectHandler& holder);
  // Glides from where the owner is to the holder's attachment point over the seconds.
  void moveToAttachmentPoint(float seconds);
  // Flies off with the velocity (the zero vector sets it down), the holder lets go and pick-up
  // is enabled again. The rotation facing the throw (the owner's own for a set-down).
  kQuatF4 hasBeenThrown(s32 throwerId, const kVectorF3& velocity);
  void hasBeenDropped() {}
  kTransform getRigidAttachmentOffset() const;
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const kTransform& ownerTransform) const;
  kVectorF3 getLightDropVelocity() const;
  bool requiresTwoHands() const;
  // Tells the holder, if any, to drop the object and forgets it.
  void forceHolderToDrop(bool flag);

  void detachReference(kGameObject& object) override;

  aiThrowableObjectHandler* getHolder() const { return holder; }
  // The holder as a game object, when it is one.
  static kGameObject* handlerObject(aiThrowableObjectHandler* handler);
  bool isBlending() const { return blendTime >= 0.0f; }
  bool isInFlight() const { return projectile.isLaunched(); }
  aActionableComponent& getActionableComponent() { return actionable; }
  const aActionableComponent& getActionableComponent() const { return actionable; }
  aProjectileComponent& getProjectileComponent() { return projectile; }
  const aProjectileComponent& getProjectileComponent() const { return projectile; }
  const aThrowableComponentFoundation* getFoundation() const { return foundation; }

 private:
  void forgetHolder();

  const aThrowableComponentFoundation* foundation = nullptr;
  aiThrowableObject* object = nullptr;
  kGameObject* owner = nullptr;
  aiThrowableObjectHandler* holder = nullptr;
  kGameObject* holderWatched = nullptr;
  aActionableComponent actionable;
  aProjectileComponent projectile;
  kTransform blendStart;
  // Seconds into the glide and its length; below 0 when not gliding.
  float blendTime = -1.0f;
  float blendLength = 0.0f;
};
