#include "game/HeroSystem/aWallRunComponent.h"

#include "engine/core/Math/kRaycastData.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kToken aWallRunComponent::START_HORIZONTAL_WALL_RUN_LEFT_EVENT("START_HORIZONTAL_WALL_RUN_LEFT");
const kToken aWallRunComponent::START_HORIZONTAL_WALL_RUN_RIGHT_EVENT("START_HORIZONTAL_WALL_RUN_RIGHT");
const kToken aWallRunComponent::START_VERTICAL_WALL_RUN_EVENT("START_VERTICAL_WALL_RUN");
const kToken aWallRunComponent::ATTEMPT_VERTICAL_CLIMB_OVER_EVENT("ATTEMPT_VERTICAL_CLIMB_OVER");
const kToken aWallRunComponent::TERMINATE_WALL_RUN_EVENT("TERMINATE_WALL_RUN");
const kToken aWallRunComponent::CAN_JUMP_FROM_WALL_EVENT("CAN_JUMP_FROM_WALL");

namespace {
const char* const INVALID_INTENSITY =
    "Invalid value for requiredMovementIntensity - it must be ratio between 0.0 and 1.0 representing how intensely "
    "the stick is being held on the controller.";

bool readMask(const kGameObjectRecord& record, const char* name, u32& out, kString& error) {
  kToken single;
  if (!aRecordUtil::readItem(record, name, single, error)) return false;
  ktArray<kToken> names;
  names.add(single);
  out = aRecordUtil::parseStringArrayIntoObjectMask(names);
  return true;
}

bool readRecord(const kGameObjectRecord& record, const char* const names[8], aWallRunComponent::aWallRunWallFindingData& data,
                kString& error) {
  using aRecordUtil::readItem;
  return readMask(record, names[0], data.runnableMask, error) && readItem(record, names[1], data.findRayOffset, error) &&
         readItem(record, names[2], data.findRayExtraLength, error) &&
         readItem(record, names[3], data.updateRayOffset, error) &&
         readItem(record, names[4], data.faceAngleLimit, error) &&
         readItem(record, names[5], data.minimumFindTime, error) &&
         aRecordUtil::readMaskItem(record, names[6], data.terminatingMask, error) &&
         readItem(record, names[7], data.terminatingRayExtraLength, error);
}

const char* const HORIZONTAL_ITEMS[8] = {"horizontalRunnableWallMask",
                                         "findHorizontalWallRayCastAnimNodeOffset",
                                         "findHorizontalWallRayCastAdditionalLength",
                                         "updateHorizontalWallRayCastAnimNodeOffset",
                                         "acceptableHorizontalWallSurfaceAndFaceDirectionAngleCos",
                                         "horizontalWallRunMinimumInitialisationTime",
                                         "horizontalTerminatingSurfaceMask",
                                         "findHorizontalTerminatingSurfaceRayCastAdditionalLength"};
const char* const VERTICAL_ITEMS[8] = {"verticalRunnableWallMask",
                                       "findVerticalWallRayCastAnimNodeOffset",
                                       "findVerticalWallRayCastAdditionalLength",
                                       "updateVerticalWallRayCastAnimNodeOffset",
                                       "acceptableVerticalWallSurfaceAndFaceDirectionAngleCos",
                                       "verticalWallRunMinimumInitialisationTime",
                                       "verticalTerminatingSurfaceMask",
                                       "findVerticalTerminatingSurfaceRayCastAdditionalLength"};
}  // namespace

aWallRunComponent::aWallRunComponent()
    : m_pBody(nullptr),
      m_runningState(NOT_RUNNING),
      m_startIntensity(0.0f),
      m_pCollision(nullptr),
      m_collisionRadius(0.0f),
      m_jumpDelay(0.0f),
      m_restartDelay(1.0f),
      m_restartTimer(0.0f),
      m_leftFoundTime(0.0f),
      m_rightFoundTime(0.0f),
      m_verticalFoundTime(0.0f),
      m_testingHorizontal(false),
      m_testingVertical(false),
      m_beginLeft(false),
      m_beginRight(false),
      m_beginVertical(false),
      m_testingTerminating(false) {}

bool aWallRunComponent::initialise(const kGameObjectRecord& record, const kDynamicsBody& body, kString& error) {
  m_pBody = &body;
  if (!aRecordUtil::readItem(record, "requiredMovementIntensityToInitiateWallRun", m_startIntensity, error))
    return false;
  if (!(m_startIntensity >= 0.0f && m_startIntensity <= 1.0f)) {
    error = INVALID_INTENSITY;
    return false;
  }
  if (!aRecordUtil::readItem(record, "wallRunPreventRestartTime", m_restartDelay, error) ||
      !readRecord(record, HORIZONTAL_ITEMS, m_left, error))
    return false;
  m_left.terminatingDirection = kVectorF3(0.0f, 0.0f, -1.0f);
  m_right = m_left;
  m_left.wallDirection = kVectorF3(1.0f, 0.0f, 0.0f);
  m_right.wallDirection = kVectorF3(-1.0f, 0.0f, 0.0f);
  if (!readRecord(record, VERTICAL_ITEMS, m_vertical, error)) return false;
  m_vertical.terminatingDirection = kVectorF3(0.0f, 0.0f, 1.0f);
  m_vertical.wallDirection = kVectorF3(0.0f, -1.0f, 0.0f);
  reset(false);
  return true;
}

void aWallRunComponent::onPostCreate(float collisionRadius, kCollisionComponent& collision) {
  m_collisionRadius = collisionRadius;
  m_pCollision = &collision;
}

void aWallRunComponent::endWallRun() {
  m_runningState = NOT_RUNNING;
  m_restartTimer = m_restartDelay;
}

void aWallRunComponent::reset(bool) {
  m_runningState = NOT_RUNNING;
  m_leftFoundTime = m_rightFoundTime = m_verticalFoundTime = 0.0f;
  m_jumpDelay = 0.0f;
  m_restartTimer = 0.0f;
  m_beginLeft = m_beginRight = m_beginVertical = false;
}

void aWallRunComponent::tick(float seconds, const kTransform& transform, float moveSpeedRatio, bool,
                             aControllerCommandStructure& commands) {
  if (m_jumpDelay > 0.0f) {
    m_jumpDelay -= seconds;
    if (m_jumpDelay <= 0.0f) commands.addEvent(CAN_JUMP_FROM_WALL_EVENT);
  }
  if (m_restartTimer > 0.0f) m_restartTimer -= seconds;

  bool* begin = nullptr;
  const aWallRunWallFindingData* record = nullptr;
  aeWallRunningState state = NOT_RUNNING;
  if (m_beginVertical) {
    begin = &m_beginVertical;
    record = &m_vertical;
    state = RUNNING_UP;
  } else if (m_beginLeft) {
    begin = &m_beginLeft;
    record = &m_left;
    state = RUNNING_LEFT;
  } else if (m_beginRight) {
    begin = &m_beginRight;
    record = &m_right;
    state = RUNNING_RIGHT;
  }
  if (record != nullptr) {
    kRaycastData hit;
    kVectorF3 normal;
    if (findRunnableWall(transform, *record, hit, normal) != nullptr) {
      startWallRun(transform.getTranslate(), hit, state, transform.getRotate().rotated(record->wallDirection), normal,
                   commands);
      return;
    }
    *begin = false;
    commands.addEvent(TERMINATE_WALL_RUN_EVENT);
  }
  if (m_runningState != NOT_RUNNING)
    updateActiveWallRun(seconds, transform, moveSpeedRatio, commands);
  else if (moveSpeedRatio >= m_startIntensity && m_restartTimer <= 0.0f)
    tryToFindWallRun(seconds, transform, commands);
}

kCollisionInstance* aWallRunComponent::findRunnableWall(const kTransform& transform,
                                                        const aWallRunWallFindingData& record, kRaycastData& hit,
                                                        kVectorF3& normal) const {
  const kVectorF3 direction = transform.getRotate().rotated(record.wallDirection);
  kCollisionInstance* wall =
      aTraversal::castRay(m_pCollision, transform.getTranslate() + record.findRayOffset, direction,
                          m_collisionRadius + record.findRayExtraLength, record.runnableMask, hit, false, kColour());
  if (wall == nullptr || direction.dot(hit.getNormal()) > record.faceAngleLimit) return nullptr;
  normal = hit.getNormal();
  return wall;
}

void aWallRunComponent::searchSide(float seconds, const kTransform& transform, bool testing,
                                   const aWallRunWallFindingData& record, float& foundTime, const kToken& event,
                                   aControllerCommandStructure& commands) const {
  kRaycastData hit;
  kVectorF3 normal;
  if (!testing || findRunnableWall(transform, record, hit, normal) == nullptr) {
    foundTime = 0.0f;
    return;
  }
  foundTime += seconds;
  if (foundTime > record.minimumFindTime) commands.addEvent(event);
}

void aWallRunComponent::tryToFindWallRun(float seconds, const kTransform& transform,
                                         aControllerCommandStructure& commands) {
  searchSide(seconds, transform, m_testingVertical, m_vertical, m_verticalFoundTime, START_VERTICAL_WALL_RUN_EVENT,
             commands);
  searchSide(seconds, transform, m_testingHorizontal, m_left, m_leftFoundTime, START_HORIZONTAL_WALL_RUN_LEFT_EVENT,
             commands);
  searchSide(seconds, transform, m_testingHorizontal, m_right, m_rightFoundTime,
             START_HORIZONTAL_WALL_RUN_RIGHT_EVENT, commands);
}

void aWallRunComponent::startWallRun(const kVectorF3& position, const kRaycastData& hit,
                                     const aeWallRunningState& state, const kVectorF3& wallDirection,
                                     const kVectorF3& normal, aControllerCommandStructure& commands) {
  kVectorF3 facing = normal;
  if (state == RUNNING_UP)
    facing = normal.negated();
  else if (state == RUNNING_LEFT)
    facing = aMathsUtil::alignQuaternion(kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(-1.0f, 0.0f, 0.0f)).rotated(normal);
  else if (state == RUNNING_RIGHT)
    facing = aMathsUtil::alignQuaternion(kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(1.0f, 0.0f, 0.0f)).rotated(normal);
  commands.turnToFace(facing, true);
  const kVectorF3 offset =
      aTraversal::alignedFromForward(normal.negated(), kVectorF3(0.0f, 0.15f + m_collisionRadius, 0.0f));
  commands.teleport(position + wallDirection * hit.getDistance() + offset);
  m_leftFoundTime = m_rightFoundTime = m_verticalFoundTime = 0.0f;
  m_beginLeft = m_beginRight = m_beginVertical = false;
  m_runningState = state;
  m_jumpDelay = JUMP_DELAY;
}

void aWallRunComponent::updateActiveWallRun(float, const kTransform& transform, float moveSpeedRatio,
                                            aControllerCommandStructure& commands) {
  if (moveSpeedRatio < m_startIntensity) {
    commands.addEvent(TERMINATE_WALL_RUN_EVENT);
    return;
  }
  const aWallRunWallFindingData& record =
      m_runningState == RUNNING_LEFT ? m_left : (m_runningState == RUNNING_RIGHT ? m_right : m_vertical);
  const kQuatF4& rotation = transform.getRotate();
  const float length = m_collisionRadius + record.findRayExtraLength;
  kRaycastData hit;
  if (aTraversal::castRay(m_pCollision, transform.getTranslate() + record.updateRayOffset,
                          rotation.rotated(record.wallDirection), length, record.runnableMask, hit, false,
                          kColour()) == nullptr) {
    commands.addEvent(ATTEMPT_VERTICAL_CLIMB_OVER_EVENT);
    commands.addEvent(TERMINATE_WALL_RUN_EVENT);
    return;
  }
  if (m_testingTerminating &&
      aTraversal::castRay(m_pCollision, transform.getTranslate(), rotation.rotated(record.terminatingDirection),
                          m_collisionRadius + record.terminatingRayExtraLength, record.terminatingMask, hit, false,
                          kColour()) != nullptr)
    commands.addEvent(TERMINATE_WALL_RUN_EVENT);
}
