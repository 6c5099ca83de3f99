#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kMatrixF44.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "platform/os/os.h"

namespace {
const kToken NODE_TYPE("SplineNode");
const kToken FOLLOWER_ARCHETYPE("SplineFollower");
const kToken CHECKPOINT_EVENT("levelEvent_checkpointReached");
const kVectorF3 FORWARD(0.0f, -1.0f, 0.0f);
const kVectorF3 BACKWARD(0.0f, 1.0f, 0.0f);

bool matches(float key, float number) { return kMath::fabsf(key - number) < 0.01f; }

// The control points of the segment from a to b: along a's -Y and behind b, each half the
// chord away.
void controlPoints(const aRailSplineNode& a, const aRailSplineNode& b, kVectorF3& p1, kVectorF3& p2) {
  const kVectorF3& p0 = a.getTransform().getTranslate();
  const kVectorF3& p3 = b.getTransform().getTranslate();
  const float h = 0.5f * (p3 - p0).length();
  p1 = p0 + a.getTransform().getRotate().rotated(FORWARD) * h;
  p2 = p3 + b.getTransform().getRotate().rotated(BACKWARD) * h;
}
}  // namespace

aRailSplineManager::aRailSplineManager() = default;

aRailSplineManager::~aRailSplineManager() {
  if (m_pLevel != nullptr && m_pLevel->getEventManager() != nullptr)
    m_pLevel->getEventManager()->unregisterEventListener(*this, CHECKPOINT_EVENT, eEventStatusStart);
  m_nodes.clear();
}

bool aRailSplineManager::initialise(kiGameLevel& level) {
  m_pLevel = &level;
  if (level.getEventManager() != nullptr)
    level.getEventManager()->registerEventListener(*this, CHECKPOINT_EVENT, eEventStatusStart);
  kGameObjectManager* manager = level.getGameObjectManager();
  if (manager != nullptr) {
    // The follower's kind is placed nowhere in the level: load it here.
    manager->loadArchetype(FOLLOWER_ARCHETYPE);
    m_pFollower = manager->createGameObject(FOLLOWER_ARCHETYPE, m_currentSplineTransform);
  }
  return true;
}

// ---- object system ------------------------------------------------------------------------

void aRailSplineManager::onLevelDeregister(kiGameLevel& level) {
  if (&level != m_pLevel) return;
  if (level.getEventManager() != nullptr)
    level.getEventManager()->unregisterEventListener(*this, CHECKPOINT_EVENT, eEventStatusStart);
  m_pLevel = nullptr;
  m_pFollower = nullptr;
}

kObjectMask aRailSplineManager::getObjectsOfInterest() const { return kObjectMask::getMaskFromToken(NODE_TYPE); }

void aRailSplineManager::tick(float) {
  if (m_pFollower != nullptr) m_currentSplineTransform = m_pFollower->getTransform();
}

void aRailSplineManager::onGameObjectCreate(kGameObject& object) {
  if (!object.isObjectType(NODE_TYPE) || !object.typeinfo().isKindOf(aRailSplineNode::s_typeinfo)) return;
  aRailSplineNode& node = static_cast<aRailSplineNode&>(object);
  const float s = node.getSequenceNumber();
  if (!(s >= 0.0f) || m_nodes.exists(s)) return;
  const s32 at = static_cast<s32>(m_nodes.insert(s, &node) - m_nodes.begin());
  if (at < 0 || at >= m_nodes.getCount()) return;
  // Later positions moved up by one.
  if (m_nodeIndex >= at) ++m_nodeIndex;
  if (m_checkpointIndex >= at) ++m_checkpointIndex;
  s32 next = at;
  if (increment(next) && next != at) {
    aRailSplineNode* after = m_nodes[next].data();
    const float length = calculateSplineLength(&node, after, LENGTH_STEP);
    after->setDistanceToPrevNode(length);
    node.setDistanceToNextNode(length);
  } else {
    node.setDistanceToNextNode(0.0f);
  }
  s32 previous = at;
  if (decrement(previous) && previous != at) {
    aRailSplineNode* before = m_nodes[previous].data();
    const float length = calculateSplineLength(before, &node, LENGTH_STEP);
    before->setDistanceToNextNode(length);
    node.setDistanceToPrevNode(length);
  } else {
    node.setDistanceToPrevNode(0.0f);
  }
}

void aRailSplineManager::onGameObjectDestroy(kGameObject& object) {
  if (!object.isObjectType(NODE_TYPE) || !object.typeinfo().isKindOf(aRailSplineNode::s_typeinfo)) return;
  aRailSplineNode& node = static_cast<aRailSplineNode&>(object);
  tNodeEntry* entry = m_nodes.find(node.getSequenceNumber());
  if (entry == m_nodes.end() || entry->data() != &node) return;
  const s32 at = static_cast<s32>(entry - m_nodes.begin());
  // A rail that loses a node it stands on cannot go on: it stops where it is.
  if (&node == m_pSegmentStart || &node == m_pSegmentEnd || at == m_nodeIndex || at == m_checkpointIndex) {
    m_splineFinished = true;
    if (&node == m_pSegmentStart) m_pSegmentStart = nullptr;
    if (&node == m_pSegmentEnd) m_pSegmentEnd = nullptr;
  }
  m_nodes.removeAt(at);
  if (m_nodeIndex > at || m_nodeIndex >= m_nodes.getCount()) --m_nodeIndex;
  if (m_checkpointIndex > at || m_checkpointIndex >= m_nodes.getCount()) --m_checkpointIndex;
}

void aRailSplineManager::onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change,
                                             s32 runningCount, const kMessageVariantArray&) {
  if (change == eEventStatusStart && name == CHECKPOINT_EVENT) event_checkpointReached(instigatorId, runningCount, 0);
}

void aRailSplineManager::event_checkpointReached(s32, s32, s32) { m_checkpointIndex = m_nodeIndex; }

// ---- set-up -------------------------------------------------------------------------------

void aRailSplineManager::setSplineSpeed(float speed) { m_baseSplineSpeed = m_splineSpeed = speed; }

void aRailSplineManager::setSplineSpeedMod(float modifier) { m_splineSpeed = m_baseSplineSpeed * modifier; }

void aRailSplineManager::placeAt(s32 index) {
  m_nodeIndex = index;
  m_pSegmentStart = m_nodes[index].data();
  s32 next = index;
  increment(next);
  m_pSegmentEnd = m_nodes[next].data();
  const kVectorF3& from = m_pSegmentStart->getTransform().getTranslate();
  const kVectorF3 direction = (m_pSegmentEnd->getTransform().getTranslate() - from).normalized();
  m_currentSplineTransform.setTranslate(from);
  const kVectorF3 m = FORWARD + direction;
  if (m.squaredLength() < kMath::K_ZERO_MARGIN) {
    m_currentSplineTransform.setRotate(kQuatF4(0.0f, 0.0f, 1.0f, 0.0f));
  } else {
    const kVectorF3 half = m.normalized();
    const kVectorF3 axis = FORWARD.crossed(half);
    m_currentSplineTransform.setRotate(kQuatF4(axis.x, axis.y, axis.z, FORWARD.dot(half)));
  }
  m_oldSplineTransform = m_currentSplineTransform;
  m_segmentLength = m_pSegmentStart->getDistanceToNextNode();
  if (m_pFollower != nullptr) m_pFollower->setTransform(m_currentSplineTransform);
}

void aRailSplineManager::initialiseSplineTransform() {
  if (m_nodes.isEmpty()) {
    m_splineFinished = true;
    return;
  }
  m_checkpointIndex = 0;
  placeAt(0);
}

void aRailSplineManager::teleportPlayerToLastCheckpoint() {
  if (m_checkpointIndex < 0 || m_checkpointIndex >= m_nodes.getCount()) return;
  placeAt(m_checkpointIndex);
  m_distanceAlongSegment = 0.0f;
}

bool aRailSplineManager::setSplineIndex(s32 index) {
  if (index < 0 || index >= m_nodes.getCount()) {
    OSReport("aRailSplineManager: start index %d names no node of the %d on the rail; the rail is unchanged.\n",
             static_cast<int>(index), static_cast<int>(m_nodes.getCount()));
    return false;
  }
  m_nodeIndex = index;
  m_pSegmentStart = m_nodes[index].data();
  s32 next = index;
  if (increment(next)) {
    m_pSegmentEnd = m_nodes[next].data();
    m_segmentLength = m_pSegmentStart->getDistanceToNextNode();
  }
  return true;
}

// ---- iteration ----------------------------------------------------------------------------

bool aRailSplineManager::increment(s32& index) {
  if (index < 0 || index >= m_nodes.getCount()) return false;
  if (matches(m_nodes[index].key(), m_splitFrom)) {
    // From the next entry: a destination that matches the trigger itself is no branch.
    for (s32 i = index + 1; i < m_nodes.getCount(); ++i) {
      if (matches(m_nodes[i].key(), m_splitTo)) {
        index = i;
        return true;
      }
    }
    m_splitFrom = m_splitTo = -1.0f;
  }
  if (index + 1 >= m_nodes.getCount()) return false;
  ++index;
  return true;
}

bool aRailSplineManager::decrement(s32& index) {
  if (index <= 0 || index >= m_nodes.getCount()) return false;
  if (matches(m_nodes[index].key(), m_splitTo)) {
    for (s32 i = index - 1; i >= 0; --i) {
      if (matches(m_nodes[i].key(), m_splitFrom)) {
        index = i;
        return true;
      }
    }
    m_splitFrom = m_splitTo = -1.0f;
  }
  --index;
  return true;
}

bool aRailSplineManager::incrementSplineNodeIterator(tNodeEntry*& iterator) {
  s32 index = static_cast<s32>(iterator - m_nodes.begin());
  const bool stepped = increment(index);
  iterator = m_nodes.begin() + index;
  return stepped;
}

bool aRailSplineManager::decrementSplineNodeIterator(tNodeEntry*& iterator) {
  s32 index = static_cast<s32>(iterator - m_nodes.begin());
  const bool stepped = decrement(index);
  iterator = m_nodes.begin() + index;
  return stepped;
}

s32 aRailSplineManager::firstMatch(float key) const {
  for (s32 i = 0; i < m_nodes.getCount(); ++i)
    if (matches(m_nodes[i].key(), key)) return i;
  return -1;
}

// ---- steering -----------------------------------------------------------------------------

void aRailSplineManager::setNextSplit(float from, float to) {
  m_splitFrom = from;
  m_splitTo = to;
  const s32 a = firstMatch(from);
  const s32 b = firstMatch(to);
  if (a < 0 || b < 0) return;
  const float length = calculateSplineLength(m_nodes[a].data(), m_nodes[b].data(), LENGTH_STEP);
  m_nodes[a].data()->setDistanceToNextNode(length);
  m_nodes[b].data()->setDistanceToPrevNode(length);
}

void aRailSplineManager::rotateFrame(float duration, float angle) {
  if (m_turning) return;
  m_turning = true;
  m_turnStart = m_turnTarget;
  m_turnTime = 0.0f;
  m_turnDuration = duration;
  float s = 0.0f, c = 1.0f;
  kMath::sinCos(angle * 0.5f, s, c);
  m_turnTarget = m_turnTarget * kQuatF4(0.0f, s, 0.0f, c);
}

// ---- per frame ----------------------------------------------------------------------------

const kTransform& aRailSplineManager::getCurrentSplineTransform() const {
  return m_pFollower != nullptr ? m_pFollower->getTransform() : m_currentSplineTransform;
}

float aRailSplineManager::fractionOf(float distance, float length) {
  return length <= MIN_SEGMENT_LENGTH ? 1.0f : distance / length;
}

kTransform aRailSplineManager::updateSplineFollowerTransform(float dt) {
  m_oldSplineTransform = m_currentSplineTransform;
  kTransform result;
  if (m_splineFinished || m_pSegmentStart == nullptr || m_pSegmentEnd == nullptr) {
    m_splineFinished = true;
    result = m_currentSplineTransform;
  } else {
    m_distanceAlongSegment += dt * m_splineSpeed;
    if (m_distanceAlongSegment >= m_segmentLength) {
      m_distanceAlongSegment -= m_segmentLength;
      increment(m_nodeIndex);
      m_pSegmentStart = m_nodes[m_nodeIndex].data();
      s32 next = m_nodeIndex;
      if (!increment(next)) {
        m_splineFinished = true;
        return m_currentSplineTransform;
      }
      m_pSegmentEnd = m_nodes[next].data();
      m_segmentLength = m_pSegmentStart->getDistanceToNextNode();
    }
    const kVectorF3 p =
        interpolatePositionAlongSpline(m_pSegmentStart, m_pSegmentEnd, m_distanceAlongSegment, POSITION_STEP);
    result.setTranslate(p);
    const float fraction = fractionOf(m_distanceAlongSegment, m_segmentLength);
    const kQuatF4 r = interpolateRotationAlongSpline(m_pSegmentStart, m_pSegmentEnd, fraction);
    const kVectorF3 q = findTransformFromDistance(-LOOK_BEHIND).getTranslate();
    const kVectorF3 back = (q - p).normalized();
    const kVectorF3 up0 = r.rotated(kVectorF3(0.0f, 0.0f, 1.0f)).normalized();
    const kVectorF3 side = back.crossed(up0).normalized();
    const kVectorF3 up = side.crossed(back).normalized();
    result.setRotate(kMatrixF44(side, back, up, kMatrixRows).toQuaternion());
    const float sA = m_pSegmentStart->getTransform().getScale();
    const float sB = m_pSegmentEnd->getTransform().getScale();
    const float s = sA + fraction * (sB - sA);
    m_splineBounds.x = BOUNDS_X * s;
    m_splineBounds.z = BOUNDS_Z * s;
  }
  if (m_turning) {
    m_turnTime += dt;
    if (m_turnTime < m_turnDuration) {
      m_currentTurn = turnQuaternion(m_turnStart, m_turnTarget, m_turnTime / m_turnDuration);
    } else {
      m_currentTurn = m_turnTarget;
      m_turning = false;
    }
  }
  return result;
}

kTransform aRailSplineManager::findTransformFromDistance(float distance) {
  kTransform result;
  if (m_pSegmentStart == nullptr || m_pSegmentEnd == nullptr || m_nodeIndex < 0) return m_currentSplineTransform;
  if (distance >= 0.0f) {
    float x = m_distanceAlongSegment + distance;
    float length = m_segmentLength;
    const aRailSplineNode* a = m_pSegmentStart;
    const aRailSplineNode* b = m_pSegmentEnd;
    s32 copy = m_nodeIndex;
    if (!increment(copy)) return a->getTransform();
    while (x > length) {
      if (!increment(copy)) return b->getTransform();
      a = b;
      b = m_nodes[copy].data();
      x -= length;
      length = a->getDistanceToNextNode();
    }
    result.setTranslate(interpolatePositionAlongSpline(a, b, x, POSITION_STEP));
    result.setRotate(interpolateRotationAlongSpline(a, b, fractionOf(x, length)));
    return result;
  }
  float x = -distance + (m_segmentLength - m_distanceAlongSegment);
  float length = m_segmentLength;
  const aRailSplineNode* later = m_pSegmentEnd;
  const aRailSplineNode* earlier = m_pSegmentStart;
  s32 copy = m_nodeIndex;
  while (x > length) {
    if (!decrement(copy)) return earlier->getTransform();
    later = earlier;
    earlier = m_nodes[copy].data();
    x -= length;
    length = later->getDistanceToPrevNode();
  }
  result.setTranslate(interpolatePositionAlongSpline(earlier, later, length - x, POSITION_STEP));
  result.setRotate(interpolateRotationAlongSpline(later, earlier, fractionOf(x, length)));
  return result;
}

// ---- curve arithmetic ---------------------------------------------------------------------

kVectorF3 aRailSplineManager::getPositionAlongSpline(const kVectorF3& start, const kVectorF3& startControl,
                                                     const kVectorF3& end, const kVectorF3& endControl, float t) {
  const kVectorF3 c1 = startControl * 3.0f - start * 3.0f;
  const kVectorF3 c2 = endControl * 3.0f - startControl * 6.0f + start * 3.0f;
  const kVectorF3 c3 = end - endControl * 3.0f + startControl * 3.0f - start;
  return ((c3 * t + c2) * t + c1) * t + start;
}

kVectorF3 aRailSplineManager::interpolatePositionAlongSpline(const kVectorF3& start, const kVectorF3& startControl,
                                                             const kVectorF3& end, const kVectorF3& endControl,
                                                             float distance, float step) {
  if (!(step > 0.0f)) return distance > 0.0f ? end : start;
  float s = 0.0f;
  float t = 0.0f;
  kVectorF3 previous = start;
  kVectorF3 current = start;
  while (s < distance) {
    t = t + step;
    if (t > 1.0f) t = 1.0f;
    previous = current;
    current = getPositionAlongSpline(start, startControl, end, endControl, t);
    s += (current - previous).length();
    if (t >= 1.0f && s < distance) return end;
  }
  float half = 0.5f * step;
  for (s32 i = 0; i < MAX_REFINEMENTS && kMath::fabsf(s - distance) > 0.05f; ++i) {
    previous = current;
    if (s > distance) {
      t -= half;
      current = getPositionAlongSpline(start, startControl, end, endControl, t);
      s -= (current - previous).length();
    } else {
      t += half;
      current = getPositionAlongSpline(start, startControl, end, endControl, t);
      s += (current - previous).length();
    }
    half *= 0.5f;
  }
  return current;
}

kVectorF3 aRailSplineManager::interpolatePositionAlongSpline(const aRailSplineNode* from, const aRailSplineNode* to,
                                                             float distance, float step) {
  kVectorF3 p1(0.0f, 0.0f, 0.0f), p2(0.0f, 0.0f, 0.0f);
  controlPoints(*from, *to, p1, p2);
  return interpolatePositionAlongSpline(from->getTransform().getTranslate(), p1, to->getTransform().getTranslate(), p2,
                                        distance, step);
}

float aRailSplineManager::calculateSplineLength(const aRailSplineNode* from, const aRailSplineNode* to, float step) {
  kVectorF3 p1(0.0f, 0.0f, 0.0f), p2(0.0f, 0.0f, 0.0f);
  controlPoints(*from, *to, p1, p2);
  const kVectorF3& p0 = from->getTransform().getTranslate();
  const kVectorF3& p3 = to->getTransform().getTranslate();
  float total = 0.0f;
  kVectorF3 previous = p0;
  if (step > 0.0f) {
    for (float t = step; t < 1.0f; t += step) {
      const kVectorF3 point = getPositionAlongSpline(p0, p1, p3, p2, t);
      total += (point - previous).length();
      previous = point;
    }
  }
  return total + (p3 - previous).length();
}

kQuatF4 aRailSplineManager::turnQuaternion(const kQuatF4& from, const kQuatF4& to, float fraction) {
  const float d = from.dot(to);
  const kQuatF4 target = d >= 0.0f ? to : kQuatF4(-to.x, -to.y, -to.z, -to.w);
  const kQuatF4 blended = kMath::fabsf(d) >= ROTATION_SNAP ? target : from.slerped(target, fraction);
  return blended.normalized();
}

kQuatF4 aRailSplineManager::interpolateRotationAlongSpline(const aRailSplineNode* from, const aRailSplineNode* to,
                                                           float fraction) const {
  return turnQuaternion(from->getTransform().getRotate(), to->getTransform().getRotate(), fraction) * m_currentTurn;
}
