#pragma once
// The sound data model that sound banks and wave banks turn into: a cue chooses one of its
// sounds (effects) per request, an effect plays its tracks side by side, and a track chooses
// one of its waves. Cues and tracks name what they choose by index and bank name, resolved
// through the bank manager at play time, so a bank that is gone yields nothing rather than
// a dangling object. Only the selection state of cues and tracks changes after loading.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/StandardLibrary/ktArray.h"

// The selection state shared by cues and tracks, and the five ways of choosing an entry.
class kSoundVariation {
 public:
  enum keSelection : s32 {
    eOrdered = 0,
    eOrderedFromRandom = 1,
    eRandom = 2,
    eRandomNoRepeat = 3,
    eShuffled = 4,
  };

  virtual ~kSoundVariation() = default;
  virtual u32 getCount() const = 0;
  virtual float getWeight(u32 index) const = 0;

  void setSelection(s32 selection) { m_selection = selection; }
  s32 getSelection() const { return m_selection; }
  u32 getPosition() const { return m_position; }

 protected:
  // The entry the selection kind chooses next; entry 0 for an unknown kind. Call with at
  // least two entries.
  u32 select();

 private:
  u32 getOrderedSound();
  u32 getOrderedFromRandomSound();
  u32 getRandomSound();
  u32 getRandomNoRepeatSound();
  u32 getShuffledSound();

  u32 m_position = 0;
  s32 m_selection = eOrdered;
  ktArray<u32> m_order;
  bool m_initialised = false;
};

class kSoundEffect;
class kSoundWave;

class kSoundCue : public kSoundVariation {
 public:
  struct tEntry {
    u32 sound;
    kToken soundBank;
    float weight;
  };

  u32 getCount() const override { return static_cast<u32>(m_entries.getCount()); }
  float getWeight(u32 index) const override { return m_entries[static_cast<s32>(index)].weight; }

  const kToken& getName() const { return m_name; }
  void setName(const kToken& name) { m_name = name; }
  // False when memory ran out.
  bool addSound(u32 sound, const kToken& soundBank, float weight);
  const tEntry& getEntry(u32 index) const { return m_entries[static_cast<s32>(index)]; }
  // The sound chosen for one request: null without entries or when the chosen sound's bank
  // is not loaded (or has no such sound); the only entry without touching the selection.
  virtual kSoundEffect* getVariedSound();

 private:
  kToken m_name;
  ktArray<tEntry> m_entries;
};

class kSoundTrack : public kSoundVariation {
 public:
  struct tWave {
    u32 wave;
    kToken waveBank;
    float weight;
  };
  enum keLoopMode : s32 {
    // The wave plays once.
    eLoopNone = 0,
    // The wave loops on its voice without end.
    eLoopWave = 1,
    // The track plays again (a wave chosen anew) loop count more times; -1 without end.
    eLoopTrack = 2,
  };

  u32 getCount() const override { return static_cast<u32>(m_waves.getCount()); }
  float getWeight(u32 index) const override { return m_waves[static_cast<s32>(index)].weight; }

  // False when memory ran out.
  bool addWave(u32 wave, const kToken& waveBank, float weight);
  const tWave& getWaveEntry(u32 index) const { return m_waves[static_cast<s32>(index)]; }
  // By the same rule as a cue's sound, resolved through the bank manager.
  kSoundWave* getVariedWave();
  // Each draws its own random value.
  float getVariedStartTime() const;
  float getVariedVolume() const;
  // Uniform in octaves between the minimum and maximum ratios.
  float getVariedPitch() const;

  float getStartTime() const { return m_startTime; }
  // Negative when the track has no stop event and lasts as long as its wave.
  float getStopTime() const { return m_stopTime; }
  float getStartTimeVariation() const { return m_startTimeVariation; }
  s32 getLoopMode() const { return m_loopMode; }
  s32 getLoopCount() const { return m_loopCount; }
  float getMinVolume() const { return m_minVolume; }
  float getMaxVolume() const { return m_maxVolume; }
  float getMinPitch() const { return m_minPitch; }
  float getMaxPitch() const { return m_maxPitch; }

  void setStartTime(float seconds) { m_startTime = seconds; }
  void setStopTime(float seconds) { m_stopTime = seconds; }
  void setStartTimeVariation(float seconds) { m_startTimeVariation = seconds; }
  void setLoop(s32 mode, s32 count) {
    m_loopMode = mode;
    m_loopCount = count;
  }
  void setVolumeRange(float minimum, float maximum) {
    m_minVolume = minimum;
    m_maxVolume = maximum;
  }
  void setPitchRange(float minimum, float maximum) {
    m_minPitch = minimum;
    m_maxPitch = maximum;
  }

 private:
  ktArray<tWave> m_waves;
  float m_startTime = 0.0f;
  float m_stopTime = -1.0f;
  float m_startTimeVariation = 0.0f;
  s32 m_loopMode = eLoopNone;
  s32 m_loopCount = -1;
  float m_minVolume = 0.0f;
  float m_maxVolume = 0.0f;
  float m_minPitch = 1.0f;
  float m_maxPitch = 1.0f;
};

// One sound of a sound bank: its tracks (owned by the bank) play together.
class kSoundEffect {
 public:
  // Shared by every sound without a 3-D record of its own.
  static const k3dParameters DEFAULT_PARAMETERS;

  s32 getTrackCount() const { return m_tracks.getCount(); }
  kSoundTrack& getTrack(s32 index) { return *m_tracks[index]; }
  // False when memory ran out.
  bool addTrack(kSoundTrack& track) { return m_tracks.add(&track) != nullptr; }
  const k3dParameters& get3dParameters() const {
    return m_pParameters != nullptr ? *m_pParameters : DEFAULT_PARAMETERS;
  }
  void set3dParameters(const k3dParameters* parameters) { m_pParameters = parameters; }
  float getVolume() const { return m_volume; }
  float getPitch() const { return m_pitch; }
  void setVolume(float db) { m_volume = db; }
  void setPitch(float pitch) { m_pitch = pitch; }

 private:
  ktArray<kSoundTrack*> m_tracks;
  const k3dParameters* m_pParameters = nullptr;
  float m_volume = 0.0f;
  float m_pitch = 1.0f;
};

// One wave of a wave bank, its data inside the bank's copy of the file. Ids come from a
// process-wide pool of 1024: the wave bank refuses a bank the pool cannot number.
class kSoundWave {
 public:
  static constexpr u32 cMaxWaveIds = 1024;
  // Bytes of the big-endian DSP-ADPCM header that begins a compressed wave's data.
  static constexpr u32 cAdpcmHeaderBytes = 96;

  // Takes an id: a fresh one while any is left, else the one freed last, else 0.
  kSoundWave();
  // Gives the id back.
  ~kSoundWave();
  kSoundWave(const kSoundWave&) = delete;
  kSoundWave& operator=(const kSoundWave&) = delete;

  static u32 getRemainingWaveIds() { return s_freeCount + (cMaxWaveIds - s_nextId); }

  // Seconds of a compressed wave from its header's sample count and rate; 0 for PCM, a rate
  // of 0 or data too short for the header's words.
  float getTotalTime() const;

  u32 getId() const { return m_id; }
  const kToken& getName() const { return m_name; }
  u32 getCompressed() const { return m_compressed; }
  u32 getChannels() const { return m_channels; }
  u32 getSampleRate() const { return m_sampleRate; }
  u32 getBitsPerSample() const { return m_bitsPerSample; }
  u32 getDataLength() const { return m_dataLength; }
  const u8* getData() const { return m_pData; }
  u32 getLoopStart() const { return m_loopStart; }
  u32 getLoopLength() const { return m_loopLength; }

  void setFormat(u32 compressed, u32 channels, u32 sampleRate, u32 bitsPerSample) {
    m_compressed = compressed;
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample;
  }
  void setData(u8* data, u32 length) {
    m_pData = data;
    m_dataLength = length;
  }
  void setLoop(u32 start, u32 length) {
    m_loopStart = start;
    m_loopLength = length;
  }

 private:
  static u32 s_nextId;
  static u32 s_freeList[cMaxWaveIds];
  static u32 s_freeCount;

  u32 m_id;
  kToken m_name;
  u32 m_compressed = 0;
  u32 m_channels = 2;
  u32 m_sampleRate = 44100;
  u32 m_bitsPerSample = 8;
  u32 m_dataLength = 0;
  u8* m_pData = nullptr;
  u32 m_loopStart = 0;
  u32 m_loopLength = 0;
};
