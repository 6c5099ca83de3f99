#include "main/aSampleLevelState.h"

#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleLevelState::s_typeinfo = {"aSampleLevelState", &aXmlGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleLevelState)

void registerSampleClasses() {
  registerFactory_aSampleLevelState();
  aSampleRun::registerClasses();
}

namespace {
// "report(x)" for scripts: the one way their output reaches the log here.
SQInteger sampleScriptReport(HSQUIRRELVM v) {
  if (sq_gettop(v) < 2) return 0;
  sq_tostring(v, 2);
  const SQChar* text = nullptr;
  sq_getstring(v, -1, &text);
  OSReport("script: %s\n", text != nullptr ? text : "");
  sq_pop(v, 1);
  return 0;
}
}  // namespace

aSampleLevelState::~aSampleLevelState() { m_sample.stop(); }

void aSampleLevelState::startScripts() {
  kScriptSystem* scripts = kScriptSystem::get();
  if (scripts == nullptr) return;
  scripts->startup();
  if (!scripts->isStarted()) {
    OSReport("quorvel: the script system did not start; objects run without scripts\n");
    return;
  }
  sq_pushroottable(scripts->getMainVM());
  SquirrelVM::CreateFunction(&sampleScriptReport, "report", "*");
  sq_pop(scripts->getMainVM(), 1);
}

void aSampleLevelState::onFocus(aGameEngine&) {
  if (m_started) return;
  m_started = true;
  startScripts();
  m_sample.start();
}

void aSampleLevelState::onDefocus(const aGameEngine&) {}

void aSampleLevelState::tick(float timeStep, aGameEngine&) { m_sample.tick(timeStep); }

void aSampleLevelState::render(const aGameEngine&) { renderEmptyFrame(false); }
