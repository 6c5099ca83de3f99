#pragma once
// The throwable behaviour an object owns: being picked up, carried and thrown by a holder.
// For now it keeps the holder and the data and answers the holder's questions; the blend
// to the holder's hands and the flight as a projectile come with the projectile parts.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"

class aiThrowableObject;
class aiThrowableObjectHandler;
class kArchetypeRecord;
class kGameObject;
class kGameObjectRecord;
class kiGameLevel;

class aThrowableComponentFoundation : public kObject {
 public:
  aThrowableComponentFoundation() = default;
  virtual ~aThrowableComponentFoundation() = default;

  // "requiresTwoHands", "rigidAttachmentOffsetPosition", "lightDropVelocity", each required.
  bool initialise(const kArchetypeRecord& record, kString& error);

  bool requiresTwoHands = false;
  kVectorF3 rigidAttachmentOffsetPosition;
  kVectorF3 lightDropVelocity;
};

class aThrowableComponent : public kObject {
 public:
  aThrowableComponent() = default;
  virtual ~aThrowableComponent() = default;

  bool initialise(const aThrowableComponentFoundation& foundation, aiThrowableObject& object,
                  const kGameObjectRecord& record, kiGameLevel& level, kGameObject& owner, kString& error);
  // True when it moved the object (never yet: there is no blend to run).
  bool tick(float seconds, kTransform& transform);
  void onFinalizeTransform(const kTransform&) {}
  void clearCurrentState() { forceHolderToDrop(); }
  void setLevelProgressionBackTrackState() {}
  void recordLevelProgressionAdvanceState() {}

  // An actor that can hold throwables begins picking the object up.
  void onAction(kGameObject& actor);
  bool shouldAllowAction(kGameObject& actor) const;
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) { this->holder = &holder; }
  void moveToAttachmentPoint(float) {}
  // The holder lets go; the rotation facing the throw (the owner's own for now).
  kTransform hasBeenThrown(s32 throwerId, const kVectorF3& velocity);
  void hasBeenDropped() {}
  kTransform getRigidAttachmentOffset() const;
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, float holderRadius) const;
  kVectorF3 getLightDropVelocity() const;
  bool requiresTwoHands() const;
  // Tells the holder, if any, to drop the object and forgets it.
  void forceHolderToDrop();
  aiThrowableObjectHandler* getHolder() const { return holder; }

 private:
  const aThrowableComponentFoundation* foundation = nullptr;
  aiThrowableObject* object = nullptr;
  kGameObject* owner = nullptr;
  aiThrowableObjectHandler* holder = nullptr;
  bool inFlight = false;
};
