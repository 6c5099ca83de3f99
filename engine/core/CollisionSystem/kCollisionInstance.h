#pragma once
// One collision shape placed in a world: its geometry (may be absent), the listener that
// owns it (may be absent) and the 32-bit mask of the object categories it belongs to.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kABCCollisionListener;

class kCollisionInstance : public kObject {
 public:
  kCollisionInstance() : m_pGeom(nullptr), m_pListener(nullptr), m_colliderMask(0u) {}
  kCollisionInstance(const kGeom* geom, kABCCollisionListener* listener, u32 colliderMask)
      : m_pGeom(geom), m_pListener(listener), m_colliderMask(colliderMask) {}

  const kGeom* getGeom() const { return m_pGeom; }
  void setGeom(const kGeom* geom) { m_pGeom = geom; }
  kABCCollisionListener* getCollisionListener() const { return m_pListener; }
  void setCollisionListener(kABCCollisionListener* listener) { m_pListener = listener; }
  u32 getColliderMask() const { return m_colliderMask; }
  void setColliderMask(u32 mask) { m_colliderMask = mask; }

 private:
  const kGeom* m_pGeom;
  kABCCollisionListener* m_pListener;
  u32 m_colliderMask;
};
