#include "engine/framework/ScriptSystem/aScriptedSequence.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"
#include "engine/framework/ScriptSystem/kScriptThread.h"

const kFrameworkTypeInfo aScriptedSequence::s_typeinfo = {"aScriptedSequence", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aScriptedSequenceArchetype::s_typeinfo = {"aScriptedSequenceArchetype",
                                                                   &kGameObjectArchetype::s_typeinfo};
const kToken aScriptedSequence::FUNCNAME_SCRIPT_START_SCRIPTED_SEQUENCE("startScriptedSequence");
const kToken aScriptedSequence::FUNCNAME_SCRIPT_SYNCH("synch");
const char* const aScriptedSequence::SCRIPT_FUNCTION = "scriptSequence";

K_IMPLEMENT_REGISTER_FACTORY(aScriptedSequenceArchetype)

aScriptedSequence::aScriptedSequence() : m_pendingSynchronisations(0), m_pSequenceScript(nullptr), m_pThread(nullptr) {}

aScriptedSequence::~aScriptedSequence() {
  // A sequence that dies while queued or running must not be resumed by the level.
  if (m_pQueuedLevel != nullptr) m_pQueuedLevel->dequeueScriptedSequence(*this);
  releaseThread();
  m_pSequenceScript = nullptr;
}

void aScriptedSequence::releaseThread() {
  kScriptThread* thread = m_pThread;
  m_pThread = nullptr;
  if (thread == nullptr) return;
  if (m_pSequenceScript != nullptr) m_pSequenceScript->releaseThread(*thread);
  else delete thread;
}

void aScriptedSequence::onActivate() {
  kGameObject::onActivate();
  registerMessage(FUNCNAME_SCRIPT_START_SCRIPTED_SEQUENCE,
                  ktMessageFunc(*this, &aScriptedSequence::script_startScriptedSequence));
  registerMessage(FUNCNAME_SCRIPT_SYNCH, ktMessageFunc(*this, &aScriptedSequence::script_synch));
}

void aScriptedSequence::script_startScriptedSequence() {
  if (m_pSequenceScript == nullptr) return;
  if (kiGameLevel* level = getGameLevel()) {
    level->enqueueScriptedSequence(*this);
    m_pQueuedLevel = level;
  }
}

void aScriptedSequence::script_synch() {
  if (m_pendingSynchronisations > 0) --m_pendingSynchronisations;
}

void aScriptedSequence::synchronizeTo(kGameObject* object, const kToken& eventName, const kMessageVariantArray& filter) {
  if (object == nullptr) return;
  ++m_pendingSynchronisations;
  kEventFuncCallback callback(ktMessageFunc(*this, &aScriptedSequence::script_synch));
  object->registerEventCallback(callback, *this, eventName, filter, false);
}

void aScriptedSequence::wait() {
  if (m_pThread != nullptr) m_pThread->suspend();
}

bool aScriptedSequence::onStartScriptedSequence() {
  if (m_pSequenceScript == nullptr || m_pThread != nullptr) return m_pThread != nullptr;
  m_pThread = m_pSequenceScript->createThread();
  if (m_pThread != nullptr) {
    const bool called = m_pSequenceScript->executeOnThread(*m_pThread, SCRIPT_FUNCTION);
    if (!called || m_pThread->getState() != SQ_VMSTATE_SUSPENDED) releaseThread();
  }
  return m_pThread != nullptr;
}

bool aScriptedSequence::onResumeScriptedSequence() {
  if (m_pThread == nullptr) return false;
  if (m_pendingSynchronisations > 0) return true;
  m_pThread->resume();
  if (m_pThread->getState() != SQ_VMSTATE_SUSPENDED) releaseThread();
  return m_pThread != nullptr;
}

kGameObject* aScriptedSequenceArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aScriptedSequence* sequence = new (kMemorySystem::whatHeap(this)) aScriptedSequence();
  if (!sequence->initialise(record, *this, error)) {
    sequence->del();
    return nullptr;
  }
  sequence->adoptScriptInstance();
  return sequence;
}
