#pragma once
// Lets the hero catch the top edge of a ledge, hang from it, shimmy along it and find out
// whether the way up is clear. Searches the world with rays and one sphere sweep and tells
// the state machine what it found through the controller command structure.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class aControllerCommandStructure;
class kCollisionComponent;
class kCollisionInstance;
class kDynamicsBody;
class kGameObjectRecord;
class kString;
class kiGameLevel;

class aLedgeGrabComponent {
 public:
  enum eStrafeSide { STRAFE_NONE, STRAFE_RIGHT, STRAFE_LEFT };
  // Samples lie 1.5 units apart along the path moved since the last tick; a move needing
  // more than this many is searched at the current position only (a teleport or a long
  // fall must not cost a search per 1.5 units).
  static constexpr float SAMPLE_SPACING = 1.5f;
  static constexpr int MAX_SAMPLES = 16;

  static const kToken GRAB_LEDGE_EVENT;
  static const kToken LOSE_LEDGE_EVENT;
  static const kToken STOP_STRAFE_MOVEMENT_EVENT;
  static const kToken LEDGE_GRAB_JUMP_UP_TESTED_EVENT;
  static const kToken ATTACHABLE_LEDGE_ID_INT;
  static const kToken LEDGE_STRAFE_DIRECTION_VAR;
  static const kToken CAN_LEDGE_GRAB_JUMP_UP_BOOL;
  static bool s_drawRayCastTests;

  aLedgeGrabComponent();
  virtual ~aLedgeGrabComponent() = default;

  bool initialise(const kGameObjectRecord& record, kiGameLevel& level, const kDynamicsBody& body, kString& error);
  void onPostCreate(float collisionRadius, kCollisionComponent& collision);
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands);
  // The vertical input is not used.
  void processLedgeStrafeMovement(float horizontal, float vertical, const kTransform& transform,
                                  aControllerCommandStructure& commands);
  void setLedgeGrabbing(bool enabled);
  void testForLedgeGrabJumpUp() { m_jumpUpTestRequested = true; }
  void attachToLedge(s32 ledgeObjectId);
  void detachLedgeGrab();
  bool isCurrentlyHangingOnLedge() const { return m_hanging; }
  void reset(bool partial);
  void processResetMessage(bool partial) { reset(partial); }
  void setStrafeSafetySide(eStrafeSide side) { m_strafeSide = side; }

  s32 getLedgeObjectId() const { return m_ledgeObjectId; }
  float getReenableTimer() const { return m_reenableTimer; }
  // How many ledge rays the last surface search cast.
  int getLastSampleCount() const { return m_lastSampleCount; }

 private:
  void tryToGrabLedge(float seconds, const kTransform& transform, float collisionRadius,
                      aControllerCommandStructure& commands);
  kCollisionInstance* findGrabbableSurface(const kTransform& transform, float unused, kVectorF3& normal,
                                           kVectorF3& point) const;
  kCollisionInstance* rayCastToFindGrabbableSurface(const kVectorF3& origin, kVectorF3& normal,
                                                    kVectorF3& point) const;
  bool notBeneathSurface(const kVectorF3& position) const;
  void repositionFlushAgainstWall(const kTransform& transform, float collisionRadius, const kVectorF3& ledgePoint,
                                  const kVectorF3& ledgeNormal, kVectorF3& facing, kVectorF3& hangPosition) const;
  bool probeStrafe(eStrafeSide side, const kTransform& transform) const;

  u32 m_grabbableMask;
  u32 m_wallMask;
  u32 m_floorMask;
  kiGameLevel* m_pLevel;
  const kDynamicsBody* m_pBody;
  kCollisionComponent* m_pCollision;
  float m_collisionRadius;
  float m_hangAnchorOffset;
  float m_hangVerticalOffset;
  float m_hangTeleportTime;
  float m_reenableCoolDown;
  kVectorF3 m_ledgeRayOffset;
  float m_ledgeRayLength;
  float m_ledgeAngleLimit;
  float m_strafeProbeDistance;
  float m_hangCheckLift;
  kVectorF3 m_jumpUpRayOffset;
  float m_jumpUpRayLength;
  s32 m_ledgeObjectId;
  float m_reenableTimer;
  float m_strafeIntensity;
  eStrafeSide m_strafeSide;
  // The search updates it when it starts from no known position.
  mutable kVectorF3 m_previousPosition;
  mutable int m_lastSampleCount;
  bool m_hanging;
  bool m_grabbingEnabled;
  bool m_jumpUpTestRequested;
};
