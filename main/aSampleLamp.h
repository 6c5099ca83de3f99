#pragma once
// The sample lamp: a game object that runs its kind's state machine while it is active and
// reports what the machine does; the level's nearest point light shines while it is on.
// Headless, it stands in for the player: it toggles itself
// every TOGGLE_PERIOD_FRAMES frames (or is repaired, once burnt out). Its looks are a prop of
// its level's world, made from the lamp's actor template: the clips its machine plays run
// on that prop against the world's clock, and a one-shot clip's end tells the machine.
// It is actionable: whoever its action bounds let in may switch it on while it is off. Its
// audio component hears the "SOUND_" tags of its clips.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aiActionable.h"

class kRenderGroup;

class aAudioComponent;
class kPropInstance;
class kStateEngine;

class aSampleLamp : public kGameObject,
                    public kiStateEngineOwner,
                    public kiAnimationStateListener,
                    public aiActionable {
 public:
  static constexpr s32 TOGGLE_PERIOD_FRAMES = 15;
  static const kToken EVENT_TOGGLE;
  // The level event of the zone past the lamp: each start switches the lamp.
  static const kToken ZONE_EVENT;
  static const kToken EVENT_REPAIR;
  static const kToken STATE_BURNT_OUT;
  static const kToken STATE_ON;
  static const kToken STATE_OFF;

  aSampleLamp() = default;
  ~aSampleLamp() override;

  s32 getThunk(const char* name) const override;
  // Places the action bounds the placement's record describes.
  bool initialiseActionable(const kGameObjectRecord& record, kString& error);

  void onActivate() override;
  void tick(float frameTime) override;
  // The prop follows the lamp.
  void onFinalizeTransform(const kTransform& transform) override;

  // kiStateEngineOwner; the machine's messages also go on to the object's own handlers.
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override;

  // kiAnimationStateListener
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationStart(const kToken& animation) override;
  void onAnimationLoop(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;

  // aiActionable: the action is allowed while the lamp is off and switches it on.
  void onAction(kGameObject& actor) override;
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject& actor) override;
  void onExitedActionableRadius(kGameObject& actor) override;
  void showActionableIndicator(bool show) override;
  kVectorF3 getActionablePoint() override;
  bool isAutomaticallyActioned() override { return false; }

  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  // The machine's current state; empty before its first tick.
  const kToken& getStateName() const { return m_stateName; }
  // The lamp's prop in its world; null without a world (or memory for it).
  kPropInstance* getPropInstance() const { return m_pProp; }
  const aActionableComponent& getActionableComponent() const { return m_actionable; }
  // Null without the audio service (or when its sound element could not be used).
  aAudioComponent* getAudioComponent() const { return m_pAudio; }

 private:
  void reportCue(const kToken& name) const;
  void onZoneEntered(s32 instigator, s32 count);
  void reportStateChange();
  // The level's point light nearest the lamp shines exactly while the lamp is on.
  void followWithLight() const;
  // Takes the lamp's prop element from the world's animated component and places a prop.
  void placeProp();
  void releaseProp();
  // An audio component from the audio service listening to the prop's clips.
  void createAudio();
  void releaseAudio();
  // True once the prop's data has settled without a clip of that name: it will never play.
  bool clipIsMissing(const kToken& name) const;
  // The bulb glows warm while the lamp is on and not at all otherwise.
  void showGlow();
  // The playing clip's state, or null while the prop has no model.
  const kAnimationState* getPropState() const;

  kStateEngine* m_pStateEngine = nullptr;
  kToken m_stateName;
  s32 m_activeFrames = 0;
  kPropInstance* m_pProp = nullptr;
  // Over the prop's model: sets the bulb's glow colour, warm while the lamp is on.
  kRenderGroup* m_pGlowGroup = nullptr;
  // The one-shot clip the machine waits for; empty when it waits for none.
  kToken m_awaitedClip;
  // A one-shot play without a clip: ends at the next tick.
  bool m_endPending = false;
  // The lamp stands on the level's floor through a dynamics body; where it first came to
  // rest is reported once.
  bool m_restReported = false;
  aActionableComponent m_actionable;
  // The last answer to shouldAllowAction, so that the run tells only its changes.
  mutable bool m_actionAllowed = false;
  aAudioComponent* m_pAudio = nullptr;
};
