#pragma once
// Worlds that sound-making objects can live in: a world given the sound component of the
// current sound system (a SoundRig's), sound instances made active as a viewer ring reaching
// them would, and a ready world with an audio foundation and one audio component on an
// active instance of its own.
#include <memory>

#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/SoundDoubles.h"

namespace soundtest {

// The world's sound component, made by the current sound system when it has none; null
// without a sound system.
inline kSoundComponent* giveSoundComponent(kWorld& world) {
  kSoundSystem* system = kSoundSystem::get();
  if (system == nullptr) return nullptr;
  if (world.getComponentOf(*system) == nullptr) world.registerWorldableSystem(*system);
  return world.getWorldComponent<kSoundSystem>();
}

// A fixture's sound: a SoundRig of its own when no sound system is current, and the world's
// sound component. Declared before the world, so the rig outlives the world's component.
class SoundSupply {
 public:
  kSoundComponent* give(kWorld& world) {
    if (kSoundSystem::get() == nullptr) m_own = std::make_unique<SoundRig>();
    return giveSoundComponent(world);
  }
  SoundRig* rig() const { return m_own.get(); }

 private:
  std::unique_ptr<SoundRig> m_own;
};

// Makes every sound instance of the world active; false when one stays inactive.
inline bool activateSounds(kWorld& world) {
  world.flushSceneDatabase();  // commits the insertions still pending
  ktArray<kInstance*> instances;
  world.getSceneDatabase().getInstanceList(instances);
  ktArray<kInstance*> sounds;
  for (kInstance* instance : instances)
    if (instance->isKindOf(kSoundInstance::s_typeinfo) && !instance->isActive()) {
      instance->submitActivationTransaction();
      sounds.add(instance);
    }
  auto allActive = [&] {
    for (kInstance* instance : sounds)
      if (!instance->isActive()) return false;
    return true;
  };
  for (int flush = 0; flush < 20 && !allActive(); ++flush) world.flushSceneDatabase();
  return allActive();
}

// A world with its sound component, a level over it and one audio foundation made in it.
class AudioWorld {
 public:
  AudioWorld() {
    giveSoundComponent(world);
    level.world = &world;
    foundationMade = foundation.initialise(level, error);
  }
  AudioWorld(const AudioWorld&) = delete;
  AudioWorld& operator=(const AudioWorld&) = delete;

  // Initialises the component on a new instance of the foundation's element and, when
  // asked, makes the world's sound instances active.
  bool place(aAudioComponent& audio, bool active = true) {
    if (!audio.initialise(foundation, kTransform(), error)) return false;
    return !active || activateSounds(world);
  }

  kWorld world;
  objtest::TestLevel level;
  aAudioComponentFoundation foundation;
  bool foundationMade = false;
  kString error;
};

// One audio component on an active instance of its own (given back to the world first).
class ActiveAudio : public AudioWorld {
 public:
  ActiveAudio() { placed = place(audio); }

  aAudioComponent audio;
  bool placed = false;
};

}  // namespace soundtest
