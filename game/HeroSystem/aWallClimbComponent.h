#pragma once
// Lets the hero climb walls of a climbable category: starts a climb when the player runs
// into one, keeps the climber facing and touching it, checks the wall goes on where the
// hero moves, and finds the ways off it, over the top or down to the ground.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aControllerCommandStructure;
class kCollisionComponent;
class kCollisionInstance;
class kDynamicsBody;
class kGameObjectRecord;
class kRaycastData;
class kString;

class aWallClimbComponent {
 public:
  static const kToken BEGIN_CLIMB_WALL_EVENT;
  static const kToken WALL_CLIMB_LOST_EVENT;
  static const kToken CLIMB_DOWN_FROM_WALL_EVENT;
  static const kToken CLIMB_OVER_WALL_ONTO_LEDGE_EVENT;
  static const kToken STOP_WALL_CLIMB_MOVEMENT_EVENT;
  static const kToken CLIMB_WALL_DIRECTION_VAR;
  static bool s_drawRayCastTests;

  aWallClimbComponent();
  virtual ~aWallClimbComponent() = default;

  bool initialise(const kGameObjectRecord& record, const kDynamicsBody& body, kString& error);
  void onPostCreate(float collisionRadius, kCollisionComponent& collision);
  void tick(float seconds, const kTransform& transform, float moveSpeedRatio, const kVectorF3& pushingDirection,
            aControllerCommandStructure& commands);
  void processWallClimbMovement(float horizontal, float vertical, aControllerCommandStructure& commands);
  void isMovingAcrossWall(s32 horizontal, s32 vertical) {
    m_horizontalMove = horizontal;
    m_verticalMove = vertical;
  }
  void resetWall() { m_pCurrentWall = nullptr; }
  void reset(bool partial);
  void processResetMessage(bool partial) { reset(partial); }
  void isWallClimbing(bool climbing) { m_climbing = climbing; }
  void testForClimbOverWallOntoLedge(bool test) { m_testClimbOver = test; }
  void testForClimbDownFromWallOntoGround(bool test) { m_testClimbDown = test; }

  float getReattachTimer() const { return m_reattachTimer; }
  // The way across the wall the state machine last gave: -1, 0 or 1 on each axis.
  s32 getHorizontalMove() const { return m_horizontalMove; }
  s32 getVerticalMove() const { return m_verticalMove; }
  const kCollisionInstance* getCurrentWall() const { return m_pCurrentWall; }

 private:
  void findNewClimbableWall(float seconds, const kTransform& transform, float moveSpeedRatio,
                            const kVectorF3& pushingDirection, aControllerCommandStructure& commands);
  void updateExistingWallClimb(float seconds, const kTransform& transform, aControllerCommandStructure& commands);
  bool canClimbOverWallOntoLedge(const kTransform& transform, kVectorF3& position) const;
  bool canClimbDownFromWall(const kTransform& transform) const;
  // One wall ray along the hero's forward direction, judged by the wall test.
  kCollisionInstance* castWallRay(const kVectorF3& origin, const kTransform& transform, kRaycastData& hit) const;

  const kDynamicsBody* m_pBody;
  kCollisionComponent* m_pCollision;
  float m_collisionRadius;
  u32 m_climbableMask;
  u32 m_floorMask;
  u32 m_impedimentMask;
  float m_wallRayLength;
  ktArray<kVectorF3> m_startRayOffsets;
  kVectorF3 m_checkRayBaseOffset;
  kVectorF3 m_sideProbeOffset;
  kVectorF3 m_verticalProbeOffset;
  float m_startIntensity;
  float m_groundRayLength;
  float m_reattachCoolDown;
  float m_faceAngleLimit;
  float m_pushAngleLimit;
  float m_minimumInitialisationTime;
  float m_ledgeAboveAngleLimit;
  kVectorF3 m_ledgeAboveRayOffset;
  float m_ledgeAboveRayLength;
  kVectorF3 m_impedimentRayOffset;
  float m_impedimentRayLength;
  kCollisionInstance* m_pCurrentWall;
  s32 m_lastDirection;
  kVectorF3 m_previousPosition;
  float m_reattachTimer;
  s32 m_horizontalMove;
  s32 m_verticalMove;
  bool m_climbing;
  bool m_testClimbOver;
  bool m_testClimbDown;
};
