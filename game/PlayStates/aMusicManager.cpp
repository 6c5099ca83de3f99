#include "game/PlayStates/aMusicManager.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"

const kToken aMusicManager::AMBIENT_STREAM_TYPE_A("A");
const kToken aMusicManager::AMBIENT_STREAM_TYPE_B("B");
const kToken aMusicManager::AMBIENT_STREAM_TYPE_C("C");
const kToken aMusicManager::DEFAULT_AMBIENT_STREAM_TYPE("A");

namespace {

// The largest value of the engine's random generator.
constexpr float kRandMax = static_cast<float>(kSystem::RAND_MAXIMUM);

bool hasHandle(const aMusicManager::tMusicStream& stream) { return stream.handle >= 0; }

bool listed(const ktArray<s32>& checkpoints, s32 checkpoint) {
  for (s32 listedCheckpoint : checkpoints)
    if (listedCheckpoint == checkpoint) return true;
  return false;
}

}  // namespace

aMusicManager::aMusicManager()
    : m_musicStreams{&m_idleStream, &m_actionStream, &m_trackStream},
      m_streamStateHandlers{&aMusicManager::processActiveMusicStreamPriming,
                            &aMusicManager::processActiveMusicStreamPrimedReady,
                            &aMusicManager::processActiveMusicStreamPlaying,
                            &aMusicManager::processActiveMusicStreamFinished} {
  m_idleStream.fadeTime = MUSIC_FADE_TIME;
  m_actionStream.fadeTime = MUSIC_FADE_TIME;
  m_trackStream.fadeTime = TRACK_FADE_TIME;
  m_trackStream.loops = false;
  m_ambientStream.volume = DEFAULT_AMBIENT_VOLUME;
}

aMusicManager::~aMusicManager() {
  for (tMusicStream* stream : m_musicStreams) stopStream(*stream);
  stopStream(m_ambientStream);
}

bool aMusicManager::initialise(float ambientVolume) {
  m_ambientVolume = ambientVolume;
  return true;
}

void aMusicManager::setAmbientTrackAData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints) {
  m_ambientTracks[0] = tAmbientTrack{file, cue, checkpoints};
}

void aMusicManager::setAmbientTrackBData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints) {
  m_ambientTracks[1] = tAmbientTrack{file, cue, checkpoints};
}

void aMusicManager::setAmbientTrackCData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints) {
  m_ambientTracks[2] = tAmbientTrack{file, cue, checkpoints};
}

void aMusicManager::startMusicTrack() {
  if (m_musicVolume <= 0.0f) return;
  m_musicOn = true;
  m_musicStartWindow = MUSIC_START_WINDOW;
}

void aMusicManager::stopMusicTrack() {
  m_musicOn = false;
  for (tMusicStream* stream : m_musicStreams) stopStream(*stream);
}

void aMusicManager::startAmbientTrack() {
  if (hasHandle(m_ambientStream) || m_ambientStream.track.isEmpty() || m_ambientStream.volume <= 0.0f) return;
  primeAmbientStream();
  applyVolume(m_ambientStream);
  if (kSoundSystem* sound = kSoundSystem::get(); sound != nullptr && hasHandle(m_ambientStream))
    sound->startStream(m_ambientStream.handle);
}

void aMusicManager::stopAmbientTrack() { stopStream(m_ambientStream); }

void aMusicManager::playerSpawnedAtCheckpoint(const s32& checkpoint) {
  stopStream(m_ambientStream);
  kToken type = DEFAULT_AMBIENT_STREAM_TYPE;
  if (listed(m_ambientTracks[0].checkpoints, checkpoint)) {
    type = AMBIENT_STREAM_TYPE_A;
  } else if (listed(m_ambientTracks[1].checkpoints, checkpoint)) {
    type = AMBIENT_STREAM_TYPE_B;
  } else if (listed(m_ambientTracks[2].checkpoints, checkpoint)) {
    type = AMBIENT_STREAM_TYPE_C;
  }
  if (!getAmbientTrackName(type, m_ambientStream.track)) return;
  startAmbientTrack();
  m_currentAmbientType = type;
  m_wantedAmbientTrack = m_ambientStream.track;
}

void aMusicManager::playerEnteredAmbientChangeZone(const kToken& type) {
  ++m_ambientZoneCount;
  m_ambientZones.add(type);
}

void aMusicManager::playerExitedAmbientChangeZone(const kToken& type) {
  --m_ambientZoneCount;
  for (s32 i = m_ambientZones.getCount() - 1; i >= 0; --i)
    if (m_ambientZones[i] == type) m_ambientZones.removeAt(i);
}

void aMusicManager::playSpecificTrack(const kTokenPath& path) {
  m_trackStream.track = path;
  stopStream(m_trackStream);
  m_pCurrentStream = &m_trackStream;
  m_trackStream.primeFailed = false;
}

void aMusicManager::actionStarted() {
  if (m_actionTracks.getCount() == 0) return;
  m_musicMode = eMusicAction;
  if (m_pCurrentStream == &m_idleStream) m_pCurrentStream = nullptr;
}

void aMusicManager::actionStopped() {
  m_musicMode = eMusicActionEnding;
  m_actionLingerTimer = m_actionLingerTime;
}

void aMusicManager::tick(float timeStep) {
  if (m_musicStartWindow > 0.0f) m_musicStartWindow -= timeStep;
  if (m_musicMode == eMusicActionEnding) {
    m_actionLingerTimer -= timeStep;
    if (m_actionLingerTimer < 0.0f) {
      m_musicMode = eMusicIdle;
      if (m_pCurrentStream != &m_trackStream) m_pCurrentStream = nullptr;
    }
  }
  kSoundSystem* sound = kSoundSystem::get();
  if (m_musicOn && sound != nullptr) updateMusicStreams(*sound, timeStep);

  if (m_ambientZoneCount == 1 && m_ambientZones.getCount() > 0) {
    const kToken zone = m_ambientZones[0];
    kTokenPath track;
    if (zone != m_currentAmbientType && getAmbientTrackName(zone, track)) {
      const tAmbientTrack* leaving = ambientTrack(m_currentAmbientType);
      if (leaving != nullptr && !leaving->cue.isEmpty() && sound != nullptr) sound->playSound(leaving->cue);
      m_currentAmbientType = zone;
      m_wantedAmbientTrack = track;
    }
  }
  updateAmbientStream(timeStep);
}

void aMusicManager::updateMusicStreams(kSoundSystem& sound, float timeStep) {
  if (m_pCurrentStream == nullptr) {
    if (m_musicMode == eMusicAction) {
      m_pCurrentStream = &m_actionStream;
      m_actionStream.primeFailed = false;
      const s32 count = m_actionTracks.getCount();
      if (count > 0) {
        s32 index = static_cast<s32>(static_cast<float>(kSystem::rand()) / kRandMax * static_cast<float>(count));
        if (index > count - 1) index = count - 1;
        m_actionStream.track = m_actionTracks[index];
      }
    } else if (m_musicMode == eMusicIdle) {
      m_pCurrentStream = &m_idleStream;
      m_idleStream.primeFailed = false;
    }
  }
  for (tMusicStream* stream : m_musicStreams) {
    if (stream == m_pCurrentStream) {
      if (!hasHandle(*stream)) {
        if (!stream->track.isEmpty() && !stream->primeFailed) {
          const kStreamHandle handle = sound.primeStream(stream->track, stream->loops, true, false);
          stream->primeFailed = handle < 0;
          stream->handle = handle < 0 ? -1 : handle;
          if (!stream->primeFailed) applyVolume(*stream);
        }
        updateMusicStreamsVolumeFadeDelta();
      } else {
        const keStreamState state = sound.getStreamState(stream->handle);
        if (state >= eStreamPriming && state <= eStreamStopped) (this->*m_streamStateHandlers[state])(timeStep, *stream);
      }
    } else if (hasHandle(*stream) && stream->volume > 0.0f && sound.getStreamState(stream->handle) == eStreamPlaying) {
      stream->volume -= m_musicFadeDelta * timeStep;
      if (stream->volume <= 0.0f) {
        stream->volume = 0.0f;
        stopStream(*stream);
      } else {
        applyVolume(*stream);
      }
    }
  }
}

void aMusicManager::updateMusicStreamsVolumeFadeDelta() {
  if (m_pCurrentStream == nullptr) return;
  const bool immediate = m_pCurrentStream->fadeTime == 0.0f || m_musicStartWindow > 0.0f || m_musicVolume == 0.0f;
  if (!immediate) {
    m_musicFadeDelta = m_musicVolume / m_pCurrentStream->fadeTime;
    return;
  }
  m_musicFadeDelta = 0.0f;
  for (tMusicStream* stream : m_musicStreams) {
    const bool current = stream == m_pCurrentStream;
    stream->volume = current ? m_musicVolume : 0.0f;
    if (!current) stopStream(*stream);
    applyVolume(*stream);
  }
}

void aMusicManager::processActiveMusicStreamPriming(float, tMusicStream&) {}

void aMusicManager::processActiveMusicStreamPrimedReady(float, tMusicStream& stream) {
  applyVolume(stream);
  if (kSoundSystem* sound = kSoundSystem::get()) sound->startStream(stream.handle);
}

void aMusicManager::processActiveMusicStreamPlaying(float timeStep, tMusicStream& stream) {
  if (stream.volume >= m_musicVolume) return;
  stream.volume += m_musicFadeDelta * timeStep;
  if (stream.volume > m_musicVolume) stream.volume = m_musicVolume;
  applyVolume(stream);
}

void aMusicManager::processActiveMusicStreamFinished(float, tMusicStream& stream) {
  // The sound system has let go of it already: no stop request.
  m_pCurrentStream = nullptr;
  stream.handle = -1;
}

void aMusicManager::updateAmbientStream(float timeStep) {
  kSoundSystem* sound = kSoundSystem::get();
  if (m_ambientStream.track != m_wantedAmbientTrack) {
    m_ambientStream.volume -= timeStep / AMBIENT_FADE_TIME;
    if (m_ambientStream.volume < 0.0f) m_ambientStream.volume = 0.0f;
    if (m_ambientStream.volume == 0.0f) {
      stopStream(m_ambientStream);
      m_ambientStream.track = m_wantedAmbientTrack;
      primeAmbientStream();
      m_ambientFadeInDelay = AMBIENT_FADE_IN_DELAY;
    }
  } else if (sound != nullptr && hasHandle(m_ambientStream)) {
    const keStreamState state = sound->getStreamState(m_ambientStream.handle);
    if (state == eStreamPrimed) {
      sound->startStream(m_ambientStream.handle);
    } else if (state == eStreamPlaying) {
      if (m_ambientFadeInDelay > 0.0f) {
        m_ambientFadeInDelay -= timeStep;
      } else if (m_ambientStream.volume < m_ambientVolume) {
        m_ambientStream.volume += timeStep / AMBIENT_FADE_TIME;
        if (m_ambientStream.volume > m_ambientVolume) m_ambientStream.volume = m_ambientVolume;
      }
    }
  }
  applyVolume(m_ambientStream);
}

void aMusicManager::primeAmbientStream() {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr || m_ambientStream.track.isEmpty()) return;
  const kStreamHandle handle = sound->primeStream(m_ambientStream.track, true, false, false);
  m_ambientStream.handle = handle < 0 ? -1 : handle;
}

bool aMusicManager::getAmbientTrackName(const kToken& type, kTokenPath& track) const {
  const tAmbientTrack* ambient = ambientTrack(type);
  if (ambient == nullptr || ambient->file.isEmpty()) return false;
  track = ambient->file;
  return true;
}

const aMusicManager::tAmbientTrack* aMusicManager::ambientTrack(const kToken& type) const {
  if (type == AMBIENT_STREAM_TYPE_A) return &m_ambientTracks[0];
  if (type == AMBIENT_STREAM_TYPE_B) return &m_ambientTracks[1];
  if (type == AMBIENT_STREAM_TYPE_C) return &m_ambientTracks[2];
  return nullptr;
}

void aMusicManager::stopStream(tMusicStream& stream) {
  if (!hasHandle(stream)) return;
  if (kSoundSystem* sound = kSoundSystem::get()) sound->stopStream(stream.handle);
  stream.handle = -1;
}

void aMusicManager::applyVolume(const tMusicStream& stream) {
  if (!hasHandle(stream)) return;
  if (kSoundSystem* sound = kSoundSystem::get())
    sound->setStreamVolume(stream.handle, kSoundSystem::gainToDecibels(stream.volume));
}
