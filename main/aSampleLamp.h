#pragma once
// The sample lamp: a game object that runs its kind's state machine while it is active and
// reports what the machine does. Headless, it stands in for the player and the animation
// system: it toggles itself every TOGGLE_PERIOD_FRAMES frames (or is repaired, once burnt
// out) and takes a one-shot animation to end ANIMATION_FRAMES frames after it started.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"

class kAnimationData;
class kStateEngine;

class aSampleLamp : public kGameObject, public kiStateEngineOwner {
 public:
  static constexpr s32 TOGGLE_PERIOD_FRAMES = 15;
  static constexpr s32 ANIMATION_FRAMES = 5;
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

  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  // The machine's current state; empty before its first tick.
  const kToken& getStateName() const { return m_stateName; }

 private:
  void reportStateChange();
  void releaseClip();

  kStateEngine* m_pStateEngine = nullptr;
  kToken m_stateName;
  s32 m_activeFrames = 0;
  // Frames until the playing one-shot animation ends; negative when none plays.
  s32 m_animationFramesLeft = -1;
  // The clip playing, referenced (expanded) while it plays.
  kAnimationData* m_pClip = nullptr;
};
