#pragma once
// An object that calls one named function of its own script when a level event starts (and,
// optionally, when an instance of it ends), within a number of uses.
#include "engine/core/Foundation/kFactory.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aEventTriggeredScriptArchetype;

class aEventTriggeredScript : public kGameObject {
public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_EVENT;
  static const kToken DDFVALUE_USES_REMAINING;
  static const kToken DDFVALUE_TRIGGER_ON_ANY_CHANGE;

  aEventTriggeredScript() : m_usesRemaining(-1), m_triggerOnAnyEventChange(false) {}

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  // The event handler: instigator id and the instances running after the change.
  void tryToActivateScript(s32 instigatorId, s32 count);

  // Reads the object's own items after kGameObject::initialise; false with error set.
  bool readItems(const kGameObjectRecord& record, kString& error);
  s32 getUsesRemaining() const { return m_usesRemaining; }
  const kToken& getEventName() const { return m_eventName; }

private:
  kToken m_eventName;
  s32 m_usesRemaining;
  bool m_triggerOnAnyEventChange;
};

class aEventTriggeredScriptArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aEventTriggeredScriptArchetype, kGameObjectArchetype)
public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_SCRIPT_FUNCTION_NAME_TO_CALL;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const kToken& getScriptFunctionName() const { return m_scriptFunctionName; }

private:
  kToken m_scriptFunctionName;
};

K_DECLARE_REGISTER_FACTORY(aEventTriggeredScriptArchetype);
