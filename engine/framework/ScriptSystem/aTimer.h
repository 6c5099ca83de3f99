#pragma once
// The "Timer" kind that object scripts create: counts time while started and, on each
// time-out, broadcasts its event with itself first; it destroys itself when its loops are
// spent unless told to stay.
#include "engine/core/Foundation/kFactory.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aTimer : public kGameObject {
public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DEFAULT_EVENT;

  aTimer();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onActivate() override;
  void tick(float frameTime) override;

  void setTimeOut(float seconds) { m_timeOut = seconds; }
  // Time-outs before the timer finishes; 0 or less: without end.
  void setTimeOutLoopCount(s32 count) { m_loopCount = count; }
  void setTimeOutEvent(const kToken& name) { m_event = name; }
  void startTimer();
  void stopTimer() { m_running = false; }
  void keepAliveOnFinish(bool keep) { m_keepAlive = keep; }

  bool isRunning() const { return m_running; }

private:
  kToken m_event;
  float m_timeOut;
  float m_elapsed;
  s32 m_loopCount;
  s32 m_fired;
  bool m_running;
  bool m_keepAlive;
};

class aTimerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aTimerArchetype, kGameObjectArchetype)
public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aTimerArchetype);
