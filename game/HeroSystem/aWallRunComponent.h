#pragma once
// Lets the hero run along a wall beside it or up a wall in front. Reports runnable walls
// found long enough, starts a run the state machine asks for with a turn and a teleport,
// and checks that the wall goes on and no terminating surface is reached.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class aControllerCommandStructure;
class kCollisionComponent;
class kCollisionInstance;
class kDynamicsBody;
class kGameObjectRecord;
class kRaycastData;
class kString;

class aWallRunComponent {
 public:
  enum aeWallRunningState : s32 { NOT_RUNNING = 0, RUNNING_UP = 1, RUNNING_LEFT = 2, RUNNING_RIGHT = 3 };

  struct aWallRunWallFindingData {
    float faceAngleLimit = 0.0f;
    kVectorF3 findRayOffset;
    float findRayExtraLength = 0.0f;
    kVectorF3 updateRayOffset;
    u32 runnableMask = 0u;
    float minimumFindTime = 0.0f;
    kVectorF3 wallDirection;
    kVectorF3 terminatingDirection;
    float terminatingRayExtraLength = 0.0f;
    u32 terminatingMask = 0u;
  };

  static constexpr float JUMP_DELAY = 0.4f;
  static const kToken START_HORIZONTAL_WALL_RUN_LEFT_EVENT;
  static const kToken START_HORIZONTAL_WALL_RUN_RIGHT_EVENT;
  static const kToken START_VERTICAL_WALL_RUN_EVENT;
  static const kToken ATTEMPT_VERTICAL_CLIMB_OVER_EVENT;
  static const kToken TERMINATE_WALL_RUN_EVENT;
  static const kToken CAN_JUMP_FROM_WALL_EVENT;

  aWallRunComponent();
  virtual ~aWallRunComponent() = default;

  bool initialise(const kGameObjectRecord& record, const kDynamicsBody& body, kString& error);
  void onPostCreate(float collisionRadius, kCollisionComponent& collision);
  // The ground-contact flag is not used.
  void tick(float seconds, const kTransform& transform, float moveSpeedRatio, bool groundContact,
            aControllerCommandStructure& commands);
  bool isCurrentlyWallRunning() const { return m_runningState != NOT_RUNNING; }
  aeWallRunningState getRunningState() const { return m_runningState; }
  void setTestingForHorizontalWallRuns(bool testing) { m_testingHorizontal = testing; }
  void setTestingForVerticalWallRuns(bool testing) { m_testingVertical = testing; }
  void setTestingForTerminatingSurfaces(bool testing) { m_testingTerminating = testing; }
  void beginHorizontalWallLeftRun() { m_beginLeft = true; }
  void beginHorizontalWallRightRun() { m_beginRight = true; }
  void beginVerticalWallRun() { m_beginVertical = true; }
  void endWallRun();
  void reset(bool partial);
  void processResetMessage(bool partial) { reset(partial); }

 private:
  void tryToFindWallRun(float seconds, const kTransform& transform, aControllerCommandStructure& commands);
  kCollisionInstance* findRunnableWall(const kTransform& transform, const aWallRunWallFindingData& record,
                                       kRaycastData& hit, kVectorF3& normal) const;
  void updateActiveWallRun(float seconds, const kTransform& transform, float moveSpeedRatio,
                           aControllerCommandStructure& commands);
  void startWallRun(const kVectorF3& position, const kRaycastData& hit, const aeWallRunningState& state,
                    const kVectorF3& wallDirection, const kVectorF3& normal, aControllerCommandStructure& commands);
  // One side's search: adds the frame time while the wall is found, raising the event once
  // the time exceeds the record's minimum; a miss starts it again.
  void searchSide(float seconds, const kTransform& transform, bool testing, const aWallRunWallFindingData& record,
                  float& foundTime, const kToken& event, aControllerCommandStructure& commands) const;

  const kDynamicsBody* m_pBody;
  aeWallRunningState m_runningState;
  float m_startIntensity;
  kCollisionComponent* m_pCollision;
  float m_collisionRadius;
  float m_jumpDelay;
  float m_restartDelay;
  float m_restartTimer;
  aWallRunWallFindingData m_left;
  aWallRunWallFindingData m_right;
  aWallRunWallFindingData m_vertical;
  float m_leftFoundTime;
  float m_rightFoundTime;
  float m_verticalFoundTime;
  bool m_testingHorizontal;
  bool m_testingVertical;
  bool m_beginLeft;
  bool m_beginRight;
  bool m_beginVertical;
  bool m_testingTerminating;
};
