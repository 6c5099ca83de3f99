#include "game/PathSystem/aPath.h"

#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aPath::s_typeinfo = {"aPath", &kGameObject::s_typeinfo};
bool aPath::s_drawPath = false;
const kToken aPath::DDFVALUE_PATH_IS_CIRCULAR("pathIsCircular");
const kToken aPath::DDFVALUE_WAYPOINT_DISTANCE_TOLERANCE("waypointDistanceTolerance");
const kToken aPath::DDFVALUE_WAYPOINT_POSITIONS("waypointPositions");
const kToken aPath::DDFVALUE_WAYPOINT_DELAYS("waypointDelays");

K_IMPLEMENT_REGISTER_FACTORY(aPathArchetype)

// ---- aPathIterator --------------------------------------------------------------------------

aPathIterator::aPathIterator(const aPath& path, bool circular, s32 count)
    : direction(1),
      previousWaypoint(0),
      waypointChanged(false),
      m_pPath(&path),
      currentWaypoint(0),
      m_step(0),
      m_count(count),
      m_cycleLength(circular ? count : 2 * count - 2),
      m_circular(circular),
      endReached(false) {}

bool aPathIterator::update(const kVectorF3& position) {
  waypointChanged = false;
  endReached = false;
  return m_pPath->isCloseEnoughToWaypoint(position, currentWaypoint);
}

void aPathIterator::incrementWaypoint() {
  // The step is kept reduced into the cycle with a signed modulo, so a backward walk past 0
  // comes round to the far end. A one-waypoint open path has no cycle and stays on 0.
  s32 p = 0;
  if (m_cycleLength > 0) {
    m_step = ((m_step + direction) % m_cycleLength + m_cycleLength) % m_cycleLength;
    p = m_step;
    if (p >= m_count) p = m_cycleLength - p;
  }
  waypointChanged = p != currentWaypoint;
  endReached = (currentWaypoint == 0 && direction == -1) || (currentWaypoint == m_count - 1 && direction == 1);
  previousWaypoint = currentWaypoint;
  currentWaypoint = p;
}

void aPathIterator::setWaypoint(s32 index) {
  // Data can name any index: keep the walk on the path.
  if (index < 0 || index >= m_count) index = index < 0 || m_count == 0 ? 0 : m_count - 1;
  m_step = index;
  previousWaypoint = index;
  currentWaypoint = index;
}

void aPathIterator::setClosestWaypoint(const kVectorF3& position) { setWaypoint(m_pPath->getClosestWaypoint(position)); }

kVectorF3 aPathIterator::getDestination() const { return m_pPath->getWaypointPosition(currentWaypoint); }

float aPathIterator::getDepartureDelay() const { return m_pPath->getWaypointDelay(previousWaypoint); }

bool aPathIterator::atDestination(const kVectorF3& position) const {
  return m_pPath->isCloseEnoughToWaypoint(position, currentWaypoint);
}

// ---- aPath ------------------------------------------------------------------------------------

bool aPath::initialise(const kGameObjectRecord& record, const aPathArchetype& archetype, kString& error) {
  bool ok = kGameObject::initialise(record, archetype, error);
  if (ok) {
    m_circular = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_PATH_IS_CIRCULAR, error);
    if (error.isEmpty())
      m_tolerance = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, DDFVALUE_WAYPOINT_DISTANCE_TOLERANCE, error);
    const ktArray<kVectorF3>* positions = nullptr;
    if (error.isEmpty())
      positions = &kGameObjectArchetype::getValueFromRecord<ktArray<kVectorF3>>(record, DDFVALUE_WAYPOINT_POSITIONS, error);
    const ktArray<float>* delays = nullptr;
    if (error.isEmpty())
      delays = &kGameObjectArchetype::getValueFromRecord<ktArray<float>>(record, DDFVALUE_WAYPOINT_DELAYS, error);
    ok = error.isEmpty() && positions->getCount() > 0;
    for (s32 i = 0; ok && i < positions->getCount(); ++i) {
      const float delay = i < delays->getCount() ? (*delays)[i] : 0.0f;
      ok = m_waypoints.add(tWaypoint{(*positions)[i], delay}) != nullptr;
    }
  }
  // Every initialisation draws the debug colour, whether it succeeded or not.
  const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float g = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float b = static_cast<float>(kSystem::rand()) / 32767.0f;
  m_debugColour = kColour(r, g, b, 1.0f);
  return ok;
}

aPathIterator* aPath::createIterator() const {
  return new (kMemorySystem::whatHeap(this)) aPathIterator(*this, m_circular, m_waypoints.getCount());
}

void aPath::releaseIterator(aPathIterator& iterator) const { delete &iterator; }

kVectorF3 aPath::getWaypointPosition(s32 index) const {
  if (index < 0 || index >= m_waypoints.getCount()) return kVectorF3(0.0f, 0.0f, 0.0f);
  const kTransform& t = getTransform();
  return t.getTranslate() + t.getRotate().rotated(m_waypoints[index].position * t.getScale());
}

float aPath::getWaypointDelay(s32 index) const {
  return index < 0 || index >= m_waypoints.getCount() ? 0.0f : m_waypoints[index].delay;
}

bool aPath::isCloseEnoughToWaypoint(const kVectorF3& position, s32 index) const {
  const kVectorF3 d = position - getWaypointPosition(index);
  return kMath::fabsf(d.x) < m_tolerance.x && kMath::fabsf(d.y) < m_tolerance.y && kMath::fabsf(d.z) < m_tolerance.z;
}

s32 aPath::getClosestWaypoint(const kVectorF3& position) const {
  s32 best = 0;
  float bestDistance = 0.0f;
  for (s32 i = 0; i < m_waypoints.getCount(); ++i) {
    const float d = (getWaypointPosition(i) - position).squaredLength();
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void aPath::tick(float seconds) {
  kGameObject::tick(seconds);
  if (s_drawPath) drawPath();
}

void aPath::drawPath() const {
  const kRenderer renderer = kRenderer::get();
  const s32 count = m_waypoints.getCount();
  if (!renderer.isValid() || count == 0) return;
  kVectorF3 previous = getWaypointPosition(m_circular ? count - 1 : 0);
  for (s32 i = 0; i < count; ++i) {
    const kVectorF3 point = getWaypointPosition(i);
    renderer->debugRectangle(point, m_tolerance, kQuatF4(), m_debugColour);
    const kVectorF3 segment = point - previous;
    const kVectorF3 extents(0.3f, 0.5f * segment.length(), 0.3f);
    renderer->debugRectangle((point + previous) * 0.5f, extents, kQuatF4::aligned(kVectorF3(0.0f, 1.0f, 0.0f), segment),
                             m_debugColour);
    previous = point;
  }
}

// ---- aPathArchetype ---------------------------------------------------------------------------

kGameObject* aPathArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aPath* path = new (kMemorySystem::whatHeap(this)) aPath();
  if (path == nullptr) {
    error = "no memory for the path";
    return nullptr;
  }
  if (!path->initialise(record, *this, error)) {
    path->del();
    return nullptr;
  }
  return path;
}
