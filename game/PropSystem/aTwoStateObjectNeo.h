#pragma once
// The archetype-defined forms of the two-state objects: the body is made from the archetype's
// one prop element, the collision shapes come from the archetype and hang on a bone it names,
// and the sound is per-state cue sets switched at each callback.
#include "game/PropSystem/aTwoStateObject.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"

class kPropElement;

// The names that differ between the Neo kinds.
struct aTwoStateNeoNames {
  const char* soundStates[4];  // rest A, to B, rest B, to A
  // Cue keys in the order they are read: per sound state of the foundation's order
  // (to B, rest B, to A, rest A) its start, loop and finish (null: none).
  const char* cueKeys[4][3];
  const char* bodyFailure;
  bool bodyFirst;  // body and elements before the state engine and sound
};

class aTwoStateNeoArchetype : public aTwoStateArchetype {
 public:
  aTwoStateNeoArchetype(const aTwoStateNames& names, const aTwoStateNeoNames& neoNames)
      : aTwoStateArchetype(names), m_neoNames(neoNames) {}
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override { m_stateAudioFoundation.onLoad(); }
  void onDeload() const override { m_stateAudioFoundation.onDeload(); }

  const aTwoStateNeoNames& getNeoNames() const { return m_neoNames; }
  const aStateDrivenAudioComponentFoundation& getStateAudioFoundation() const { return m_stateAudioFoundation; }
  kPropElement* getVisualElement() const { return m_pVisualElement; }
  const kToken& getAnimationBoneName() const { return m_animationBoneName; }
  const ktArray<kChildElement>& getCollisionElements() const { return m_collisionElements; }

 protected:
  const aTwoStateNeoNames& m_neoNames;
  aStateDrivenAudioComponentFoundation m_stateAudioFoundation;
  kPropElement* m_pVisualElement = nullptr;
  kToken m_animationBoneName;
  ktArray<kChildElement> m_collisionElements;
};

class aTwoStateNeoObject : public aTwoStateObject {
 public:
  void tick(float dt) override;
  void onDeactivate() override;
  bool initialise(const kGameObjectRecord& record, const aTwoStateNeoArchetype& archetype, kString& error);
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void resetSound() override { m_stateAudio.processResetMessage(false); }
  void enterSoundState(s32 state) override;
  bool makeBody(const kGameObjectRecord& record, const aTwoStateNeoArchetype& archetype, kString& error);

  aStateDrivenAudioComponent m_stateAudio;
  const aTwoStateNeoArchetype* m_pNeoArchetype = nullptr;
};

class aDoorNeo : public aTwoStateNeoObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const aTwoStateNeoNames NEO_NAMES;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aDoorNeoArchetype : public aTwoStateNeoArchetype {
  K_DECLARE_FACTORY(aDoorNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  aDoorNeoArchetype();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aElevatorPlatformNeo : public aTwoStateNeoObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const aTwoStateNeoNames NEO_NAMES;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aElevatorPlatformNeoArchetype : public aTwoStateNeoArchetype {
  K_DECLARE_FACTORY(aElevatorPlatformNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  aElevatorPlatformNeoArchetype();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aDoorNeoArchetype);
K_DECLARE_REGISTER_FACTORY(aElevatorPlatformNeoArchetype);
