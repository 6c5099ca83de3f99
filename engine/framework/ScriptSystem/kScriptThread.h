#pragma once
// A script thread: a coroutine of the main VM that native code suspends and resumes.
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"
#include "squirrel.h"

class kScriptThread : public kObject {
public:
  static constexpr s32 STACK_SIZE = 128;

  kScriptThread();
  ~kScriptThread();

  bool initialise(HSQUIRRELVM owner);
  // From a native function the thread is running: the thread stops when that native returns.
  void suspend();
  // Continues a suspended thread until it ends or suspends again.
  void resume();

  HSQUIRRELVM getVM() const { return m_pThreadVM; }
  HSQUIRRELVM getOwnerVM() const { return m_pOwnerVM; }
  // 0 idle, 1 running, 2 suspended; idle once its VM run has closed.
  s32 getState() const;

private:
  bool isLive() const;

  HSQUIRRELVM m_pThreadVM;
  HSQUIRRELVM m_pOwnerVM;
  HSQOBJECT m_thread;
  u32 m_generation;
};
