#pragma once
// The simple physical presence of a moving game object: a sphere that falls under gravity,
// slides along walls and floors, stands on the ground at a hover height and reports ground
// contact and collisions. The object moves freely during its tick; when it finalises its
// transform the body sweeps from its last resolved position to the wanted one and the
// object takes the position the body reached.
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kABCCollisionListener;
class kCollisionComponent;
class kCollisionInstance;
class kDynamicsSystem;
class kGameObject;
class kiGroundObjectListener;

class kDynamicsBody : public kObject {
 public:
  static constexpr float MAX_GROUND_SLOPE_ANGLE_COS = 0.3827f;  // cos 67.5 degrees
  static constexpr float DAMP_FACTOR = 0.1f;
  // Compared with the squared length of what is left of a move.
  static constexpr float breakDistance = 0.001f;
  static constexpr float DEFAULT_SPHERE_RADIUS = 3.0f;
  static constexpr s32 DEFAULT_SWEEP_ITERATIONS = 3;

  // What a ground probe found below a position.
  struct tBodyGroundData {
    kUnitVectorF3 groundNormal;
    float distance = kMath::K_FLOAT_MAX;
    kCollisionInstance* groundInstance = nullptr;
    bool contact = false;
  };

  kDynamicsBody();
  virtual ~kDynamicsBody() = default;

  // Binds the body and sets every other field to its default: airborne, not falling yet,
  // sphere of radius 3 at the origin, ray ground probe, 3 slide steps, tracks ground and is
  // affected by gravity.
  void initialise(kGameObject& object, kCollisionComponent* collision, const kVectorF3& position,
                  const kUnitVectorF3& gravityDirection, float gravityAcceleration, float hoverHeight,
                  float snapDistance, const kDynamicsSystem* system);
  // A body outside any dynamics system: no collision queries, no ground; the system's
  // constants otherwise.
  void initialise(kGameObject& object, const kVectorF3& position);

  // One slide step from p toward q with the fixed displacement of the whole move: p becomes
  // where the step ended and q what is left of the destination; flag comes back true when
  // the step hit something. A failed collision query is kept for sweepTo to report.
  virtual void sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3& displacement, bool& flag);
  // The final placement: stores the resolved position.
  virtual void setPosition(const kVectorF3& position) { m_position = position; }
  // Places the body and takes the ground data.
  void setPosition(const kVectorF3& position, const tBodyGroundData& ground);

  // While falling: the displacement of this frame and true; otherwise the fall speed drops
  // to 0 and false.
  bool applyGravity(float timeStep, kVectorF3& displacement);
  // Collide-and-slide toward the position; stillHitting is true only when the slide steps
  // ran out while the body was still hitting something. 0, or the result of a failed
  // collision query (the body has not moved).
  s32 sweepTo(const kVectorF3& position, bool& stillHitting);
  // Places the body at the position, snapped to the ground when it tracks ground.
  s32 teleport(const kVectorF3& position);
  // Probes the ground below desired, seen from the height of start; snapping moves desired
  // onto the hover height when the ground is within reach.
  s32 getBodyGroundData(const kVectorF3& start, kVectorF3& desired, bool snap, tBodyGroundData& ground);
  // How far beyond the hover height the ground pulls the body for a move by the displacement:
  // for a standing body the snap distance, except for a rising move that leaves the plane it
  // stands on (unless gravity holds the body and the rise is no steeper than walkable ground);
  // a body off the ground lands only where its move reaches the hover height. Within that, a
  // standing body keeps only ground that continues: a step down, or a slope's fall over the move.
  float snapReachFor(const kVectorF3& displacement) const;
  // How far below a standing body the ground it walks onto may lie, or above its feet the ground
  // that comes under it, and still be its ground: the height of its sphere's centre above them.
  float getStepHeight() const { return m_hoverHeight + m_sphereOffset; }
  // Set by the owner while something it is rigidly attached to carries it.
  void setCarried(bool carried) {
    m_released = m_carried && !carried;
    m_carried = carried;
  }
  bool isCarried() const { return m_carried; }
  // Stores the ground state and tells the ground listener of changes.
  void setBodyGroundData(const kUnitVectorF3& normal, bool contact, float distance, kABCCollisionListener* listener);

  bool hasGroundContact() const { return m_groundContact; }
  bool isFalling() const { return m_affectedByGravity && !m_groundContact; }
  // The collided flag, cleared as it is read.
  bool getCollideEvent() {
    const bool collided = m_collided;
    m_collided = false;
    return collided;
  }

  const kVectorF3& getPosition() const { return m_position; }
  kGameObject* getGameObject() const { return m_pGameObject; }
  const kUnitVectorF3& getGroundNormal() const { return m_groundNormal; }
  const kUnitVectorF3& getGravityDir() const { return m_gravityDirection; }
  float getGroundDistance() const { return m_groundDistance; }
  float getHoverHeight() const { return m_hoverHeight; }
  void setHoverHeight(float height) { m_hoverHeight = height; }
  float getFallSpeed() const { return m_fallSpeed; }
  void setFallSpeed(float speed) { m_fallSpeed = speed; }
  float getSphereRadius() const { return m_sphereRadius; }
  float getSphereOffset() const { return m_sphereOffset; }
  void setGeometrySphere(float radius, float offset) {
    m_sphereRadius = radius;
    m_sphereOffset = offset;
  }
  float getSnapDistance() const { return m_snapDistance; }
  void setSnapDistance(float distance) { m_snapDistance = distance; }
  float getGroundProbeRadius() const { return m_groundProbeRadius; }
  void setGroundProbeRadius(float radius) { m_groundProbeRadius = radius; }
  s32 getSweepIterations() const { return m_sweepIterations; }
  void setSweepIterations(s32 iterations) { m_sweepIterations = iterations; }
  const kVectorF3& getSlideDampingDirection() const { return m_slideDampingDirection; }
  void setSlideDampingDirection(const kVectorF3& direction) { m_slideDampingDirection = direction; }
  void setCollisionListener(kABCCollisionListener* listener) { m_pCollisionListener = listener; }
  kABCCollisionListener* getCollisionListener() const { return m_pCollisionListener; }
  kABCCollisionListener* getGroundObject() const { return m_pGroundObject; }
  void setGroundListener(kiGroundObjectListener* listener) { m_pGroundListener = listener; }
  bool isAffectedByGravity() const { return m_affectedByGravity; }
  void setAffectedByGravity(bool affected) { m_affectedByGravity = affected; }
  bool tracksGround() const { return m_tracksGround; }
  void setTracksGround(bool tracks) { m_tracksGround = tracks; }
  const kDynamicsSystem* getDynamicsSystem() const { return m_pSystem; }
  // Set by characters that keep their height in step with something they hold or ride.
  void setHeightSynch(bool synch, const kVectorF3& direction) {
    m_heightSynch = synch;
    m_heightSynchVector = direction;
  }
  bool isHeightSynch() const { return m_heightSynch; }
  const kVectorF3& getHeightSynchVector() const { return m_heightSynchVector; }

 private:
  friend class kDynamicsSystem;
  // Moves shorter than this along gravity neither rise nor descend.
  static constexpr float kRiseTolerance = 1.0e-4f;
  // How far beyond the hover height the ground takes a body off it.
  static constexpr float kLandingReach = 1.0e-2f;

  // How a probe reaches for the ground.
  struct tReach {
    float snap;  // the farthest beyond the hover height the ground pulls
    // A standing body's probe starts this much higher: ground up to this far above its feet
    // lifts it.
    float lift = 0.0f;
    // A standing move's length across gravity, which lets the ground drop a step or its
    // slope's fall; negative when the snap alone rules.
    float across = -1.0f;
  };
  // What one cast of the probe met.
  struct tProbeHit {
    kCollisionInstance* instance = nullptr;
    float distance = 0.0f;
    kVectorF3 normal;
    bool startsInside = false;
  };
  tReach reachFor(const kVectorF3& displacement) const;
  float pullFor(const tReach& reach, const kVectorF3& normal) const;
  s32 castProbe(const kVectorF3& origin, tProbeHit& hit) const;
  s32 probeGround(const kVectorF3& start, kVectorF3& desired, bool snap, const tReach& reach, tBodyGroundData& ground);
  // Whether the body's sphere at the centre overlaps a moving solid.
  bool touchesMovingSolid(const kVectorF3& centre) const;

  kVectorF3 m_position;
  kUnitVectorF3 m_groundNormal;
  kUnitVectorF3 m_gravityDirection;
  kVectorF3 m_slideDampingDirection;
  kVectorF3 m_heightSynchVector;
  bool m_heightSynch = false;
  bool m_carried = false;
  // Let go by what carried it this frame: where it is placed, it falls from.
  bool m_released = false;
  float m_fallSpeed;
  float m_groundDistance;
  float m_gravityAcceleration;
  kGameObject* m_pGameObject;
  kCollisionComponent* m_pCollision;
  float m_hoverHeight;
  float m_sphereRadius;
  float m_sphereOffset;
  float m_snapDistance;
  float m_groundProbeRadius;
  s32 m_sweepIterations;
  kABCCollisionListener* m_pCollisionListener;
  kABCCollisionListener* m_pGroundObject;
  kiGroundObjectListener* m_pGroundListener;
  const kDynamicsSystem* m_pSystem;
  // The result of the last failed query of a slide step, 0 when none failed.
  s32 m_slideQueryResult;
  // The system's pool links of a body it made.
  kDynamicsBody* m_pPoolNext;
  kDynamicsBody* m_pPoolPrev;
  bool m_collided : 1;
  bool m_groundContact : 1;
  bool m_affectedByGravity : 1;
  bool m_tracksGround : 1;
  bool m_pooled : 1;
  bool m_inUse : 1;
};
