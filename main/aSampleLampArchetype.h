#pragma once
// The sample lamp's kind: reads the state-machine definition its DDF names ("stateMachine")
// and holds one reference on it for as long as the kind is loaded, so every lamp shares it.
// It also loads the lamp's actor template (model data and the clips its machine plays).
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kAnimatedData;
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
  // Null when the actor template did not load: the lamps then play no clips.
  kAnimatedData* getAnimatedData() const { return m_pAnimatedData; }

 private:
  kStateEngineCommonData* m_pStateMachine = nullptr;
  kAnimatedData* m_pAnimatedData = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aSampleLampArchetype);
