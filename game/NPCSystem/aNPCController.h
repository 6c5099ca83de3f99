#pragma once
// The controller of every computer character: it perceives players through a "sight"
// sensor and the level's aural notifications, walks its patrol path and turns what it
// perceives into state-machine variables (sent only when they change), events and commands.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/AvatarSystem/aAvatarController.h"
#include "game/AvoidanceSystem/aAvoidanceComponent.h"

class aSenseComponent;
class aSenseRecord;
class kAuralNotification;
class kGameObject;
class kGameObjectRecord;
class kiConstraint;

class aNPCNotification {
 public:
  static const kToken NONE_NOTIFICATION_TYPE;
  static const kToken GENERIC_NOTIFICATION_TYPE;
  static const kToken SUSPICIOUS_NOTIFICATION_TYPE;
  static const kToken PLAYER_NOTIFICATION_TYPE;
  static const kToken PLAYER_LAST_SEEN_NOTIFICATION_TYPE;
  static const kToken NONE_SENSE_TYPE;
  static const kToken SIGHT_SENSE_TYPE;
  static const kToken AURAL_SENSE_TYPE;

  aNPCNotification() = default;
  aNPCNotification(const kToken& type, const kToken& sense, const kVectorF3& position, float seconds, float intensity)
      : sourcePosition(position),
        notificationType(type),
        senseType(sense),
        timeRemaining(seconds),
        intensity(intensity),
        active(true) {}
  ~aNPCNotification() = default;

  // Runs out once less than a microsecond is left.
  void tick(float seconds);
  const kToken& getNotificationType() const { return notificationType; }
  const kToken& getSenseType() const { return senseType; }
  const kVectorF3& getSourcePosition() const { return sourcePosition; }
  float getTimeRemaining() const { return timeRemaining; }
  float getIntensity() const { return intensity; }
  bool isActive() const { return active; }
  void setActive(bool on) { active = on; }

 private:
  kVectorF3 sourcePosition;
  kToken notificationType;
  kToken senseType;
  float timeRemaining = 0.0f;
  float intensity = 0.0f;
  bool active = false;
};

class aNPCController : public aComputerAvatarController, public aiObstacleAvoider, public kiGameObjectReferent {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken NONE_STRING;
  static const kToken PLAYER_STRING;
  static const kToken AWAY_FROM_PLAYER_STRING;
  static const kToken NEXT_WAYPOINT_STRING;
  static const kToken RANDOM_DIRECTION_STRING;
  static const kToken CODE_SET_TARGET_STRING;
  static const kToken NOTIFICATION_STRING;
  static const kToken SIGHT_SENSE;

  aNPCController() = default;
  ~aNPCController() override;
  aNPCController(const aNPCController&) = delete;
  aNPCController& operator=(const aNPCController&) = delete;

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  // The offset of "aiObstacleAvoider" within this object, or -1.
  virtual s32 getThunk(const char* name) const;

  // Reads the controller's keys from the placed object's record; false with the reason.
  bool initialise(const kGameObjectRecord& record, aControllerCommandStructure& commands, kString& error);
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  virtual void onActivate() {}
  virtual void onDeactivate() { awareOfPlayer = false; }

  // The base's, and the path is watched: a path that leaves the level first takes the
  // walker with it instead of leaving it dangling.
  bool setPatrolPath(const kToken& name);
  void detachReference(kGameObject& object) override;

  void setFocus(const kToken& focus, bool snap);
  bool getAutoAimTargetPosition(kVectorF3& position) const;
  void setAutoAim(bool on) { autoAim = on; }
  bool isAutoAimOn() const { return autoAim; }
  void setAutoAimSourceTransform(const kTransform& transform) { autoAimSourceTransform = transform; }
  const kTransform& getAutoAimSourceTransform() const { return autoAimSourceTransform; }
  // Only while a path is held.
  void driftToNextWaypoint(bool on);
  void setSpecificSensorEnabled(const kToken& name, bool enabled);
  void clearNotifications() { activeNotification.setActive(false); }
  // True when the notification became the active one; squared distance source to listener.
  bool handleAuralNotification(const kAuralNotification& notification, float distanceSq);
  void startAvoidingObstruction();
  void stopAvoidingObstruction();
  void onObstructionDetected() override { obstructed = true; }
  void onAvoidanceFinished() override { focusBeforeAvoidance = kToken::EMPTY; }
  void ownerDied() { ownerDiedFlag = true; }

  // The constraint of the object it follows, read as that object holds it now (none once the
  // constraint's object has gone); otherwise the one set here.
  kiConstraint* getConstraint() const;
  void setConstraint(kiConstraint* c) {
    constraint = c;
    constraintSource = nullptr;
  }
  void followConstraintOf(const kGameObject& object) {
    constraintSource = &object;
    constraint = nullptr;
  }
  aSenseComponent* getSenses() const { return senses; }
  // Null unless the archetype asks for avoidance.
  const aAvoidanceComponent* getAvoidance() const { return avoidance; }
  const aNPCNotification& getActiveNotification() const { return activeNotification; }
  const kToken& getFocus() const { return focus; }
  bool isAwareOfPlayer() const { return awareOfPlayer; }
  const kVectorF3& getTargetPosition() const { return targetPosition; }
  const kVectorF3& getLastSeenPlayerPosition() const { return lastSeenPlayerPosition; }
  const kVectorF3& getRandomDirection() const { return randomDirection; }
  bool isDrifting() const { return drift; }
  s32 getOwnerId() const { return ownerId; }

  // Code may set this before asking for the focus "codeSetTarget".
  kVectorF3 codeSetTargetPosition;

 protected:
  virtual void playerAwarenessChanged() {}
  virtual void onAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands);
  virtual void whileAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands);
  virtual void onPlayerLost(aControllerCommandStructure& commands);
  virtual void onOwnerDeath(aControllerCommandStructure& commands);
  // The "sight" sensor's filter: players only.
  virtual bool senseFilterFunc(const aSenseRecord& record) const;

  void reset(bool partial, aControllerCommandStructure& commands);
  void restartPath();
  void updatePatrolPathInformation(float seconds, aControllerCommandStructure& commands);
  void updateHeroInformation(aControllerCommandStructure& commands);
  void faceTarget(const kTransform& transform, aControllerCommandStructure& commands);
  void sendPartialDistances(const aSenseRecord& record, aControllerCommandStructure& commands);
  kVectorF3 ownerPosition() const { return lastTransform.getTranslate(); }
  void unwatchPath();

  aAvoidanceComponent* avoidance = nullptr;
  aSenseComponent* senses = nullptr;
  aNPCNotification activeNotification;
  kToken lastNotificationType;
  kToken patrolPathName;
  kToken focus = NONE_STRING;
  kToken focusBeforeAvoidance = NONE_STRING;
  kTransform autoAimSourceTransform;
  kVectorF3 nextWaypointPosition;
  kVectorF3 lastSeenPlayerPosition;
  kVectorF3 targetPosition;
  kVectorF3 randomDirection;
  kiConstraint* constraint = nullptr;
  const kGameObject* constraintSource = nullptr;
  kGameObject* m_watchedPath = nullptr;
  float driftSpeed = 0.0f;
  float notificationTimeOut = 0.0f;
  float minAuralIntensity = 0.0f;
  float departureDelayTimer = 0.0f;
  float lastTargetDistanceSq = kMath::K_FLOAT_MAX;
  float lastSensedDistance = kMath::K_FLOAT_MAX;
  s32 ownerId = -1;
  s32 startWaypoint = 0;
  bool departureDelayed = false;
  bool departureDelayedReported = false;
  bool followsPathForwardsInitially = false;
  bool snapToFace = false;
  bool obstructed = false;
  bool autoAimSolutionValid = false;
  bool autoAim = false;
  bool drift = false;
  bool awareOfPlayer = false;
  bool nextWaypointAvailableReported = false;
  bool facingReported = false;
  bool targetInConstraintsReported = false;
  bool notificationInConstraintsReported = false;
  bool avoidingObstructionReported = false;
  bool activeNotificationAvailableReported = false;
  bool ownerDiedFlag = false;
};
