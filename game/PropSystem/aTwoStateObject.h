#pragma once
// The shared body of the placed objects with two rest states and one transition animation
// between them, driven by a state machine: a placed prop instance animated by the machine's
// callbacks, child elements on its "AnimNode" bone, a level event that holds the object
// away from its default rest state while it runs, transitions reversed in place, and resets
// (activation, back-track) that take a state without a transition. Rest state A is the
// door's closed and the elevator's off; B is open and on. Each kind gives its names.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class kPropInstance;
class kStateEngine;
class kStateEngineCommonData;

// The names that differ between the kinds.
struct aTwoStateNames {
  const char* defaultKey;           // record: true when A is the default rest state
  const char* restAAnimationKey;    // DDF
  const char* transitionAnimationKey;
  const char* restBAnimationKey;
  const char* variable;             // the state-machine bool that is true in A
  const char* toBEvent;
  const char* toAEvent;
  const char* playRestA;            // the four "se_" callbacks
  const char* playToB;
  const char* playRestB;
  const char* playToA;
};

class aTwoStateArchetype : public kGameObjectArchetype {
 public:
  static const char* const DDFVALUE_STATE_ENGINE_FILENAME;

  explicit aTwoStateArchetype(const aTwoStateNames& names) : m_names(names) {}
  ~aTwoStateArchetype() override;

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  s32 getUpdateOrder() const override { return 0; }
  void onLoad() const override { m_audioFoundation.onLoad(); }
  void onDeload() const override { m_audioFoundation.onDeload(); }

  const aTwoStateNames& getNames() const { return m_names; }
  const kStateEngineCommonData* getStateEngineData() const { return m_pStateEngineData; }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const kToken& getRestAAnimation() const { return m_restAAnimation; }
  const kToken& getTransitionAnimation() const { return m_transitionAnimation; }
  const kToken& getRestBAnimation() const { return m_restBAnimation; }

 protected:
  // "stateEngineFilename" and its definition.
  bool loadStateEngine(const kArchetypeRecord& record, kString& error);
  // The three animation names; true when no error was set.
  bool loadAnimations(const kArchetypeRecord& record, kString& error);

  const aTwoStateNames& m_names;
  kStateEngineCommonData* m_pStateEngineData = nullptr;
  aAudioComponentFoundation m_audioFoundation;
  kToken m_restAAnimation;
  kToken m_transitionAnimation;
  kToken m_restBAnimation;
};

class aTwoStateObject : public kGameObject,
                        public kABCCollisionListener,
                        public kiStateEngineOwner,
                        public kiAnimationStateListener,
                        public aiAlphaProp {
 public:
  static const char* const DDFVALUE_PROP_INSTANCE;
  static const char* const DDFVALUE_ELEMENTS;
  static const char* const DDFVALUE_TOGGLE_WHILE_EVENT;
  static const char* const DDFVALUE_ACTIVATION_RADIUS;
  static const char* const EVENT_ANIMATION_FINISHED;
  static const char* const ERROR_PROP_INSTANCE;

  aTwoStateObject() = default;
  ~aTwoStateObject() override;

  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    return kGameObject::processMessage(name, args);
  }
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void playAnimation(const kToken&, kAnimationParams, float, bool) override {}
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  bool initialise(const kGameObjectRecord& record, const aTwoStateArchetype& archetype, kString& error);

  // The toggle event's handlers: (instigator, running count).
  void eventToggleStart(s32 instigator, s32 count);
  void eventToggleEnd(s32 instigator, s32 count);
  // The state machine's callbacks.
  void playRestA();
  void playToB();
  void playRestB();
  void playToA();

  bool isInRestA() const { return m_isRestA; }
  bool isSavedRestA() const { return m_savedIsRestA; }
  bool isRestADefault() const { return m_restAIsDefault; }
  bool isPlayingForward() const { return m_playingForward; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }
  const kToken& getToggleEvent() const { return m_toggleEvent; }
  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  aChildElementComponent& getChildElements() { return m_childElements; }

 protected:
  // Set-up steps the placed and the archetype-defined kinds share.
  bool takePlacedPropInstance(const kGameObjectRecord& record, kString& error);
  // The listener, no shadows, "AnimNode" as the attachment point.
  void adoptPropInstance(kPropInstance* instance);
  bool hangElements(const kGameObjectRecord& record, const kToken& bone, const ktArray<kChildElement>& elements,
                    kString& error);
  bool makeStateEngine(kString& error);
  // The default-state and toggle keys, the flags and the first reset.
  bool readToggle(const kGameObjectRecord& record, kString& error);
  void reset();
  // Sound hooks of the archetype-defined kinds: after a reset has silenced the audio
  // component, and at the end of each callback (0 rest A, 1 to B, 2 rest B, 3 to A).
  virtual void resetSound() {}
  virtual void enterSoundState(s32) {}
  // The running animation state of the prop instance (its model's while it has one).
  kAnimationState& currentAnimationState();
  void play(const kToken& animation, bool forward, bool loop);
  void playTransition(bool forward);
  // The state variable follows the flag, then the machine hears the toggle's event.
  void sendToggle(const kToken& event);
  const aTwoStateNames& names() const { return m_pTwoStateArchetype->getNames(); }

  aChildElementComponent m_childElements;
  kStateEngine* m_pStateEngine = nullptr;
  aAudioComponent* m_pAudioComponent = nullptr;
  kPropInstance* m_pPropInstance = nullptr;
  kToken m_toggleEvent;
  kToken m_currentAnimation;
  bool m_playingForward = true;
  bool m_restAIsDefault = true;
  bool m_isRestA = true;
  bool m_savedIsRestA = true;
  const aTwoStateArchetype* m_pTwoStateArchetype = nullptr;
};
