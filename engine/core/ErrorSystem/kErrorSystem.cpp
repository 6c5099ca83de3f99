#include "engine/core/ErrorSystem/kErrorSystem.h"

#include "engine/core/ErrorSystem/kErrorSystemWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kErrorSystem* kErrorSystem::s_pSelf = nullptr;

void kErrorSystem::create() {
  s_pSelf = new (kMemorySystem::getDefaultHeap()) kErrorSystemWii();
  if (s_pSelf) s_pSelf->initialise();
}

kErrorSystem* kErrorSystem::get() {
  if (!s_pSelf) create();
  return s_pSelf;
}

void kErrorSystem::destroy() {
  kErrorSystem* self = s_pSelf;
  s_pSelf = nullptr;
  delete self;
}
