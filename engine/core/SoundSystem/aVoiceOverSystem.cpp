#include "engine/core/SoundSystem/aVoiceOverSystem.h"

#include "engine/core/SoundSystem/kSoundSystem.h"

aVoiceOverSystem::aVoiceOverSystem() {
  for (s32 i = 0; i < eChannelCount; ++i) {
    m_handles[i] = -1;
    m_priorities[i] = -1.0f;
  }
}

void aVoiceOverSystem::releaseChannel(s32 channel) {
  if (kSoundSystem* sound = kSoundSystem::get()) sound->stopStream(m_handles[channel]);
  m_handles[channel] = -1;
}

s32 aVoiceOverSystem::requestVOStreamChannel(float priority) {
  if (m_handles[0] != -1) {
    const kSoundSystem* sound = kSoundSystem::get();
    const keStreamState state = sound != nullptr ? sound->getStreamState(m_handles[0]) : eStreamStopped;
    if (state == eStreamStopped) releaseChannel(0);
  }
  if (m_handles[0] == -1) {
    m_priorities[0] = priority;
    return 0;
  }
  if (priority > m_priorities[0]) {
    releaseChannel(0);
    m_priorities[0] = priority;
    return 0;
  }
  return -1;
}

void aVoiceOverSystem::setVOStreamChannelHandle(eVoiceOverChannel channel, kStreamHandle handle) {
  if (channel < 0 || channel >= eChannelCount) return;
  m_handles[channel] = handle;
}

kStreamHandle aVoiceOverSystem::getChannelHandle(s32 channel) const {
  return channel >= 0 && channel < eChannelCount ? m_handles[channel] : -1;
}

float aVoiceOverSystem::getChannelPriority(s32 channel) const {
  return channel >= 0 && channel < eChannelCount ? m_priorities[channel] : -1.0f;
}
