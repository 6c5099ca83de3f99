#include "engine/framework/ScriptSystem/kScriptInstance.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/ScriptSystem/kScriptThread.h"

s32 kScriptInstance::pushFunction(HSQUIRRELVM v, const HSQOBJECT& instance, const char* name, s32 maxArgs) {
  if (v == nullptr || name == nullptr || instance._type != OT_INSTANCE) return -1;
  const SQInteger top = sq_gettop(v);
  sq_pushobject(v, instance);
  sq_pushstring(v, name, -1);
  if (SQ_FAILED(sq_rawget(v, -2))) {
    sq_reseterror(v);
    sq_settop(v, top);
    return -1;
  }
  sq_remove(v, -2);
  if (sq_gettype(v, -1) != OT_CLOSURE) {
    sq_settop(v, top);
    return -1;
  }
  SQUnsignedInteger params = 0;
  SQUnsignedInteger freeVars = 0;
  if (SQ_FAILED(sq_getclosureinfo(v, -1, &params, &freeVars)) || params == 0) {
    sq_settop(v, top);
    return -1;
  }
  const s32 count = static_cast<s32>(params) - 1;
  if (count > maxArgs) {
    sq_settop(v, top);
    return -1;
  }
  sq_pushobject(v, instance);
  return count;
}

void kScriptInstance::doCall(HSQUIRRELVM v, s32 argCount) {
  if (v == nullptr) return;
  const SQRESULT result = sq_call(v, argCount + 1, SQFalse, SQTrue);
  if (SQ_FAILED(result) || sq_getvmstate(v) != SQ_VMSTATE_SUSPENDED) sq_pop(v, 1);
}

kScriptThread* kScriptInstance::createThread() {
  if (!isLive()) return nullptr;
  kScriptThread* thread = new (kMemorySystem::getDefaultHeap()) kScriptThread();
  if (!thread->initialise(m_pVM)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

bool kScriptInstance::executeOnThread(kScriptThread& thread, const char* name) {
  if (!isLive() || thread.getVM() == nullptr || thread.getState() != SQ_VMSTATE_IDLE) return false;
  HSQUIRRELVM v = thread.getVM();
  if (pushFunction(v, m_instance.GetObjectHandle(), name, 0) < 0) return false;
  doCall(v, 0);
  return true;
}

void kScriptInstance::releaseThread(kScriptThread& thread) { delete &thread; }
