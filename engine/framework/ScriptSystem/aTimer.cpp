#include "engine/framework/ScriptSystem/aTimer.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"

const kFrameworkTypeInfo aTimer::s_typeinfo = {"aTimer", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aTimerArchetype::s_typeinfo = {"aTimerArchetype", &kGameObjectArchetype::s_typeinfo};
const kToken aTimer::DEFAULT_EVENT("onTimer");

K_IMPLEMENT_REGISTER_FACTORY(aTimerArchetype)

aTimer::aTimer()
    : m_event(DEFAULT_EVENT),
      m_timeOut(0.0f),
      m_elapsed(0.0f),
      m_loopCount(1),
      m_fired(0),
      m_running(false),
      m_keepAlive(false) {}

void aTimer::onActivate() {
  kGameObject::onActivate();
  registerMessage(kToken("setTimeOut"), ktMessageFunc(*this, &aTimer::setTimeOut));
  registerMessage(kToken("setTimeOutLoopCount"), ktMessageFunc(*this, &aTimer::setTimeOutLoopCount));
  registerMessage(kToken("setTimeOutEvent"), ktMessageFunc(*this, &aTimer::setTimeOutEvent));
  registerMessage(kToken("startTimer"), ktMessageFunc(*this, &aTimer::startTimer));
  registerMessage(kToken("stopTimer"), ktMessageFunc(*this, &aTimer::stopTimer));
  registerMessage(kToken("keepAliveOnFinish"), ktMessageFunc(*this, &aTimer::keepAliveOnFinish));
}

void aTimer::startTimer() {
  m_running = true;
  m_elapsed = 0.0f;
  m_fired = 0;
}

void aTimer::tick(float frameTime) {
  kGameObject::tick(frameTime);
  if (!m_running) return;
  m_elapsed += frameTime;
  if (m_elapsed < m_timeOut) return;
  m_elapsed = 0.0f;
  ++m_fired;
  const bool finished = m_loopCount > 0 && m_fired >= m_loopCount;
  if (finished) m_running = false;
  if (shouldBroadcast()) {
    kMessageVariantArray args(static_cast<kGameObject*>(this));
    broadcastMessage(m_event, args);
  }
  if (finished && !m_keepAlive) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
  }
}

kGameObject* aTimerArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aTimer* timer = new (kMemorySystem::whatHeap(this)) aTimer();
  if (timer == nullptr) return nullptr;
  if (!timer->initialise(record, *this, error)) {
    timer->del();
    return nullptr;
  }
  return timer;
}
