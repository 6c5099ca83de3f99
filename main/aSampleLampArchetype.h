#pragma once
// The sample lamp's kind: reads the state-machine definition its DDF names ("stateMachine")
// and holds one reference on it for as long as the kind is loaded, so every lamp shares it.
// The lamps' looks come from ACTOR_TEMPLATE, which their world loads once for all of them.
// The kind also holds the lamps' translated action hint and their sound element.
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/AudioSystem/aAudioSystem.h"

class kStateEngineCommonData;

class aSampleLampArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleLampArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_STATE_MACHINE;
  static const char* const ACTOR_TEMPLATE;

  aSampleLampArchetype() = default;
  ~aSampleLampArchetype() override;

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  // Null when the definition could not be loaded: the lamps then stay dark.
  const kStateEngineCommonData* getStateMachine() const { return m_pStateMachine; }
  const aActionableArchetypeComponent& getActionable() const { return m_actionable; }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audio; }

 private:
  aActionableArchetypeComponent m_actionable;
  aAudioComponentFoundation m_audio;
  kStateEngineCommonData* m_pStateMachine = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aSampleLampArchetype);
