#pragma once
// The script host: owns the main VM of a level run, its heap, script loading, instances.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/ScriptSystem/kSquirrelMemManager.h"
#include "squirrel.h"

class kScript;
class kScriptInstance;

class kScriptSystem : public kObject, public ktSingleton<kScriptSystem> {
public:
  static const char* const HEAP_NAME;

  kScriptSystem();
  virtual ~kScriptSystem();

  // Creates (or finds again) the script heap and installs the VM allocator.
  bool initialise();
  void startup();
  void shutdown();
  void tick(float) {}

  kScript* loadScript(const kString& text, kScript* parent, const kString& sourceName);
  void unloadScript(kScript& script);
  kScriptInstance* createScriptInstance(const kToken& className, kScript* script);
  void releaseScriptInstance(kScriptInstance& instance);
  bool sendScriptToDebugger(const kToken&, const kString&) { return true; }

  bool isStarted() const { return m_started; }
  HSQUIRRELVM getMainVM() const { return m_pMainVM; }

  static kSquirrelMemManager s_squirrelMemManager;

private:
  HSQUIRRELVM m_pMainVM;
  bool m_started;
};
