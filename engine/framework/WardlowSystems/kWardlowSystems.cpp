#include "engine/framework/WardlowSystems/kWardlowSystems.h"

#include <cstdio>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

const kToken kWardlowSystems::TOKEN_WALL("Wall");
const kToken kWardlowSystems::TOKEN_MOVINGSOLID("MovingSolid");
const kToken kWardlowSystems::TOKEN_FLOOR("Floor");
const kToken kWardlowSystems::TOKEN_LEDGEGRAB("LedgeGrab");
const kToken kWardlowSystems::TOKEN_CAMERASOLID("CameraSolid");
const kToken kWardlowSystems::TOKEN_WALLCLIMBABLE("WallClimbable");
const kToken kWardlowSystems::TOKEN_WALLRUNUP("WallRunUp");
const kToken kWardlowSystems::TOKEN_WALLRUNALONG("WallRunAlong");
const kToken kWardlowSystems::TOKEN_PLATFORM("Platform");

void registerWardlowClasses() {
  registerFactory_kGameLevelRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kGameObjectArchetype();
  registerFactory_kRecordManager();
  registerFactory_kDerivedArchetypeRecord();
}

void kWardlowSystems::registerObjectMasks() {
  const kToken* names[] = {&TOKEN_WALL,          &TOKEN_MOVINGSOLID, &TOKEN_FLOOR,
                           &TOKEN_LEDGEGRAB,     &TOKEN_CAMERASOLID, &TOKEN_WALLCLIMBABLE,
                           &TOKEN_WALLRUNUP,     &TOKEN_WALLRUNALONG, &TOKEN_PLATFORM};
  for (const kToken* name : names) ktTokenMask<kObjectMask>::getMaskFromToken(*name);
}

namespace {
kWardlowSystems::tLifecycleHook g_wardlowLifecycleHook = nullptr;
void* g_wardlowLifecycleContext = nullptr;

void wardlowLifecycle(const char* verb, const char* name) {
  if (g_wardlowLifecycleHook == nullptr) return;
  char step[64];
  std::snprintf(step, sizeof(step), "%s %s", verb, name);
  g_wardlowLifecycleHook(step, g_wardlowLifecycleContext);
}

template <class T>
void wardlowDestroySingleton(const char* name) {
  if (!ktSingleton<T>::created()) return;
  ktSingleton<T>::destroy();
  wardlowLifecycle("delete", name);
}
}  // namespace

void kWardlowSystems::setLifecycleHook(tLifecycleHook hook, void* context) {
  g_wardlowLifecycleHook = hook;
  g_wardlowLifecycleContext = context;
}

void kWardlowSystems::createSystems() {
  ktTokenMask<kObjectMask>::tMaskMap& masks = ktTokenMask<kObjectMask>::getTypeToMaskMap();
  if (masks.getCapacity() < 32) masks.reserve(32);
  registerObjectMasks();

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  kABCHeap& defaultHeap = kMemorySystem::getDefaultHeap();

  wardlowDestroySingleton<kScriptSystem>("kScriptSystem");
  kScriptSystem* scripts = new (heap) kScriptSystem();
  ktSingleton<kScriptSystem>::set(scripts);
  if (scripts != nullptr) scripts->initialise();
  wardlowLifecycle("create", "kScriptSystem");

  wardlowDestroySingleton<kTextPakSystem>("kTextPakSystem");
  ktSingleton<kTextPakSystem>::set(new (defaultHeap) kTextPakSystem());
  wardlowLifecycle("create", "kTextPakSystem");

  wardlowDestroySingleton<kDDFSystem>("kDDFSystem");
  ktSingleton<kDDFSystem>::set(new (defaultHeap) kDDFSystem());
  wardlowLifecycle("create", "kDDFSystem");

  wardlowDestroySingleton<kMessageSystem>("kMessageSystem");
  ktSingleton<kMessageSystem>::set(new (defaultHeap) kMessageSystem());
  wardlowLifecycle("create", "kMessageSystem");

  wardlowDestroySingleton<kStateEngineSystem>("kStateEngineSystem");
  kStateEngineSystem* states = new (defaultHeap) kStateEngineSystem();
  ktSingleton<kStateEngineSystem>::set(states);
  if (states != nullptr) states->initialise();
  wardlowLifecycle("create", "kStateEngineSystem");
}

void kWardlowSystems::tickSystems(float frameTime) {
  ++m_frameCount;
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->tick(frameTime);
  if (kMessageSystem* messages = kMessageSystem::get()) messages->tick(frameTime);
}

void kWardlowSystems::destroySystems() {
  wardlowDestroySingleton<kDDFSystem>("kDDFSystem");
  wardlowDestroySingleton<kMessageSystem>("kMessageSystem");
  wardlowDestroySingleton<kStateEngineSystem>("kStateEngineSystem");
  wardlowDestroySingleton<kTextPakSystem>("kTextPakSystem");
  wardlowDestroySingleton<kScriptSystem>("kScriptSystem");
}
