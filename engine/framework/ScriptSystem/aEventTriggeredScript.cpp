#include "engine/framework/ScriptSystem/aEventTriggeredScript.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/ScriptSystem/SqPlus.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"

const kFrameworkTypeInfo aEventTriggeredScript::s_typeinfo = {"aEventTriggeredScript", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredScriptArchetype::s_typeinfo = {"aEventTriggeredScriptArchetype",
                                                                       &kGameObjectArchetype::s_typeinfo};
const kToken aEventTriggeredScript::DDFVALUE_EVENT("event");
const kToken aEventTriggeredScript::DDFVALUE_USES_REMAINING("usesRemaining");
const kToken aEventTriggeredScript::DDFVALUE_TRIGGER_ON_ANY_CHANGE("triggerScriptOnAnyEventChange");
const kToken aEventTriggeredScriptArchetype::DDFVALUE_SCRIPT_FUNCTION_NAME_TO_CALL("scriptFunctionNameToCall");

K_IMPLEMENT_REGISTER_FACTORY(aEventTriggeredScriptArchetype)

bool aEventTriggeredScript::readItems(const kGameObjectRecord& record, kString& error) {
  m_eventName = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_EVENT, error);
  if (!error.isEmpty()) return false;
  const s32 uses = kGameObjectArchetype::getValueFromRecord<s32>(record, DDFVALUE_USES_REMAINING, error);
  if (!error.isEmpty()) return false;
  m_usesRemaining = uses < 0 ? -1 : uses;
  m_triggerOnAnyEventChange = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_TRIGGER_ON_ANY_CHANGE, error);
  return error.isEmpty();
}

void aEventTriggeredScript::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  listenForEvent(m_eventName, kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aEventTriggeredScript::tryToActivateScript));
  if (m_triggerOnAnyEventChange)
    listenForEvent(m_eventName, kiEventListener::eEventStatusEnd,
                   ktMessageFunc(*this, &aEventTriggeredScript::tryToActivateScript));
}

void aEventTriggeredScript::tryToActivateScript(s32 instigatorId, s32 count) {
  if (m_usesRemaining <= 0 && m_usesRemaining != -1) return;
  kScriptInstance* instance = getScriptInstance();
  if (instance == nullptr || !instance->isLive()) return;
  const aEventTriggeredScriptArchetype* archetype = static_cast<const aEventTriggeredScriptArchetype*>(getArchetype());
  if (archetype == nullptr) return;
  kMessageVariantArray args(instigatorId, count, m_eventName);
  HSQUIRRELVM v = instance->getVM();
  const SQInteger top = sq_gettop(v);
  const s32 n = instance->pushFunction(archetype->getScriptFunctionName().str(), args.getCount());
  if (n < 0) return;
  for (s32 i = 0; i < n; ++i) SqPlus::PushVariant(v, args[i]);
  kScriptInstance::doCall(v, n);
  sq_settop(v, top);
  if (m_usesRemaining > 0) --m_usesRemaining;
}

bool aEventTriggeredScriptArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_scriptFunctionName = getValueFromRecord<kToken>(record, DDFVALUE_SCRIPT_FUNCTION_NAME_TO_CALL, error);
  return error.isEmpty();
}

kGameObject* aEventTriggeredScriptArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                   kString& error) const {
  aEventTriggeredScript* object = new (kMemorySystem::whatHeap(this)) aEventTriggeredScript();
  if (object == nullptr) return nullptr;
  if (!object->initialise(record, *this, error) || !object->readItems(record, error)) {
    object->del();
    return nullptr;
  }
  return object;
}
