#include "game/GrindableRailSystem/aGrindableRail.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"

const kFrameworkTypeInfo aGrindableRail::s_typeinfo = {"aGrindableRail", &kGameObject::s_typeinfo};
const kToken aGrindableRail::DDFVALUE_GRIND_RAIL_POINTS("grindRailPoints");
const kToken aGrindableRail::DDFVALUE_PLAYER_DETECTION_COLLISION_WIDTH("collisionWidth");

K_IMPLEMENT_REGISTER_FACTORY(aGrindableRailArchetype)

namespace {
const kVectorF3 kModelForward(0.0f, -1.0f, 0.0f);
}  // namespace

aGrindableRail::~aGrindableRail() {
  for (s32 i = 0; i < m_collisionInstances.getCount(); ++i) m_collisionInstances[i]->submitDestroyTransaction();
}

s32 aGrindableRail::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiEventListener")) return aInterfaceThunk<kiEventListener>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiGrindableRail")) return aInterfaceThunk<aiGrindableRail>(*this);
  return -1;
}

bool aGrindableRail::initialise(const kGameObjectRecord& record, const aGrindableRailArchetype& archetype,
                                kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pRailArchetype = &archetype;
  const ktArray<kVectorF3>& local =
      kGameObjectArchetype::getValueFromRecord<ktArray<kVectorF3>>(record, DDFVALUE_GRIND_RAIL_POINTS, error);
  if (!error.isEmpty()) return false;
  // The rail is static: its points are taken into the world once, here.
  const kTransform& transform = getTransform();
  for (s32 i = 0; i < local.getCount(); ++i) {
    const kVectorF3 world = transform.getTranslate() + transform.getRotate().rotated(local[i] * transform.getScale());
    if (m_points.add(world) == nullptr) {
      error = "Out of memory for the rail's points.";
      return false;
    }
  }
  for (s32 i = 0; i + 1 < m_points.getCount(); ++i) {
    const kVectorF3 e = m_points[i + 1] - m_points[i];
    if (m_segments.add(tSegment{m_points[i], m_points[i + 1]}) == nullptr ||
        m_shapes.add(tSegmentShape{e.normalized(), e.length()}) == nullptr) {
      error = "Out of memory for the rail's segments.";
      return false;
    }
  }
  const float width =
      kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_PLAYER_DETECTION_COLLISION_WIDTH, error);
  if (!error.isEmpty()) return false;
  if (!createGrindRailCollision(width)) {
    error = "Collision creation failed.";
    return false;
  }
  return true;
}

bool aGrindableRail::createGrindRailCollision(float width) {
  kCollisionComponent* collision = m_pRailArchetype != nullptr ? m_pRailArchetype->getCollisionComponent() : nullptr;
  if (collision == nullptr) return m_segments.getCount() == 0;
  const ktPrimitiveMask<u32> ownMask(getObjectMask().toMask());
  for (s32 i = 0; i < m_segments.getCount(); ++i) {
    const kVectorF3& p = m_segments[i].start;
    const kVectorF3& q = m_segments[i].end;
    const float length = m_shapes[i].length;
    const kQuatF4 orientation = kQuatF4::aligned(kModelForward, m_shapes[i].direction);
    kCollisionBox* box = collision->loadCollisionBox(kVectorF3(width, length * 0.5f + width, width), ownMask,
                                                     ktPrimitiveMask<u32>(0u));
    if (box == nullptr) return false;
    kInstance* made = box->createInstance(kTransform((p + q) * 0.5f, orientation, 1.0f));
    if (made == nullptr) return false;
    kCollisionInstance* instance = static_cast<kCollisionInstance*>(made);
    instance->setListener(this);
    if (m_collisionInstances.add(instance) == nullptr) {
      instance->submitDestroyTransaction();
      return false;
    }
  }
  return true;
}

aGrindableRail::tSegment aGrindableRail::findClosestSegmentToPoint(const kVectorF3& point) const {
  tSegment best{kVectorF3(), kVectorF3()};
  float bestDistance = kMath::K_FLOAT_MAX;
  for (s32 i = 0; i < m_segments.getCount(); ++i) {
    const kVectorF3& a = m_segments[i].start;
    const kVectorF3 e = m_segments[i].end - a;
    const float ee = e.dot(e);
    const float t = ee < kMath::K_ZERO_MARGIN ? 0.0f : (point - a).dot(e) / ee;
    float distance;
    if (t <= 0.0f) {
      distance = (point - a).length();
    } else if (t >= 1.0f) {
      distance = (point - m_segments[i].end).length();
    } else {
      distance = e.crossed(point - a).length() / kMath::sqrt(ee);
    }
    // Only a strictly nearer segment replaces the best, so the first of equals wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = m_segments[i];
    }
  }
  return best;
}

void aGrindableRail::getStartingGrindRailData(const kVectorF3& point, const kVectorF3&, s32& segment,
                                              kVectorF3& position, float& along, eGrindingMoveDirection& direction,
                                              float& toEnd) {
  const tSegment closest = findClosestSegmentToPoint(point);
  const kVectorF3& a = closest.start;
  const kVectorF3 e = closest.end - a;
  const float ee = e.dot(e);
  // A repeated point makes a segment of no length: its start is the only place on it.
  const float t = ee < kMath::K_ZERO_MARGIN ? 0.0f : (point - a).dot(e) / ee;
  segment = -1;
  for (s32 i = 0; i < m_segments.getCount(); ++i) {
    const tSegment& s = m_segments[i];
    if (s.start.x == a.x && s.start.y == a.y && s.start.z == a.z && s.end.x == closest.end.x &&
        s.end.y == closest.end.y && s.end.z == closest.end.z) {
      segment = i;
      break;
    }
  }
  position = a + e * t;
  along = (e * t).length();
  direction = eMoveAlongPoints;
  toEnd = e.length() - along;
  for (s32 i = segment + 1; segment >= 0 && i < m_segments.getCount(); ++i) toEnd += m_shapes[i].length;
}

kVectorF3 aGrindableRail::advancePositionAlongRail(eGrindingMoveDirection direction, s32& segment, float& along,
                                                   kVectorF3& segmentDirection, bool& reachedEnd, float distance) {
  const s32 count = m_segments.getCount();
  if (segment < 0 || segment >= count) return kVectorF3();
  if (direction != eMoveAlongPoints) distance = -distance;
  along += distance;
  for (;;) {
    const float length = m_shapes[segment].length;
    if (along < 0.0f) {
      if (segment == 0) {
        reachedEnd = true;
        segment = 0;
        return kVectorF3();
      }
      --segment;
      along += m_shapes[segment].length;
    } else if (along > length) {
      if (segment == count - 1) {
        reachedEnd = true;
        segment = count - 1;
        return kVectorF3();
      }
      along -= length;
      ++segment;
    } else {
      break;
    }
  }
  reachedEnd = false;
  segmentDirection = m_shapes[segment].direction;
  return m_segments[segment].start + segmentDirection * along;
}

kVectorF3 aGrindableRail::getPlayerFacingDirection(eGrindingMoveDirection direction, s32 segment) const {
  if (segment < 0 || segment >= m_segments.getCount()) return kVectorF3();
  const kVectorF3& d = m_shapes[segment].direction;
  return direction == eMoveAlongPoints ? d : d.negated();
}

// ---- aGrindableRailArchetype -----------------------------------------------------------------

bool aGrindableRailArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kWorld* world = level.getWorld();
  m_pCollisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (m_pCollisionComponent == nullptr) {
    error = "Failed to get a collision component from the world.";
    return false;
  }
  return true;
}

kGameObject* aGrindableRailArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aGrindableRail* rail = new (kMemorySystem::whatHeap(this)) aGrindableRail();
  if (rail == nullptr) {
    error = "Out of memory for a grind rail.";
    return nullptr;
  }
  if (!rail->initialise(record, *this, error)) {
    rail->del();
    return nullptr;
  }
  return rail;
}
