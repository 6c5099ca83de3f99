#pragma once
// Hazards that move between an inactive and an active pose under a state machine (spikes
// that rise and sink, crushers, flames): a driving prop's "AnimNode" bone carries the damage
// box and the solid parts, and each of the four phases (inactive, activating, active,
// deactivating) says whether the box hurts. A level event holds the zone out of its default
// phase while any instance of it runs; the transition animation serves both ways and is
// reversed in place when interrupted. The plain zone is driven by a placed prop and plays its
// sound tags; the Neo makes its prop from the archetype and plays a sound state per phase.
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/MiscZoneSystem/aBoneDrivenZone.h"

class kAnimationState;
class kPropElement;
class kStateEngine;
class kStateEngineCommonData;

class aComplexStateDamageZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aComplexStateDamageZoneArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aComplexStateDamageZoneArchetype() override;

  // "stateEngineFilename" and its machine, the sound element, then the three animations.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }

  const kStateEngineCommonData* getStateEngineData() const { return m_pStateEngineData; }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const kToken& getInactiveAnimation() const { return m_inactiveAnimation; }
  const kToken& getTransitionAnimation() const { return m_transitionAnimation; }
  const kToken& getActiveAnimation() const { return m_activeAnimation; }

 protected:
  bool loadStateEngine(const kArchetypeRecord& record, kString& error);
  bool loadAnimations(const kArchetypeRecord& record, kString& error);

  kStateEngineCommonData* m_pStateEngineData = nullptr;
  aAudioComponentFoundation m_audioFoundation;
  kToken m_inactiveAnimation;
  kToken m_transitionAnimation;
  kToken m_activeAnimation;
};

class aComplexStateDamageZoneNeoArchetype : public aComplexStateDamageZoneArchetype {
  K_DECLARE_FACTORY(aComplexStateDamageZoneNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The body element and its bone, the collision parts, the machine, the four phases' cue
  // sets, then the three animations.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { m_stateAudioFoundation.onLoad(); }
  void onDeload() const override { m_stateAudioFoundation.onDeload(); }

  const aStateDrivenAudioComponentFoundation& getStateAudioFoundation() const { return m_stateAudioFoundation; }
  kPropElement* getVisualElement() const { return m_pVisualElement; }
  const kToken& getAnimationBoneName() const { return m_animationBoneName; }
  const ktArray<kChildElement>& getCollisionElements() const { return m_collisionElements; }

 private:
  aStateDrivenAudioComponentFoundation m_stateAudioFoundation;
  kPropElement* m_pVisualElement = nullptr;
  kToken m_animationBoneName;
  ktArray<kChildElement> m_collisionElements;
};

class aComplexStateDamageZone : public aBoneDrivenZone, public kiAnimationStateListener, public kiStateEngineOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PROP_INSTANCE;
  // The four phases, in the order of the actions.
  enum ePhase { PHASE_INACTIVE = 0, PHASE_ACTIVATING = 1, PHASE_ACTIVE = 2, PHASE_DEACTIVATING = 3 };

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // Releases what was made: the machine, the prop (bound), the audio component.
  ~aComplexStateDamageZone() override;

  s32 getThunk(const char* name) const override;
  bool initialise(const kGameObjectRecord& record, const aComplexStateDamageZoneArchetype& archetype, kString& error);
  void tick(float dt) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    return kGameObject::processMessage(name, args);
  }
  void onFinalizeTransform(const kTransform& transform) override;
  // Listens for the toggle event, takes the phase its running count gives, registers the
  // actions and starts the machine afresh.
  void onActivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // The machine's "play" actions have no effect here: the four actions play the prop.
  void playAnimation(const kToken&, kAnimationParams, float, bool) override {}
  // A backward transition started anew begins at its end.
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  // The toggle event's handlers: (instigator, instances running after the change).
  void eventToggleStartMovement(s32 instigator, s32 runningCount);
  void eventToggleEndMovement(s32 instigator, s32 runningCount);
  // The machine's actions.
  void playInactiveAnimation() { playPhase(PHASE_INACTIVE); }
  void playActivatingAnimation() { playPhase(PHASE_ACTIVATING); }
  void playActiveAnimation() { playPhase(PHASE_ACTIVE); }
  void playDeactivatingAnimation() { playPhase(PHASE_DEACTIVATING); }

  bool isInactive() const { return m_isInactive; }
  bool isSavedInactive() const { return m_savedInactive; }
  bool isPlayingForward() const { return m_playingForward; }
  bool doesDamageIn(ePhase phase) const { return m_doDamage[phase]; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }
  const kToken& getToggleEvent() const { return m_toggleEvent; }
  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  aAudioComponent* getAudioComponent() const { return m_pAudio; }
  aChildElementComponent& getChildElements() { return m_childElements; }

 protected:
  // The parts hung on the bone (solid for characters); widens the activation radius.
  bool hangElements(const kGameObjectRecord& record, const kToken& bone, const ktArray<kChildElement>& elements,
                    kString& error);
  bool makeStateEngine(kString& error);
  // "toggleWhileEvent" and the six flags; the zone starts in its default phase.
  bool readPhases(const kGameObjectRecord& record, kString& error);
  // Current animation forgotten, the machine in its default state with "isInactive" set,
  // and the sound reset.
  void restart();
  virtual void tickSound(float dt);
  virtual void resetSound();
  virtual void soundForPhase(ePhase phase);
  // The phase's event then "isInactive" for the machine.
  void sendPhase();
  void playPhase(ePhase phase);
  kAnimationState& currentAnimationState();

  aChildElementComponent m_childElements;
  kStateEngine* m_pStateEngine = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  const aComplexStateDamageZoneArchetype* m_pArchetype = nullptr;
  kToken m_toggleEvent;
  kToken m_currentAnimation;
  bool m_doDamage[4] = {false, false, false, false};
  bool m_dontInterruptActivateTransition = false;
  bool m_playingForward = true;
  bool m_inactiveIsDefaultState = true;
  bool m_isInactive = true;
  bool m_savedInactive = true;
};

class aComplexStateDamageZoneNeo : public aComplexStateDamageZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aComplexStateDamageZoneNeoArchetype& archetype,
                  kString& error);
  void onActivate() override;
  void onDeactivate() override;
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void tickSound(float dt) override { m_stateAudio.tick(dt); }
  void resetSound() override { m_stateAudio.processResetMessage(false); }
  void soundForPhase(ePhase phase) override;

 private:
  aStateDrivenAudioComponent m_stateAudio;
};

K_DECLARE_REGISTER_FACTORY(aComplexStateDamageZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aComplexStateDamageZoneNeoArchetype);
