#pragma once
// The sound engine's view of the audio hardware: the pools of hardware channels (one per
// playing track of a cue) and hardware streams, the listeners, the master levels and the
// 3-D pan law. The console manager supplies the speaker count and the audio library.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kToken;
class kWaveBank;
class kHardwareManagerWii;

// Attenuation and panning of a cue, stream, emitter or channel.
struct k3dParameters {
  // Distance (before the distance factor) within which the source plays at full level.
  float MinRolloff = 1.0f;
  // Distance at which the attenuation reaches its end.
  float MaxRolloff = 40.0f;
  // Both distances are divided by it before use.
  float DistanceFactor = 1.0f;
  float RolloffFactor = 1.0f;
  // Neither attenuated nor panned.
  bool Disable3d = false;
};

// Override mask bits: 0x01 MinRolloff, 0x02 MaxRolloff, 0x04 DistanceFactor, 0x08
// RolloffFactor, 0x10 Disable3d. Each set bit takes the overriding value, each clear one the
// base's.
inline k3dParameters merge3dParameters(const k3dParameters& base, const k3dParameters& overriding,
                                       const ktPrimitiveMask<u32>& mask) {
  k3dParameters result = base;
  if (mask.testFlag(0x01)) result.MinRolloff = overriding.MinRolloff;
  if (mask.testFlag(0x02)) result.MaxRolloff = overriding.MaxRolloff;
  if (mask.testFlag(0x04)) result.DistanceFactor = overriding.DistanceFactor;
  if (mask.testFlag(0x08)) result.RolloffFactor = overriding.RolloffFactor;
  if (mask.testFlag(0x10)) result.Disable3d = overriding.Disable3d;
  return result;
}

// A listener in world space; forward, up and right are kept orthonormal (or all zero).
struct kListener {
  kVectorF3 position;
  kVectorF3 forward;
  kVectorF3 up;
  kVectorF3 right;
};

class kSoundWave;
struct _AXVPB;

// A wave waiting on a channel: in a request its start is the delay in seconds; once queued,
// the channel time at which it starts.
struct kQueuedSound {
  kSoundWave* wave = nullptr;
  float start = 0.0f;
  bool loop = false;
};

// One hardware voice's worth of a cue's track: it starts a queued wave after its delay on
// its own clock (which runs only while the channel is lent), keeps the voice's level, pitch
// and panning up to date, and tells when the wave has ended.
class kHardwareChannelBase {
 public:
  kHardwareChannelBase() = default;
  virtual ~kHardwareChannelBase() = default;
  kHardwareChannelBase(const kHardwareChannelBase&) = delete;
  kHardwareChannelBase& operator=(const kHardwareChannelBase&) = delete;

  virtual void tick(float dt, bool levelsChanged);
  virtual void queueSound(const kQueuedSound& queued);
  // Drops a waiting wave and stops what plays.
  virtual void clearQueue();
  virtual s32 getQueueLength() const { return m_queueEmpty ? 0 : 1; }
  virtual void updateParameters(float db, float pitch) = 0;
  virtual bool hasSoundCompleted() const = 0;
  virtual void prepare(const kQueuedSound& queued) = 0;
  virtual void start(const kQueuedSound& queued) = 0;
  virtual void stop() = 0;

  // False while a wave waits.
  bool hasFinished() const { return getQueueLength() > 0 ? false : hasSoundCompleted(); }

  // Each setter marks the channel dirty.
  void setSoundVolume(float db) { m_soundVolume = db; m_dirty = true; }
  void setSoundPitch(float pitch) { m_soundPitch = pitch; m_dirty = true; }
  void setTrackVolume(float db) { m_trackVolume = db; m_dirty = true; }
  void setTrackPitch(float pitch) { m_trackPitch = pitch; m_dirty = true; }
  void set3d(bool positional) { m_positional = positional; m_dirty = true; }
  void setPosition(const kVectorF3& position) { m_position = position; m_dirty = true; }
  void set3dParameters(const k3dParameters& parameters) { m_parameters = parameters; m_dirty = true; }

  float getTime() const { return m_time; }
  float getSoundVolume() const { return m_soundVolume; }
  float getTrackVolume() const { return m_trackVolume; }
  float getTrackPitch() const { return m_trackPitch; }
  const kQueuedSound& getQueuedSound() const { return m_queued; }
  bool isDirty() const { return m_dirty; }
  bool isPositional() const { return m_positional; }
  const k3dParameters& get3dParameters() const { return m_parameters; }

 protected:
  kVectorF3 m_position;
  k3dParameters m_parameters;
  float m_time = 0.0f;
  float m_soundVolume = 0.0f;
  float m_trackVolume = 0.0f;
  float m_soundPitch = 1.0f;
  float m_trackPitch = 1.0f;
  kQueuedSound m_queued;
  bool m_dirty = true;
  bool m_queueEmpty = true;
  bool m_positional = false;
};

// A channel playing its wave on one mixer voice made by the console manager.
class kHardwareChannelWii : public kHardwareChannelBase {
 public:
  static constexpr u32 cPriority = 15;

  ~kHardwareChannelWii() override;
  void updateParameters(float db, float pitch) override;
  bool hasSoundCompleted() const override;
  void prepare(const kQueuedSound& queued) override;
  // The voice starts itself at the next audio frame.
  void start(const kQueuedSound&) override {}
  void stop() override;
  // From the voice-drop callback: forgets the voice when it is this channel's.
  void onDroppedVoice(_AXVPB* voice);

  _AXVPB* getVoice() const { return m_pVoice; }
  u32 getVoiceIndex() const { return m_voiceIndex; }

 private:
  // Cleared by the drop callback and by a query that finds the voice gone.
  mutable _AXVPB* volatile m_pVoice = nullptr;
  u32 m_voiceIndex = 0;
  u32 m_sampleRate = 0;
};

// The playback end of a stream: a staging buffer the decoder fills, handed over whole.
class kHardwareStreamBase {
 public:
  enum : u8 { eParametersChanged = 0x80, eMusic = 0x40, ePositional = 0x20 };

  explicit kHardwareStreamBase(u32 bufferSize);
  virtual ~kHardwareStreamBase();
  kHardwareStreamBase(const kHardwareStreamBase&) = delete;
  kHardwareStreamBase& operator=(const kHardwareStreamBase&) = delete;

  // Pushes the parameters when they changed, when forced, or every frame when placed in 3-D.
  virtual void tick(float dt, bool force);
  virtual void stop() = 0;
  virtual void commitCurrentBuffer(u32 channels, u32 sampleRate, u32 bitsPerSample, bool last) = 0;
  virtual bool hasFinished() const = 0;
  virtual void updateParameters(float db, float pitch) = 0;
  virtual bool isBufferAvailable() const = 0;

  void forceUpdate();
  // The staging buffer and its size when a sub-buffer is free; otherwise false, both untouched.
  bool getCurrentBuffer(u8*& buffer, u32& size);

  // Each setter marks the parameters changed.
  void setVolume(float db) { m_volume = db; markChanged(); }
  void setPitch(float pitch) { m_pitch = pitch; markChanged(); }
  void setPositional(bool positional) { setBit(ePositional, positional); markChanged(); }
  void setPosition(const kVectorF3& position) { m_position = position; markChanged(); }
  void setParameters(const k3dParameters& parameters) { m_parameters = parameters; markChanged(); }
  void setMusic(bool music) { setBit(eMusic, music); markChanged(); }
  float getVolume() const { return m_volume; }
  const kVectorF3& getPosition() const { return m_position; }
  const k3dParameters& getParameters() const { return m_parameters; }
  bool getParametersChanged() const { return (m_flags & eParametersChanged) != 0; }
  bool isMusic() const { return (m_flags & eMusic) != 0; }
  bool isPositional() const { return (m_flags & ePositional) != 0; }
  u32 getBufferSize() const { return m_bufferSize; }

 protected:
  void markChanged() { setBit(eParametersChanged, true); }
  void setBit(u8 bit, bool on) { m_flags = static_cast<u8>(on ? (m_flags | bit) : (m_flags & ~bit)); }

  u32 m_bufferSize;
  u8* m_pBuffer = nullptr;
  float m_volume = -12.0f;
  float m_pitch = 1.0f;
  kVectorF3 m_position;
  k3dParameters m_parameters;
  u8 m_flags = eParametersChanged;
};

// One voice (mono) or two (stereo), each looping over a ring of five sub-buffers that the
// staging buffer fills one at a time.
class kHardwareStreamWii : public kHardwareStreamBase {
 public:
  static constexpr u32 cBufferSize = 16384;
  static constexpr u32 cSubBuffers = 5;
  static constexpr u32 cPriority = 31;
  enum : u8 { eLastCommitted = 0x80, eSilencePlaced = 0x40, eSixteenBit = 0x20, eStereo = 0x10 };

  kHardwareStreamWii() : kHardwareStreamBase(cBufferSize) {}
  ~kHardwareStreamWii() override;

  void stop() override;
  void commitCurrentBuffer(u32 channels, u32 sampleRate, u32 bitsPerSample, bool last) override;
  bool hasFinished() const override;
  void updateParameters(float db, float pitch) override;
  bool isBufferAvailable() const override;
  // From the voice-drop callback. A pair never plays on with one voice: the other is
  // stopped too and the next commit makes the pair again from sub-buffer 0.
  void onDroppedVoice(_AXVPB* voice);

  // Splits interleaved samples into left and right (bytes per channel).
  static void copyStereo(const u8* source, u8* left, u8* right, u32 bytes, bool sixteenBit);

  _AXVPB* getVoice(u32 i) const { return m_pVoices[i]; }
  u32 getWriteIndex() const { return m_writeIndex; }
  u32 getEndIndex() const { return m_endIndex; }
  u32 getSubBufferSize() const { return m_subBufferSize; }
  u32 getSampleRate() const { return m_sampleRate; }
  u8 getStreamFlags() const { return m_streamFlags; }
  // The sub-buffer the left voice plays now.
  u32 getPlayIndex() const;

 private:
  void fillBuffer(bool last);
  // Stops both voices (the caller holds interrupts off).
  void stopVoices();

  _AXVPB* volatile m_pVoices[2] = {nullptr, nullptr};
  u8* volatile m_pVoiceMemory[2] = {nullptr, nullptr};
  u32 m_voiceSlots[2] = {0, 0};
  u32 m_sampleRate = 0;
  u32 m_subBufferSize = 0;
  u32 m_writeIndex = 0;
  u32 m_endIndex = 0;
  mutable u8 m_streamFlags = 0;
  bool isStereo() const { return (m_streamFlags & eStereo) != 0; }
  void setStreamBit(u8 bit, bool on) {
    m_streamFlags = static_cast<u8>(on ? (m_streamFlags | bit) : (m_streamFlags & ~bit));
  }
};

class kHardwareManagerBase : public ktSingleton<kHardwareManagerBase> {
 public:
  static constexpr s32 cMaxChannels = 64;
  static constexpr s32 cMaxStreams = 6;
  static constexpr s32 cMaxStreamWeight = 6;
  // Cap on granted streams by cost (entry cost - 1): at most 6 mono and 3 stereo.
  static constexpr s32 cMaxChannelStreams[9] = {6, 3, 0, 0, 0, 0, 0, 0, 0};
  static constexpr float cMinimumRolloffRange = 0.1f;
  // More listeners than this are refused (one per player view in practice).
  static constexpr s32 cMaxListeners = 0x10000;
  // Gain-table entries per radian of angle between a source's direction and a speaker.
  static const float cCountOverRad;
  static constexpr s32 cGainTableSize = 720;

  kHardwareManagerBase();
  virtual ~kHardwareManagerBase();
  kHardwareManagerBase(const kHardwareManagerBase&) = delete;
  kHardwareManagerBase& operator=(const kHardwareManagerBase&) = delete;

  virtual kHardwareManagerWii& getPlatform() = 0;
  // Fills both pools; false when a channel or stream cannot be made.
  virtual bool initialise();
  // Ticks every channel and hardware stream in use.
  virtual void startUpdate(float dt);
  virtual void endUpdate() {}
  virtual void flush() = 0;
  virtual void onWaveBankLoad(kWaveBank&) {}
  virtual void onWaveBankUnload(kWaveBank&) {}
  virtual s32 getSpeakerCount() const = 0;
  // One gain per speaker (0..1) of a source at position: linear roll-off between the
  // parameters' distances, panned over the speakers by the gain table; with several
  // listeners each speaker takes the loudest. Entries past the speaker count are untouched.
  virtual void calculate3d(float gain, const kVectorF3& position, const k3dParameters& parameters,
                           ktFixedArray<float, 9>& gains, bool linear);
  virtual void setReverb(const kToken&) {}
  virtual void setWetRatio(float) {}

  // The pan law for the speaker count: the gain table and the speaker positions.
  void init3d();
  float getGainTableEntry(s32 index) const { return m_gainTable[index]; }
  const ktArray<kVectorF3>& getSpeakerPositions() const { return m_speakerPositions; }

  // Levels of 0 dB or more are stored as 0 dB (NaN as silence); every channel and
  // hardware stream refreshes its parameters at the next tick.
  void setMasterSoundVolume(float db);
  void setMasterStreamVolume(float db);
  float getMasterSoundVolume() const { return m_masterSoundVolume; }
  float getMasterStreamVolume() const { return m_masterStreamVolume; }
  float getSoundPitchFactor() const { return m_soundPitchFactor; }
  float getStreamPitchFactor() const { return m_streamPitchFactor; }
  bool getLevelsChanged() const { return m_levelsChanged; }

  // Added listeners have all four vectors zero; existing ones are kept. False (nothing
  // changed) when the array cannot be had.
  bool setListenerCount(u32 count);
  // An index at or above the listener count is ignored.
  void setListener(u32 index, const kVectorF3& position, const kVectorF3& forward, const kVectorF3& up);
  u32 getListenerCount() const { return static_cast<u32>(m_listeners.getCount()); }
  const kListener& getListener(u32 index) const { return m_listeners[static_cast<s32>(index)]; }
  // The smallest squared distance from position to a listener; the largest float when
  // there are no listeners (or the distances are not numbers).
  float getNearestListenerDistanceSquared(const kVectorF3& position) const;

  // Null when the pool is empty.
  kHardwareChannelWii* acquireHardwareChannel();
  void returnHardwareChannel(kHardwareChannelWii& channel);
  kHardwareStreamWii* acquireHardwareStream();
  void returnHardwareStream(kHardwareStreamWii& stream);
  s32 getFreeChannelCount() const { return m_freeChannels.getCount(); }
  s32 getFreeStreamCount() const { return m_freeStreams.getCount(); }

  void freeChannels();
  void freeStreams();
  // Deletes every channel and hardware stream, lent or free.
  void deletePools();
  const ktArray<kHardwareChannelWii*>& getUsedChannels() const { return m_usedChannels; }
  const ktArray<kHardwareStreamWii*>& getUsedStreams() const { return m_usedStreams; }

 private:
  ktArray<kHardwareChannelWii*> m_freeChannels;
  ktArray<kHardwareChannelWii*> m_usedChannels;
  ktArray<kHardwareStreamWii*> m_freeStreams;
  ktArray<kHardwareStreamWii*> m_usedStreams;
  float m_masterSoundVolume = 0.0f;
  float m_masterStreamVolume = 0.0f;
  float m_soundPitchFactor = 1.0f;
  float m_streamPitchFactor = 1.0f;
  bool m_levelsChanged = true;
  ktArray<kListener> m_listeners;
  float m_gainTable[cGainTableSize] = {};
  ktArray<kVectorF3> m_speakerPositions;
};

// The console's hardware manager: starts the audio interface and mixer, sets the speaker
// count from the console's sound mode, makes the voices of channels (DSP-ADPCM waves) and
// hardware streams (PCM rings), and runs each voice's life from the audio frame callback.
// The voice tables and each voice's user word (its engine state) are shared with the
// callbacks; the main thread touches them with interrupts disabled.
class kHardwareManagerWii : public kHardwareManagerBase {
 public:
  enum keVoiceState : u32 { eVoiceCreated = 0, eVoiceStarting = 1, eVoiceRunning = 2, eVoiceStopRequested = 3 };
  static constexpr u32 cVoiceSlots = 96;
  static constexpr u32 cAdpcmHeaderBytes = 96;

  kHardwareManagerWii() = default;
  ~kHardwareManagerWii() override;

  kHardwareManagerWii& getPlatform() override { return *this; }
  bool initialise() override;
  void flush() override {}
  void onWaveBankLoad(kWaveBank& bank) override;
  s32 getSpeakerCount() const override { return m_speakerCount; }

  // An ADPCM voice for a wave whose data begins with its DSP-ADPCM header; null when no
  // voice is free or the data is too short for its header or addresses.
  _AXVPB* createVoice(const void* owner, const u8* data, u32 dataLength, u32 priority, bool loop);
  // A PCM voice over a new buffer of bytes (reached through getVoiceBuffer); null when no
  // voice or memory is free, or the sample rate is 0.
  _AXVPB* createVoice(const void* owner, u32 priority, u32 sampleRate, u32 bitsPerSample, u32 bytes, bool loop);
  // Asks the frame callback to stop and free the voice when owner still owns the slot.
  void stopVoice(const void* owner, u32 index);
  bool isVoiceValid(const void* owner, u32 index) const;
  u8* getVoiceBuffer(u32 index) const { return index < cVoiceSlots ? m_buffers[index] : nullptr; }
  // Pitch and rate conversion, then per-speaker gains (positional) or a plain level on
  // both fronts, for one voice or a stereo pair.
  void updateParameters(_AXVPB* left, _AXVPB* right, float db, float pitch, u32 sampleRate, bool positional,
                        const kVectorF3& position, const k3dParameters& parameters);

  // The mixer's frame callback and voice-drop callback (interrupt context).
  static void updateAudio();
  static void dropVoice(void* voice);

  // Buffers of voices freed by the callbacks, waiting for the main thread.
  u32 getDeferredCount() const;

 private:
  void releaseDeferred();
  void deferRelease(u8* buffer);
  void clearSlot(u32 index);
  void runVoices();
  void onDrop(_AXVPB* voice);

  static inline kHardwareManagerWii* s_pInstance = nullptr;

  _AXVPB* volatile m_voices[cVoiceSlots] = {};
  u8* volatile m_buffers[cVoiceSlots] = {};
  const void* volatile m_owners[cVoiceSlots] = {};
  s32 m_speakerCount = 2;
  bool m_initialised = false;
  u8* m_pDeferred = nullptr;
};
