#include "main/aSampleLevelState.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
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
  OSReport("quorvel: script reports: %s\n", text != nullptr ? text : "");
  sq_pop(v, 1);
  return 0;
}
}  // namespace

aSampleLevelState::~aSampleLevelState() {
  m_sample.stop();
  if (m_pSampleCrate != nullptr) m_pSampleCrate->del();
  m_pSampleCrate = nullptr;
}

void aSampleLevelState::runSampleScript() {
  kScriptSystem* scripts = kScriptSystem::get();
  kDDFSystem* ddf = kDDFSystem::get();
  if (scripts == nullptr || ddf == nullptr) return;
  scripts->startup();
  if (!scripts->isStarted()) return;
  sq_pushroottable(scripts->getMainVM());
  SquirrelVM::CreateFunction(&sampleScriptReport, "report", "*");
  sq_pop(scripts->getMainVM(), 1);

  if (!ddf->loadPak(true)) {
    OSReport("quorvel: the DDF pack cannot be read; no sample script\n");
    return;
  }
  kString errors;
  kDDFRecord* record = ddf->loadDDFRecord(kToken("Crate"), errors, false);
  if (record == nullptr) {
    OSReport("quorvel: no sample crate: %s\n", errors.str());
    ddf->unloadPak();
    return;
  }
  const kDDFVariant* script = record->getVariant(kToken("script"));
  if (script != nullptr && script->isType<kToken>()) {
    m_pSampleCrate = new (kMemorySystem::getDefaultHeap()) kGameObject();
    m_pSampleCrate->setPosition(kVectorF3(1.5f, 0.0f, 0.0f));
    m_pSampleCrate->createScript(script->get<kToken>());
    OSReport("quorvel: sample crate script %s\n", m_pSampleCrate->getScriptInstance() != nullptr ? "loaded" : "failed");
    kMessageVariantArray args(m_pSampleCrate);
    m_pSampleCrate->broadcastMessage(kToken("onInitialise"), args);
  }
  ddf->releaseDDFRecord(*record);
  // The level loads and unloads the pack itself; it is not kept in between.
  ddf->unloadPak();
}

void aSampleLevelState::onFocus(aGameEngine&) {
  if (m_started) return;
  m_started = true;
  runSampleScript();
  m_sample.start();
}

void aSampleLevelState::onDefocus(const aGameEngine&) {}

void aSampleLevelState::tick(float timeStep, aGameEngine&) { m_sample.tick(timeStep); }

void aSampleLevelState::render(const aGameEngine&) { renderEmptyFrame(false); }
