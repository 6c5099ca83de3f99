#pragma once
// Animated scenery that reacts when something enters its trigger zone: it plays its reaction
// animation once with the reaction's sounds, then returns to its looping idle animation (when
// its archetype has one) and idle sound.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"

class kPropElement;
class kPropInstance;

class aReactivePropArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aReactivePropArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const SOUND_STATE_IDLING;
  static const char* const SOUND_STATE_REACTION;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  kPropElement* getPropElement() const { return m_pPropElement; }
  const aStateDrivenAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  bool playsLoopingAnimation() const { return m_playsLoopingAnimation; }
  kToken getLoopingAnimationName() const { return m_loopingAnimationName; }
  kToken getReactionAnimationName() const { return m_reactionAnimationName; }

 private:
  kPropElement* m_pPropElement = nullptr;
  aStateDrivenAudioComponentFoundation m_audioFoundation;
  bool m_playsLoopingAnimation = true;
  kToken m_loopingAnimationName;
  kToken m_reactionAnimationName;
};

class aReactiveProp : public kGameObject, public kiAnimationStateListener, public aiTriggerZoneComponentOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aReactiveProp() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onAnimationStart(const kToken& name) override;
  void onAnimationEnd(const kToken& name) override;
  void onEnterTriggerZone(kGameObject& object) override;
  void onInsideTriggerZone(kGameObject&) override {}
  void onExitTriggerZone(kGameObject&) override {}

  bool initialise(const kGameObjectRecord& record, const aReactivePropArchetype& archetype, kString& error);
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aTriggerZoneComponent& getTriggerZone() { return m_triggerZone; }
  aStateDrivenAudioComponent& getAudio() { return m_audio; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }

 private:
  void play(const kToken& animation, bool loop);

  const aReactivePropArchetype* m_pArchetype = nullptr;
  aTriggerZoneComponent m_triggerZone;
  kPropInstance* m_pPropInstance = nullptr;
  aStateDrivenAudioComponent m_audio;
  kToken m_currentAnimation;
};

K_DECLARE_REGISTER_FACTORY(aReactivePropArchetype);
