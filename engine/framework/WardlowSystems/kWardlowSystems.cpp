#include "engine/framework/WardlowSystems/kWardlowSystems.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/ScriptSystem/aEventTriggeredScript.h"
#include "engine/framework/ScriptSystem/aScriptedSequence.h"
#include "engine/framework/ScriptSystem/aTimer.h"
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
  // The framework's own object kind that level data may place.
  registerFactory_aScriptedSequenceArchetype();
  registerFactory_aEventTriggeredScriptArchetype();
  registerFactory_aTimerArchetype();
}

void kWardlowSystems::registerObjectMasks() {
  const kToken* names[] = {&TOKEN_WALL,          &TOKEN_MOVINGSOLID, &TOKEN_FLOOR,
                           &TOKEN_LEDGEGRAB,     &TOKEN_CAMERASOLID, &TOKEN_WALLCLIMBABLE,
                           &TOKEN_WALLRUNUP,     &TOKEN_WALLRUNALONG, &TOKEN_PLATFORM};
  for (const kToken* name : names) ktTokenMask<kObjectMask>::getMaskFromToken(*name);
}

namespace {
template <class T>
void wardlowDestroySingleton() {
  if (ktSingleton<T>::created()) ktSingleton<T>::destroy();
}
}  // namespace

void kWardlowSystems::createSystems() {
  ktTokenMask<kObjectMask>::tMaskMap& masks = ktTokenMask<kObjectMask>::getTypeToMaskMap();
  if (masks.getCapacity() < 32) masks.reserve(32);
  registerObjectMasks();

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  kABCHeap& defaultHeap = kMemorySystem::getDefaultHeap();

  wardlowDestroySingleton<kScriptSystem>();
  kScriptSystem* scripts = new (heap) kScriptSystem();
  ktSingleton<kScriptSystem>::set(scripts);
  if (scripts != nullptr) scripts->initialise();

  wardlowDestroySingleton<kTextPakSystem>();
  ktSingleton<kTextPakSystem>::set(new (defaultHeap) kTextPakSystem());

  wardlowDestroySingleton<kDDFSystem>();
  ktSingleton<kDDFSystem>::set(new (defaultHeap) kDDFSystem());

  wardlowDestroySingleton<kMessageSystem>();
  ktSingleton<kMessageSystem>::set(new (defaultHeap) kMessageSystem());

  wardlowDestroySingleton<kStateEngineSystem>();
  kStateEngineSystem* states = new (defaultHeap) kStateEngineSystem();
  ktSingleton<kStateEngineSystem>::set(states);
  if (states != nullptr) states->initialise();
}

void kWardlowSystems::tickSystems(float frameTime) {
  ++m_frameCount;
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->tick(frameTime);
  if (kMessageSystem* messages = kMessageSystem::get()) messages->tick(frameTime);
}

void kWardlowSystems::destroySystems() {
  wardlowDestroySingleton<kDDFSystem>();
  wardlowDestroySingleton<kMessageSystem>();
  wardlowDestroySingleton<kStateEngineSystem>();
  wardlowDestroySingleton<kTextPakSystem>();
  wardlowDestroySingleton<kScriptSystem>();
}
