#pragma once
// One instance of a script class and the calling protocol of its functions.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/ScriptSystem/SquirrelObject.h"
#include "platform/types.h"
#include "squirrel.h"

class kScriptThread;

class kScriptInstance : public kObject {
public:
  kScriptInstance(const SquirrelObject& instance, HSQUIRRELVM vm) : m_instance(instance), m_pVM(vm) {}

  // Leaves the named script function and the instance (as this) on v's stack and returns
  // the number of parameters it declares besides this; -1, with the stack untouched, when
  // the class chain has no script function of that name or it wants more than maxArgs.
  static s32 pushFunction(HSQUIRRELVM v, const HSQOBJECT& instance, const char* name, s32 maxArgs);
  // Calls what pushFunction left, with argCount arguments pushed after it.
  static void doCall(HSQUIRRELVM v, s32 argCount);
  s32 pushFunction(const char* name, s32 maxArgs) {
    if (!isLive()) return -1;
    return pushFunction(m_pVM, m_instance.GetObjectHandle(), name, maxArgs);
  }

  kScriptThread* createThread();
  // Runs the named function (one without parameters) on the thread; true when it was found.
  bool executeOnThread(kScriptThread& thread, const char* name);
  void releaseThread(kScriptThread& thread);

  static void push(HSQUIRRELVM v, const kToken& token) {
    sq_pushstring(v, token.str(), static_cast<SQInteger>(token.length()));
  }

  SquirrelObject& getInstance() { return m_instance; }
  HSQUIRRELVM getVM() const { return m_pVM; }
  // False once the VM run the instance lives in has closed.
  bool isLive() const { return m_instance.IsLive(); }

private:
  SquirrelObject m_instance;
  HSQUIRRELVM m_pVM;
};
