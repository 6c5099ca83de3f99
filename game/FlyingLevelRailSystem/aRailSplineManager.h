#pragma once
// The rail of a flying level: the spline nodes chained by sequence number into cubic
// segments, and the follower moved along them at the rail speed. Each update gives the rail
// frame (local -Y along the travel, Z up), the bounds of the flying area, and supports
// splits to a later node, a timed roll of the frame, a checkpoint to teleport back to and
// look-ups of the rail transform ahead of or behind the follower.
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class aRailSplineNode;
class kGameObject;
class kiGameLevel;

class aRailSplineManager : public kObject,
                           public kiGameLevelSystem,
                           public kiEventListener,
                           public ktSingleton<aRailSplineManager> {
 public:
  typedef ktArrayMap<float, aRailSplineNode*> tNodeMap;
  typedef tNodeMap::tPair tNodeEntry;

  static constexpr float LENGTH_STEP = 0.001f;
  static constexpr float POSITION_STEP = 0.025f;
  static constexpr float BOUNDS_X = 80.0f;
  static constexpr float BOUNDS_Z = 44.0f;
  static constexpr float LOOK_BEHIND = 20.0f;
  // Rotations at least this close (four-component dot product) snap to the destination.
  static constexpr float ROTATION_SNAP = 0.9992f;
  // Segments no longer than this count as already travelled (fraction 1).
  static constexpr float MIN_SEGMENT_LENGTH = 1.0e-6f;
  static constexpr s32 MAX_REFINEMENTS = 32;

  aRailSplineManager();
  virtual ~aRailSplineManager();

  // Keeps the level, listens for checkpoints and makes the follower ("SplineFollower").
  bool initialise(kiGameLevel& level);

  void tick(float frameTime) override;
  void onGameObjectCreate(kGameObject& object) override;
  void onGameObjectDestroy(kGameObject& object) override;
  kObjectMask getObjectsOfInterest() const override;
  void onLevelRegister(kiGameLevel&) override {}
  // The level is going: its event manager and objects, the follower among them, are let go.
  void onLevelDeregister(kiGameLevel& level) override;
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 runningCount,
                           const kMessageVariantArray& args) override;
  void event_checkpointReached(s32, s32, s32);

  void setSplineSpeed(float speed);
  void setSplineSpeedMod(float modifier);
  float getSplineSpeed() const { return m_splineSpeed; }
  void initialiseSplineTransform();
  // Starts the current segment at the node at position index; false (rail unchanged) when
  // the index names no node.
  bool setSplineIndex(s32 index);

  kTransform updateSplineFollowerTransform(float dt);
  const kTransform& getCurrentSplineTransform() const;
  const kTransform& getOldSplineTransform() const { return m_oldSplineTransform; }
  const kVectorF3& getCurrentSplineBounds() const { return m_splineBounds; }
  bool isSplineFinished() const { return m_splineFinished; }
  kTransform findTransformFromDistance(float distance);

  void setNextSplit(float from, float to);
  void rotateFrame(float duration, float angle);
  void teleportPlayerToLastCheckpoint();

  // Curve arithmetic of one segment.
  static kVectorF3 getPositionAlongSpline(const kVectorF3& start, const kVectorF3& startControl, const kVectorF3& end,
                                         const kVectorF3& endControl, float t);
  static kVectorF3 interpolatePositionAlongSpline(const kVectorF3& start, const kVectorF3& startControl,
                                                  const kVectorF3& end, const kVectorF3& endControl, float distance,
                                                  float step);
  static kVectorF3 interpolatePositionAlongSpline(const aRailSplineNode* from, const aRailSplineNode* to,
                                                  float distance, float step);
  static float calculateSplineLength(const aRailSplineNode* from, const aRailSplineNode* to, float step);
  kQuatF4 interpolateRotationAlongSpline(const aRailSplineNode* from, const aRailSplineNode* to,
                                         float fraction) const;
  static kQuatF4 turnQuaternion(const kQuatF4& from, const kQuatF4& to, float fraction);

  // One step along the chain from an entry of the node map, split rules included.
  bool incrementSplineNodeIterator(tNodeEntry*& iterator);
  bool decrementSplineNodeIterator(tNodeEntry*& iterator);

  const tNodeMap& getNodes() const { return m_nodes; }
  kGameObject* getFollower() const { return m_pFollower; }
  aRailSplineNode* getSegmentStartNode() const { return m_pSegmentStart; }
  aRailSplineNode* getSegmentEndNode() const { return m_pSegmentEnd; }
  float getSegmentLength() const { return m_segmentLength; }
  float getDistanceAlongSegment() const { return m_distanceAlongSegment; }
  const kQuatF4& getCurrentTurn() const { return m_currentTurn; }
  float getSplitFrom() const { return m_splitFrom; }
  float getSplitTo() const { return m_splitTo; }

 private:
  bool increment(s32& index);
  bool decrement(s32& index);
  s32 firstMatch(float key) const;
  // The segment from the node at m_nodeIndex, its end reached by one step.
  void placeAt(s32 index);
  static float fractionOf(float distance, float length);

  kGameObject* m_pFollower = nullptr;
  tNodeMap m_nodes;
  float m_splineSpeed = 0.0f;
  float m_baseSplineSpeed = 0.0f;
  kTransform m_currentSplineTransform;
  kTransform m_oldSplineTransform;
  kVectorF3 m_splineBounds = kVectorF3(0.0f, 0.0f, 0.0f);
  s32 m_nodeIndex = -1;
  s32 m_checkpointIndex = -1;
  aRailSplineNode* m_pSegmentStart = nullptr;
  aRailSplineNode* m_pSegmentEnd = nullptr;
  float m_segmentLength = 0.0f;
  float m_distanceAlongSegment = 0.0f;
  bool m_splineFinished = false;
  kiGameLevel* m_pLevel = nullptr;
  float m_splitFrom = -1.0f;
  float m_splitTo = -1.0f;
  bool m_turning = true;
  float m_turnDuration = 0.0f;
  float m_turnTime = 0.0f;
  kQuatF4 m_turnTarget;
  kQuatF4 m_turnStart;
  kQuatF4 m_currentTurn;
};
