#include "engine/core/SoundSystem/kSoundManager.h"

#include <cfloat>
#include <cstdint>
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/StandardLibrary/kAlgorithm.h"

namespace {

constexpr float kUnowned = -1.0f;

// The facade traces its own requests; the plays and primes of owners (world sound instances)
// are traced here, their starts by the start lines.
void traceOwned(kSoundRequest::eWhat what, s32 handle, const char* name, kOwnerHandle owner) {
  if (owner == -1 || !kSoundSystem::isTracing()) return;
  kSoundRequest request{what, handle, name, 0.0f};
  request.owner = owner;
  kSoundSystem::traceRequest(request);
}

// A cue or stream that has just started playing; owned ones that are not Disable3d with
// their position and the first listener's place and right-hand axis.
template <class T>
void traceStart(kSoundRequest::eWhat what, s32 handle, const char* name, const T& item) {
  if (!kSoundSystem::isTracing()) return;
  kSoundRequest request{what, handle, name, 0.0f};
  request.owner = item.getOwner();
  if (item.getOwner() != -1 && !item.get3dParameters().Disable3d) {
    request.positioned = true;
    const kVectorF3& at = item.getPosition();
    request.position[0] = at.x, request.position[1] = at.y, request.position[2] = at.z;
    const k3dParameters& p = item.get3dParameters();
    request.rolloff[0] = p.MinRolloff / p.DistanceFactor;
    request.rolloff[1] = p.MaxRolloff / p.DistanceFactor;
    request.rolloff[2] = p.RolloffFactor;
    const kHardwareManagerBase* hardware = kHardwareManagerBase::get();
    if (hardware != nullptr && hardware->getListenerCount() > 0) {
      const kListener& listener = hardware->getListener(0);
      request.listener[0] = listener.position.x, request.listener[1] = listener.position.y;
      request.listener[2] = listener.position.z;
      request.listenerRight[0] = listener.right.x, request.listenerRight[1] = listener.right.y;
      request.listenerRight[2] = listener.right.z;
    }
  }
  kSoundSystem::traceRequest(request);
}

bool sortWeights(float a, float b) { return a < b; }

template <class T>
bool lighter(T* a, T* b) {
  return sortWeights(a->getWeight(), b->getWeight());
}

// The rank of a cue or stream: owner-less ones first, then by the squared distance to the
// nearest listener (the largest float without listeners).
template <class T>
float weightOf(const T& item) {
  if (item.getOwner() < 0) return kUnowned;
  const kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  return hardware != nullptr ? hardware->getNearestListenerDistanceSquared(item.getPosition()) : FLT_MAX;
}

// Handles of the owner's entries, newest first.
template <class Map>
void appendOwned(const Map& map, ktArray<s32>& out, kOwnerHandle owner) {
  for (auto it = map.rbegin(); it != map.rend(); ++it)
    if (it->data()->getOwner() == owner) out.add(it->key());
}

template <class Map, class T>
void forget(Map& map, ktArray<T*>& list, typename Map::reverse_iterator entry, T* item) {
  for (s32 i = list.getCount() - 1; i >= 0; --i)
    if (list[i] == item) list.removeAt(i);
  map.remove(entry);
}

bool sounding(const kSound& sound) {
  return sound.getState() == kSound::eReady || sound.getState() == kSound::ePlaying;
}

bool streamCompetes(const kStreamBase& stream) {
  const s32 state = stream.getState();
  return state >= kVorbisStream::eOpen && state <= kVorbisStream::eFinishing;
}

}  // namespace

kSoundManager::~kSoundManager() {
  stopAllSounds();
  stopAllStreams();
}

kSound* kSoundManager::newSound() {
  void* memory = kMemorySystem::malloc(sizeof(kSound), 16, kMemorySystem::whatHeap(this));
  return memory != nullptr ? ::new (memory) kSound() : nullptr;
}

kVorbisStream* kSoundManager::newStream() {
  void* memory = kMemorySystem::malloc(sizeof(kVorbisStream), 64, kMemorySystem::whatHeap(this));
  return memory != nullptr ? ::new (memory) kVorbisStream() : nullptr;
}

kSoundHandle kSoundManager::playSound(const kToken& cue, kOwnerHandle owner) {
  const kSoundHandle handle = makeSound(cue, owner);
  traceOwned(kSoundRequest::ePlayCue, handle, cue.str(), owner);
  return handle;
}

kSoundHandle kSoundManager::makeSound(const kToken& cue, kOwnerHandle owner) {
  // Handles are never reused: once the counter is spent, requests fail.
  if (m_nextHandle == INT32_MAX) return -1;
  kBankManager* banks = kBankManager::get();
  kSoundCue* found = banks != nullptr ? banks->getSoundCue(cue) : nullptr;
  if (found == nullptr) return -1;
  kSound* sound = newSound();
  if (sound == nullptr) return -1;
  if (!sound->initialise(*found, owner)) {
    delete sound;
    return -1;
  }
  const kSoundHandle handle = m_nextHandle;
  if (m_soundList.add(sound) == nullptr) {
    delete sound;
    return -1;
  }
  if (m_soundMap.insert(handle, sound) == m_soundMap.end()) {
    m_soundList.removeAt(m_soundList.getCount() - 1);
    delete sound;
    return -1;
  }
  ++m_nextHandle;
  return handle;
}

kStreamHandle kSoundManager::primeStream(const kStreamDesc& desc, kOwnerHandle owner) {
  const kStreamHandle handle = makeStream(desc, owner);
  if (owner != -1 && kSoundSystem::isTracing())
    traceOwned(kSoundRequest::ePrimeStream, handle, desc.path.asString('/').str(), owner);
  return handle;
}

kStreamHandle kSoundManager::makeStream(const kStreamDesc& desc, kOwnerHandle owner) {
  if (m_nextHandle == INT32_MAX) return -1;
  kVorbisStream* stream = newStream();
  if (stream == nullptr) return -1;
  if (!stream->initialise(desc, owner)) {
    delete stream;
    return -1;
  }
  stream->prime();
  const kStreamHandle handle = m_nextHandle;
  if (m_streamList.add(stream) == nullptr) {
    stream->kill();
    delete stream;
    return -1;
  }
  if (m_streamMap.insert(handle, stream) == m_streamMap.end()) {
    m_streamList.removeAt(m_streamList.getCount() - 1);
    stream->kill();
    delete stream;
    return -1;
  }
  ++m_nextHandle;
  return handle;
}

kSound* kSoundManager::findSound(kSoundHandle sound) const {
  tSoundMap::iterator it = m_soundMap.find(sound);
  return it != m_soundMap.end() ? it->data() : nullptr;
}

kVorbisStream* kSoundManager::findStream(kStreamHandle stream) const {
  tStreamMap::iterator it = m_streamMap.find(stream);
  return it != m_streamMap.end() ? it->data() : nullptr;
}

void kSoundManager::stopSound(kSoundHandle handle) {
  if (kSound* sound = findSound(handle)) sound->stop();
}

void kSoundManager::startStream(kStreamHandle handle) {
  if (kVorbisStream* stream = findStream(handle)) stream->setFlag(kStreamBase::eStartRequested);
}

void kSoundManager::stopStream(kStreamHandle handle) {
  if (kVorbisStream* stream = findStream(handle)) stream->stop();
}

keSoundState kSoundManager::getSoundState(kSoundHandle handle) const {
  const kSound* sound = findSound(handle);
  if (sound == nullptr) return eSoundStopped;
  switch (sound->getState()) {
    case kSound::eReady: return eSoundPending;
    case kSound::ePlaying: return sound->hasHardware() ? eSoundPlaying : eSoundPlayingWithoutHardware;
    default: return eSoundStopped;
  }
}

keStreamState kSoundManager::getStreamState(kStreamHandle handle) const {
  const kVorbisStream* stream = findStream(handle);
  if (stream == nullptr) return eStreamStopped;
  switch (stream->getState()) {
    case kVorbisStream::eConstructed:
    case kVorbisStream::eOpen:
    case kVorbisStream::ePriming: return eStreamPriming;
    case kVorbisStream::ePrimed: return eStreamPrimed;
    case kVorbisStream::ePlaying:
    case kVorbisStream::eFinishing:
    case kVorbisStream::eStopping: return eStreamPlaying;
    default: return eStreamStopped;
  }
}

void kSoundManager::getActiveSounds(ktArray<kSoundHandle>& out, kOwnerHandle owner) const {
  appendOwned(m_soundMap, out, owner);
}

void kSoundManager::getActiveStreams(ktArray<kStreamHandle>& out, kOwnerHandle owner) const {
  appendOwned(m_streamMap, out, owner);
}

void kSoundManager::stopAllSounds() {
  for (auto it = m_soundMap.rbegin(); it != m_soundMap.rend(); ++it) delete it->data();
  m_soundList.clear();
  m_soundMap.clear();
}

void kSoundManager::stopAllStreams() {
  for (auto it = m_streamMap.rbegin(); it != m_streamMap.rend(); ++it) {
    it->data()->kill();
    delete it->data();
  }
  m_streamList.clear();
  m_streamMap.clear();
}

void kSoundManager::update(float dt) {
  m_time += dt;
  calculateSoundWeights();
  calculateStreamWeights();
  updateSounds();
  updateStreams();
}

void kSoundManager::calculateSoundWeights() {
  for (kSound* sound : m_soundList)
    if (sounding(*sound)) sound->setWeight(weightOf(*sound));
  kAlgorithm::bubbleSort(m_soundList, lighter<kSound>);

  // Refused sounds give their channels back during the walk, so the granted ones always
  // find enough free channels afterwards.
  ktArray<kSound*> granted;
  granted.reserve(m_soundList.getCount());
  s32 remaining = kHardwareManagerBase::cMaxChannels;
  s32 grants = 0;
  for (kSound* sound : m_soundList) {
    if (!sounding(*sound)) continue;
    const s32 requirement = sound->getTrackCount();
    if (requirement <= remaining && grants < kHardwareManagerBase::cMaxChannels && granted.add(sound) != nullptr) {
      ++grants;
      remaining -= requirement;
    } else {
      sound->relinquishHardware();
    }
  }
  for (kSound* sound : granted) sound->acquireHardware();
}

void kSoundManager::calculateStreamWeights() {
  for (kVorbisStream* stream : m_streamList)
    if (streamCompetes(*stream)) stream->setWeight(weightOf(*stream));
  kAlgorithm::bubbleSort(m_streamList, lighter<kVorbisStream>);

  ktArray<kVorbisStream*> granted;
  granted.reserve(m_streamList.getCount());
  s32 remaining = kHardwareManagerBase::cMaxStreamWeight;
  s32 counts[9] = {};
  for (kVorbisStream* stream : m_streamList) {
    if (!streamCompetes(*stream)) continue;
    const s32 cost = stream->isMono() ? 1 : 2;
    const s32 index = cost - 1;
    if (cost <= remaining && index < 9 && counts[index] < kHardwareManagerBase::cMaxChannelStreams[index] &&
        granted.add(stream) != nullptr) {
      ++counts[index];
      remaining -= cost;
    } else {
      stream->relinquishHardware();
    }
  }
  for (kVorbisStream* stream : granted) stream->acquireHardware();
}

void kSoundManager::updateSounds() {
  for (auto it = m_soundMap.rbegin(); it != m_soundMap.rend();) {
    auto entry = it++;
    kSound* sound = entry->data();
    if (sound->getState() == kSound::eReady) {
      sound->play(m_time);
      traceStart(kSoundRequest::eCueStarted, entry->key(), "", *sound);
    }
    if (!sound->update(m_time)) continue;
    forget(m_soundMap, m_soundList, entry, sound);
    delete sound;
  }
  if (m_soundList.getCount() == 0) m_soundList.clear();
}

void kSoundManager::updateStreams() {
  for (auto it = m_streamMap.rbegin(); it != m_streamMap.rend();) {
    auto entry = it++;
    kVorbisStream* stream = entry->data();
    if (stream->getState() == kVorbisStream::ePrimed && stream->testFlag(kStreamBase::eStartRequested) &&
        stream->getHardwareStream() != nullptr) {
      stream->start();
      if (stream->getState() == kVorbisStream::ePlaying && kSoundSystem::isTracing())
        traceStart(kSoundRequest::eStreamStarted, entry->key(), stream->getPath().asString('/').str(), *stream);
    }
    stream->update();
    const s32 state = stream->getState();
    if (state != kVorbisStream::eStoppedState && state != kVorbisStream::eFailed) continue;
    forget(m_streamMap, m_streamList, entry, stream);
    delete stream;
  }
  if (m_streamList.getCount() == 0) m_streamList.clear();
}
