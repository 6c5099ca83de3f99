#include "game/SenseSystem/aSenseSystem.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/SenseSystem/aSensorCollectors.h"
#include "game/SenseSystem/aiSenseTarget.h"

const kToken aSensorCollector::SENSE_SHAPE_NONE("none");
const kToken aSensorCollector::SENSE_SHAPE_SPHERE("sphere");
const kToken aSensorCollector::SENSE_SHAPE_SEGMENT("segment");
const kToken aSensorCollector::SENSE_SHAPE_FRUSTUM("frustum");

// ---- aSensorCollector -------------------------------------------------------------------------

void aSensorCollector::collect(ktArray<aSenseRecord>& out, const kiGameLevel& level) const {
  const kGameObjectManager* manager = level.getGameObjectManager();
  if (manager == nullptr) return;
  ktArray<kGameObject*>& objects = m_candidates;
  objects.expandCount(0);
  manager->getActiveGameObjects(objects, kObjectMask(objectTypesDetected), kObjectMask(0u));
  ktArray<kVectorF3>& points = m_points;
  points.reserve(4);
  for (kGameObject* object : objects) {
    const aiSenseTarget* target = object->getInterface<aiSenseTarget>("aiSenseTarget");
    if (target == nullptr) continue;
    points.expandCount(0);
    target->getSenseTargetPoints(points);
    bool first = true;
    float distance = 0.0f;
    for (const kVectorF3& point : points) {
      if (!isInside(point)) continue;
      if (first) {
        distance = (object->getPosition() - getOrigin()).length();
        first = false;
      }
      out.add(aSenseRecord(point, object->getPosition(), object->getID(), object->getObjectMask(), distance, false,
                           object->getInterface<aiPlayer>("aiPlayer")));
    }
  }
}

// ---- aSensor ----------------------------------------------------------------------------------

aSensor::aSensor(const kToken& shapeName, const aSenseParams& newParams, const kToken& sensorName) : name(sensorName) {
  setParams(newParams);
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  if (shapeName == aSensorCollector::SENSE_SHAPE_SPHERE)
    collector = new (heap) aSphereSensorCollector();
  else if (shapeName == aSensorCollector::SENSE_SHAPE_SEGMENT)
    collector = new (heap) aSegmentSensorCollector();
  else if (shapeName == aSensorCollector::SENSE_SHAPE_FRUSTUM)
    collector = new (heap) aFrustumSensorCollector();
  if (collector != nullptr) shape = shapeName;
  typedef ktMemFuncHandler<const aSensor, bool (aSensor::*)(const aSenseRecord&) const, tSenseRecordFilter::tImpl>
      tAcceptAll;
  filter = new (heap) tSenseRecordFilter(new (heap) tAcceptAll(this, &aSensor::nullFilterFunc));
}

aSensor::~aSensor() {
  delete collector;
  delete filter;
}

namespace {
// Equal when identical or within float noise relative to the larger magnitude.
bool senseNearlyEqual(float a, float b) {
  if (a == b) return true;
  const float scale = kMath::maximum(1.0f, kMath::fabsf(a), kMath::fabsf(b));
  return kMath::fabsf(a - b) <= kMath::K_EPSILON * scale;
}
}  // namespace

void aSensor::setTransform(const kTransform& t) {
  const kQuatF4& q = t.getRotate();
  const kQuatF4& r = transform.getRotate();
  const kVectorF3& p = t.getTranslate();
  const kVectorF3& o = transform.getTranslate();
  const bool same = senseNearlyEqual(q.x, r.x) && senseNearlyEqual(q.y, r.y) && senseNearlyEqual(q.z, r.z) &&
                    senseNearlyEqual(q.w, r.w) && senseNearlyEqual(p.x, o.x) && senseNearlyEqual(p.y, o.y) &&
                    senseNearlyEqual(p.z, o.z);
  if (!same) {
    transform = t;
    changeFlags |= TRANSFORM_CHANGED;
  }
  changeFlags |= TRANSFORM_SET;
}

void aSensor::setParams(const aSenseParams& p) {
  if (p == params) return;
  params = p;
  changeFlags |= PARAMS_CHANGED;
}

void aSensor::sense(ktArray<aSenseRecord>& out, const kiGameLevel& level) {
  if ((changeFlags & TRANSFORM_SET) == 0 || collector == nullptr) return;
  if (changeFlags & PARAMS_CHANGED) {
    collector->onParamsChanged(params);
    changeFlags |= TRANSFORM_CHANGED;
  }
  if (changeFlags & TRANSFORM_CHANGED) collector->onTransformChanged(transform);
  changeFlags &= ~(TRANSFORM_CHANGED | PARAMS_CHANGED);
  const s32 start = out.getCount();
  collector->collect(out, level);
  // Records are filtered in place: the kept ones close up behind the start.
  s32 kept = start;
  for (s32 i = start; i < out.getCount(); ++i) {
    out[i].sensorName = name;
    if (filter != nullptr && (*filter)(out[i])) {
      if (kept != i) out[kept] = out[i];
      ++kept;
    }
  }
  out.expandCount(kept);
}

void aSensor::setRecordFilterFunc(const tSenseRecordFilter& newFilter) {
  delete filter;
  filter = nullptr;
  if (!newFilter.isEmpty()) filter = new (kMemorySystem::whatHeap(this)) tSenseRecordFilter(newFilter);
}

// ---- aSenseComponent ----------------------------------------------------------------------------

aSenseComponent::~aSenseComponent() {
  for (auto& entry : sensors) delete entry.data();
}

void aSenseComponent::onPostCreate(kiGameLevel& newLevel, kCollisionComponent* newCollision) {
  level = &newLevel;
  collision = newCollision;
}

aSensor* aSenseComponent::getSensor(const kToken& sensorName) const {
  const auto* pair = sensors.find(sensorName);
  return pair != sensors.end() ? pair->data() : nullptr;
}

bool aSenseComponent::createSensor(const kToken& sensorName, const kToken& shape, const aSenseParams& params) {
  auto* old = sensors.find(sensorName);
  if (old != sensors.end()) {
    aSensor* previous = old->data();
    auto* offset = sensorOffsets.find(previous);
    if (offset != sensorOffsets.end()) sensorOffsets.removeAt(static_cast<s32>(offset - sensorOffsets.begin()));
    sensors.removeAt(static_cast<s32>(old - sensors.begin()));
    delete previous;
  }
  aSensor* sensor = new (kMemorySystem::whatHeap(this)) aSensor(shape, params, sensorName);
  if (sensor == nullptr) return false;
  if (sensors.insert(sensorName, sensor) == nullptr) {
    delete sensor;
    return false;
  }
  return sensor->getCollector() != nullptr;
}

namespace {
template <class F>
bool senseChangeParams(const aSenseComponent& component, const kToken& name, F change) {
  aSensor* sensor = component.getSensor(name);
  if (sensor == nullptr) return false;
  aSenseParams params = sensor->getParams();
  change(params);
  sensor->setParams(params);
  return true;
}
}  // namespace

bool aSenseComponent::setSenseRange(const kToken& name, float range) {
  return senseChangeParams(*this, name, [&](aSenseParams& p) { p.range = range; });
}

bool aSenseComponent::setSenseFOV(const kToken& name, float fovH, float fovV) {
  return senseChangeParams(*this, name, [&](aSenseParams& p) {
    p.fovH = fovH;
    p.fovV = fovV;
  });
}

bool aSenseComponent::setSenseMask(const kToken& name, const kObjectMask& mask) {
  return senseChangeParams(*this, name, [&](aSenseParams& p) { p.objectTypesDetected = mask.toMask(); });
}

bool aSenseComponent::setObstructionMask(const kToken& name, const kObjectMask& mask) {
  return senseChangeParams(*this, name, [&](aSenseParams& p) { p.obstructionMask = mask.toMask(); });
}

bool aSenseComponent::setObstructionIgnoreMask(const kToken& name, const kObjectMask& mask) {
  return senseChangeParams(*this, name, [&](aSenseParams& p) { p.obstructionIgnoreMask = mask.toMask(); });
}

bool aSenseComponent::setSenseOffset(const kToken& name, const kVectorF3& offset) {
  aSensor* sensor = getSensor(name);
  return sensor != nullptr && sensorOffsets.replace(sensor, offset) != nullptr;
}

bool aSenseComponent::setRecordFilterFunc(const kToken& name, const tSenseRecordFilter& filter) {
  aSensor* sensor = getSensor(name);
  if (sensor == nullptr) return false;
  sensor->setRecordFilterFunc(filter);
  return true;
}

bool aSenseComponent::setSenseEnabled(const kToken& name, bool enabled) {
  aSensor* sensor = getSensor(name);
  if (sensor == nullptr) return false;
  // Left where it was last placed (or never placed), a sensor switched on would sense from
  // there, or not at all, in the next pass: a sensor swapped in for another would lose for
  // a frame what the other one saw.
  if (enabled && !sensor->isEnabled() && placed) placeSensor(*sensor, placement);
  sensor->setEnabled(enabled);
  return true;
}

void aSenseComponent::placeSensor(aSensor& sensor, const kTransform& t) const {
  const auto* offset = sensorOffsets.find(&sensor);
  if (offset == sensorOffsets.end()) {
    sensor.setTransform(t);
    return;
  }
  kTransform at = t;
  at.setTranslate(t.getTranslate() + t.getRotate().rotated(offset->data() * t.getScale()));
  at.setScale(t.getScale());
  sensor.setTransform(at);
}

void aSenseComponent::tick(float, const kTransform& t) {
  placement = t;
  placed = true;
  for (auto& entry : sensors)
    if (entry.data()->isEnabled()) placeSensor(*entry.data(), t);
}

void aSenseComponent::sense() {
  // Emptied without freeing: the list keeps its storage from pass to pass.
  records.expandCount(0);
  if (level == nullptr) return;
  for (auto& entry : sensors)
    if (entry.data()->isEnabled()) entry.data()->sense(records, *level);
  if (records.getCount() > 0) {
    testForObstructions();
    removeDuplicates();
  }
}

void aSenseComponent::testForObstructions() {
  if (collision == nullptr) return;
  for (auto& entry : sensors) {
    const aSensor* sensor = entry.data();
    if (!sensor->isEnabled() || sensor->getParams().obstructionMask == 0) continue;
    const kVectorF3 origin = sensor->getTransform().getTranslate();
    for (aSenseRecord& record : records) {
      kVectorF3 direction = record.point - origin;
      float length = 0.0f;
      const float squared = direction.squaredLength();
      if (squared < kMath::K_ZERO_MARGIN) {
        direction = kVectorF3(0.0f, 0.0f, 0.0f);
      } else {
        length = kMath::sqrt(squared);
        direction = direction / length;
      }
      kRaycastData hit;
      kCollisionInstance* instance = nullptr;
      collision->raycast(origin, kUnitVectorF3(direction), length, sensor->getParams().obstructionMask,
                         sensor->getParams().obstructionIgnoreMask, nullptr, hit, instance);
      record.obstructed = instance != nullptr;
    }
  }
}

void aSenseComponent::removeDuplicates() {
  const s32 count = records.getCount();
  for (s32 i = 0; i < count; ++i) {
    aSenseRecord& kept = records[i];
    if (kept.objectId == -1) continue;
    for (s32 j = i + 1; j < count; ++j) {
      aSenseRecord& other = records[j];
      if (other.objectId != kept.objectId || other.sensorName != kept.sensorName) continue;
      kept.obstructed = kept.obstructed && other.obstructed;
      other.objectId = -1;
    }
  }
  s32 kept = 0;
  for (s32 i = 0; i < count; ++i) {
    if (records[i].objectId == -1) continue;
    if (kept != i) records[kept] = records[i];
    ++kept;
  }
  records.expandCount(kept);
}

aSenseRecord* aSenseComponent::getClosestPlayer(const kToken& sensorName) {
  static const kToken playerName("Player");
  const u32 players = kObjectMask::getMaskFromToken(playerName).toMask();
  const kGameObjectManager* manager = level != nullptr ? level->getGameObjectManager() : nullptr;
  aSenseRecord* best = nullptr;
  float bestDistance = kMath::K_FLOAT_MAX;
  for (aSenseRecord& record : records) {
    if ((record.objectTypes.toMask() & players) == 0) continue;
    if (sensorName != kToken::EMPTY && sensorName != record.sensorName) continue;
    if (record.obstructed || !(record.distance < bestDistance)) continue;
    kGameObject* object = manager != nullptr ? manager->getGameObject(record.objectId) : nullptr;
    record.player = object != nullptr ? object->getInterface<aiPlayer>("aiPlayer") : nullptr;
    if (record.player == nullptr || record.player->isPlayerDead() || !record.player->isPlayerVisibleToEnemies())
      continue;
    best = &record;
    bestDistance = record.distance;
  }
  return best;
}

// ---- aSenseSystem ---------------------------------------------------------------------------------

aSenseComponent* aSenseSystem::createSenseComponent() {
  aSenseComponent* component = new (kMemorySystem::whatHeap(this)) aSenseComponent();
  if (component == nullptr) return nullptr;
  if (components.add(component) == nullptr) {
    delete component;
    return nullptr;
  }
  return component;
}

void aSenseSystem::releaseSenseComponent(aSenseComponent& component) {
  for (s32 i = 0; i < components.getCount(); ++i) {
    if (components[i] != &component) continue;
    components.removeAt(i);
    break;
  }
  delete &component;
}

void aSenseSystem::tick(float) {
  for (aSenseComponent* component : components) component->sense();
}
