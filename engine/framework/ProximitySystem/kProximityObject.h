#pragma once
// One game object's activation entry: its position, its activation radius (kept squared)
// and whether a player is within that radius.
#include "engine/core/Math/kVectorF3.h"

class kGameObject;
class kProximitySystem;

class kProximityObject {
 public:
  kProximityObject() : m_position(0.0f, 0.0f, 0.0f), m_radiusSq(0.0f), m_pGameObject(nullptr), m_active(false) {}
  virtual ~kProximityObject() = default;

  // Sets every field; the entry starts inactive.
  void initialise(const kVectorF3& position, float radius, kGameObject* object) {
    m_position = position;
    m_radiusSq = radius * radius;
    m_pGameObject = object;
    m_active = false;
  }

  void setPosition(const kVectorF3& position) { m_position = position; }
  void setActivationRadius(float radius) { m_radiusSq = radius * radius; }

  const kVectorF3& getPosition() const { return m_position; }
  float getActivationRadiusSq() const { return m_radiusSq; }
  kGameObject* getGameObject() const { return m_pGameObject; }
  bool isActive() const { return m_active; }

 private:
  friend class kProximitySystem;

  kVectorF3 m_position;
  float m_radiusSq;
  kGameObject* m_pGameObject;
  bool m_active;
  // The pool's used list (the entry made last first).
  kProximityObject* m_pUsedNext = nullptr;
  kProximityObject* m_pUsedPrev = nullptr;
};
