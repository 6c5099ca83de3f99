#pragma once
// One game object's activation entry: its position, its activation radius (kept squared)
// and whether a player is within that radius. The numbers of four entries share one
// kProximityQuad, lane by lane, so that the activation pass reads them four at a time.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kGameObject;
class kProximitySystem;

// Four entries' numbers: x, y, z and the squared radius, each a run of four lanes.
struct alignas(16) kProximityQuad {
  static constexpr s32 LANES = 4;
  static constexpr s32 X = 0;
  static constexpr s32 Y = LANES;
  static constexpr s32 Z = 2 * LANES;
  static constexpr s32 RADIUS_SQ = 3 * LANES;
  // A free lane keeps the squared radius -1, which no squared distance reaches.
  float numbers[4 * LANES];
  // 0 or -1 (all bits set): the form the pass's comparisons yield.
  s32 active[LANES];
};

class kProximityObject {
 public:
  kProximityObject() = default;

  // Sets every field; the entry starts inactive.
  void initialise(const kVectorF3& position, float radius, kGameObject* object) {
    setPosition(position);
    setActivationRadius(radius);
    m_pGameObject = object;
    m_pQuad->active[m_lane] = 0;
  }

  void setPosition(const kVectorF3& position) { writePosition(getPositionSlot(), position); }
  void setActivationRadius(float radius) { m_pQuad->numbers[kProximityQuad::RADIUS_SQ + m_lane] = radius * radius; }

  kVectorF3 getPosition() const {
    const float* slot = m_pQuad->numbers + m_lane;
    return kVectorF3(slot[kProximityQuad::X], slot[kProximityQuad::Y], slot[kProximityQuad::Z]);
  }
  float getActivationRadiusSq() const { return m_pQuad->numbers[kProximityQuad::RADIUS_SQ + m_lane]; }
  kGameObject* getGameObject() const { return m_pGameObject; }
  bool isActive() const { return m_pQuad->active[m_lane] != 0; }

  // Where the position is kept: an owner that moves every frame holds this and writes
  // through writePosition, without reading the entry.
  float* getPositionSlot() const { return m_pQuad->numbers + m_lane; }
  static void writePosition(float* slot, const kVectorF3& position) {
    slot[kProximityQuad::X] = position.x;
    slot[kProximityQuad::Y] = position.y;
    slot[kProximityQuad::Z] = position.z;
  }

 private:
  friend class kProximitySystem;

  kProximityQuad* m_pQuad = nullptr;
  s32 m_lane = 0;
  kGameObject* m_pGameObject = nullptr;
  // The pool's used list (the entry made last first).
  kProximityObject* m_pUsedNext = nullptr;
  kProximityObject* m_pUsedPrev = nullptr;
};
