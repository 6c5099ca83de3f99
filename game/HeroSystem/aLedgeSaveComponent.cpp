#include "game/HeroSystem/aLedgeSaveComponent.h"

#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kToken aLedgeSaveComponent::LEDGE_SAVE_EVENT("LEDGE_SAVE");

aLedgeSaveComponent::aLedgeSaveComponent()
    : enabled(false), m_pCollision(nullptr), m_collisionMask(0u), m_ignoreMask(0u), m_rayLength(0.0f),
      m_readAheadDistance(0.0f) {}

bool aLedgeSaveComponent::initialise(const kGameObjectRecord& record, kiGameLevel& level, kString& error) {
  kWorld* world = level.getWorld();
  m_pCollision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  u32 mask = 0u;
  if (!aRecordUtil::readMaskItem(record, "detectLedgeOverCollisionMask", mask, error)) return false;
  m_collisionMask |= mask;
  if (!aRecordUtil::readMaskItem(record, "detectLedgeOverIgnoreMask", mask, error)) return false;
  m_ignoreMask |= mask;
  return aRecordUtil::readItem(record, "detectLedgeOverRayLength", m_rayLength, error) &&
         aRecordUtil::readItem(record, "detectLedgeOverReadAheadDistance", m_readAheadDistance, error);
}

void aLedgeSaveComponent::handleLedgeSave(const kVectorF3& position, kVectorF3& impulse,
                                          kStateEngine& stateEngine) const {
  if (!leadsOverEdge(position, impulse)) return;
  impulse = kVectorF3();
  stateEngine.setEvent(LEDGE_SAVE_EVENT);
}

bool aLedgeSaveComponent::leadsOverEdge(const kVectorF3& position, const kVectorF3& direction) const {
  if (!enabled) return false;
  const kVectorF3 point = position + direction.normalized() * m_readAheadDistance;
  // Without a world to ask, or from nowhere, there is no edge to save the hero from.
  if (m_pCollision == nullptr || !aTraversal::isFinite(point)) return false;
  kRaycastData hit;
  return aTraversal::castRay(m_pCollision, point, kVectorF3(0.0f, 0.0f, -1.0f), m_rayLength, m_collisionMask, hit,
                             false, kColour(), m_ignoreMask) == nullptr;
}
