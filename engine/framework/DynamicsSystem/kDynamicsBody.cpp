#include "engine/framework/DynamicsSystem/kDynamicsBody.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/framework/DynamicsSystem/kDynamicsSystem.h"
#include "engine/framework/DynamicsSystem/kiGroundObjectListener.h"

kDynamicsBody::kDynamicsBody()
    : m_groundNormal(kMathUnitZ),
      m_gravityDirection(kMathUnitNegativeZ),
      m_fallSpeed(0.0f),
      m_groundDistance(kMath::K_FLOAT_MAX),
      m_gravityAcceleration(kDynamicsSystem::DEFAULT_GRAVITY_ACCELERATION),
      m_pGameObject(nullptr),
      m_pCollision(nullptr),
      m_hoverHeight(kDynamicsSystem::DEFAULT_HOVER_HEIGHT),
      m_sphereRadius(DEFAULT_SPHERE_RADIUS),
      m_sphereOffset(0.0f),
      m_snapDistance(kDynamicsSystem::DEFAULT_SNAP_DISTANCE),
      m_groundProbeRadius(0.0f),
      m_sweepIterations(DEFAULT_SWEEP_ITERATIONS),
      m_pCollisionListener(nullptr),
      m_pGroundObject(nullptr),
      m_pGroundListener(nullptr),
      m_pSystem(nullptr),
      m_slideQueryResult(0),
      m_pPoolNext(nullptr),
      m_pPoolPrev(nullptr),
      m_collided(false),
      m_groundContact(false),
      m_affectedByGravity(true),
      m_tracksGround(true),
      m_pooled(false),
      m_inUse(false) {}

void kDynamicsBody::initialise(kGameObject& object, kCollisionComponent* collision, const kVectorF3& position,
                               const kUnitVectorF3& gravityDirection, float gravityAcceleration, float hoverHeight,
                               float snapDistance, const kDynamicsSystem* system) {
  m_pGameObject = &object;
  m_pCollision = collision;
  m_position = position;
  m_gravityDirection = gravityDirection;
  m_gravityAcceleration = gravityAcceleration;
  m_hoverHeight = hoverHeight;
  m_snapDistance = snapDistance;
  m_pSystem = system;
  m_groundNormal = kUnitVectorF3(kMathUnitZ);
  m_slideDampingDirection = kVectorF3();
  m_heightSynchVector = kVectorF3();
  m_heightSynch = false;
  m_fallSpeed = 0.0f;
  m_groundDistance = kMath::K_FLOAT_MAX;
  m_sphereRadius = DEFAULT_SPHERE_RADIUS;
  m_sphereOffset = 0.0f;
  m_groundProbeRadius = 0.0f;
  m_sweepIterations = DEFAULT_SWEEP_ITERATIONS;
  m_pCollisionListener = nullptr;
  m_pGroundObject = nullptr;
  m_pGroundListener = nullptr;
  m_slideQueryResult = 0;
  m_collided = false;
  m_groundContact = false;
  m_affectedByGravity = true;
  m_tracksGround = true;
  m_carried = false;
  m_released = false;
}

void kDynamicsBody::initialise(kGameObject& object, const kVectorF3& position) {
  initialise(object, nullptr, position, kUnitVectorF3(kMathUnitNegativeZ), kDynamicsSystem::DEFAULT_GRAVITY_ACCELERATION,
             kDynamicsSystem::DEFAULT_HOVER_HEIGHT, kDynamicsSystem::DEFAULT_SNAP_DISTANCE, nullptr);
}

bool kDynamicsBody::applyGravity(float timeStep, kVectorF3& displacement) {
  // What carries a body holds it up.
  if (m_affectedByGravity && !m_groundContact && !m_carried) {
    displacement = static_cast<const kVectorF3&>(m_gravityDirection) * m_fallSpeed * timeStep;
    m_fallSpeed += timeStep * (m_gravityAcceleration - DAMP_FACTOR * m_fallSpeed);
    return true;
  }
  m_fallSpeed = 0.0f;
  return false;
}

s32 kDynamicsBody::getBodyGroundData(const kVectorF3& start, kVectorF3& desired, bool snap, tBodyGroundData& ground) {
  return probeGround(start, desired, snap, tReach{m_snapDistance}, ground);
}

kDynamicsBody::tReach kDynamicsBody::reachFor(const kVectorF3& displacement) const {
  tReach reach{snapReachFor(displacement)};
  // A standing body that keeps to the ground: the ground rising into it within a step lifts it,
  // and the ground it walks onto may drop a step, or as far as its slope falls over the move.
  if (m_groundContact && reach.snap >= m_snapDistance) {
    reach.lift = getStepHeight();
    const kVectorF3& g = m_gravityDirection;
    reach.across = (displacement - g * displacement.dot(g)).length();
  }
  return reach;
}

float kDynamicsBody::snapReachFor(const kVectorF3& displacement) const {
  // Off the ground, a body lands where its move reaches the hover height: pulled down from
  // further, a body the size of the snap distance would cover the last of a fall in one frame,
  // and a rising one (a jump's or a climb's motion) or one that what carries it holds up (a
  // vine) would be caught in the air. One at its hover height already (set down there, or
  // resting on the ground with gravity off) takes the ground where it is.
  if (!m_groundContact) return kLandingReach;
  // Along gravity: positive descends, negative rises.
  const float descent = displacement.dot(m_gravityDirection);
  if (descent < -kRiseTolerance) {
    // A standing body whose move keeps to the plane it stands on (walking up a slope) still
    // follows the ground, and so does one that gravity holds down rising off it no more steeply
    // than walkable ground rises: just past a ramp's top, a body whose tilt lags still moves up
    // the ramp's slope over the flat beyond (a jump's rise holds itself up). Otherwise the body
    // keeps the ground only when the ground under its destination rose as much; the margin
    // covers the probe's rounding.
    if (displacement.dot(m_groundNormal) <= kRiseTolerance) return m_snapDistance;
    if (m_affectedByGravity) {
      const float rise = -descent;
      const kVectorF3 across = displacement + static_cast<const kVectorF3&>(m_gravityDirection) * rise;
      const float walkableCos2 = MAX_GROUND_SLOPE_ANGLE_COS * MAX_GROUND_SLOPE_ANGLE_COS;
      if (rise * rise * walkableCos2 <= across.squaredLength() * (1.0f - walkableCos2)) return m_snapDistance;
    }
    return kRiseTolerance;
  }
  return m_snapDistance;
}

s32 kDynamicsBody::castProbe(const kVectorF3& origin, tProbeHit& hit) const {
  hit = tProbeHit();
  if (m_pCollision == nullptr) return 0;
  const float probeLength =
      m_pSystem != nullptr ? m_pSystem->getGroundProbeLength() : kDynamicsSystem::DEFAULT_GROUND_PROBE_LENGTH;
  // Whatever a body comes to rest on is ground: a wall's top as much as a floor.
  const u32 groundMask = m_pSystem != nullptr ? static_cast<u32>(m_pSystem->getFloorMask()) |
                                                  static_cast<u32>(m_pSystem->getAllSolidsMask())
                                            : 0u;
  if (m_groundProbeRadius <= 0.0f) {
    kRaycastData ray;
    if (m_pCollision->raycast(origin, m_gravityDirection, probeLength, groundMask, 0u, m_pCollisionListener, ray,
                              hit.instance))
      return 1;
    if (hit.instance != nullptr) {
      hit.distance = ray.getDistance();
      hit.normal = ray.getNormal();
      hit.startsInside = hit.distance <= 0.0f;
    }
  } else {
    kSweepData sweep;
    kGeom probe;
    probe.m_centre = origin;
    probe.m_radius = m_groundProbeRadius;
    if (m_pCollision->sweepGeom(probe, origin + m_gravityDirection * probeLength, groundMask, 0u,
                                m_pCollisionListener, sweep, hit.instance))
      return 1;
    if (hit.instance != nullptr) {
      hit.distance = m_groundProbeRadius + probeLength * sweep.getTime();
      hit.normal = sweep.getNormal();
      hit.startsInside = sweep.getTime() <= 0.0f;
    }
  }
  return 0;
}

s32 kDynamicsBody::probeGround(const kVectorF3& start, kVectorF3& desired, bool snap, const tReach& reach,
                               tBodyGroundData& ground) {
  const kVectorF3& g = m_gravityDirection;
  const float below = desired.dot(g) - start.dot(g);
  const float h = below > 0.0f ? below : 0.0f;
  const kVectorF3 origin = desired - g * h;

  tProbeHit hit;
  float raised = 0.0f;
  if (reach.lift > 0.0f) {
    // From a step higher, so that ground that rose into the body within a step, above its origin,
    // is seen from above. Otherwise (ground below the origin, ground more than a step above the
    // feet, or the raised probe started inside something) the probe is cast from the body's own
    // height.
    const s32 result = castProbe(origin - g * reach.lift, hit);
    if (result != 0) return result;
    const float above = reach.lift - (hit.distance - h);
    const bool withinStep = above > 0.0f && above <= reach.lift - m_hoverHeight + kLandingReach;
    if (hit.instance != nullptr && !hit.startsInside && withinStep) {
      raised = reach.lift;
    } else {
      const s32 again = castProbe(origin, hit);
      if (again != 0) return again;
    }
  } else {
    const s32 result = castProbe(origin, hit);
    if (result != 0) return result;
  }
  bool found = hit.instance != nullptr;
  const kVectorF3 normal = hit.normal;
  // Too close to count, or too steep to land on (a standing body accepts any slope).
  if (found && hit.distance <= 0.0f) found = false;
  if (found && !m_groundContact && normal.dot(g.negated()) < MAX_GROUND_SLOPE_ANGLE_COS) found = false;
  if (!found) {
    ground.contact = false;
    ground.distance = kMath::K_FLOAT_MAX;
    ground.groundInstance = nullptr;
    return 0;
  }
  float d = hit.distance - h - raised;
  bool contact = false;
  if (snap && d < m_hoverHeight + pullFor(reach, normal)) {
    desired += g * (d - m_hoverHeight);
    d = m_hoverHeight;
    contact = true;
  }
  ground.groundNormal = kUnitVectorF3(normal);
  ground.distance = d;
  ground.groundInstance = hit.instance;
  ground.contact = contact;
  return 0;
}

float kDynamicsBody::pullFor(const tReach& reach, const kVectorF3& normal) const {
  if (reach.across < 0.0f) return reach.snap;
  // A body that does not move across keeps only ground that stays where it was: ground that
  // goes from under it, however little, lets it fall.
  float drop = reach.across > kRiseTolerance ? getStepHeight() : 0.0f;
  const float up = normal.dot(static_cast<const kVectorF3&>(m_gravityDirection).negated());
  if (up < 1.0f) {
    const float flat = std::sqrt(kMath::maximum(0.0f, 1.0f - up * up));
    if (up > flat * 1.0e-3f)
      drop += reach.across * flat / up;
    else if (reach.across > kRiseTolerance)
      drop = reach.snap;
  }
  return kMath::minimum(reach.snap, drop + kLandingReach);
}

void kDynamicsBody::sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3& displacement, bool& flag) {
  if (m_pCollision == nullptr) {
    p = q;
    flag = false;
    return;
  }
  kGeom sphere;
  sphere.m_centre = p;
  sphere.m_radius = m_sphereRadius * 1.0f;
  const u32 solids = m_pSystem != nullptr ? static_cast<u32>(m_pSystem->getAllSolidsMask()) : 0u;
  kVectorF3 destination = q;
  bool collided = false;
  if (m_pCollision->moveGeom(sphere, destination, displacement, solids, m_slideDampingDirection, m_pCollisionListener,
                             collided)) {
    m_slideQueryResult = 1;
    flag = false;
    return;
  }
  p = sphere.getPosition();
  q = destination;
  flag = collided;
}

bool kDynamicsBody::touchesMovingSolid(const kVectorF3& centre) const {
  const u32 moving = m_pSystem != nullptr ? static_cast<u32>(m_pSystem->getMovingSolidMask()) : 0u;
  if (m_pCollision == nullptr || moving == 0u) return false;
  kGeom sphere;
  sphere.m_centre = centre;
  sphere.m_radius = m_sphereRadius;
  ktArray<ktCollisionResult<kContactData>> contacts;
  return !m_pCollision->collideGeom(sphere, moving, 0u, m_pCollisionListener, contacts) && contacts.getCount() > 0;
}

s32 kDynamicsBody::sweepTo(const kVectorF3& position, bool& stillHitting) {
  kVectorF3 current = m_position;
  kVectorF3 destination = position;
  const kVectorF3 displacement = destination - current;
  const tReach reach = reachFor(displacement);
  const kVectorF3& g = m_gravityDirection;
  const kVectorF3 offset = g.negated() * m_sphereOffset;
  tBodyGroundData ground;
  bool flag = true;
  bool collided = false;
  m_slideQueryResult = 0;
  for (s32 step = 0; step < m_sweepIterations && flag; ++step) {
    const s32 result = probeGround(current, destination, m_tracksGround, reach, ground);
    if (result != 0) return result;
    // What is left after a slide step is dropped once it is short; the move itself only when
    // there is none, or a slow walk of a small body would never start. A moving solid that came
    // into the body pushes it out however short its move.
    const float least = step == 0 ? kRiseTolerance * kRiseTolerance : breakDistance;
    bool pushed = false;
    if ((destination - current).squaredLength() <= least) {
      pushed = step == 0 && touchesMovingSolid(current + offset);
      if (!pushed) {
        flag = false;
        continue;
      }
    }
    kVectorF3 p = current + offset;
    kVectorF3 q = destination + offset;
    sweepToInner(p, q, displacement, flag);
    if (m_slideQueryResult != 0) return m_slideQueryResult;
    if (pushed) {
      // Pushed out, the move is made; a standing body is pushed along the ground, not off it.
      if (ground.contact) p -= g * (p - offset - current).dot(g);
      q = p;
    }
    current = p - offset;
    destination = q - offset;
    if (flag) collided = true;
  }
  if (flag) {
    // Out of steps while still hitting: the body stays where the last step left it and only
    // takes the ground there.
    kVectorF3 probe = current;
    const s32 result = probeGround(current, probe, true, reach, ground);
    if (result != 0) return result;
  }
  if (collided) m_collided = true;
  stillHitting = flag;
  setPosition(current, ground);
  return 0;
}

s32 kDynamicsBody::teleport(const kVectorF3& position) {
  kVectorF3 placed = position;
  tBodyGroundData ground;
  // Placing is no move: the ground within reach takes the body unless something holds it up or
  // has just let it go.
  const bool held = !m_groundContact && (m_carried || m_released || !m_affectedByGravity);
  const s32 result = probeGround(position, placed, m_tracksGround, tReach{held ? 0.0f : m_snapDistance}, ground);
  if (result != 0) return result;
  setPosition(placed, ground);
  return 0;
}

void kDynamicsBody::setPosition(const kVectorF3& position, const tBodyGroundData& ground) {
  setPosition(position);
  setBodyGroundData(ground.groundNormal, ground.contact, ground.distance,
                    ground.groundInstance != nullptr ? ground.groundInstance->getListener() : nullptr);
}

void kDynamicsBody::setBodyGroundData(const kUnitVectorF3& normal, bool contact, float distance,
                                      kABCCollisionListener* listener) {
  const bool contactChanged = contact != m_groundContact;
  m_groundNormal = normal;
  m_groundContact = contact;
  m_groundDistance = distance;
  kABCCollisionListener* groundObject = contact && m_tracksGround ? listener : nullptr;
  if (groundObject != m_pGroundObject) {
    m_pGroundObject = groundObject;
    if (m_pGroundListener != nullptr) m_pGroundListener->onGroundObjectChange(groundObject);
  }
  if (contactChanged && m_pGroundListener != nullptr) m_pGroundListener->onGroundContactStatusChange(contact);
}
