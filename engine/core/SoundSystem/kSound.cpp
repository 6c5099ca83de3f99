#include "engine/core/SoundSystem/kSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SoundSystem/kSoundData.h"

kSound::~kSound() { returnChannels(); }

bool kSound::initialise(kSoundCue& cue, kOwnerHandle owner) {
  m_owner = owner;
  m_pEffect = cue.getVariedSound();
  if (m_pEffect == nullptr) return false;
  m_parameters = m_pEffect->get3dParameters();
  if (!setupTrackStates(*m_pEffect)) return false;
  m_state = eReady;
  return true;
}

bool kSound::setupTrackStates(kSoundEffect& effect) {
  const s32 count = effect.getTrackCount();
  if (count <= 0 || !m_trackStates.setCount(count)) return false;
  for (s32 i = 0; i < count; ++i) {
    m_trackStates[i] = kTrackState();
    m_trackStates[i].track = &effect.getTrack(i);
  }
  m_needsSetup = true;
  return true;
}

void kSound::play(float time) {
  m_startTime = time;
  m_state = ePlaying;
}

void kSound::stop() {
  m_state = eStopped;
  returnChannels();
}

void kSound::returnChannels() {
  if (m_hasHardware) {
    kHardwareManagerBase* hardware = kHardwareManagerBase::get();
    for (kTrackState& track : m_trackStates) {
      if (track.channel != nullptr && hardware != nullptr) hardware->returnHardwareChannel(*track.channel);
      track.channel = nullptr;
    }
  }
  m_hasHardware = false;
  m_needsSetup = false;
}

bool kSound::update(float time) {
  if (m_state == eStopped) return true;
  bool unfinished = false;
  for (kTrackState& track : m_trackStates) {
    if (track.finished) continue;
    unfinished = true;
    updateTrackState(track, time, m_needsSetup);
  }
  m_needsSetup = false;
  if (unfinished) return false;
  m_state = eStopped;
  returnChannels();
  return true;
}

void kSound::updateTrackState(kTrackState& track, float time, bool restart) {
  if (restart) {
    setupTrack(track, time, true);
    return;
  }
  const kSoundTrack& data = *track.track;
  if (data.getLoopMode() == kSoundTrack::eLoopWave) return;
  const bool over =
      (track.channel != nullptr && !track.timed) ? track.channel->hasFinished() : time >= track.endTime;
  if (!over) return;
  if (data.getLoopMode() == kSoundTrack::eLoopNone) {
    if (track.channel != nullptr) track.channel->clearQueue();
    track.finished = true;
    return;
  }
  if (data.getLoopCount() != -1) {
    ++track.playCount;
    if (track.playCount > static_cast<u32>(data.getLoopCount())) {
      if (track.channel != nullptr) track.channel->clearQueue();
      track.finished = true;
      return;
    }
  }
  setupTrack(track, time, false);
}

void kSound::setupTrack(kTrackState& track, float now, bool restart) {
  if (track.channel != nullptr) track.channel->clearQueue();
  kSoundTrack& data = *track.track;
  kSoundWave* wave = data.getVariedWave();
  if (wave == nullptr) {
    if (track.channel != nullptr) track.channel->clearQueue();
    track.finished = true;
    return;
  }
  const bool loop = data.getLoopMode() == kSoundTrack::eLoopWave;
  const float effectVolume = m_pEffect != nullptr ? m_pEffect->getVolume() : 0.0f;
  const float effectPitch = m_pEffect != nullptr ? m_pEffect->getPitch() : 1.0f;
  const float volume = effectVolume + data.getVariedVolume();
  const float pitch = effectPitch * data.getVariedPitch();
  float start = data.getVariedStartTime();
  float end = data.getStopTime();
  if (end < 0.0f) {
    kHardwareManagerBase* hardware = kHardwareManagerBase::get();
    const float factor = hardware != nullptr ? hardware->getSoundPitchFactor() : 1.0f;
    track.timed = false;
    // The estimate scales the wave's length by the pitch rather than dividing by it.
    end = start + wave->getTotalTime() * (pitch * factor);
  } else {
    track.timed = true;
  }
  // Joining part-way: shift by the time already played. An end of 0 (or not a number) has
  // no period to fold into, and would make the track never end.
  if (restart && end > 0.0f && std::isfinite(end)) {
    const float elapsed = std::fmod(now - m_startTime, end);
    start = std::max(start - elapsed, 0.0f);
    end = std::max(end - elapsed, 0.0f);
  }
  track.endTime = now + end;
  if (track.channel != nullptr) {
    kHardwareChannelWii& channel = *track.channel;
    channel.setSoundVolume(m_volume);
    channel.setSoundPitch(m_pitch);
    channel.setTrackVolume(volume);
    channel.setTrackPitch(pitch);
    channel.queueSound(kQueuedSound{wave, start, loop});
  }
}

void kSound::acquireHardware() {
  if (m_hasHardware) return;
  kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  if (hardware == nullptr) return;
  m_hasHardware = true;
  for (kTrackState& track : m_trackStates) {
    kHardwareChannelWii* channel = hardware->acquireHardwareChannel();
    track.channel = channel;
    if (channel == nullptr) {
      // The budget never asks for more than the pool holds; a pool short of channels (never
      // filled) leaves the sound without hardware rather than half-voiced.
      returnChannels();
      return;
    }
    channel->setSoundVolume(m_volume);
    channel->setSoundPitch(m_pitch);
    channel->set3d(m_owner >= 0);
    channel->setPosition(m_position);
    channel->set3dParameters(m_parameters);
  }
  m_needsSetup = true;
}

void kSound::relinquishHardware() { returnChannels(); }

void kSound::setVolume(float db) {
  m_volume = db;
  if (!m_hasHardware) return;
  for (kTrackState& track : m_trackStates)
    if (track.channel != nullptr) track.channel->setSoundVolume(db);
}

void kSound::set3dPosition(const kVectorF3& position) {
  m_position = position;
  if (!m_hasHardware) return;
  for (kTrackState& track : m_trackStates)
    if (track.channel != nullptr) track.channel->setPosition(position);
}

void kSound::set3dParameters(const k3dParameters& parameters, const ktPrimitiveMask<u32>& mask) {
  const k3dParameters result =
      merge3dParameters(m_pEffect != nullptr ? m_pEffect->get3dParameters() : k3dParameters(), parameters, mask);
  m_parameters = result;
  if (!m_hasHardware) return;
  for (kTrackState& track : m_trackStates)
    if (track.channel != nullptr) track.channel->set3dParameters(result);
}
