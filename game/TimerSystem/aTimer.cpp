#include "game/TimerSystem/aTimer.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"

const kFrameworkTypeInfo aTimer::s_typeinfo = {"aTimer", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aTimerArchetype::s_typeinfo = {"aTimerArchetype", &kGameObjectArchetype::s_typeinfo};
const char* const aTimer::DEFAULT_MESSAGE = "onTimer";

K_IMPLEMENT_REGISTER_FACTORY(aTimerArchetype)

aTimer::aTimer()
    : m_timeOut(1.0f),
      m_loopCount(1),
      m_loopsLeft(0),
      m_elapsed(0.0f),
      m_message(DEFAULT_MESSAGE),
      m_running(false),
      m_keepAliveOnFinish(false),
      m_firstActivationPending(false) {}

bool aTimer::initialise(const kGameObjectRecord& record, const aTimerArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_firstActivationPending = true;
  registerHandlers();
  return true;
}

void aTimer::registerHandlers() {
  registerMessage(kToken("setTimeOut"), ktMessageFunc(*this, &aTimer::setTimeOut));
  registerMessage(kToken("setTimeOutLoopCount"), ktMessageFunc(*this, &aTimer::setTimerLoopCount));
  registerMessage(kToken("setTimeOutEvent"), ktMessageFunc(*this, &aTimer::setTimeOutEvent));
  registerMessage(kToken("startTimer"), ktMessageFunc(*this, &aTimer::start));
  registerMessage(kToken("stopTimer"), ktMessageFunc(*this, &aTimer::stop));
  registerMessage(kToken("keepAliveOnFinish"), ktMessageFunc(*this, &aTimer::setKeepAliveState));
}

void aTimer::onActivate() {
  kGameObject::onActivate();
  // A deactivation dropped the handlers registered at creation.
  if (m_firstActivationPending) m_firstActivationPending = false;
  else registerHandlers();
}

void aTimer::start() {
  m_loopsLeft = m_loopCount;
  m_elapsed = 0.0f;
  m_running = true;
}

void aTimer::tick(float frameTime) {
  kGameObject::tick(frameTime);
  if (!m_running) return;
  m_elapsed += frameTime;
  if (m_elapsed < m_timeOut) return;
  m_elapsed -= m_timeOut;
  if (shouldBroadcast()) {
    kMessageVariantArray arguments(static_cast<kGameObject*>(this));
    broadcastMessage(m_message, arguments);
  }
  // Without an end the loops left stay at or below 0 and are not counted down.
  if (m_loopsLeft > 0 && --m_loopsLeft == 0) m_running = false;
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
