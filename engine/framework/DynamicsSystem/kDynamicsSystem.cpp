#include "engine/framework/DynamicsSystem/kDynamicsSystem.h"

#include <cstdint>

#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"

kDynamicsSystem::kDynamicsSystem()
    : m_gravityDirection(kMathUnitNegativeZ),
      m_gravityAcceleration(DEFAULT_GRAVITY_ACCELERATION),
      m_hoverHeight(DEFAULT_HOVER_HEIGHT),
      m_snapDistance(DEFAULT_SNAP_DISTANCE),
      m_groundProbeLength(DEFAULT_GROUND_PROBE_LENGTH),
      m_pBlocks(nullptr),
      m_pFreeHead(nullptr),
      m_pUsedHead(nullptr),
      m_usedCount(0),
      m_pWorld(nullptr),
      m_pCollision(nullptr) {}

kDynamicsSystem::~kDynamicsSystem() {
  while (m_pBlocks != nullptr) {
    tBodyBlock* next = m_pBlocks->m_pNext;
    m_pBlocks->~tBodyBlock();
    kMemorySystem::free(m_pBlocks);
    m_pBlocks = next;
  }
}

void kDynamicsSystem::initialise(kWorld* world) {
  m_pWorld = world;
  m_pCollision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_gravityDirection = kUnitVectorF3(kMathUnitNegativeZ);
  m_gravityAcceleration = DEFAULT_GRAVITY_ACCELERATION;
  m_hoverHeight = DEFAULT_HOVER_HEIGHT;
  m_snapDistance = DEFAULT_SNAP_DISTANCE;
  m_groundProbeLength = DEFAULT_GROUND_PROBE_LENGTH;
  m_wallMask = ktPrimitiveMask<u32>();
  m_movingSolidMask = ktPrimitiveMask<u32>();
  m_floorMask = ktPrimitiveMask<u32>();
  m_allSolidsMask = ktPrimitiveMask<u32>();
}

void kDynamicsSystem::setWallMask(const ktPrimitiveMask<u32>& mask) {
  m_wallMask = mask;
  m_allSolidsMask = ktPrimitiveMask<u32>(static_cast<u32>(m_wallMask) + static_cast<u32>(m_movingSolidMask));
}

void kDynamicsSystem::setMovingSolidMask(const ktPrimitiveMask<u32>& mask) {
  m_movingSolidMask = mask;
  m_allSolidsMask = ktPrimitiveMask<u32>(static_cast<u32>(m_wallMask) + static_cast<u32>(m_movingSolidMask));
}

bool kDynamicsSystem::addBlock() {
  void* memory = kMemorySystem::malloc(sizeof(tBodyBlock), alignof(tBodyBlock), kMemorySystem::whatHeap(this));
  if (memory == nullptr) return false;
  tBodyBlock* block = ::new (memory) tBodyBlock();
  block->m_pNext = m_pBlocks;
  m_pBlocks = block;
  for (s32 i = BODIES_PER_BLOCK - 1; i >= 0; --i) {
    kDynamicsBody& body = block->m_bodies[i];
    body.m_pooled = true;
    body.m_pPoolNext = m_pFreeHead;
    m_pFreeHead = &body;
  }
  return true;
}

void kDynamicsSystem::initialiseBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) const {
  body.initialise(object, m_pCollision, position, m_gravityDirection, m_gravityAcceleration, m_hoverHeight,
                  m_snapDistance, this);
}

kDynamicsBody* kDynamicsSystem::createBody(kGameObject& object, const kVectorF3& position) {
  if (m_pFreeHead == nullptr && !addBlock()) return nullptr;
  kDynamicsBody* body = m_pFreeHead;
  m_pFreeHead = body->m_pPoolNext;
  body->m_pPoolPrev = nullptr;
  body->m_pPoolNext = m_pUsedHead;
  if (m_pUsedHead != nullptr) m_pUsedHead->m_pPoolPrev = body;
  m_pUsedHead = body;
  body->m_inUse = true;
  ++m_usedCount;
  initialiseBody(*body, object, position);
  return body;
}

void kDynamicsSystem::initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) {
  initialiseBody(body, object, position);
}

void kDynamicsSystem::releaseBody(kDynamicsBody& body) {
  // Only a body of this pool that is in use goes back; a body its caller made stays theirs.
  if (!body.m_pooled || !body.m_inUse) return;
  bool ours = false;
  for (const tBodyBlock* block = m_pBlocks; block != nullptr && !ours; block = block->m_pNext)
    ours = reinterpret_cast<uintptr_t>(&body) >= reinterpret_cast<uintptr_t>(block->m_bodies) &&
           reinterpret_cast<uintptr_t>(&body) < reinterpret_cast<uintptr_t>(block->m_bodies + BODIES_PER_BLOCK);
  if (!ours) return;
  if (body.m_pPoolPrev != nullptr)
    body.m_pPoolPrev->m_pPoolNext = body.m_pPoolNext;
  else
    m_pUsedHead = body.m_pPoolNext;
  if (body.m_pPoolNext != nullptr) body.m_pPoolNext->m_pPoolPrev = body.m_pPoolPrev;
  body.m_inUse = false;
  body.m_pPoolPrev = nullptr;
  body.m_pPoolNext = m_pFreeHead;
  m_pFreeHead = &body;
  --m_usedCount;
}
