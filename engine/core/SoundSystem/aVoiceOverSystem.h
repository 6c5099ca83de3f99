#pragma once
// The voice-over channels: one stream at a time speaks on a channel, and a stream claiming a
// held channel needs a strictly greater priority unless the holder has finished. Only
// channel 0 is handed out for now; the other two only remember handles.
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class aVoiceOverSystem : public ktSingleton<aVoiceOverSystem> {
 public:
  enum eVoiceOverChannel { eChannel0 = 0, eChannel1 = 1, eChannel2 = 2, eChannelCount = 3 };

  aVoiceOverSystem();
  virtual ~aVoiceOverSystem() = default;

  // 0 (channel 0 granted, its old stream stopped) or -1 (held by an equal or higher claim).
  s32 requestVOStreamChannel(float priority);
  // Channel numbers outside 0..2 are ignored.
  void setVOStreamChannelHandle(eVoiceOverChannel channel, kStreamHandle handle);

  kStreamHandle getChannelHandle(s32 channel) const;
  float getChannelPriority(s32 channel) const;

 private:
  void releaseChannel(s32 channel);

  kStreamHandle m_handles[eChannelCount];
  float m_priorities[eChannelCount];
};
