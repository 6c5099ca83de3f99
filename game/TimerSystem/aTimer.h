#pragma once
// A placed timer driven by messages (scripts make them with createTimer): once started it
// counts time and at each time-out broadcasts its message with itself as the argument, a set
// number of times or, with a loop count of 0 or less, until stopped. The remainder of a
// time-out carries over; a tick broadcasts at most once. A finished timer stays.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aTimerArchetype;

class aTimer : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const DEFAULT_MESSAGE;

  aTimer();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aTimerArchetype& archetype, kString& error);
  void onActivate() override;
  void tick(float frameTime) override;

  // "setTimeOut": a running timer uses it from its next tick.
  void setTimeOut(float seconds) { m_timeOut = seconds; }
  // "setTimeOutLoopCount": broadcasts per run, 0 or less without end; read at the next start.
  void setTimerLoopCount(s32 count) { m_loopCount = count; }
  // "setTimeOutEvent": the name of the broadcast message.
  void setTimeOutEvent(const kToken& name) { m_message = name; }
  // "startTimer": counts from 0 with a fresh loop count, also when already running.
  void start();
  // "stopTimer": the count and the loops left stay as they are.
  void stop() { m_running = false; }
  // "keepAliveOnFinish": stored only.
  void setKeepAliveState(bool keep) { m_keepAliveOnFinish = keep; }

  bool isRunning() const { return m_running; }
  float getTimeOut() const { return m_timeOut; }
  s32 getLoopCount() const { return m_loopCount; }
  s32 getLoopsLeft() const { return m_loopsLeft; }
  float getElapsed() const { return m_elapsed; }
  const kToken& getTimeOutMessage() const { return m_message; }
  bool getKeepAliveState() const { return m_keepAliveOnFinish; }

 private:
  void registerHandlers();

  float m_timeOut;
  s32 m_loopCount;
  s32 m_loopsLeft;
  float m_elapsed;
  kToken m_message;
  bool m_running;
  bool m_keepAliveOnFinish;
  bool m_firstActivationPending;
};

class aTimerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aTimerArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aTimerArchetype);
