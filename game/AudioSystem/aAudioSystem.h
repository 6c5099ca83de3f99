#pragma once
// The sound side of game objects: the sound set of one object kind (its foundation), the
// live sound component of one object, and the service that hands components out and takes
// them back. A first version: components track their object and clock; the sound element,
// cues and voice streams come with the sound-playing objects.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kAnimatedInstance;
class kiGameLevel;

class aAudioComponentFoundation {
 public:
  aAudioComponentFoundation() = default;
  virtual ~aAudioComponentFoundation() = default;
  bool initialise(kiGameLevel& level, kString& error);
  void onLoad() const {}
  void onDeload() const {}
};

class aAudioComponent : public kObject {
 public:
  static constexpr float DEFAULT_LOOPING_CROSSFADE_TIME = 0.5f;

  aAudioComponent() = default;
  virtual ~aAudioComponent() = default;

  bool initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString& error);
  void tick(float seconds) { m_time += seconds; }
  void setTransform(const kTransform& transform) { m_transform = transform; }
  void listenForAnimationTagSoundCues(kAnimatedInstance& instance) { m_pAnimatedInstance = &instance; }

  const kTransform& getTransform() const { return m_transform; }
  // Seconds the component has been ticked.
  float getTime() const { return m_time; }

 private:
  const aAudioComponentFoundation* m_pFoundation = nullptr;
  kAnimatedInstance* m_pAnimatedInstance = nullptr;
  kTransform m_transform;
  float m_time = 0.0f;
};

class aAudioSystem : public kObject, public ktSingleton<aAudioSystem> {
 public:
  aAudioSystem() = default;
  virtual ~aAudioSystem() = default;

  // A new live component, or null without memory.
  aAudioComponent* createAudioComponent();
  // Stops and releases a component; fadeOut asks for its sounds to fade over the seconds.
  void releaseAudioComponent(aAudioComponent& component, bool fadeOut, float seconds);
  s32 getLiveComponentCount() const { return m_liveCount; }

 private:
  s32 m_liveCount = 0;
};
