#include "engine/framework/ScriptSystem/kScriptSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScript.h"
#include "engine/framework/ScriptSystem/kScriptBindingRegistry.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"

const char* const kScriptSystem::HEAP_NAME = "kScriptSystem";
kSquirrelMemManager kScriptSystem::s_squirrelMemManager;

kScriptSystem::kScriptSystem() : m_pMainVM(nullptr), m_started(false) {}

kScriptSystem::~kScriptSystem() {
  if (m_started) shutdown();
}

bool kScriptSystem::initialise() {
  // The framework may be created again: the heap made the first time is reused, since the
  // number of heaps is bounded.
  kABCHeap* heap = kMemorySystem::getHeap(HEAP_NAME);
  if (heap == nullptr) heap = kMemorySystem::createHeap(HEAP_NAME, false, true);
  s_squirrelMemManager.setHeap(heap);
  sq_setMemManager(&s_squirrelMemManager);
  return true;
}

void kScriptSystem::startup() {
  if (m_started) return;
  SquirrelVM::Init();
  m_pMainVM = SquirrelVM::_VM;
  if (m_pMainVM == nullptr) return;
  kScriptBindingRegistry::get().executeScriptBindings();
  m_started = true;
}

void kScriptSystem::shutdown() {
  if (!m_started) return;
  SquirrelVM::Shutdown();
  if (kABCHeap* heap = s_squirrelMemManager.getHeap()) heap->compactHeap();
  m_started = false;
}

kScript* kScriptSystem::loadScript(const kString& text, kScript* parent, const kString& sourceName) {
  SquirrelObject table = SquirrelVM::CreateTable();
  if (parent != nullptr) table.SetDelegate(parent->getTable());
  SquirrelObject closure = SquirrelVM::CompileBuffer(text.str(), sourceName.str());
  SquirrelVM::RunScript(closure, &table);
  return new (kMemorySystem::whatHeap(this)) kScript(table);
}

void kScriptSystem::unloadScript(kScript& script) { delete &script; }

kScriptInstance* kScriptSystem::createScriptInstance(const kToken& className, kScript* script) {
  HSQUIRRELVM v = m_pMainVM;
  if (!m_started || v == nullptr || script == nullptr || script->getTable().IsNull()) return nullptr;
  const SQInteger top = sq_gettop(v);
  kScriptInstance* result = nullptr;
  sq_pushobject(v, script->getTable().GetObjectHandle());
  kScriptInstance::push(v, className);
  if (SQ_SUCCEEDED(sq_get(v, -2)) && sq_gettype(v, -1) == OT_CLASS &&
      SQ_SUCCEEDED(sq_createinstance(v, -1))) {
    if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue)) && sq_gettype(v, -1) == OT_INSTANCE) {
      SquirrelObject instance;
      instance.AttachToStackObject(-1);
      if (!instance.IsNull()) result = new (kMemorySystem::whatHeap(this)) kScriptInstance(instance, v);
    }
  }
  sq_reseterror(v);
  sq_settop(v, top);
  return result;
}

void kScriptSystem::releaseScriptInstance(kScriptInstance& instance) { delete &instance; }
