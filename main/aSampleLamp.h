#pragma once
// The sample lamp: a game object that runs its kind's state machine while it is active and
// reports what the machine does. Headless, it stands in for the player: it toggles itself
// every TOGGLE_PERIOD_FRAMES frames (or is repaired, once burnt out). The clips its machine
// plays run on the lamp's clock, and a one-shot clip's end tells the machine.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"

class kAnimationData;
class kStateEngine;

class aSampleLamp : public kGameObject, public kiStateEngineOwner, public kiAnimationStateListener {
 public:
  static constexpr s32 TOGGLE_PERIOD_FRAMES = 15;
  static const kToken EVENT_TOGGLE;
  static const kToken EVENT_REPAIR;
  static const kToken STATE_BURNT_OUT;

  aSampleLamp() = default;
  ~aSampleLamp() override;

  void onActivate() override;
  void tick(float frameTime) override;

  // kiStateEngineOwner; the machine's messages also go on to the object's own handlers.
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override;

  // kiAnimationStateListener
  void onAnimationStart(const kToken& animation) override;
  void onAnimationLoop(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;

  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  // The machine's current state; empty before its first tick.
  const kToken& getStateName() const { return m_stateName; }

 private:
  void reportStateChange();
  void releaseClip();

  kStateEngine* m_pStateEngine = nullptr;
  kToken m_stateName;
  s32 m_activeFrames = 0;
  // Seconds the lamp has been active: the clock its clips play against.
  float m_clock = 0.0f;
  // The clip playing, referenced (expanded) while it plays, and where it is.
  kAnimationData* m_pClip = nullptr;
  kAnimationState m_animation;
  kAnimationState::tListeners m_listeners;
  // A one-shot play without a clip: ends at the next tick.
  bool m_endPending = false;
  // The lamp stands on the level's floor through a dynamics body; where it first came to
  // rest is reported once.
  bool m_restReported = false;
};
