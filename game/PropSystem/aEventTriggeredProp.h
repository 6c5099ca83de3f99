#pragma once
// Props that wait for a level event, play one action animation when it starts and then rest
// finished, driven by a state machine that sees the bool "hasTriggered" and the event
// "ANIMATION_FINISHED" and calls "se_playWaitingAnimation", "se_playActionAnimation" and
// "se_playFinishedAnimation". The plain form animates a placed prop instance with its placed
// elements and tag sounds; the Neo form makes its body and elements from its archetype and
// plays per-state cues; the dynamic environment animates placed scenery with the archetype's
// elements, per-state cues and "TAG_SOUND_EVENT" tag cues.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class kPropElement;
class kPropInstance;
class kStateEngine;
class kStateEngineCommonData;

// What every event-triggered archetype holds: the machine's definition and the three animations.
class aEventTriggeredArchetypeBase : public kGameObjectArchetype {
 public:
  ~aEventTriggeredArchetypeBase() override;
  s32 getUpdateOrder() const override { return 0; }
  const kStateEngineCommonData* getStateEngineData() const { return m_pStateEngineData; }
  const kToken& getWaitingAnimation() const { return m_waitingAnimation; }
  const kToken& getActionAnimation() const { return m_actionAnimation; }
  const kToken& getFinishedAnimation() const { return m_finishedAnimation; }

 protected:
  bool loadStateEngine(const kArchetypeRecord& record, kString& error);
  bool loadAnimations(const kArchetypeRecord& record, kString& error);

  kStateEngineCommonData* m_pStateEngineData = nullptr;
  kToken m_waitingAnimation;
  kToken m_actionAnimation;
  kToken m_finishedAnimation;
};

class aEventTriggeredPropArchetype : public aEventTriggeredArchetypeBase {
  K_DECLARE_FACTORY(aEventTriggeredPropArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }

 private:
  aAudioComponentFoundation m_audioFoundation;
};

// The state-driven sound of both Neo archetypes.
class aEventTriggeredNeoArchetypeBase : public aEventTriggeredArchetypeBase {
 public:
  void onLoad() const override { m_stateAudioFoundation.onLoad(); }
  void onDeload() const override { m_stateAudioFoundation.onDeload(); }
  const aStateDrivenAudioComponentFoundation& getStateAudioFoundation() const { return m_stateAudioFoundation; }
  const kToken& getAnimationBoneName() const { return m_animationBoneName; }

 protected:
  // The definition, the foundation and the waiting, action and finished cue sets.
  bool loadStateAndSound(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  aStateDrivenAudioComponentFoundation m_stateAudioFoundation;
  kToken m_animationBoneName;
};

class aEventTriggeredPropNeoArchetype : public aEventTriggeredNeoArchetypeBase {
  K_DECLARE_FACTORY(aEventTriggeredPropNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  kPropElement* getVisualElement() const { return m_pVisualElement; }
  const ktArray<kChildElement>& getCollisionElements() const { return m_collisionElements; }

 protected:
  kPropElement* m_pVisualElement = nullptr;
  ktArray<kChildElement> m_collisionElements;
};

class aDynamicEnvironmentNeoArchetype : public aEventTriggeredNeoArchetypeBase {
  K_DECLARE_FACTORY(aDynamicEnvironmentNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const ktArray<kToken>& getTagSoundCues() const { return m_tagSoundCues; }
  const ktArray<kChildElement>& getElementTemplates() const { return m_elementTemplates; }

 protected:
  ktArray<kToken> m_tagSoundCues;
  ktArray<kChildElement> m_elementTemplates;
};

// The object side every kind shares: the machine, the trigger and its saved copy.
class aEventTriggeredPropBase : public kGameObject,
                                public kABCCollisionListener,
                                public kiStateEngineOwner,
                                public kiAnimationStateListener,
                                public aiAlphaProp {
 public:
  static const char* const ERROR_PROP_INSTANCE;

  ~aEventTriggeredPropBase() override;
  s32 getThunk(const char* name) const override;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    return kGameObject::processMessage(name, args);
  }
  void onActivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void playAnimation(const kToken&, kAnimationParams, float, bool) override {}
  void onAnimationEnd(const kToken& animation) override;
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  void event_toggleStart(s32 instance, s32 count);
  void se_playWaitingAnimation();
  void se_playActionAnimation();
  void se_playFinishedAnimation();

  bool hasTriggered() const { return m_hasTriggered; }
  bool savedHasTriggered() const { return m_savedHasTriggered; }
  const kToken& getTriggerEvent() const { return m_triggerEvent; }
  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aChildElementComponent& getChildElements() { return m_childElements; }

 protected:
  // The placed "propInstance": listened to, no shadows, its "AnimNode" the attachment point.
  bool takePlacedPropInstance(const kGameObjectRecord& record, kString& error);
  bool makeStateEngine(const aEventTriggeredArchetypeBase& archetype, kString& error);
  // "triggerEvent", then the first reset.
  bool readTrigger(const kGameObjectRecord& record, kString& error);
  void reset();
  virtual void resetSound() = 0;
  // The sound state of a callback (waiting, action, finished).
  virtual void enterSoundState(s32) {}
  virtual void beforeActivationReset() {}
  void play(const kToken& animation, bool loop);

  aChildElementComponent m_childElements;
  kPropInstance* m_pPropInstance = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  kToken m_triggerEvent;
  bool m_hasTriggered = false;
  bool m_savedHasTriggered = false;
  const aEventTriggeredArchetypeBase* m_pBaseArchetype = nullptr;
};

class aEventTriggeredProp : public aEventTriggeredPropBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  ~aEventTriggeredProp() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // Every message first silences the prop: each callback starts from quiet.
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  bool initialise(const kGameObjectRecord& record, const aEventTriggeredPropArchetype& archetype, kString& error);
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }

 protected:
  void resetSound() override;

 private:
  aAudioComponent* m_pAudioComponent = nullptr;
};

// The two Neo kinds: sound by state.
class aEventTriggeredNeoBase : public aEventTriggeredPropBase {
 public:
  void tick(float dt) override;
  void onDeactivate() override;
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void resetSound() override { m_stateAudio.processResetMessage(false); }
  void enterSoundState(s32 state) override;
  void beforeActivationReset() override { m_stateAudio.onActivate(); }

  aStateDrivenAudioComponent m_stateAudio;
};

class aEventTriggeredPropNeo : public aEventTriggeredNeoBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override;
  bool initialise(const kGameObjectRecord& record, const aEventTriggeredPropNeoArchetype& archetype, kString& error);
};

class aDynamicEnvironmentNeo : public aEventTriggeredNeoBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override { kGameObject::onFinalizeTransform(transform); }
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  bool initialise(const kGameObjectRecord& record, const aDynamicEnvironmentNeoArchetype& archetype, kString& error);

 private:
  const aDynamicEnvironmentNeoArchetype* m_pArchetype = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aEventTriggeredPropArchetype);
K_DECLARE_REGISTER_FACTORY(aEventTriggeredPropNeoArchetype);
K_DECLARE_REGISTER_FACTORY(aDynamicEnvironmentNeoArchetype);
