#include "game/AudioSystem/aAudioSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"

namespace {
template <class T>
bool contains(const ktArray<T>& items, const T& item) {
  for (s32 i = 0; i < items.getCount(); ++i)
    if (items[i] == item) return true;
  return false;
}

template <class T>
void removeAll(ktArray<T>& items, const T& item) {
  for (s32 i = items.getCount() - 1; i >= 0; --i)
    if (items[i] == item) items.removeAt(i);
}
}  // namespace

bool aAudioComponentFoundation::initialise(kiGameLevel&, kString&) { return true; }

aAudioComponent::~aAudioComponent() {
  for (s32 i = 0; i < m_tracks.getCount(); ++i) {
    stopHandle(m_tracks[i]->playing);
    delete m_tracks[i];
  }
}

bool aAudioComponent::initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString&) {
  m_pFoundation = &foundation;
  m_transform = transform;
  return true;
}

void aAudioComponent::stopHandle(kSoundHandle& handle) {
  if (handle != -1) {
    if (kSoundSystem* sound = kSoundSystem::get()) sound->stopSound(handle);
  }
  handle = -1;
}

void aAudioComponent::tick(float seconds) {
  m_time += seconds;
  kSoundSystem* sound = kSoundSystem::get();
  for (s32 i = 0; i < m_tracks.getCount(); ++i) {
    tTrack& track = *m_tracks[i];
    if (track.queued.getCount() == 0 || sound == nullptr) continue;
    // The crossfade: the old loop gives way as the queued one starts.
    stopHandle(track.playing);
    track.playingCue = track.queued[0];
    track.queued.removeAt(0);
    track.playing = sound->playSound(track.playingCue);
    if (track.playing != -1) sound->setSoundVolume(track.playing, kSoundSystem::gainToDecibels(track.volume));
  }
}

kSoundHandle aAudioComponent::playSoundCue(const kToken& cue, float volume) {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return -1;
  const kSoundHandle handle = sound->playSound(cue);
  if (handle != -1) sound->setSoundVolume(handle, kSoundSystem::gainToDecibels(volume));
  return handle;
}

aAudioComponent::tTrack* aAudioComponent::findTrack(s32 number) {
  for (s32 i = 0; i < m_tracks.getCount(); ++i)
    if (m_tracks[i]->number == number) return m_tracks[i];
  return nullptr;
}

const aAudioComponent::tTrack* aAudioComponent::findTrack(s32 number) const {
  return const_cast<aAudioComponent*>(this)->findTrack(number);
}

void aAudioComponent::playLoopingTrack(const kToken& cue, float crossfadeSeconds, s32 number) {
  tTrack* track = findTrack(number);
  if (track == nullptr) {
    track = new (kMemorySystem::whatHeap(this)) tTrack(number);
    if (track == nullptr) return;
    if (m_tracks.add(track) == nullptr) {
      delete track;
      return;
    }
  }
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr || !sound->cueExists(cue)) {
    stopLoopingTrack(crossfadeSeconds, number);
    return;
  }
  track->queued.add(cue);
}

void aAudioComponent::setLoopingTrackVolume(s32 number, float volume) {
  tTrack* track = findTrack(number);
  if (track == nullptr || track->playing == -1) return;
  track->volume = volume;
  if (kSoundSystem* sound = kSoundSystem::get())
    sound->setSoundVolume(track->playing, kSoundSystem::gainToDecibels(volume));
}

void aAudioComponent::stopLoopingTrack(float, s32 number) {
  tTrack* track = findTrack(number);
  if (track == nullptr) return;
  if (track->playing != -1) {
    stopHandle(track->playing);
    track->playingCue = kToken();
  } else if (track->queued.getCount() > 0) {
    track->queued.removeAt(0);
  }
}

void aAudioComponent::playVOStream(const kTokenPath& path, float, float volume) {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return;
  const kStreamHandle stream = sound->primeStream(path, false, false, true);
  if (stream == -1) return;
  sound->setStreamVolume(stream, kSoundSystem::gainToDecibels(volume));
  sound->startStream(stream);
}

void aAudioComponent::listenForAnimationTagSoundCues(kAnimatedInstance& instance) {
  if (!contains<kAnimatedInstance*>(m_listenedInstances, &instance)) m_listenedInstances.add(&instance);
}

void aAudioComponent::stopListeningForAnimationTagSoundCues(kAnimatedInstance& instance) {
  removeAll<kAnimatedInstance*>(m_listenedInstances, &instance);
}

bool aAudioComponent::isListeningTo(const kAnimatedInstance& instance) const {
  return contains<kAnimatedInstance*>(m_listenedInstances, const_cast<kAnimatedInstance*>(&instance));
}

void aAudioComponent::startIgnoringAllSoundCuesFromAnimation(const kToken& animation) { m_mutedAnimations.add(animation); }

void aAudioComponent::stopIgnoringAllSoundCuesFromAnimation(const kToken& animation) {
  // One stop undoes one start, so nested mutes of the same animation stack.
  for (s32 i = 0; i < m_mutedAnimations.getCount(); ++i)
    if (m_mutedAnimations[i] == animation) {
      m_mutedAnimations.removeAt(i);
      return;
    }
}

void aAudioComponent::startIgnoringSoundCueFromAnimations(const kToken& cue) { m_mutedCues.add(cue); }

void aAudioComponent::stopIgnoringSoundCueFromAnimations(const kToken& cue) {
  for (s32 i = 0; i < m_mutedCues.getCount(); ++i)
    if (m_mutedCues[i] == cue) {
      m_mutedCues.removeAt(i);
      return;
    }
}

kSoundHandle aAudioComponent::onAnimationSoundCueTag(const kToken& animation, const kToken& cue) {
  if (m_listenedInstances.getCount() == 0) return -1;
  if (contains(m_mutedAnimations, animation) || contains(m_mutedCues, cue)) return -1;
  return playSoundCue(cue, 1.0f);
}

kToken aAudioComponent::getLoopingTrackCue(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->playingCue : kToken();
}

kSoundHandle aAudioComponent::getLoopingTrackHandle(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->playing : -1;
}

s32 aAudioComponent::getLoopingTrackQueueLength(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->queued.getCount() : 0;
}

float aAudioComponent::getLoopingTrackVolume(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->volume : 0.0f;
}

aAudioComponent* aAudioSystem::createAudioComponent() {
  aAudioComponent* component = new (kMemorySystem::whatHeap(this)) aAudioComponent();
  if (component != nullptr) ++m_liveCount;
  return component;
}

void aAudioSystem::releaseAudioComponent(aAudioComponent& component, bool, float) {
  --m_liveCount;
  delete &component;
}
