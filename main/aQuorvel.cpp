#include "main/aQuorvel.h"

#include <cstdlib>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {
constexpr u32 kEmptyFrameClearFlags = 4;

// "report(x)" for scripts: the one way their output reaches the log here.
SQInteger aQuorvelScriptReport(HSQUIRRELVM v) {
  if (sq_gettop(v) < 2) return 0;
  sq_tostring(v, 2);
  const SQChar* text = nullptr;
  sq_getstring(v, -1, &text);
  OSReport("quorvel: script reports: %s\n", text != nullptr ? text : "");
  sq_pop(v, 1);
  return 0;
}
}  // namespace

void aQuorvel::runSampleScript() {
  kScriptSystem* scripts = kScriptSystem::get();
  kDDFSystem* ddf = kDDFSystem::get();
  if (scripts == nullptr || ddf == nullptr) return;
  scripts->startup();
  if (!scripts->isStarted()) return;
  sq_pushroottable(scripts->getMainVM());
  SquirrelVM::CreateFunction(&aQuorvelScriptReport, "report", "*");
  sq_pop(scripts->getMainVM(), 1);

  ddf->setPakDirectory(kString("GAMEDATA/DDF"), kString());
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

bool aQuorvel::onInitialise() {
  if (const char* limit = std::getenv("QV_FRAME_LIMIT")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(limit, &end, 10);
    if (end == limit || *end != '\0' || value > 0xFFFFFFFFul) {
      OSReport("quorvel: QV_FRAME_LIMIT must be a frame count, not \"%s\"\n", limit);
      return false;
    }
    m_frameLimit = static_cast<u32>(value);
  }
  if (!VIHostFrameDumpFromEnvironment()) return false;
  registerWardlowClasses();
  m_pWardlow = new (kMemorySystem::getDefaultHeap()) kWardlowSystems();
  if (m_pWardlow != nullptr) {
    m_pWardlow->createSystems();
    runSampleScript();
  }
  OSReport("quorvel: core systems up; running %u frames\n", m_frameLimit);
  return m_sample.start();
}

void aQuorvel::onKill() {
  m_sample.stop();
  VIHostSetFrameDump(nullptr, 0);
  OSReport("quorvel: %u frames in %.3f s of game time; shutting down\n", m_frames, m_seconds);
  if (m_pSampleCrate != nullptr) m_pSampleCrate->del();
  m_pSampleCrate = nullptr;
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->shutdown();
  if (m_pWardlow != nullptr) {
    m_pWardlow->destroySystems();
    delete m_pWardlow;
    m_pWardlow = nullptr;
  }
}

bool aQuorvel::onHeartBeat() {
  ++m_frames;
  m_seconds += getDeltaTime();
  if (m_pWardlow != nullptr) m_pWardlow->tickSystems(static_cast<float>(getDeltaTime()));
  m_sample.tick(getDeltaTime());
  return m_frames >= m_frameLimit;
}

void aQuorvel::render() {
  const kRenderer renderer = kRenderer::get();
  renderer.startRender(kCameraParams(), kEmptyFrameClearFlags, 0);
  renderer.endRender();
}
