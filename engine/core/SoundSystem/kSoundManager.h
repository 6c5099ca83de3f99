#pragma once
// Owns every playing cue and stream, addresses them by handle, and decides each update
// which of them hold hardware: cues ranked by owner and nearness to a listener share the
// 64 channels (one per track), streams share 6 cost units (mono 1, stereo 2; at most 6 mono
// and 3 stereo). Handles come from one running counter and are never reused; a handle the
// manager no longer knows reads as stopped.
#include "engine/core/SoundSystem/kSound.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/SoundSystem/kStream.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kToken;

class kSoundManager : public ktSingleton<kSoundManager> {
 public:
  typedef ktHashMap<kSoundHandle, kSound*, 1> tSoundMap;
  typedef ktHashMap<kStreamHandle, kVorbisStream*, 1> tStreamMap;

  kSoundManager() = default;
  // Deletes every sound, and every stream after killing it.
  virtual ~kSoundManager();
  kSoundManager(const kSoundManager&) = delete;
  kSoundManager& operator=(const kSoundManager&) = delete;

  // -1 when no loaded bank has the cue or the cue picks nothing to play.
  kSoundHandle playSound(const kToken& cue, kOwnerHandle owner);
  void stopSound(kSoundHandle sound);
  keSoundState getSoundState(kSoundHandle sound) const;
  // Appends (without clearing out) the owner's sounds, newest first.
  void getActiveSounds(ktArray<kSoundHandle>& out, kOwnerHandle owner) const;

  // -1 when the stream cannot be opened.
  kStreamHandle primeStream(const kStreamDesc& desc, kOwnerHandle owner);
  // The stream starts once it is primed and granted hardware.
  void startStream(kStreamHandle stream);
  void stopStream(kStreamHandle stream);
  keStreamState getStreamState(kStreamHandle stream) const;
  void getActiveStreams(ktArray<kStreamHandle>& out, kOwnerHandle owner) const;

  void stopAllSounds();
  void stopAllStreams();

  // Budget, start, update and removal of cues and streams.
  void update(float dt);

  kSound* findSound(kSoundHandle sound) const;
  kVorbisStream* findStream(kStreamHandle stream) const;

  // Seconds of updates since construction.
  float getTime() const { return m_time; }
  // In request order until the first update, then in rank order.
  const ktArray<kSound*>& getSoundList() const { return m_soundList; }
  const ktArray<kVorbisStream*>& getStreamList() const { return m_streamList; }

 protected:
  // The objects requests are made of, in the heap that holds the manager.
  virtual kSound* newSound();
  virtual kVorbisStream* newStream();

 private:
  // The requests themselves; the public forms add the trace of owned requests.
  kSoundHandle makeSound(const kToken& cue, kOwnerHandle owner);
  kStreamHandle makeStream(const kStreamDesc& desc, kOwnerHandle owner);
  void calculateSoundWeights();
  void calculateStreamWeights();
  void updateSounds();
  void updateStreams();

  tSoundMap m_soundMap;
  ktArray<kSound*> m_soundList;
  tStreamMap m_streamMap;
  ktArray<kVorbisStream*> m_streamList;
  float m_time = 0.0f;
  s32 m_nextHandle = 0;
};
