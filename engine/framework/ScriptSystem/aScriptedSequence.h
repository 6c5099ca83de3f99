#pragma once
// A placed object whose script's "scriptSequence" runs on a script thread of its own, queued
// on the level and resumed once per level tick; wait() ends the tick's share, synchronizeTo
// holds the sequence until other objects have broadcast.
#include "engine/core/Foundation/kFactory.h"
#include "engine/framework/GameLevelSystem/kiScriptedSequence.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kScriptThread;
class kiGameLevel;

class aScriptedSequence : public kGameObject, public kiScriptedSequence {
public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken FUNCNAME_SCRIPT_START_SCRIPTED_SEQUENCE;
  static const kToken FUNCNAME_SCRIPT_SYNCH;
  static const char* const SCRIPT_FUNCTION;

  aScriptedSequence();
  ~aScriptedSequence() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onActivate() override;

  bool onStartScriptedSequence() override;
  bool onResumeScriptedSequence() override;

  void script_startScriptedSequence();
  void script_synch();
  void synchronizeTo(kGameObject* object, const kToken& eventName, const kMessageVariantArray& filter);
  void wait();

  // Copies the object's script instance (after initialise).
  void adoptScriptInstance() { m_pSequenceScript = getScriptInstance(); }
  s32 getPendingSynchronisations() const { return m_pendingSynchronisations; }
  bool isRunning() const { return m_pThread != nullptr; }

private:
  void releaseThread();

  s32 m_pendingSynchronisations;
  kScriptInstance* m_pSequenceScript;
  kScriptThread* m_pThread;
  kiGameLevel* m_pQueuedLevel = nullptr;  // the level it was queued in, told when it dies
};

class aScriptedSequenceArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aScriptedSequenceArchetype, kGameObjectArchetype)
public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aScriptedSequenceArchetype);
