#pragma once
// The two-state level mechanism every switch is made of: one prop animated between an off and
// an on pose under a state machine, four level events following the state, an optional use
// limit and auto-off countdown, "mechanic effect" props shown while off, and the state kept
// across a return to the last checkpoint. The kinds decide when it is used.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/EventSystem/kEventWithStatus.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AudioSystem/aStateDrivenAudioComponent.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class kInstance;
class kPropElement;
class kPropInstance;
class kStateEngine;
class kStateEngineCommonData;

// What the plain switch reads from its placement and the archetype-driven one from its
// archetype.
struct aSwitchSettings {
  bool switchIsReusable = true;
  bool canBeUsedWhileTransitioning = true;
  bool waitForOnTransitionCompleteToUpdateEvents = true;
  bool waitForOffTransitionCompleteToUpdateEvents = true;
  float autoTurnOffTime = 0.0f;
  ktArray<kVectorF3> mechanicEffectPositions;
};

class aBaseSwitchArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBaseSwitchArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  ~aBaseSwitchArchetype() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;
  s32 getUpdateOrder() const override { return 0; }

  const kStateEngineCommonData* getStateEngineCommonData() const { return m_pStateEngineData; }
  const aAudioComponentFoundation& getAudioComponentFoundation() const { return m_audioFoundation; }
  kPropElement* getMechanicEffectElement() const { return m_pMechanicEffectElement; }
  kPropElement* getAlternateMechanicEffectElement() const { return m_pAlternateMechanicEffectElement; }
  const kToken& getOffAnimation() const { return m_offAnimation; }
  const kToken& getOffToOnAnimation() const { return m_offToOnAnimation; }
  const kToken& getOnAnimation() const { return m_onAnimation; }

 protected:
  bool loadStateEngine(const kArchetypeRecord& record, kString& error);
  bool loadMechanicEffects(const kArchetypeRecord& record, kString& error);
  bool loadAnimations(const kArchetypeRecord& record, kString& error);

  kStateEngineCommonData* m_pStateEngineData = nullptr;
  aAudioComponentFoundation m_audioFoundation;
  kPropElement* m_pMechanicEffectElement = nullptr;
  kPropElement* m_pAlternateMechanicEffectElement = nullptr;
  kToken m_offAnimation;
  kToken m_offToOnAnimation;
  kToken m_onAnimation;
};

class aBaseSwitch : public kGameObject,
                    public kABCCollisionListener,
                    public kiStateEngineOwner,
                    public kiAnimationStateListener,
                    public aiAlphaProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PROP_INSTANCE;
  // Indices of the four state-machine actions.
  enum eAction { ACTION_OFF = 0, ACTION_TURNING_OFF, ACTION_ON, ACTION_TURNING_ON };

  aBaseSwitch() = default;
  ~aBaseSwitch() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  bool initialise(const kGameObjectRecord& record, const aBaseSwitchArchetype& archetype, kString& error);

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    return kGameObject::processMessage(name, args);
  }
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override { kGameObject::onDeactivate(); }
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void playAnimation(const kToken&, kAnimationParams, float, bool) override {}
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  bool canBeUsed() const;
  void tryToUseSwitch();

  // The state machine's actions.
  void se_playOffAnimation() { runAction(ACTION_OFF); }
  void se_playTurningOffAnimation() { runAction(ACTION_TURNING_OFF); }
  void se_playOnAnimation() { runAction(ACTION_ON); }
  void se_playTurningOnAnimation() { runAction(ACTION_TURNING_ON); }

  // Set by the kind of switch before post-creation.
  void setMechanicEffectFlags(bool alternate, bool visibleWhileTurningOn, bool visibleWhileTurningOff);

  bool isOff() const { return m_isOff; }
  bool isSavedOff() const { return m_savedIsOff; }
  bool isTransitioning() const { return m_isTransitioning; }
  bool isPlayingForwards() const { return m_isPlayingForwards; }
  bool usesAlternateMechanicEffect() const { return m_useAlternateMechanicEffect; }
  s32 getUsesRemaining() const { return m_usesRemaining; }
  float getAutoTurnOffTimer() const { return m_autoTurnOffTimer; }
  const kToken& getLastAnimation() const { return m_lastAnimation; }
  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aAudioComponent* getAudioComponent() const { return m_pAudio; }
  aChildElementComponent& getChildElements() { return m_childElements; }
  const aChildElementComponent& getChildElements() const { return m_childElements; }
  s32 getMechanicEffectCount() const { return m_mechanicEffects.getCount(); }
  kInstance* getMechanicEffect(s32 i) const { return m_mechanicEffects[i].instance; }
  const kEventWithStatus& getTurnedOnEvent() const { return m_turnedOnEvent; }
  const kEventWithStatus& getTurnedOffEvent() const { return m_turnedOffEvent; }
  const kEventWithStatus& getWhileOnEvent() const { return m_whileOnEvent; }
  const kEventWithStatus& getWhileOffEvent() const { return m_whileOffEvent; }

 protected:
  // The prop is taken (placed or made) and set up to be animated.
  void adoptPropInstance(kPropInstance* instance);
  bool hangElements(const kGameObjectRecord& record, const kToken& bone, const ktArray<kChildElement>& elements,
                    kString& error);
  bool makeStateEngine(kString& error);
  // "offIsDefaultState", which sets the state and the saved state.
  bool readDefaultState(const kGameObjectRecord& record, kString& error);
  // The event keys, from the placement record.
  bool readEventKeys(const kGameObjectRecord& record, kString& error);
  void applySettings(const aSwitchSettings& settings);

  // Sound hooks: the archetype-driven twin uses state cue sets instead of tagged cues.
  virtual void resetSound();
  virtual void enterSoundState(eAction action);

  void resetStateMachine();
  void updateEvents();
  void runAction(eAction action);
  kAnimationState& activeAnimationState();
  kEventManager* eventManager() const;

  struct tMechanicEffect {
    kInstance* instance;
    kTransform localTransform;
  };

  kPropInstance* m_pPropInstance = nullptr;
  aChildElementComponent m_childElements;
  kStateEngine* m_pStateEngine = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  const ktArray<kVectorF3>* m_pMechanicEffectPositions = nullptr;
  ktArray<kVectorF3> m_mechanicEffectPositions;
  ktArray<tMechanicEffect> m_mechanicEffects;
  s32 m_usesRemaining = -1;
  s32 m_savedUsesRemaining = -1;
  float m_autoTurnOffTime = 0.0f;
  float m_autoTurnOffTimer = 0.0f;
  kToken m_lastAnimation;
  kEventWithStatus m_turnedOnEvent;
  kEventWithStatus m_turnedOffEvent;
  kEventWithStatus m_whileOnEvent;
  kEventWithStatus m_whileOffEvent;
  const aBaseSwitchArchetype* m_pSwitchArchetype = nullptr;
  bool m_offIsDefaultState : 1 = true;
  bool m_isOff : 1 = true;
  bool m_isTransitioning : 1 = false;
  bool m_isPlayingForwards : 1 = true;
  bool m_canBeUsedWhileTransitioning : 1 = true;
  bool m_waitForOnTransitionCompleteToUpdateEvents : 1 = true;
  bool m_waitForOffTransitionCompleteToUpdateEvents : 1 = true;
  bool m_savedIsOff : 1 = true;
  bool m_useAlternateMechanicEffect : 1 = false;
  bool m_mechanicEffectsVisibleWhileTurningOn : 1 = false;
  bool m_mechanicEffectsVisibleWhileTurningOff : 1 = false;
  // A use whose events wait for its settled pose has not fired them yet.
  bool m_eventsAwaitPose : 1 = false;
};

// The archetype-driven twin's archetype: the body, collision elements, settings and sound
// state cue sets are the archetype's.
class aBaseSwitchNeoArchetype : public aBaseSwitchArchetype {
  K_DECLARE_FACTORY(aBaseSwitchNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const SOUND_STATES[4];  // indexed by aBaseSwitch::eAction
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  kPropElement* getVisualElement() const { return m_pVisualElement; }
  const kToken& getAnimationBoneName() const { return m_animationBoneName; }
  const ktArray<kChildElement>& getCollisionElements() const { return m_collisionElements; }
  const aSwitchSettings& getSettings() const { return m_settings; }
  const aStateDrivenAudioComponentFoundation& getStateAudioFoundation() const { return m_stateAudioFoundation; }

 protected:
  kPropElement* m_pVisualElement = nullptr;
  kToken m_animationBoneName;
  ktArray<kChildElement> m_collisionElements;
  aSwitchSettings m_settings;
  aStateDrivenAudioComponentFoundation m_stateAudioFoundation;
};

class aBaseSwitchNeo : public aBaseSwitch {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PROP_INSTANCE;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aBaseSwitchNeoArchetype& archetype, kString& error);
  void tick(float dt) override;
  void onActivate() override;
  void onDeactivate() override;
  aStateDrivenAudioComponent& getStateAudio() { return m_stateAudio; }

 protected:
  void resetSound() override { m_stateAudio.processResetMessage(false); }
  void enterSoundState(eAction action) override;

  aStateDrivenAudioComponent m_stateAudio;
};

K_DECLARE_REGISTER_FACTORY(aBaseSwitchArchetype);
K_DECLARE_REGISTER_FACTORY(aBaseSwitchNeoArchetype);
