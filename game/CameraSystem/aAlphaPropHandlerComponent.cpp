#include "game/CameraSystem/aAlphaPropHandlerComponent.h"

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"

namespace {

// The game object that owns the listener, or null when its owner is none. The language's
// cast finds the whole object, so no interface lookup is needed for it.
kGameObject* gameObjectOf(kABCCollisionListener& listener) { return dynamic_cast<kGameObject*>(&listener); }

}  // namespace

aAlphaPropHandlerComponent::aAlphaPropHandlerComponent()
    : m_pCollisionComponent(nullptr),
      m_pObjectManager(nullptr),
      m_alphaPropMask(kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask()),
      m_checkTimer(CHECK_INTERVAL),
      m_enabled(false) {}

aAlphaPropHandlerComponent::~aAlphaPropHandlerComponent() { clearFadeOutRequests(); }

void aAlphaPropHandlerComponent::tick(float dt, const kVectorF3& from, const kVectorF3& to) {
  if (m_pCollisionComponent == nullptr || m_pObjectManager == nullptr || !m_enabled) return;
  m_checkTimer += dt;
  if (!(m_checkTimer > CHECK_INTERVAL)) return;
  // The remainder stays, so a long frame leaves the next check due at once.
  m_checkTimer -= CHECK_INTERVAL;
  findBlockers(from, to);
  for (const tBlocker& blocker : m_currentBlockers) {
    if (m_fadedBlockers.find(blocker) != m_fadedBlockers.end()) continue;
    // A prop that cannot be recorded is not faded, so it is never left faded.
    if (m_fadedBlockers.add(blocker) == nullptr) continue;
    blocker.prop->alphaOut();
    m_pObjectManager->registerReference(*blocker.object, *this);
  }
  for (s32 i = 0; i < m_fadedBlockers.getCount();) {
    const tBlocker blocker = m_fadedBlockers[i];
    if (m_currentBlockers.find(blocker) != m_currentBlockers.end()) {
      ++i;
      continue;
    }
    blocker.prop->alphaIn();
    m_pObjectManager->deregisterReference(*blocker.object, *this);
    m_fadedBlockers.removeAt(i);
  }
}

void aAlphaPropHandlerComponent::findBlockers(const kVectorF3& from, const kVectorF3& to) {
  m_currentBlockers.setCount(0);
  const kVectorF3 ray = to - from;
  const float length = ray.length();
  // A camera at its focus point has no ray to cast.
  if (!(length > 0.0f)) return;
  // The hit list keeps its storage from check to check.
  m_hits.setCount(0);
  m_pCollisionComponent->raycast(from, ray.getNormalizedAsUnitVector(), length, ktPrimitiveMask<u32>(m_alphaPropMask),
                                 ktPrimitiveMask<u32>(0u), nullptr, m_hits);
  kABCCollisionListener* previous = nullptr;
  for (const ktCollisionResult<kRaycastData>& hit : m_hits) {
    kABCCollisionListener* listener = hit.instance != nullptr ? hit.instance->getListener() : nullptr;
    // Further hits on the shapes of the object just seen add nothing.
    if (listener == previous) continue;
    previous = listener;
    kGameObject* object = listener != nullptr ? gameObjectOf(*listener) : nullptr;
    aiAlphaProp* prop = object != nullptr ? object->getInterface<aiAlphaProp>("aiAlphaProp") : nullptr;
    if (prop == nullptr) continue;
    const tBlocker blocker{object, prop};
    if (m_currentBlockers.find(blocker) == m_currentBlockers.end()) m_currentBlockers.add(blocker);
  }
}

void aAlphaPropHandlerComponent::setEnabled(bool enabled) {
  m_enabled = enabled;
  if (!enabled) clearFadeOutRequests();
}

void aAlphaPropHandlerComponent::reset() { clearFadeOutRequests(); }

void aAlphaPropHandlerComponent::releaseFocusServices() {
  m_pCollisionComponent = nullptr;
  reset();
  m_pObjectManager = nullptr;
  reset();
}

void aAlphaPropHandlerComponent::clearFadeOutRequests() {
  for (const tBlocker& blocker : m_fadedBlockers) {
    blocker.prop->alphaIn();
    if (m_pObjectManager != nullptr) m_pObjectManager->deregisterReference(*blocker.object, *this);
  }
  m_fadedBlockers.clear();
  m_checkTimer = CHECK_INTERVAL;
  m_currentBlockers.clear();
  m_hits.clear();
}

void aAlphaPropHandlerComponent::detachReference(kGameObject& object) {
  for (s32 i = 0; i < m_fadedBlockers.getCount(); ++i) {
    if (m_fadedBlockers[i].object != &object) continue;
    m_fadedBlockers.removeAt(i);
    return;
  }
}
