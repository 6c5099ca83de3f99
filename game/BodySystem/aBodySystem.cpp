#include "game/BodySystem/aBodySystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/BodySystem/aBodyComponent.h"

bool aBodyComponent::initialise(const aBodyComponentFoundation& foundation, const kTransform&, aiBodyComponentOwner& owner,
                                kString&) {
  m_pFoundation = &foundation;
  m_pOwner = &owner;
  return true;
}

bool aBodyComponent::getBodyPartName(const kCollisionInstance*, kToken&) const { return false; }

s32 aBodyComponent::getBodyPartCount() const {
  return m_pFoundation != nullptr ? m_pFoundation->getParts().getCount() : 0;
}

float aBodyComponent::getBodyPartRadius(s32 index) const {
  if (index < 0 || index >= getBodyPartCount()) return 0.0f;
  return m_pFoundation->getParts()[index].radius;
}

aBodySystem::~aBodySystem() {
  for (s32 i = 0; i < m_foundations.getCount(); ++i) delete m_foundations[i].foundation;
}

aBodyComponentFoundation* aBodySystem::createBodyComponentFoundation(const kTokenPath& path, kWorld&, const kObjectMask&,
                                                                     kString& error) {
  for (s32 i = 0; i < m_foundations.getCount(); ++i) {
    if (m_foundations[i].path == path) {
      ++m_foundations[i].uses;
      return m_foundations[i].foundation;
    }
  }
  aBodyComponentFoundation* foundation = new (kMemorySystem::whatHeap(this)) aBodyComponentFoundation();
  if (foundation == nullptr || m_foundations.add(tCached{path, foundation, 1}) == nullptr) {
    delete foundation;
    error = "Unable to allocate memory for a new body component foundation";
    return nullptr;
  }
  return foundation;
}

void aBodySystem::releaseBodyComponentFoundation(const aBodyComponentFoundation& foundation) {
  for (s32 i = 0; i < m_foundations.getCount(); ++i) {
    if (m_foundations[i].foundation != &foundation) continue;
    if (--m_foundations[i].uses == 0) {
      delete m_foundations[i].foundation;
      m_foundations.removeAt(i);
    }
    return;
  }
}

aBodyComponent* aBodySystem::createBodyComponent(const aBodyComponentFoundation& foundation, const kTransform& transform,
                                                 aiBodyComponentOwner& owner, kString& error) {
  aBodyComponent* component = new (kMemorySystem::whatHeap(this)) aBodyComponent();
  if (component == nullptr) {
    error = "Unable to allocate memory for a new body component";
    return nullptr;
  }
  if (!component->initialise(foundation, transform, owner, error)) {
    delete component;
    return nullptr;
  }
  ++m_liveComponents;
  return component;
}

void aBodySystem::releaseBodyComponent(aBodyComponent& component) {
  --m_liveComponents;
  delete &component;
}
