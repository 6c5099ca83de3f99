#include "game/AudioSystem/aAudioSystem.h"

#include <functional>

#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"

namespace {
template <class T>
bool contains(const ktArray<T>& items, const T& item) {
  for (s32 i = 0; i < items.getCount(); ++i)
    if (items[i] == item) return true;
  return false;
}

const char SOUND_PREFIX[] = "SOUND";
const char R_SOUND_PREFIX[] = "R_SOUND";
const char VOSOUND_PREFIX[] = "VOSND";
const char VO_SUBPATH[] = "VO";
// "VOSND" and its separator.
constexpr s32 VOSOUND_CUT = 6;
constexpr float TAG_VO_PRIORITY = 100.0f;
constexpr float FOUNDATION_ELEMENT_RADIUS = 1.0f;

k3dParameters voStreamParameters() {
  k3dParameters parameters;
  parameters.MinRolloff = 20.0f;
  parameters.MaxRolloff = 300.0f;
  parameters.DistanceFactor = 1.0f;
  parameters.RolloffFactor = 1.0f;
  parameters.Disable3d = false;
  return parameters;
}

kSoundSystem* soundSystem() { return kSoundSystem::get(); }

keSoundState soundState(kSoundHandle handle) {
  const kSoundSystem* sound = soundSystem();
  return sound != nullptr && handle != -1 ? sound->getSoundState(handle) : eSoundStopped;
}

keStreamState streamState(kStreamHandle handle) {
  const kSoundSystem* sound = soundSystem();
  return sound != nullptr && handle != -1 ? sound->getStreamState(handle) : eStreamStopped;
}

template <class T>
void removeAll(ktArray<T>& items, const T& item) {
  for (s32 i = items.getCount() - 1; i >= 0; --i)
    if (items[i] == item) items.removeAt(i);
}
}  // namespace

bool aAudioComponentFoundation::initialise(kiGameLevel& level, kString& error) {
  kWorld* world = level.getWorld();
  kSoundComponent* component = world != nullptr ? world->getWorldComponent<kSoundSystem>() : nullptr;
  if (component == nullptr) {
    error = "Audio Foundation was unable to get the Sound component from the world";
    return false;
  }
  m_pSoundElement = component->loadSoundElement(FOUNDATION_ELEMENT_RADIUS, ktArray<kToken>(), ktArray<kStreamDesc>());
  if (m_pSoundElement == nullptr) {
    error = "Audio Foundation was unable to create a new Sound element";
    return false;
  }
  return true;
}

void aAudioComponentFoundation::onLoad() const {
  if (m_pSoundElement != nullptr) m_pSoundElement->preloadAssets();
}

void aAudioComponentFoundation::onDeload() const {
  if (m_pSoundElement != nullptr) m_pSoundElement->unPreloadAssets();
}

// ---- looping sounds -----------------------------------------------------------------------

namespace {
float loopingEffectsVolume() {
  const aAudioSystem* system = aAudioSystem::get();
  return system != nullptr ? system->getEffectsVolume() : 1.0f;
}
}  // namespace

aLoopingSound::aLoopingSound(kSoundInstance* instance, const kToken& cue, float fadeInSeconds)
    : m_pSoundInstance(instance), m_cue(cue), m_fadeRate(fadeInSeconds == 0.0f ? kMath::K_FLOAT_MAX : 1.0f / fadeInSeconds) {
  if (m_pSoundInstance != nullptr) m_handle = m_pSoundInstance->playSound(cue);
}

aLoopingSound::~aLoopingSound() {
  if (m_pSoundInstance != nullptr && m_handle >= 0) m_pSoundInstance->stopSound(m_handle);
}

void aLoopingSound::fadeOut(float seconds) {
  m_fadeRate = seconds == 0.0f ? -kMath::K_FLOAT_MAX : -1.0f / seconds;
}

bool aLoopingSound::tick(float seconds) {
  kSoundInstance* sound = m_pSoundInstance;
  if (sound == nullptr || m_handle < 0) return false;
  if ((m_fadeRate < 0.0f && m_volume > 0.0f) || (m_fadeRate > 0.0f && m_volume < 1.0f)) {
    const float ceiling = loopingEffectsVolume();
    float volume = m_volume + m_fadeRate * seconds;
    if (volume > ceiling) volume = ceiling;
    if (!(volume > 0.0f)) volume = 0.0f;
    m_volume = volume;
    sound->setSoundVolume(m_handle, kSoundSystem::gainToDecibels(m_volume));
  }
  if (m_volume == 0.0f) {
    sound->stopSound(m_handle);
    return false;
  }
  return true;
}

void aLoopingSound::setSoundVolume(float volume) {
  m_volume = volume;
  const float db = kSoundSystem::gainToDecibels(volume);
  const float ceiling = kSoundSystem::gainToDecibels(loopingEffectsVolume());
  if (m_pSoundInstance != nullptr && m_handle >= 0) m_pSoundInstance->setSoundVolume(m_handle, db < ceiling ? db : ceiling);
}

// ---- component ----------------------------------------------------------------------------

aAudioComponent::tTrack::~tTrack() { deleteSounds(); }

void aAudioComponent::tTrack::deleteSounds() {
  for (s32 i = 0; i < sounds.getCount(); ++i) delete sounds[i];
  sounds.clear();
  current = nullptr;
}

aAudioComponent::~aAudioComponent() {
  clear();
  stopListeningForAllAnimationTagSoundCues();
  // The world's scene database deletes the instance when the removal commits.
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitDestroyTransaction();
  m_pSoundInstance = nullptr;
  for (s32 i = 0; i < m_tracks.getCount(); ++i) delete m_tracks[i];
}

float aAudioComponent::effectsVolume() const { return m_pAudioSystem != nullptr ? m_pAudioSystem->getEffectsVolume() : 1.0f; }

float aAudioComponent::voiceVolume() const { return m_pAudioSystem != nullptr ? m_pAudioSystem->getVoiceVolume() : 1.0f; }

bool aAudioComponent::initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString& error) {
  m_transform = transform;
  // A second initialise gives the old instance back to its world first.
  if (m_pSoundInstance != nullptr) {
    clear();
    m_pSoundInstance->submitDestroyTransaction();
    m_pSoundInstance = nullptr;
  }
  kSoundElement* element = foundation.getSoundElement();
  kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
  if (made == nullptr) {
    error = "Creation of a sound instance from its element failed";
    return false;
  }
  m_pSoundInstance = static_cast<kSoundInstance*>(made);
  m_pSoundInstance->submitPropertyChangeTransaction(kSoundInstance::PROPERTY_DEFAULT_3D, true);
  clear();
  m_voCue = -1;
  m_voCuePriority = 0.0f;
  m_lastEffectsVolume = 0.0f;
  return true;
}

void aAudioComponent::setTransform(const kTransform& transform) {
  m_transform = transform;
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitTransformTransaction(transform);
}

void aAudioComponent::tick(float seconds) {
  m_time += seconds;
  if (m_pSoundInstance != nullptr) {
    for (s32 i = m_playingCues.getCount() - 1; i >= 0; --i) {
      const keSoundState state = soundState(m_playingCues[i]);
      if (state != eSoundPending && state != eSoundPlaying) m_playingCues.removeAt(i);
    }
  }
  updateLoopingTracks(seconds);
  if (m_voStreamStartPending && m_voStream != -1 && streamState(m_voStream) == eStreamPrimed && m_pSoundInstance != nullptr) {
    m_pSoundInstance->setStreamVolume(m_voStream, kSoundSystem::gainToDecibels(voiceVolume()));
    m_pSoundInstance->startStream(m_voStream);
    m_voStreamStartPending = false;
  }
  if (m_queuedCues.getCount() > 0 && m_pSoundInstance != nullptr && m_pSoundInstance->isActive()) {
    // Played from a copy: the list is emptied after, whatever the plays add.
    const ktArray<kToken> queued = m_queuedCues;
    for (s32 i = 0; i < queued.getCount(); ++i) playSoundCue(queued[i], 1.0f);
    m_queuedCues.clear();
  }
}

void aAudioComponent::updateLoopingTracks(float seconds) {
  kSoundInstance* sound = m_pSoundInstance;
  if (sound == nullptr) return;
  for (s32 i = 0; i < m_tracks.getCount(); ++i) {
    tTrack& track = *m_tracks[i];
    for (s32 j = 0; j < track.sounds.getCount();) {
      aLoopingSound* looping = track.sounds[j];
      if (looping->tick(seconds)) {
        ++j;
        continue;
      }
      if (track.current == looping) track.current = nullptr;
      track.sounds.removeAt(j);
      delete looping;
    }
    if (track.requests.getCount() == 0 || !sound->isActive()) continue;
    // One request a tick: the old loop fades out over the new one's fade-in time.
    const tLoopingSoundRequest request = track.requests[0];
    track.requests.removeAt(0);
    if (track.current != nullptr) track.current->fadeOut(request.fadeSeconds);
    track.current = nullptr;
    aLoopingSound* next = new (kMemorySystem::whatHeap(this)) aLoopingSound(sound, request.cue, request.fadeSeconds);
    if (next == nullptr) continue;
    if (track.sounds.add(next) == nullptr) {
      delete next;
      continue;
    }
    track.current = next;
  }
  setAllLoopingTrackVolume();
}

void aAudioComponent::setAllLoopingTrackVolume() {
  const float effects = effectsVolume();
  if (effects != m_lastEffectsVolume) {
    for (s32 i = 0; i < m_tracks.getCount(); ++i)
      if (m_tracks[i]->current != nullptr) m_tracks[i]->current->setSoundVolume(effects);
  }
  m_lastEffectsVolume = effects;
}

void aAudioComponent::setCueSubstitution(const kToken& cue, const kToken& replacement) {
  m_cueSubstitutions.replace(cue, replacement);
}

kToken aAudioComponent::getCueSubstitution(const kToken& cue) const {
  const ktArrayMap<kToken, kToken>::tPair* found = m_cueSubstitutions.find(cue);
  return found != m_cueSubstitutions.end() ? found->data() : cue;
}

kSoundHandle aAudioComponent::playSoundCue(const kToken& requested, float volume) {
  const kToken cue = getCueSubstitution(requested);
  const float db = kSoundSystem::gainToDecibels(volume * effectsVolume());
  if (m_pSoundInstance == nullptr || cue.isEmpty()) return -1;
  if (!m_pSoundInstance->isActive()) {
    m_queuedCues.add(cue);
    return -1;
  }
  const kSoundSystem* system = soundSystem();
  if (system == nullptr || !system->cueExists(cue)) return -1;
  const kSoundHandle handle = m_pSoundInstance->playSound(cue);
  if (handle == -1) return -1;
  m_pSoundInstance->setSoundVolume(handle, db);
  m_playingCues.add(handle);
  return handle;
}

void aAudioComponent::stopSoundCue(kSoundHandle handle) {
  if (m_pSoundInstance != nullptr) m_pSoundInstance->stopSound(handle);
}

void aAudioComponent::stopAllSoundCues() {
  if (m_pSoundInstance == nullptr) return;
  for (s32 i = 0; i < m_playingCues.getCount(); ++i) m_pSoundInstance->stopSound(m_playingCues[i]);
  m_queuedCues.clear();
}

void aAudioComponent::stopAllLoopingTracks(float fadeSeconds) {
  for (s32 i = 0; i < m_tracks.getCount(); ++i) stopLoopingTrack(fadeSeconds, m_tracks[i]->number);
}

void aAudioComponent::playVOCue(const kToken& cue, float priority, float volume) {
  const float db = kSoundSystem::gainToDecibels(volume * voiceVolume());
  // A live stream or cue of equal or higher priority keeps the voice.
  if (priority <= m_voStreamPriority && m_voStream != -1 && streamState(m_voStream) != eStreamStopped) return;
  // Without an instance the held cue counts as pending.
  const keSoundState cueState = m_pSoundInstance != nullptr ? soundState(m_voCue) : eSoundPending;
  if (priority <= m_voCuePriority && (cueState == eSoundPending || cueState == eSoundPlaying)) return;
  stopVOStream();
  if (m_pSoundInstance != nullptr) m_pSoundInstance->stopSound(m_voCue);
  m_voCuePriority = priority;
  if (m_pSoundInstance == nullptr || cue.isEmpty()) return;
  if (!m_pSoundInstance->isActive()) {
    m_queuedCues.add(cue);
    return;
  }
  const kSoundSystem* system = soundSystem();
  if (system == nullptr || !system->cueExists(cue)) return;
  m_voCue = m_pSoundInstance->playSound(cue);
  if (m_voCue != -1) m_pSoundInstance->setSoundVolume(m_voCue, db);
}

void aAudioComponent::stopVOCue() {
  if (m_pSoundInstance != nullptr && m_voCue != -1) m_pSoundInstance->stopSound(m_voCue);
}

void aAudioComponent::stopVOStream() {
  if (m_voStream != -1) {
    m_voStreamStartPending = false;
    if (m_pSoundInstance != nullptr) m_pSoundInstance->stopStream(m_voStream);
    m_voStream = -1;
  }
  m_voStreamPriority = 0.0f;
}

void aAudioComponent::clearVOStream() {
  if (m_voStream < 0) return;
  if (m_pSoundInstance != nullptr) m_pSoundInstance->stopStream(m_voStream);
  m_voStream = -1;
}

bool aAudioComponent::isVOPlaying() const {
  return soundState(m_voCue) == eSoundPlaying || streamState(m_voStream) == eStreamPlaying;
}

void aAudioComponent::clear() {
  m_queuedCues.clear();
  stopVOCue();
  stopVOStream();
  for (s32 i = 0; i < m_tracks.getCount(); ++i) {
    m_tracks[i]->deleteSounds();
    m_tracks[i]->requests.clear();
  }
  if (m_pSoundInstance != nullptr) m_pSoundInstance->stopAllSounds();
  m_listeningForForwardTags = true;
}

bool aAudioComponent::isSilent() const {
  if (m_pSoundInstance == nullptr) return true;
  if (m_playingCues.getCount() > 0 || m_queuedCues.getCount() > 0 || m_voStream != -1) return false;
  for (s32 i = 0; i < m_tracks.getCount(); ++i)
    if (m_tracks[i]->current != nullptr || m_tracks[i]->requests.getCount() > 0) return false;
  return true;
}

void aAudioComponent::onFoundationDestroyed() {
  m_pSoundInstance = nullptr;
  for (s32 i = 0; i < m_tracks.getCount(); ++i) {
    tTrack& track = *m_tracks[i];
    for (s32 j = 0; j < track.sounds.getCount(); ++j) track.sounds[j]->detach();
    track.requests.clear();
  }
}

s32 aAudioComponent::trackPosition(s32 number) const {
  s32 low = 0;
  s32 high = m_tracks.getCount();
  while (low < high) {
    const s32 mid = (low + high) / 2;
    if (m_tracks[mid]->number < number)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

aAudioComponent::tTrack* aAudioComponent::findTrack(s32 number) {
  const s32 at = trackPosition(number);
  return at < m_tracks.getCount() && m_tracks[at]->number == number ? m_tracks[at] : nullptr;
}

const aAudioComponent::tTrack* aAudioComponent::findTrack(s32 number) const {
  return const_cast<aAudioComponent*>(this)->findTrack(number);
}

void aAudioComponent::playLoopingTrack(const kToken& cue, float crossfadeSeconds, s32 number) {
  const kSoundSystem* sound = soundSystem();
  if (sound == nullptr || !sound->cueExists(cue)) {
    stopLoopingTrack(crossfadeSeconds, number);
    return;
  }
  tTrack* track = findTrack(number);
  if (track == nullptr) {
    track = new (kMemorySystem::whatHeap(this)) tTrack(number);
    if (track == nullptr) return;
    if (m_tracks.insertAt(trackPosition(number), track) == nullptr) {
      delete track;
      return;
    }
  }
  tLoopingSoundRequest request;
  request.cue = cue;
  request.fadeSeconds = crossfadeSeconds;
  track->requests.add(request);
}

void aAudioComponent::setLoopingTrackVolume(s32 number, float volume) {
  tTrack* track = findTrack(number);
  if (track != nullptr && track->current != nullptr) track->current->setSoundVolume(volume);
}

void aAudioComponent::stopLoopingTrack(float fadeSeconds, s32 number) {
  tTrack* track = findTrack(number);
  if (track == nullptr) return;
  if (track->current != nullptr) {
    track->current->fadeOut(fadeSeconds);
    track->current = nullptr;
  } else if (track->requests.getCount() > 0) {
    track->requests.removeAt(0);
  }
}

void aAudioComponent::playVOStream(const kTokenPath& path, float priority, float channelPriority) {
  // Only ever asked for with an instance; without one nothing could be primed.
  if (m_pSoundInstance == nullptr) return;
  const keSoundState cueState = soundState(m_voCue);
  if (priority <= m_voCuePriority && (cueState == eSoundPending || cueState == eSoundPlaying)) return;
  if (priority <= m_voStreamPriority && m_voStream != -1 && streamState(m_voStream) != eStreamStopped) return;
  m_pSoundInstance->stopSound(m_voCue);
  stopVOStream();
  aVoiceOverSystem* voice = aVoiceOverSystem::get();
  if (voice == nullptr) return;
  const s32 channel = voice->requestVOStreamChannel(channelPriority + priority);
  if (channel == -1) return;
  kStreamDesc desc;
  desc.path = path;
  desc.parameters = voStreamParameters();
  desc.flags = kStreamDesc::eMono;
  m_voStream = m_pSoundInstance->primeStream(desc);
  if (m_voStream < 0) {
    m_voStream = -1;
    return;
  }
  voice->setVOStreamChannelHandle(static_cast<aVoiceOverSystem::eVoiceOverChannel>(channel), m_voStream);
  m_voStreamStartPending = true;
  m_voStreamPriority = priority;
}

void aAudioComponent::listenForAnimationTagSoundCues(kAnimatedInstance& instance) {
  instance.registerListener(*this);
  // Listed once per call, so that each stop call has its entry.
  m_listenedInstances.add(&instance);
}

void aAudioComponent::stopListeningForAnimationTagSoundCues(kAnimatedInstance& instance) {
  instance.unregisterListener(*this);
  removeAll<kAnimatedInstance*>(m_listenedInstances, &instance);
}

void aAudioComponent::stopListeningForAllAnimationTagSoundCues() {
  for (s32 i = 0; i < m_listenedInstances.getCount(); ++i) m_listenedInstances[i]->unregisterListener(*this);
  m_listenedInstances.clear();
  m_mutedAnimations.clear();
}

bool aAudioComponent::isListeningTo(const kAnimatedInstance& instance) const {
  return contains<kAnimatedInstance*>(m_listenedInstances, const_cast<kAnimatedInstance*>(&instance));
}

void aAudioComponent::startIgnoringAllSoundCuesFromAnimation(const kToken& animation) {
  if (!contains(m_mutedAnimations, animation)) m_mutedAnimations.add(animation);
}

void aAudioComponent::stopIgnoringAllSoundCuesFromAnimation(const kToken& animation) {
  removeAll(m_mutedAnimations, animation);
}

void aAudioComponent::startIgnoringSoundCueFromAnimations(const kToken& cue) {
  if (!contains(m_mutedCues, cue)) m_mutedCues.add(cue);
}

void aAudioComponent::stopIgnoringSoundCueFromAnimations(const kToken& cue) { removeAll(m_mutedCues, cue); }

bool aAudioComponent::voiceOverStreamPath(const kString& tag, const kString& language, kTokenPath& path) {
  if (tag.length() <= VOSOUND_CUT) return false;
  const kString name = tag.substr(VOSOUND_CUT);
  // The name comes from asset text: it must stay a file inside the language folder.
  if (name.find(0, '/') >= 0 || name.find(0, '\\') >= 0 || name.find(0, ':') >= 0 || name.find(0, "..") >= 0)
    return false;
  path = kTokenPath(kString(VO_SUBPATH));
  if (language.length() > 0) path = path + kTokenPath(language);
  path = path + kTokenPath(name);
  return true;
}

void aAudioComponent::onAnimationTag(const kToken& animation, const kToken& tag, float) {
  if (m_pSoundInstance == nullptr || contains(m_mutedAnimations, animation)) return;
  const kString text(tag.str());
  const kString prefix(m_listeningForForwardTags ? SOUND_PREFIX : R_SOUND_PREFIX);
  if (text.length() > prefix.length() + 1 && text.substr(0, prefix.length()) == prefix) {
    const kToken cue(text.substr(prefix.length() + 1).str());
    if (!contains(m_mutedCues, cue)) playSoundCue(cue, 1.0f);
  }
  if (text.find(0, VOSOUND_PREFIX) >= 0) {
    const aTranslationSystem* translation = aTranslationSystem::get();
    kTokenPath path;
    if (voiceOverStreamPath(text, translation != nullptr ? translation->getVOLanguage() : kString(), path))
      playVOStream(path, TAG_VO_PRIORITY, TAG_VO_PRIORITY);
  }
}

kToken aAudioComponent::getLoopingTrackCue(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr && track->current != nullptr ? track->current->getCue() : kToken();
}

kSoundHandle aAudioComponent::getLoopingTrackHandle(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr && track->current != nullptr ? track->current->getHandle() : -1;
}

s32 aAudioComponent::getLoopingTrackQueueLength(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->requests.getCount() : 0;
}

float aAudioComponent::getLoopingTrackVolume(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr && track->current != nullptr ? track->current->getVolume() : 0.0f;
}

s32 aAudioComponent::getLoopingTrackSoundCount(s32 number) const {
  const tTrack* track = findTrack(number);
  return track != nullptr ? track->sounds.getCount() : 0;
}

const aLoopingSound* aAudioComponent::getLoopingTrackSound(s32 number, s32 index) const {
  const tTrack* track = findTrack(number);
  return track != nullptr && index >= 0 && index < track->sounds.getCount() ? track->sounds[index] : nullptr;
}

aAudioSystem::~aAudioSystem() { clear(); }

s32 aAudioSystem::findLive(const aAudioComponent* component) const {
  s32 low = 0;
  s32 high = m_live.getCount();
  while (low < high) {
    const s32 mid = (low + high) / 2;
    if (std::less<const aAudioComponent*>()(m_live[mid], component))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

aAudioComponent* aAudioSystem::createAudioComponent() {
  aAudioComponent* component = new (kMemorySystem::whatHeap(this)) aAudioComponent();
  if (component == nullptr) return nullptr;
  if (m_live.insertAt(findLive(component), component) == nullptr) {
    delete component;
    return nullptr;
  }
  component->setAudioSystem(this);
  return component;
}

void aAudioSystem::releaseAudioComponent(aAudioComponent& component, bool letCuesFinish, float seconds) {
  const s32 at = findLive(&component);
  if (at >= m_live.getCount() || m_live[at] != &component) return;
  m_live.removeAt(at);
  m_releasing.add(&component);
  component.stopListeningForAllAnimationTagSoundCues();
  component.stopAllLoopingTracks(seconds);
  if (!letCuesFinish) component.stopAllSoundCues();
}

void aAudioSystem::tick(float seconds) {
  for (s32 i = 0; i < m_releasing.getCount();) {
    aAudioComponent* component = m_releasing[i];
    component->tick(seconds);
    if (component->isSilent()) {
      delete component;
      m_releasing.removeAt(i);
    } else {
      ++i;
    }
  }
}

void aAudioSystem::clear() {
  for (s32 i = 0; i < m_live.getCount(); ++i) delete m_live[i];
  for (s32 i = 0; i < m_releasing.getCount(); ++i) delete m_releasing[i];
  m_live.clear();
  m_releasing.clear();
}

void aAudioSystem::onLevelDestroyed() {
  for (s32 i = 0; i < m_live.getCount(); ++i) m_live[i]->onFoundationDestroyed();
  for (s32 i = 0; i < m_releasing.getCount(); ++i) m_releasing[i]->onFoundationDestroyed();
}

void aAudioSystem::playSound2D(const kToken& cue) {
  if (kSoundSystem* sound = kSoundSystem::get()) sound->playSound(cue);
}
