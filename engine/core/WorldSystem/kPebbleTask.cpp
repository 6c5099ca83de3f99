#include "engine/core/WorldSystem/kPebbleTask.h"

#include <cmath>

#include "engine/core/Math/kSphere.h"
#include "engine/core/WorldSystem/kInstance.h"

namespace {
kSphere instanceSphere(const kInstance& instance) { return kSphere(instance.getPosition(), instance.getBoundingRadius()); }

float squaredDistance(const kVectorF3& a, const kVectorF3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}
}  // namespace

kPebbleTask::kPebbleTask(kWorld& world)
    : kSpatialQueryTask(world), m_ringCount(0), m_pass(0), m_cursor(m_instances.rend()), m_cursorPlaced(false) {}

kPebbleTask::~kPebbleTask() { m_instances.clear(); }

void kPebbleTask::stopTask() {
  while (!m_instances.isEmpty()) {
    const kRingedInstance entry = m_instances.rbegin()->data();
    m_instances.remove(tInstanceMap::iterator(m_instances.rbegin().getNode()));
    onInstanceUpdate(*entry.instance, entry.ring, -1);
  }
  m_cursor = m_instances.rend();
  m_cursorPlaced = false;
  kSpatialQueryTask::stopTask();
}

void kPebbleTask::onReset() {
  kSpatialQueryTask::onReset();
  ++m_pass;
  m_cursor = m_instances.rend();
  m_cursorPlaced = false;
}

void kPebbleTask::onSetupStages() {
  kSpatialQueryTask::onSetupStages();
  addStage(this, &kPebbleTask::removeOldInstances);
}

bool kPebbleTask::acceptPebble(const kPebble& pebble) {
  // A ring-less viewer has no radius to test against.
  if (pebble.getRingCount() == 0) return false;
  if (m_ringCount != 0 && m_ringCount != pebble.getRingCount()) return false;
  if (m_pebbles.add(pebble) == nullptr) return false;
  m_ringCount = pebble.getRingCount();
  return true;
}

bool kPebbleTask::reachesRing(const kSphere& sphere, s32 ring) const {
  if (ring < 0 || ring >= m_ringCount) return false;
  for (const kPebble& pebble : m_pebbles) {
    const float reach = pebble.getRadius(ring) + sphere.getRadius();
    if (squaredDistance(sphere.getCentre(), pebble.getPosition()) <= reach * reach) return true;
  }
  return false;
}

keOverlap kPebbleTask::classifyRing(const kSphere& sphere, s32 ring) const {
  if (ring < 0 || ring >= m_ringCount) return eOverlapNone;
  keOverlap result = eOverlapNone;
  const float r = sphere.getRadius();
  for (const kPebble& pebble : m_pebbles) {
    const float d = std::sqrt(squaredDistance(sphere.getCentre(), pebble.getPosition()));
    const float R = pebble.getRadius(ring);
    if (d + r <= R) return eOverlapInside;
    if (d + R <= r)
      result = eOverlapEncloses;
    else if (d <= R + r)
      result = eOverlapPartial;
  }
  return result;
}

keOverlap kPebbleTask::intersects(const kSphere& sphere) const { return classifyRing(sphere, m_ringCount - 1); }

void kPebbleTask::onInstanceSelect(kInstance& instance, keOverlap) { updateInstanceRing(instance); }

s32 kPebbleTask::updateInstanceRing(kInstance& instance) {
  const kSphere sphere = instanceSphere(instance);
  s32 ring = -1;
  for (s32 k = m_ringCount - 1; k >= 0; --k) {
    if (!reachesRing(sphere, k)) break;
    ring = k;
  }
  tInstanceMap::iterator entry = m_instances.find(&instance);
  if (entry == m_instances.end()) {
    if (ring == -1) return -1;
    entry = m_instances.insert(&instance, kRingedInstance{&instance, -1, m_pass});
    if (entry == m_instances.end()) return ring;  // out of memory: found again next pass
  }
  kRingedInstance& record = entry->data();
  if (record.ring != ring) {
    const s32 old = record.ring;
    record.ring = ring;
    record.pass = m_pass;
    onInstanceUpdate(instance, old, ring);
  }
  return ring;
}

void kPebbleTask::refreshInstance(kInstance& instance) {
  if (!maskInstance(instance)) return;
  // An instance beyond every outermost ring keeps its entry until the removal stage.
  if (!reachesRing(instanceSphere(instance), m_ringCount - 1)) return;
  onInstanceSelect(instance, eOverlapPartial);
}

void kPebbleTask::forget(tInstanceMap::iterator entry) {
  // The removal stage goes on with the entry that was older than this one.
  if (m_cursor != m_instances.rend() && m_cursor.getNode() == entry.getNode()) ++m_cursor;
  m_instances.remove(entry);
}

void kPebbleTask::removeInstance(kInstance& instance) {
  tInstanceMap::iterator entry = m_instances.find(&instance);
  if (entry == m_instances.end()) return;
  onInstanceRemove(instance, entry->data().ring);
  forget(entry);
}

eStageResult kPebbleTask::removeOldInstances() {
  if (!m_cursorPlaced) {
    m_cursor = m_instances.rbegin();
    m_cursorPlaced = true;
  }
  while (m_cursor != m_instances.rend()) {
    tInstanceMap::iterator entry(m_cursor.getNode());
    ++m_cursor;
    if (entry->data().pass != m_pass && updateInstanceRing(*entry->data().instance) == -1) m_instances.remove(entry);
    if (m_cursor != m_instances.rend() && timeUp()) return eStageAgain;
  }
  return eStageDone;
}

s32 kPebbleTask::getInstanceRing(const kInstance& instance) const {
  tInstanceMap::iterator entry = m_instances.find(const_cast<kInstance*>(&instance));
  return entry == m_instances.end() ? -1 : entry->data().ring;
}
