#include "game/HeroSystem/aWallClimbComponent.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kToken aWallClimbComponent::BEGIN_CLIMB_WALL_EVENT("BEGIN_WALL_CLIMB");
const kToken aWallClimbComponent::WALL_CLIMB_LOST_EVENT("WALL_CLIMB_LOST");
const kToken aWallClimbComponent::CLIMB_DOWN_FROM_WALL_EVENT("CLIMB_DOWN_FROM_WALL");
const kToken aWallClimbComponent::CLIMB_OVER_WALL_ONTO_LEDGE_EVENT("CLIMB_OVER_WALL_ONTO_LEDGE");
const kToken aWallClimbComponent::STOP_WALL_CLIMB_MOVEMENT_EVENT("STOP_WALL_CLIMB_MOVEMENT");
const kToken aWallClimbComponent::CLIMB_WALL_DIRECTION_VAR("climbWallDirection");
bool aWallClimbComponent::s_drawRayCastTests = false;

namespace {
const kColour CLIMB_COLOUR(1.0f, 0.0f, 1.0f, 1.0f);
const kColour LEDGE_ABOVE_COLOUR(1.0f, 0.0f, 0.0f, 1.0f);
const kColour IMPEDIMENT_COLOUR(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float STICK_DEAD_ZONE = 0.2f;

// The stick's direction code: 0 centred, 1 up, 2 down, 3 left, 4 right, 5 up-left,
// 6 up-right, 7 down-left, 8 down-right.
s32 directionCode(float horizontal, float vertical) {
  const int h = horizontal > STICK_DEAD_ZONE ? 1 : (horizontal < -STICK_DEAD_ZONE ? -1 : 0);
  const int v = vertical > STICK_DEAD_ZONE ? 1 : (vertical < -STICK_DEAD_ZONE ? -1 : 0);
  if (v == 0) return h == 0 ? 0 : (h < 0 ? 3 : 4);
  if (h == 0) return v > 0 ? 1 : 2;
  return (v > 0 ? 5 : 7) + (h > 0 ? 1 : 0);
}
}  // namespace

aWallClimbComponent::aWallClimbComponent()
    : m_pBody(nullptr),
      m_pCollision(nullptr),
      m_collisionRadius(0.0f),
      m_climbableMask(0u),
      m_floorMask(0u),
      m_impedimentMask(0u),
      m_wallRayLength(0.0f),
      m_startIntensity(1.0f),
      m_groundRayLength(0.0f),
      m_reattachCoolDown(0.0f),
      m_faceAngleLimit(0.0f),
      m_pushAngleLimit(0.0f),
      m_minimumInitialisationTime(0.0f),
      m_ledgeAboveAngleLimit(0.0f),
      m_ledgeAboveRayLength(0.0f),
      m_impedimentRayLength(0.0f),
      m_pCurrentWall(nullptr),
      m_lastDirection(0),
      m_reattachTimer(0.0f),
      m_horizontalMove(0),
      m_verticalMove(0),
      m_climbing(false),
      m_testClimbOver(false),
      m_testClimbDown(false) {}

bool aWallClimbComponent::initialise(const kGameObjectRecord& record, const kDynamicsBody& body, kString& error) {
  using aRecordUtil::readItem;
  using aRecordUtil::readMaskItem;
  m_pBody = &body;
  float sideProbe = 0.0f;
  float verticalProbe = 0.0f;
  if (!readMaskItem(record, "climbableWallSurfaceMask", m_climbableMask, error) ||
      !readMaskItem(record, "floorSurfaceMask", m_floorMask, error) ||
      !readMaskItem(record, "climbOverImpedimentSurfaceMask", m_impedimentMask, error) ||
      !readItem(record, "findClimbableWallRayCastLength", m_wallRayLength, error) ||
      !readItem(record, "findClimbableWallRayCastOffsets", m_startRayOffsets, error) ||
      !readItem(record, "checkClimbableWallRayCastBaseOffset", m_checkRayBaseOffset, error) ||
      !readItem(record, "checkClimbableWallRayCastHorizontalOffset", sideProbe, error))
    return false;
  m_sideProbeOffset = kVectorF3(sideProbe, 0.0f, 0.0f);
  if (!readItem(record, "checkClimbableWallRayCastVerticalOffset", verticalProbe, error)) return false;
  m_verticalProbeOffset = kVectorF3(0.0f, 0.0f, verticalProbe);
  if (!readItem(record, "findGroundBeneathClimberRayCastLength", m_groundRayLength, error) ||
      !readItem(record, "requiredMovementIntensityToInitiateWallClimb", m_startIntensity, error) ||
      !readItem(record, "wallClimbReattachmentCooldown", m_reattachCoolDown, error) ||
      !readItem(record, "acceptableWallClimbSurfaceAndFaceDirectionAngleCos", m_faceAngleLimit, error) ||
      !readItem(record, "wallClimbMinimumInitialisationTime", m_minimumInitialisationTime, error) ||
      !readItem(record, "acceptablePushingIntoWallNormalDirectionToBeginWallClimbAngleCos", m_pushAngleLimit, error) ||
      !readItem(record, "acceptableLedgeAboveWallClimberSurfaceGravityDirectionAngleCos", m_ledgeAboveAngleLimit,
                error) ||
      !readItem(record, "findLedgeAboveWallClimberRayCastOffset", m_ledgeAboveRayOffset, error) ||
      !readItem(record, "findLedgeAboveWallClimberRayCastLength", m_ledgeAboveRayLength, error) ||
      !readItem(record, "findClimbOverImpedimentAboveClimberRayCastOffset", m_impedimentRayOffset, error) ||
      !readItem(record, "findClimbOverImpedimentAboveClimberRayCastLength", m_impedimentRayLength, error))
    return false;
  reset(false);
  return true;
}

void aWallClimbComponent::onPostCreate(float collisionRadius, kCollisionComponent& collision) {
  m_collisionRadius = collisionRadius;
  m_pCollision = &collision;
}

void aWallClimbComponent::reset(bool) {
  m_lastDirection = 0;
  m_reattachTimer = 0.0f;
  m_climbing = false;
  m_testClimbOver = false;
  m_testClimbDown = false;
}

void aWallClimbComponent::tick(float seconds, const kTransform& transform, float moveSpeedRatio,
                               const kVectorF3& pushingDirection, aControllerCommandStructure& commands) {
  if (m_climbing) {
    updateExistingWallClimb(seconds, transform, commands);
  } else {
    kVectorF3 flat(pushingDirection.x, pushingDirection.y, 0.0f);
    findNewClimbableWall(seconds, transform, moveSpeedRatio, flat.normalize(), commands);
  }
  if (m_reattachTimer > 0.0f) m_reattachTimer -= seconds;
  m_previousPosition = transform.getTranslate();
}

kCollisionInstance* aWallClimbComponent::castWallRay(const kVectorF3& origin, const kTransform& transform,
                                                     kRaycastData& hit) const {
  const kVectorF3 forward = transform.getRotate().rotated(aTraversal::FORWARD);
  kCollisionInstance* wall = aTraversal::castRay(m_pCollision, origin, forward, m_wallRayLength, m_climbableMask, hit,
                                                 s_drawRayCastTests, CLIMB_COLOUR);
  if (wall == nullptr || hit.getDistance() == 0.0f || hit.getNormal().dot(forward) > m_faceAngleLimit) return nullptr;
  return wall;
}

void aWallClimbComponent::findNewClimbableWall(float, const kTransform& transform, float moveSpeedRatio,
                                               const kVectorF3& pushingDirection, aControllerCommandStructure& commands) {
  if (!(moveSpeedRatio > m_startIntensity)) return;
  for (const kVectorF3& offset : m_startRayOffsets) {
    kRaycastData hit;
    if (castWallRay(transform.getTranslate() + transform.getRotate().rotated(offset), transform, hit) == nullptr)
      return;
    // The player must push into the wall, not along it.
    if (!(hit.getNormal().negated().dot(pushingDirection) > m_pushAngleLimit)) return;
  }
  commands.addEvent(BEGIN_CLIMB_WALL_EVENT);
}

void aWallClimbComponent::updateExistingWallClimb(float seconds, const kTransform& transform,
                                                  aControllerCommandStructure& commands) {
  const kVectorF3& position = transform.getTranslate();
  kVectorF3 over;
  if (canClimbOverWallOntoLedge(transform, over)) {
    commands.addEvent(CLIMB_OVER_WALL_ONTO_LEDGE_EVENT);
    commands.teleport(over);
    return;
  }
  if (canClimbDownFromWall(transform)) {
    commands.addEvent(CLIMB_DOWN_FROM_WALL_EVENT);
    return;
  }
  const kQuatF4& rotation = transform.getRotate();
  const kVectorF3 base = position + m_checkRayBaseOffset;
  kRaycastData hit;
  kCollisionInstance* wall = castWallRay(base, transform, hit);
  const bool changed = wall != nullptr && wall != m_pCurrentWall;
  if (changed) m_pCurrentWall = wall;
  if (wall != nullptr && (m_horizontalMove != 0 || m_verticalMove != 0)) {
    kVectorF3 probe = base;
    if (m_horizontalMove != 0) probe += rotation.rotated(m_horizontalMove > 0 ? m_sideProbeOffset.negated() : m_sideProbeOffset);
    if (m_verticalMove != 0)
      probe += rotation.rotated(m_verticalMove > 0 ? m_verticalProbeOffset : m_verticalProbeOffset.negated());
    kRaycastData probeHit;
    if (castWallRay(probe, transform, probeHit) == nullptr) commands.addEvent(STOP_WALL_CLIMB_MOVEMENT_EVENT);
  }
  if (wall != nullptr) {
    // The hero steps to the wall and turns to face it over a few frames, not in one.
    const kVectorF3 forward = rotation.rotated(aTraversal::FORWARD);
    if (changed)
      commands.teleportOverTime(position + forward * (hit.getDistance() - m_collisionRadius),
                                aTraversal::SETTLE_SECONDS);
    commands.turnToFace(aTraversal::turnedTowards(forward, hit.getNormal().negated(),
                                                  aTraversal::SETTLE_TURN_RATE * seconds),
                        true);
  } else {
    commands.addEvent(WALL_CLIMB_LOST_EVENT);
    m_reattachTimer = m_reattachCoolDown;
    m_pCurrentWall = nullptr;
  }
}

bool aWallClimbComponent::canClimbOverWallOntoLedge(const kTransform& transform, kVectorF3& position) const {
  if (!m_testClimbOver) return false;
  const kVectorF3& hero = transform.getTranslate();
  const kQuatF4& rotation = transform.getRotate();
  const kVectorF3& gravity = m_pBody->getGravityDir();
  kRaycastData ledge;
  const float climbed = kMath::fabsf(hero.z - m_previousPosition.z);
  if (aTraversal::castRay(m_pCollision, hero + rotation.rotated(m_ledgeAboveRayOffset), gravity,
                          m_ledgeAboveRayLength + climbed, m_climbableMask, ledge, s_drawRayCastTests,
                          LEDGE_ABOVE_COLOUR) == nullptr ||
      ledge.getDistance() == 0.0f || !(ledge.getNormal().dot(gravity) < m_ledgeAboveAngleLimit))
    return false;
  kRaycastData impediment;
  if (aTraversal::castRay(m_pCollision, hero + rotation.rotated(m_impedimentRayOffset), rotation.rotated(aTraversal::FORWARD),
                          m_impedimentRayLength, m_impedimentMask, impediment, s_drawRayCastTests,
                          IMPEDIMENT_COLOUR) != nullptr)
    return false;
  position = hero;
  return true;
}

bool aWallClimbComponent::canClimbDownFromWall(const kTransform& transform) const {
  if (!m_testClimbDown) return false;
  const kVectorF3& hero = transform.getTranslate();
  // From the height of the last tick, reaching over the height moved since.
  const float climbed = kMath::fabsf(hero.z - m_previousPosition.z);
  kRaycastData hit;
  return aTraversal::castRay(m_pCollision, kVectorF3(hero.x, hero.y, m_previousPosition.z), m_pBody->getGravityDir(),
                             m_groundRayLength + climbed, m_floorMask, hit, s_drawRayCastTests, CLIMB_COLOUR) != nullptr;
}

void aWallClimbComponent::processWallClimbMovement(float horizontal, float vertical,
                                                   aControllerCommandStructure& commands) {
  const s32 code = directionCode(horizontal, vertical);
  if (code == m_lastDirection) return;
  m_lastDirection = code;
  commands.addVariableChange(CLIMB_WALL_DIRECTION_VAR, code);
}
