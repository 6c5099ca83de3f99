#pragma once
// Banks for the sound data tests, written by the bank writer dev tool, and small readers and
// writers of their fields so that a test can corrupt one field of a written bank.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/src/devtools/SoundBankWriter.h"

namespace soundbanks {

using qvtools::CueEntry;
using qvtools::Parameters3d;
using qvtools::SoundBankDesc;
using qvtools::SoundEntry;
using qvtools::TrackEvent;
using qvtools::Variation;
using qvtools::VariationEntry;
using qvtools::WaveBankDesc;
using qvtools::WaveEntry;

inline uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
inline void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline size_t cueRecord(size_t i) { return 56 + 20 * i; }
inline size_t soundRecord(const std::vector<uint8_t>& b, size_t i) { return 56 + 20 * (get16(b, 0x1E) + i); }

inline VariationEntry entry(uint32_t index, uint16_t low, uint16_t high, uint16_t bank = 0) {
  VariationEntry e;
  e.index = index;
  e.bank = bank;
  e.weightMin = low;
  e.weightMax = high;
  return e;
}

inline TrackEvent play(uint16_t wave, uint16_t bank, uint32_t ms, uint16_t loops) {
  TrackEvent e;
  e.type = 0;
  e.timeMs = ms;
  e.wave.wave = wave;
  e.wave.bank = bank;
  e.loopCount = loops;
  return e;
}

inline TrackEvent event(uint8_t type, uint32_t ms, uint16_t loops = 0) {
  TrackEvent e;
  e.type = type;
  e.timeMs = ms;
  e.loopCount = loops;
  return e;
}

inline CueEntry cue(const char* name, int32_t sound) {
  CueEntry c;
  c.name = name;
  c.sound = sound;
  return c;
}

// Every record and event kind:
//  sound 0: one wave (wave 3 of "OTHER"), volume 50 steps, pitch +1 octave, 3-D record 0;
//  sound 1: a shuffled wave table (wave 0 of "WAVES" weight 1, wave 1 of "OTHER" weight 2);
//  sound 2: four tracks of events (3-D record 1, mode 2):
//    0: play wave 2 at 250 ms without end, stop at 1500 ms, events 4, 5 and 15 skipped;
//    1: a varied play from a weighted wave table at 100 ms, then a loop event of count 3;
//    2: a play with loop count 3 and no loop event;
//    3: a play, then an endless loop event.
// Cues: "SINGLE" (sound 0), "VARIED" (random start over sounds 1 and 2, weights 1 and 3),
// "EMPTY" (nothing), and a second "SINGLE" (sound 1).
inline SoundBankDesc everyKind() {
  SoundBankDesc bank;
  bank.name = "EVERY";
  bank.waveBanks = {"WAVES", "OTHER"};
  Parameters3d near;
  near.minRolloff = 2.0f;
  near.maxRolloff = 30.0f;
  near.distanceFactor = 2.0f;
  near.rolloffFactor = 0.5f;
  Parameters3d flat;
  flat.mode = 2;
  bank.parameters = {near, flat};

  SoundEntry single;
  single.kind = SoundEntry::SingleWave;
  single.wave.wave = 3;
  single.wave.bank = 1;
  single.volume = 50;
  single.pitch = 4096;
  single.parameters = 0;

  SoundEntry table;
  table.kind = SoundEntry::WaveVariation;
  table.variation.type = qvtools::cVariationShuffled;
  table.variation.entries = {entry(0, 0, 100, 0), entry(1, 50, 250, 1)};

  SoundEntry tracks;
  tracks.kind = SoundEntry::Tracks;
  tracks.parameters = 1;
  TrackEvent varied;
  varied.type = 1;
  varied.timeMs = 100;
  varied.fromVariation = true;
  varied.variation.type = qvtools::cVariationRandom;
  varied.variation.entries = {entry(4, 0, 100, 0), entry(5, 0, 100, 1)};
  varied.loopCount = 3;
  varied.minPitch = -4096;
  varied.maxPitch = 4096;
  varied.minVolume = -600;
  varied.maxVolume = -100;
  varied.startVariationMs = 250;
  tracks.tracks = {
      {play(2, 0, 250, 0xFFFF), event(3, 1500), event(4, 0), event(5, 0), event(15, 0)},
      {varied, event(12, 0, 3)},
      {play(6, 0, 0, 3)},
      {play(7, 0, 0, 0), event(12, 0, 0xFFFF)},
  };

  bank.sounds = {single, table, tracks};
  CueEntry varying;
  varying.name = "VARIED";
  varying.hasVariation = true;
  varying.variation.type = qvtools::cVariationRandomStart;
  varying.variation.entries = {entry(1, 0, 100), entry(2, 0, 300)};
  bank.cues = {cue("SINGLE", 0), varying, cue("EMPTY", -1), cue("SINGLE", 1)};
  return bank;
}

// A bank of one cue playing one track of one wave of the named wave bank.
inline SoundBankDesc oneCue(const char* bankName, const char* cueName, const char* waveBank, uint16_t wave = 0) {
  SoundBankDesc bank;
  bank.name = bankName;
  bank.waveBanks = {waveBank};
  SoundEntry sound;
  sound.kind = SoundEntry::Tracks;
  sound.tracks = {{play(wave, 0, 0, 0)}};
  bank.sounds = {sound};
  bank.cues = {cue(cueName, 0)};
  return bank;
}

// A DSP-ADPCM style header of the given sample count and rate, then pad bytes of frames.
inline std::vector<uint8_t> adpcmData(uint32_t samples, uint32_t rate, size_t pad = 32) {
  std::vector<uint8_t> data(96 + pad, 0);
  for (int i = 0; i < 4; ++i) {
    data[i] = static_cast<uint8_t>(samples >> (24 - 8 * i));
    data[8 + i] = static_cast<uint8_t>(rate >> (24 - 8 * i));
  }
  return data;
}

inline WaveBankDesc waves(const char* name, size_t count) {
  WaveBankDesc bank;
  bank.name = name;
  for (size_t i = 0; i < count; ++i) {
    WaveEntry wave;
    wave.codec = 2;
    wave.sampleRate = 32000;
    wave.data = adpcmData(static_cast<uint32_t>(16000 * (i + 1)), 32000);
    bank.waves.push_back(wave);
  }
  return bank;
}

}  // namespace soundbanks
