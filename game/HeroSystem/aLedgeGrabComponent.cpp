#include "game/HeroSystem/aLedgeGrabComponent.h"

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kToken aLedgeGrabComponent::GRAB_LEDGE_EVENT("GRAB_LEDGE");
const kToken aLedgeGrabComponent::LOSE_LEDGE_EVENT("LOSE_LEDGE");
const kToken aLedgeGrabComponent::STOP_STRAFE_MOVEMENT_EVENT("STOP_STRAFE_MOVEMENT");
const kToken aLedgeGrabComponent::LEDGE_GRAB_JUMP_UP_TESTED_EVENT("LEDGE_GRAB_JUMP_UP_TESTED");
const kToken aLedgeGrabComponent::ATTACHABLE_LEDGE_ID_INT("attachableLedgeObjectID");
const kToken aLedgeGrabComponent::LEDGE_STRAFE_DIRECTION_VAR("ledgeStrafeDirection");
const kToken aLedgeGrabComponent::CAN_LEDGE_GRAB_JUMP_UP_BOOL("canLedgeGrabJumpUp");
bool aLedgeGrabComponent::s_drawRayCastTests = false;

namespace {
const kColour LEDGE_RAY_COLOUR(1.0f, 1.0f, 1.0f, 1.0f);
// The id of the game object owning the shape; -1 for scenery.
s32 ownerIdOf(const kCollisionInstance& instance) {
  const kGameObject* object = dynamic_cast<const kGameObject*>(instance.getListener());
  return object != nullptr ? object->getID() : -1;
}
}  // namespace

aLedgeGrabComponent::aLedgeGrabComponent()
    : m_grabbableMask(0u),
      m_wallMask(0u),
      m_floorMask(0u),
      m_pLevel(nullptr),
      m_pBody(nullptr),
      m_pCollision(nullptr),
      m_collisionRadius(0.0f),
      m_hangAnchorOffset(0.0f),
      m_hangVerticalOffset(0.0f),
      m_hangTeleportTime(0.0f),
      m_reenableCoolDown(0.0f),
      m_ledgeRayLength(0.0f),
      m_ledgeAngleLimit(0.0f),
      m_strafeProbeDistance(0.0f),
      m_hangCheckLift(0.0f),
      m_jumpUpRayLength(0.0f),
      m_ledgeObjectId(-1),
      m_reenableTimer(0.0f),
      m_strafeIntensity(0.0f),
      m_strafeSide(STRAFE_NONE),
      m_lastSampleCount(0),
      m_hanging(false),
      m_grabbingEnabled(false),
      m_jumpUpTestRequested(false) {}

bool aLedgeGrabComponent::initialise(const kGameObjectRecord& record, kiGameLevel& level, const kDynamicsBody& body,
                                     kString& error) {
  using aRecordUtil::readItem;
  using aRecordUtil::readMaskItem;
  m_pLevel = &level;
  m_pBody = &body;
  if (!readMaskItem(record, "grabbableLedgeSurfaceMask", m_grabbableMask, error) ||
      !readMaskItem(record, "wallSurfaceMask", m_wallMask, error) ||
      !readMaskItem(record, "ledgeGrabFloorSurfaceMask", m_floorMask, error) ||
      !readItem(record, "animNodeOffsetWhenHanging", m_hangAnchorOffset, error) ||
      !readItem(record, "ledgeGrabReenableCoolDown", m_reenableCoolDown, error) ||
      !readItem(record, "findLedgeRayCastAnimNodeOffset", m_ledgeRayOffset, error) ||
      !readItem(record, "findLedgeRayCastLength", m_ledgeRayLength, error) ||
      !readItem(record, "acceptableLedgeSurfaceAndGravityDirectionAngleCos", m_ledgeAngleLimit, error) ||
      !readItem(record, "ledgeStrafeMovementIntensity", m_strafeIntensity, error) ||
      !readItem(record, "checkLedgeStrafeablePositionRayCastHorizontalOffset", m_strafeProbeDistance, error) ||
      !readItem(record, "ledgeGrabValidityRayCastVerticalOffset", m_hangCheckLift, error) ||
      !readItem(record, "ledgeGrabJumpUpTestRayCastOffset", m_jumpUpRayOffset, error) ||
      !readItem(record, "ledgeGrabJumpUpTestRayCastLength", m_jumpUpRayLength, error) ||
      !readItem(record, "teleportOffsetFromLedgeVerticallyBy", m_hangVerticalOffset, error) ||
      !readItem(record, "teleportToLedgeGrabPositionOverTime", m_hangTeleportTime, error))
    return false;
  reset(false);
  return true;
}

void aLedgeGrabComponent::onPostCreate(float collisionRadius, kCollisionComponent& collision) {
  m_collisionRadius = collisionRadius;
  m_pCollision = &collision;
}

void aLedgeGrabComponent::setLedgeGrabbing(bool enabled) {
  m_grabbingEnabled = enabled;
  if (enabled) m_previousPosition = kVectorF3();
}

void aLedgeGrabComponent::attachToLedge(s32 ledgeObjectId) {
  m_hanging = true;
  m_ledgeObjectId = ledgeObjectId;
}

void aLedgeGrabComponent::detachLedgeGrab() {
  m_reenableTimer = 0.0f;
  m_hanging = false;
  m_ledgeObjectId = -1;
}

void aLedgeGrabComponent::reset(bool) {
  m_hanging = false;
  m_jumpUpTestRequested = false;
  m_grabbingEnabled = false;
  m_ledgeObjectId = -1;
  m_reenableTimer = m_reenableCoolDown;
  m_previousPosition = kVectorF3();
}

void aLedgeGrabComponent::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  if (m_reenableTimer < m_reenableCoolDown) m_reenableTimer += seconds;
  const kVectorF3& position = transform.getTranslate();
  if (m_hanging) {
    kVectorF3 origin = position + transform.getRotate().rotated(m_ledgeRayOffset);
    origin.z += m_hangAnchorOffset + m_hangCheckLift;
    kVectorF3 normal;
    kVectorF3 point;
    if (rayCastToFindGrabbableSurface(origin, normal, point) == nullptr) {
      m_reenableTimer = 0.0f;
      m_hanging = false;
      m_ledgeObjectId = -1;
      commands.addEvent(LOSE_LEDGE_EVENT);
    }
  } else {
    tryToGrabLedge(seconds, transform, m_collisionRadius, commands);
  }
  if (m_jumpUpTestRequested) {
    const kVectorF3 origin = position + m_jumpUpRayOffset - kVectorF3(0.0f, 0.0f, m_hangAnchorOffset);
    kRaycastData hit;
    const bool blocked = aTraversal::castRay(m_pCollision, origin, transform.getRotate().rotated(aTraversal::FORWARD),
                                             m_jumpUpRayLength, m_wallMask, hit, s_drawRayCastTests, LEDGE_RAY_COLOUR) != nullptr;
    commands.addVariableChange(CAN_LEDGE_GRAB_JUMP_UP_BOOL, !blocked);
    commands.addEvent(LEDGE_GRAB_JUMP_UP_TESTED_EVENT);
    m_jumpUpTestRequested = false;
  }
  m_previousPosition = position;
}

void aLedgeGrabComponent::tryToGrabLedge(float, const kTransform& transform, float collisionRadius,
                                         aControllerCommandStructure& commands) {
  if (!m_grabbingEnabled || m_reenableTimer < m_reenableCoolDown) return;
  kVectorF3 normal;
  kVectorF3 point;
  const kCollisionInstance* ledge = findGrabbableSurface(transform, collisionRadius, normal, point);
  if (ledge == nullptr || !notBeneathSurface(transform.getTranslate())) return;
  m_ledgeObjectId = ownerIdOf(*ledge);
  m_hanging = true;
  kVectorF3 facing = aTraversal::FORWARD;
  kVectorF3 hang = m_pBody->getPosition();
  repositionFlushAgainstWall(transform, collisionRadius, point, normal, facing, hang);
  commands.turnToFace(facing, true);
  commands.teleportOverTime(hang, m_hangTeleportTime);
  commands.addEvent(GRAB_LEDGE_EVENT);
  commands.addVariableChange(ATTACHABLE_LEDGE_ID_INT, m_ledgeObjectId);
}

kCollisionInstance* aLedgeGrabComponent::findGrabbableSurface(const kTransform& transform, float, kVectorF3& normal,
                                                              kVectorF3& point) const {
  m_lastSampleCount = 0;
  const kVectorF3& current = transform.getTranslate();
  // A position that is not finite never lets the path reach its end: no search.
  if (!aTraversal::isFinite(current)) return nullptr;
  if (!aTraversal::isFinite(m_previousPosition) || m_previousPosition.squaredLength() == 0.0f)
    m_previousPosition = current;
  const kVectorF3 path = current - m_previousPosition;
  const float distance = path.length();
  float step = SAMPLE_SPACING / kMath::maximum(distance, SAMPLE_SPACING);
  if (!(distance <= SAMPLE_SPACING * static_cast<float>(MAX_SAMPLES))) step = 1.0f;
  const kVectorF3 offset = transform.getRotate().rotated(m_ledgeRayOffset);
  const kVectorF3& gravity = m_pBody->getGravityDir();
  float t = 0.0f;
  for (int sample = 0; sample <= MAX_SAMPLES && t < 1.0f; ++sample) {
    t += step;
    if (t > 1.0f) t = 1.0f;
    ++m_lastSampleCount;
    const kVectorF3 origin = m_previousPosition + path * t + offset;
    kCollisionInstance* ledge = rayCastToFindGrabbableSurface(origin, normal, point);
    if (ledge == nullptr) continue;
    kVectorF3 facing = aTraversal::FORWARD;
    kVectorF3 hang = m_pBody->getPosition();
    repositionFlushAgainstWall(transform, m_collisionRadius, point, normal, facing, hang);
    // Ground this close below the hanging hero leaves nothing to hang over.
    const kVectorF3 below = hang + gravity * (2.0f + m_pBody->getHoverHeight());
    if (aTraversal::sweepTouches(m_pCollision, hang, below, m_pBody->getGroundProbeRadius(), m_floorMask)) continue;
    return ledge;
  }
  return nullptr;
}

kCollisionInstance* aLedgeGrabComponent::rayCastToFindGrabbableSurface(const kVectorF3& origin, kVectorF3& normal,
                                                                       kVectorF3& point) const {
  const kVectorF3& gravity = m_pBody->getGravityDir();
  kRaycastData hit;
  kCollisionInstance* ledge = aTraversal::castRay(m_pCollision, origin, gravity, m_ledgeRayLength, m_grabbableMask,
                                                  hit, s_drawRayCastTests, LEDGE_RAY_COLOUR);
  if (ledge == nullptr) return nullptr;
  normal = hit.getNormal();
  point = origin + gravity * hit.getDistance();
  // An origin inside the surface, or a top too steep to hold.
  if (hit.getDistance() == 0.0f || hit.getNormal().dot(gravity) > m_ledgeAngleLimit) return nullptr;
  return ledge;
}

bool aLedgeGrabComponent::notBeneathSurface(const kVectorF3& position) const {
  const kVectorF3& gravity = m_pBody->getGravityDir();
  const kVectorF3 direction = m_hangAnchorOffset < 0.0f ? gravity : gravity.negated();
  kRaycastData hit;
  return aTraversal::castRay(m_pCollision, position, direction, kMath::fabsf(m_hangAnchorOffset), m_grabbableMask,
                             hit, s_drawRayCastTests, LEDGE_RAY_COLOUR) == nullptr;
}

void aLedgeGrabComponent::repositionFlushAgainstWall(const kTransform& transform, float collisionRadius,
                                                     const kVectorF3& ledgePoint, const kVectorF3& ledgeNormal,
                                                     kVectorF3& facing, kVectorF3& hangPosition) const {
  const kVectorF3& position = transform.getTranslate();
  kVectorF3 d = position - ledgePoint;
  d -= ledgeNormal * ledgeNormal.dot(d);
  const kVectorF3 towards = d.normalized().negated();
  const kVectorF3 origin(position.x, position.y, ledgePoint.z - 0.25f);
  kRaycastData hit;
  const bool wall = aTraversal::castRay(m_pCollision, origin, towards, 3.0f + kMath::fabsf(m_ledgeRayOffset.y),
                                        m_wallMask, hit, s_drawRayCastTests, LEDGE_RAY_COLOUR) != nullptr;
  facing = wall ? hit.getNormal().negated().getReinterpretedAsVectorF3() : towards;
  const kVectorF3 offset =
      aTraversal::alignedFromForward(facing, kVectorF3(0.0f, 0.15f + collisionRadius, m_hangVerticalOffset));
  hangPosition = position;
  if (wall) {
    const kVectorF3 at = origin + towards * hit.getDistance();
    hangPosition = kVectorF3(at.x, at.y, ledgePoint.z);
  }
  hangPosition += offset;
}

bool aLedgeGrabComponent::probeStrafe(eStrafeSide side, const kTransform& transform) const {
  const kVectorF3 sideways(side == STRAFE_RIGHT ? -1.0f : 1.0f, 0.0f, 0.0f);
  const kVectorF3 probe = transform.getTranslate() + transform.getRotate().rotated(sideways) * m_strafeProbeDistance;
  kTransform moved(transform);
  moved.setTranslate(probe);
  kVectorF3 normal;
  kVectorF3 point;
  return findGrabbableSurface(moved, 0.0f, normal, point) != nullptr && notBeneathSurface(probe);
}

void aLedgeGrabComponent::processLedgeStrafeMovement(float horizontal, float, const kTransform& transform,
                                                     aControllerCommandStructure& commands) {
  if (!m_hanging) return;
  if (m_strafeSide != STRAFE_NONE && !probeStrafe(m_strafeSide, transform)) commands.addEvent(STOP_STRAFE_MOVEMENT_EVENT);
  if (!(kMath::fabsf(horizontal) > m_strafeIntensity)) return;
  // Pushing right moves the hero towards the right of the screen: with the camera facing
  // the hero's front the hero's own sides are swapped. No camera, no swap.
  const kGameCameraManager* cameras = m_pLevel != nullptr ? m_pLevel->getGameCameraManager() : nullptr;
  const kCamera* camera = cameras != nullptr ? cameras->getCurrentCamera() : nullptr;
  if (camera != nullptr &&
      camera->getOutputParams().getDirection().dot(transform.getRotate().rotated(aTraversal::FORWARD)) < 0.0f)
    horizontal = -horizontal;
  const eStrafeSide side = horizontal > 0.0f ? STRAFE_RIGHT : STRAFE_LEFT;
  if (probeStrafe(side, transform)) commands.addVariableChange(LEDGE_STRAFE_DIRECTION_VAR, s32(side == STRAFE_RIGHT ? 2 : 1));
}
