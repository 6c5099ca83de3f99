#pragma once
// A started script system for tests, and small helpers to run script text in its VM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScript.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace scripttest {

// Lines that scripts hand to the native root function "note".
inline std::vector<std::string>& notes() {
  static std::vector<std::string> s_notes;
  return s_notes;
}

inline SQInteger noteFunction(HSQUIRRELVM v) {
  if (sq_gettop(v) >= 2) {
    sq_tostring(v, 2);
    const SQChar* text = nullptr;
    sq_getstring(v, -1, &text);
    notes().push_back(text != nullptr ? text : "");
    sq_pop(v, 1);
  }
  return 0;
}

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    notes().clear();
    kScriptSystem* scripts = new (kMemorySystem::getDefaultHeap()) kScriptSystem();
    ktSingleton<kScriptSystem>::set(scripts);
    scripts->initialise();
    scripts->startup();
    addNote();
  }
  void TearDown() override {
    for (kScriptInstance* instance : m_instances) system().releaseScriptInstance(*instance);
    for (kScript* script : m_scripts) system().unloadScript(*script);
    ktSingleton<kScriptSystem>::destroy();
  }

  static kScriptSystem& system() { return *kScriptSystem::get(); }
  static HSQUIRRELVM vm() { return system().getMainVM(); }

  // "note(x)" in the root table records x as text.
  static void addNote() {
    sq_pushroottable(vm());
    SquirrelVM::CreateFunction(&noteFunction, "note", "*");
    sq_pop(vm(), 1);
  }

  kScript* load(const std::string& text, kScript* parent = nullptr) {
    kScript* script = system().loadScript(kString(text.c_str()), parent, kString("test"));
    m_scripts.push_back(script);
    return script;
  }
  kScriptInstance* instantiate(const char* className, kScript* script) {
    kScriptInstance* instance = system().createScriptInstance(kToken(className), script);
    if (instance != nullptr) m_instances.push_back(instance);
    return instance;
  }
  // Runs text at the root and returns the root slot "result" as text ("" when missing).
  std::string run(const std::string& text) {
    load(text);
    SquirrelObject value = SquirrelVM::GetRootTable().GetValue("result");
    if (value.IsNull()) return "";
    sq_pushobject(vm(), value.GetObjectHandle());
    sq_tostring(vm(), -1);
    const SQChar* s = nullptr;
    sq_getstring(vm(), -1, &s);
    std::string out = s != nullptr ? s : "";
    sq_pop(vm(), 2);
    return out;
  }

  std::vector<kScript*> m_scripts;
  std::vector<kScriptInstance*> m_instances;
};

}  // namespace scripttest
