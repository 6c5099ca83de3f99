#pragma once
// The level's physical constants and collision masks, and the bodies it makes: taken from
// blocks of BODIES_PER_BLOCK and reused. The level applies gravity to every body made here
// each frame, before the objects' positions are finalised.
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"

class kCollisionComponent;
class kGameObject;
class kWorld;

class kDynamicsSystem : public kObject {
 public:
  static constexpr s32 BODIES_PER_BLOCK = 32;
  static constexpr float DEFAULT_GRAVITY_ACCELERATION = 98.2f;
  static constexpr float DEFAULT_HOVER_HEIGHT = 4.0f;
  static constexpr float DEFAULT_SNAP_DISTANCE = 2.0f;
  static constexpr float DEFAULT_GROUND_PROBE_LENGTH = 50.0f;

  kDynamicsSystem();
  virtual ~kDynamicsSystem();
  kDynamicsSystem(const kDynamicsSystem&) = delete;
  kDynamicsSystem& operator=(const kDynamicsSystem&) = delete;

  // Takes the world's collision component and sets the constants (masks cleared).
  void initialise(kWorld* world);

  void setWallMask(const ktPrimitiveMask<u32>& mask);
  void setMovingSolidMask(const ktPrimitiveMask<u32>& mask);
  void setFloorMask(const ktPrimitiveMask<u32>& mask) { m_floorMask = mask; }
  // The wall mask plus the moving-solid mask.
  const ktPrimitiveMask<u32>& getAllSolidsMask() const { return m_allSolidsMask; }
  const ktPrimitiveMask<u32>& getFloorMask() const { return m_floorMask; }
  const ktPrimitiveMask<u32>& getWallMask() const { return m_wallMask; }
  const ktPrimitiveMask<u32>& getMovingSolidMask() const { return m_movingSolidMask; }

  const kUnitVectorF3& getGravityDirection() const { return m_gravityDirection; }
  float getGravityAcceleration() const { return m_gravityAcceleration; }
  float getHoverHeight() const { return m_hoverHeight; }
  float getSnapDistance() const { return m_snapDistance; }
  float getGroundProbeLength() const { return m_groundProbeLength; }
  kCollisionComponent* getCollisionComponent() const { return m_pCollision; }
  kWorld* getWorld() const { return m_pWorld; }

  // A body from the pool, initialised at the position; null when a block cannot be had.
  kDynamicsBody* createBody(kGameObject& object, const kVectorF3& position);
  // Initialises a body the caller made (of a derived class) the same way.
  void initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position);
  // Gives a body made by createBody back to the pool; any other body is left alone.
  void releaseBody(kDynamicsBody& body);

  // The bodies made by createBody, the one taken last first.
  kDynamicsBody* getFirstBody() const { return m_pUsedHead; }
  static kDynamicsBody* getNextBody(const kDynamicsBody& body) { return body.m_pPoolNext; }
  s32 getBodyCount() const { return m_usedCount; }

 private:
  struct tBodyBlock {
    tBodyBlock* m_pNext;
    kDynamicsBody m_bodies[BODIES_PER_BLOCK];
  };
  bool addBlock();
  void initialiseBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) const;

  kUnitVectorF3 m_gravityDirection;
  float m_gravityAcceleration;
  float m_hoverHeight;
  float m_snapDistance;
  float m_groundProbeLength;
  ktPrimitiveMask<u32> m_wallMask;
  ktPrimitiveMask<u32> m_movingSolidMask;
  ktPrimitiveMask<u32> m_floorMask;
  ktPrimitiveMask<u32> m_allSolidsMask;
  tBodyBlock* m_pBlocks;
  kDynamicsBody* m_pFreeHead;
  kDynamicsBody* m_pUsedHead;
  s32 m_usedCount;
  kWorld* m_pWorld;
  kCollisionComponent* m_pCollision;
};
