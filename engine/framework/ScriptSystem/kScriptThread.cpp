#include "engine/framework/ScriptSystem/kScriptThread.h"

#include "engine/framework/ScriptSystem/SquirrelVM.h"

kScriptThread::kScriptThread() : m_pThreadVM(nullptr), m_pOwnerVM(nullptr), m_generation(0) {
  sq_resetobject(&m_thread);
}

kScriptThread::~kScriptThread() {
  // The reference belongs to the owner VM; once that run has closed there is nothing to drop.
  if (m_thread._type != OT_NULL && isLive()) sq_release(m_pOwnerVM, &m_thread);
  sq_resetobject(&m_thread);
}

bool kScriptThread::isLive() const {
  return m_pOwnerVM != nullptr && m_pOwnerVM == SquirrelVM::_VM && m_generation == SquirrelVM::GetGeneration();
}

bool kScriptThread::initialise(HSQUIRRELVM owner) {
  if (owner == nullptr) return false;
  HSQUIRRELVM thread = sq_newthread(owner, STACK_SIZE);
  if (thread == nullptr) return false;
  sq_getstackobj(owner, -1, &m_thread);
  sq_addref(owner, &m_thread);
  sq_pop(owner, 1);
  m_pThreadVM = thread;
  m_pOwnerVM = owner;
  m_generation = SquirrelVM::GetGeneration();
  return true;
}

s32 kScriptThread::getState() const {
  if (m_pThreadVM == nullptr || !isLive()) return SQ_VMSTATE_IDLE;
  return sq_getvmstate(m_pThreadVM);
}

void kScriptThread::suspend() {
  if (getState() == SQ_VMSTATE_RUNNING) sq_suspendvmthrunative(m_pThreadVM);
}

void kScriptThread::resume() {
  if (getState() != SQ_VMSTATE_SUSPENDED) return;
  sq_wakeupvm(m_pThreadVM, SQFalse, SQFalse, SQTrue);
  // A thread that finished (or failed) leaves its function behind: the thread runs one
  // function at a time, so its stack is simply emptied.
  if (sq_getvmstate(m_pThreadVM) != SQ_VMSTATE_SUSPENDED) sq_settop(m_pThreadVM, 0);
}
