#pragma once
// Dev tool: writes wave banks ("XWB") and sound banks ("XSB"), little-endian, from
// in-memory descriptions; and builds a matching pair from a text description, synthesising
// its tones, chirps and noise bursts and encoding them to DSP-ADPCM. Used by the sample-disc
// build (qv-soundbank) and by the tests that need banks.
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

// ---- wave banks ----------------------------------------------------------------------------

struct WaveEntry {
  uint32_t codec = 0;  // 0 PCM; any other value compressed (2 for DSP-ADPCM)
  uint32_t channels = 1;
  uint32_t sampleRate = 32000;
  uint32_t bits = 16;  // 8 or 16
  std::vector<uint8_t> data;  // as stored: little-endian PCM, or a DSP-ADPCM header and frames
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
};

struct WaveBankDesc {
  std::string name;  // at most 16 bytes
  std::vector<WaveEntry> waves;
};

constexpr uint32_t cWaveBankMagic = 0x444E4257u;
constexpr uint32_t cWaveBankVersion = 3;
constexpr uint32_t cWaveBankHeaderBytes = 40;
constexpr uint32_t cWaveBankDataBytes = 40;
constexpr uint32_t cWaveBankEntryBytes = 24;

// The entry's format word: codec, channels, rate and sample width.
uint32_t waveFormatWord(const WaveEntry& wave);
// Header, bank data, entry table, then the waves (each 32-byte aligned) as segment 3.
std::vector<uint8_t> writeWaveBank(const WaveBankDesc& bank);

// ---- sound banks ---------------------------------------------------------------------------

// Variation type codes.
enum : uint8_t {
  cVariationNoRepeat = 0x00,
  cVariationOrdered = 0x20,
  cVariationShuffled = 0x40,
  cVariationRandom = 0x80,
  cVariationRandomStart = 0xA0,
};

struct VariationEntry {
  uint32_t index = 0;    // sound index (cue tables) or wave index (wave tables)
  uint16_t bank = 0;     // wave tables: entry of the wave bank name table
  uint16_t weightMin = 0;
  uint16_t weightMax = 100;
};

struct Variation {
  uint8_t type = cVariationOrdered;
  std::vector<VariationEntry> entries;  // at most 255
};

struct WaveRef {
  uint16_t wave = 0;
  uint16_t bank = 0;
};

struct TrackEvent {
  uint8_t type = 0;  // 0 play, 1 varied play, 3 stop, 4 and 5 and 15 ignored, 12 loop
  uint32_t timeMs = 0;
  // Play events.
  bool fromVariation = false;
  WaveRef wave;
  Variation variation;
  uint16_t loopCount = 0;  // play and loop events; 0xFFFF without end
  // Varied play.
  int16_t minPitch = 0, maxPitch = 0;    // 1/4096 octave
  int16_t minVolume = 0, maxVolume = 0;  // hundredths of a decibel
  uint16_t startVariationMs = 0;
};

struct SoundEntry {
  enum Kind { SingleWave, WaveVariation, Tracks };
  Kind kind = SingleWave;
  WaveRef wave;
  Variation variation;
  std::vector<std::vector<TrackEvent>> tracks;  // at most 255
  uint16_t volume = 0;  // steps of 0.16 dB of attenuation, 0 to 511
  int16_t pitch = 0;    // 1/4096 octave
  int32_t parameters = -1;  // 3-D record, or -1 for the defaults
};

struct CueEntry {
  std::string name;
  int32_t sound = -1;  // the only sound; -1 for the variation table (or none when empty)
  Variation variation;
  bool hasVariation = false;
};

struct Parameters3d {
  float minRolloff = 1.0f;
  float maxRolloff = 40.0f;
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  uint8_t mode = 0;  // 2 disables 3-D
};

struct SoundBankDesc {
  std::string name;  // at most 16 bytes
  std::vector<std::string> waveBanks;
  std::vector<CueEntry> cues;
  std::vector<SoundEntry> sounds;
  std::vector<Parameters3d> parameters;
};

constexpr uint32_t cSoundBankMagic = 0x4B424453u;
constexpr uint16_t cSoundBankVersion = 11;
constexpr uint32_t cSoundBankHeaderBytes = 56;
constexpr uint32_t cSoundBankRecordBytes = 20;

// Header, cue records, sound records, wave bank names, 3-D records, cue names, then the
// variation tables, track tables and event lists the records point to.
std::vector<uint8_t> writeSoundBank(const SoundBankDesc& bank);

// ---- text descriptions ---------------------------------------------------------------------

struct SoundBankPair {
  WaveBankDesc waves;
  SoundBankDesc sounds;
  std::vector<std::string> waveNames;  // the description's names of the waves, in bank order
};

// Builds both banks of a description: one line per item, '#' to the end of a line a comment.
//   bank NAME                                   both banks' name
//   tone NAME HZ SECONDS [loop]                  a sine tone
//   chirp NAME HZ_FROM HZ_TO SECONDS             a sweep
//   noise NAME HZ SECONDS                        a noise burst about HZ
//   cue NAME [once|loop] WAVE                    one sound playing the wave once or without end
//   cue NAME ordered|shuffled|random|norepeat|randomstart WAVE...
//                                                one sound per wave, chosen by the cue
//   reach CUE NEAR FAR                           the cue's sounds at full level within NEAR
//                                                and silent from FAR (else 1 and 40)
// Waves are DSP-ADPCM at 32 kHz. False with a message naming the line on an error.
bool buildSoundBanks(const std::string& text, SoundBankPair& out, std::string& error);

}  // namespace qvtools
