#include "game/AttackSystem/aAttackSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/AttackSystem/aAttackComponent.h"

void aAttackComponentBase::grantImmunity(s32 objectId) {
  if (!isImmune(objectId)) m_immuneIds.add(objectId);
}

bool aAttackComponentBase::isImmune(s32 objectId) const {
  for (s32 i = 0; i < m_immuneIds.getCount(); ++i)
    if (m_immuneIds[i] == objectId) return true;
  return false;
}

u32 aAttackSystem::load(const kTokenPath& path, bool ranged, kString& error) {
  for (s32 i = 0; i < m_loaded.getCount(); ++i) {
    tLoaded& entry = m_loaded[i];
    if (entry.uses > 0 && entry.ranged == ranged && entry.path == path) {
      ++entry.uses;
      return static_cast<u32>(i + 1);
    }
  }
  if (m_loaded.add(tLoaded{path, 1, ranged}) == nullptr) {
    error = "Unable to allocate memory for a new attack set";
    return 0;
  }
  return static_cast<u32>(m_loaded.getCount());
}

const aAttackSystem::tLoaded* aAttackSystem::find(u32 handle, bool ranged) const {
  if (handle == 0 || handle > static_cast<u32>(m_loaded.getCount())) return nullptr;
  const tLoaded& entry = m_loaded[static_cast<s32>(handle - 1)];
  return entry.uses > 0 && entry.ranged == ranged ? &entry : nullptr;
}

void aAttackSystem::unload(u32 handle, bool ranged) {
  if (find(handle, ranged) != nullptr) --m_loaded[static_cast<s32>(handle - 1)].uses;
}

u32 aAttackSystem::loadMeleeAttackComponent(const kTokenPath& path, kString& error) { return load(path, false, error); }
u32 aAttackSystem::loadRangedAttackComponent(const kTokenPath& path, kString& error) { return load(path, true, error); }
void aAttackSystem::unloadMeleeAttackComponent(u32 handle) { unload(handle, false); }
void aAttackSystem::unloadRangedAttackComponent(u32 handle) { unload(handle, true); }

s32 aAttackSystem::getUseCount(u32 handle) const {
  const tLoaded* entry = find(handle, false);
  if (entry == nullptr) entry = find(handle, true);
  return entry != nullptr ? entry->uses : 0;
}

namespace {
template <class C>
C* makeAttackComponent(bool known, kABCHeap& heap, const char* kind, s32& live, kString& error) {
  if (!known) {
    error = kString::format("No %s attack data is loaded under that handle", kind);
    return nullptr;
  }
  C* component = new (heap) C();
  if (component == nullptr) {
    error = kString::format("Unable to allocate memory for a new %s attack", kind);
    return nullptr;
  }
  ++live;
  return component;
}
}  // namespace

aMeleeAttackComponent* aAttackSystem::createMeleeAttackComponent(u32 handle, kiGameLevel&, kString& error) {
  return makeAttackComponent<aMeleeAttackComponent>(find(handle, false) != nullptr, kMemorySystem::whatHeap(this),
                                                    "melee", m_liveComponents, error);
}

aRangedAttackComponent* aAttackSystem::createRangedAttackComponent(u32 handle, kiGameLevel&, kString& error) {
  return makeAttackComponent<aRangedAttackComponent>(find(handle, true) != nullptr, kMemorySystem::whatHeap(this),
                                                     "ranged", m_liveComponents, error);
}

void aAttackSystem::releaseMeleeAttackComponent(aMeleeAttackComponent& component) {
  --m_liveComponents;
  delete &component;
}

void aAttackSystem::releaseRangedAttackComponent(aRangedAttackComponent& component) {
  --m_liveComponents;
  delete &component;
}
