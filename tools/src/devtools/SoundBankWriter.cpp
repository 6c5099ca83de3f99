#include "tools/src/devtools/SoundBankWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace qvtools {

namespace {

void put8(std::vector<uint8_t>& out, size_t at, uint8_t v) { out[at] = v; }
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void putF32(std::vector<uint8_t>& out, size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  put32(out, at, bits);
}
// Grows out by bytes of zeros and returns where they start.
size_t reserve(std::vector<uint8_t>& out, size_t bytes) {
  const size_t at = out.size();
  out.resize(at + bytes, 0);
  return at;
}
void putName(std::vector<uint8_t>& out, size_t at, const std::string& name, size_t field) {
  std::memcpy(out.data() + at, name.data(), name.size() < field ? name.size() : field);
}

uint32_t appendVariation(std::vector<uint8_t>& out, const Variation& variation, bool waves) {
  const size_t at = reserve(out, 4 + 8 * variation.entries.size());
  put8(out, at, static_cast<uint8_t>(variation.entries.size()));
  put8(out, at + 1, variation.type);
  for (size_t i = 0; i < variation.entries.size(); ++i) {
    const VariationEntry& e = variation.entries[i];
    const size_t entry = at + 4 + 8 * i;
    if (waves) {
      put16(out, entry, static_cast<uint16_t>(e.index));
      put16(out, entry + 2, e.bank);
    } else {
      put32(out, entry, e.index);
    }
    put16(out, entry + 4, e.weightMin);
    put16(out, entry + 6, e.weightMax);
  }
  return static_cast<uint32_t>(at);
}

uint32_t payloadBytes(uint8_t type) {
  switch (type) {
    case 0: return 8;
    case 1: return 20;
    case 4:
    case 5: return 12;
    case 12:
    case 15: return 4;
    default: return 0;
  }
}

uint32_t appendEvents(std::vector<uint8_t>& out, const std::vector<TrackEvent>& events) {
  std::vector<uint32_t> tables(events.size(), 0);
  for (size_t i = 0; i < events.size(); ++i)
    if ((events[i].type == 0 || events[i].type == 1) && events[i].fromVariation)
      tables[i] = appendVariation(out, events[i].variation, true);
  const uint32_t list = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const TrackEvent& e = events[i];
    const size_t at = reserve(out, 4 + payloadBytes(e.type));
    put32(out, at, e.type | (e.timeMs << 8));
    const size_t p = at + 4;
    if (e.type == 0 || e.type == 1) {
      put8(out, p + 1, e.fromVariation ? 0x04 : 0x00);
      put16(out, p + 2, e.loopCount);
      if (e.fromVariation) {
        put32(out, p + 4, tables[i]);
      } else {
        put16(out, p + 4, e.wave.wave);
        put16(out, p + 6, e.wave.bank);
      }
      if (e.type == 1) {
        put16(out, p + 8, static_cast<uint16_t>(e.minPitch));
        put16(out, p + 10, static_cast<uint16_t>(e.maxPitch));
        put16(out, p + 12, static_cast<uint16_t>(e.minVolume));
        put16(out, p + 14, static_cast<uint16_t>(e.maxVolume));
        put16(out, p + 16, e.startVariationMs);
      }
    } else if (e.type == 12) {
      put16(out, p + 2, e.loopCount);
    }
  }
  return list;
}

}  // namespace

uint32_t waveFormatWord(const WaveEntry& wave) {
  return (wave.codec & 0x3) | ((wave.channels & 0x7) << 2) | ((wave.sampleRate & 0x3FFFFFF) << 5) |
         (wave.bits == 16 ? 0x80000000u : 0u);
}

std::vector<uint8_t> writeWaveBank(const WaveBankDesc& bank) {
  const uint32_t count = static_cast<uint32_t>(bank.waves.size());
  const uint32_t entries = cWaveBankHeaderBytes + cWaveBankDataBytes;
  const uint32_t waveData = (entries + cWaveBankEntryBytes * count + 31) & ~31u;
  std::vector<uint8_t> out(waveData, 0);
  std::vector<uint32_t> offsets;
  for (const WaveEntry& wave : bank.waves) {
    offsets.push_back(static_cast<uint32_t>(out.size()) - waveData);
    out.insert(out.end(), wave.data.begin(), wave.data.end());
    out.resize((out.size() + 31) & ~size_t(31), 0);
  }
  put32(out, 0x00, cWaveBankMagic);
  put32(out, 0x04, cWaveBankVersion);
  put32(out, 0x08, cWaveBankHeaderBytes);
  put32(out, 0x0C, cWaveBankDataBytes);
  put32(out, 0x10, entries);
  put32(out, 0x14, cWaveBankEntryBytes * count);
  put32(out, 0x18, entries + cWaveBankEntryBytes * count);
  put32(out, 0x20, waveData);
  put32(out, 0x24, static_cast<uint32_t>(out.size()) - waveData);
  put32(out, cWaveBankHeaderBytes + 0x04, count);
  putName(out, cWaveBankHeaderBytes + 0x08, bank.name, 16);
  for (uint32_t i = 0; i < count; ++i) {
    const WaveEntry& wave = bank.waves[i];
    const size_t at = entries + cWaveBankEntryBytes * i;
    put32(out, at + 0x04, waveFormatWord(wave));
    put32(out, at + 0x08, offsets[i]);
    put32(out, at + 0x0C, static_cast<uint32_t>(wave.data.size()));
    put32(out, at + 0x10, wave.loopStart);
    put32(out, at + 0x14, wave.loopLength);
  }
  return out;
}

std::vector<uint8_t> writeSoundBank(const SoundBankDesc& bank) {
  const size_t cues = bank.cues.size(), sounds = bank.sounds.size();
  const size_t names = cSoundBankHeaderBytes + cSoundBankRecordBytes * (cues + sounds);
  const size_t parameters = names + 16 * bank.waveBanks.size();
  std::vector<uint8_t> out(parameters + 40 * bank.parameters.size(), 0);
  put32(out, 0x00, cSoundBankMagic);
  put16(out, 0x04, cSoundBankVersion);
  put32(out, 0x08, static_cast<uint32_t>(names));
  put32(out, 0x10, static_cast<uint32_t>(parameters));
  put16(out, 0x1C, static_cast<uint16_t>(sounds));
  put16(out, 0x1E, static_cast<uint16_t>(cues));
  putName(out, 0x28, bank.name, 16);
  for (size_t i = 0; i < bank.waveBanks.size(); ++i) putName(out, names + 16 * i, bank.waveBanks[i], 16);
  for (size_t i = 0; i < bank.parameters.size(); ++i) {
    const Parameters3d& p = bank.parameters[i];
    const size_t at = parameters + 40 * i;
    putF32(out, at + 0x08, p.minRolloff);
    putF32(out, at + 0x0C, p.maxRolloff);
    putF32(out, at + 0x10, p.distanceFactor);
    putF32(out, at + 0x14, p.rolloffFactor);
    put8(out, at + 0x1C, p.mode);
  }
  for (size_t i = 0; i < cues; ++i) {
    const CueEntry& cue = bank.cues[i];
    const size_t record = cSoundBankHeaderBytes + cSoundBankRecordBytes * i;
    const size_t name = reserve(out, cue.name.size() + 1);
    std::memcpy(out.data() + name, cue.name.data(), cue.name.size());
    put32(out, record + 0x04, static_cast<uint32_t>(name));
    put16(out, record + 0x02, cue.sound >= 0 ? static_cast<uint16_t>(cue.sound) : 0xFFFF);
    put32(out, record + 0x08, cue.sound < 0 && cue.hasVariation ? appendVariation(out, cue.variation, false)
                                                                   : 0xFFFFFFFFu);
  }
  for (size_t i = 0; i < sounds; ++i) {
    const SoundEntry& sound = bank.sounds[i];
    const size_t record = cSoundBankHeaderBytes + cSoundBankRecordBytes * (cues + i);
    uint8_t flags = sound.parameters >= 0 ? 0x01 : 0x00;
    if (sound.kind == SoundEntry::SingleWave) {
      flags |= 0x08;
      put16(out, record, sound.wave.wave);
      put16(out, record + 2, sound.wave.bank);
    } else if (sound.kind == SoundEntry::WaveVariation) {
      flags |= 0x10;
      put32(out, record, appendVariation(out, sound.variation, true));
    } else {
      std::vector<uint32_t> lists;
      for (const std::vector<TrackEvent>& events : sound.tracks) lists.push_back(appendEvents(out, events));
      const size_t table = reserve(out, 4 * lists.size());
      for (size_t t = 0; t < lists.size(); ++t)
        put32(out, table + 4 * t, static_cast<uint32_t>(sound.tracks[t].size() & 0xFF) | (lists[t] << 8));
      put32(out, record, static_cast<uint32_t>(table));
      put8(out, record + 0x08, static_cast<uint8_t>(sound.tracks.size()));
    }
    put32(out, record + 0x04, (sound.volume & 0x1FFu) | (static_cast<uint32_t>(static_cast<uint16_t>(sound.pitch)) << 16));
    put8(out, record + 0x0B, flags);
    put16(out, record + 0x0C, sound.parameters >= 0 ? static_cast<uint16_t>(sound.parameters) : 0);
  }
  put32(out, 0x14, static_cast<uint32_t>(out.size()));
  return out;
}

// ---- text descriptions ---------------------------------------------------------------------

namespace {

constexpr uint32_t cSynthRate = 32000;
constexpr double cTwoPi = 6.283185307179586;

// Short fades keep a one-shot sound from clicking; a loop has none, so it joins up.
double envelope(size_t i, size_t count, bool loop) {
  if (loop) return 1.0;
  const double fade = cSynthRate * 0.005;
  double e = 1.0;
  if (i < fade) e = i / fade;
  if (count - i < fade) e = (count - i) / fade;
  return e;
}

std::vector<int16_t> synthesise(const std::string& kind, double from, double to, double seconds, bool loop) {
  size_t count = static_cast<size_t>(seconds * cSynthRate);
  // A looping tone holds whole cycles, so its end meets its start.
  if (loop && from > 0) count = static_cast<size_t>(std::lround(std::round(seconds * from) * cSynthRate / from));
  std::vector<int16_t> samples(count);
  double phase = 0.0;
  uint32_t noise = 0x2545F491u;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count;
    double value;
    if (kind == "tone") {
      value = std::sin(cTwoPi * from * i / cSynthRate);
    } else if (kind == "chirp") {
      phase += cTwoPi * (from + (to - from) * t) / cSynthRate;
      value = std::sin(phase);
    } else {
      noise = noise * 1664525u + 1013904223u;
      const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
      value = white * std::sin(cTwoPi * from * i / cSynthRate) * (1.0 - t);
    }
    samples[i] = static_cast<int16_t>(std::lround(value * envelope(i, count, loop) * 16000.0));
  }
  return samples;
}

const std::map<std::string, uint8_t>& selectionWords() {
  static const std::map<std::string, uint8_t> words = {{"ordered", cVariationOrdered},
                                                       {"shuffled", cVariationShuffled},
                                                       {"random", cVariationRandom},
                                                       {"norepeat", cVariationNoRepeat},
                                                       {"randomstart", cVariationRandomStart}};
  return words;
}

// One sound of one track playing the wave once or without end.
SoundEntry playSound(uint16_t wave, bool loop) {
  SoundEntry sound;
  sound.kind = SoundEntry::Tracks;
  TrackEvent play;
  play.type = 0;
  play.wave.wave = wave;
  play.loopCount = loop ? 0xFFFF : 0;
  sound.tracks.push_back({play});
  return sound;
}

}  // namespace

bool buildSoundBanks(const std::string& text, SoundBankPair& out, std::string& error) {
  out = SoundBankPair();
  std::map<std::string, uint16_t> waves;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "bank") {
      if (w.size() != 2 || w[1].size() > 15) return fail("bank takes one name of at most 15 characters");
      out.waves.name = out.sounds.name = w[1];
      out.sounds.waveBanks = {w[1]};
    } else if (w[0] == "tone" || w[0] == "chirp" || w[0] == "noise") {
      const bool chirp = w[0] == "chirp";
      const size_t args = chirp ? 5 : 4;
      const bool loop = w.size() == args + 1 && w[args] == "loop" && w[0] == "tone";
      if (w.size() != args && !loop) return fail("expected: " + w[0] + (chirp ? " NAME HZ HZ SECONDS" : " NAME HZ SECONDS"));
      if (waves.count(w[1]) != 0) return fail("wave " + w[1] + " is named twice");
      const double from = std::atof(w[2].c_str()), to = chirp ? std::atof(w[3].c_str()) : from;
      const double seconds = std::atof(w[chirp ? 4 : 3].c_str());
      if (!(from > 0 && to > 0 && seconds > 0 && seconds < 30)) return fail("frequencies and length must be positive");
      DspAdpcmSound sound;
      std::string why;
      if (!encodeDspAdpcm(synthesise(w[0], from, to, seconds, loop), cSynthRate, loop, 0, sound, why)) return fail(why);
      WaveEntry entry;
      entry.codec = 2;
      entry.sampleRate = cSynthRate;
      entry.data = dspAdpcmFile(sound);
      entry.loopLength = loop ? sound.info.sampleCount : 0;
      waves[w[1]] = static_cast<uint16_t>(out.waves.waves.size());
      out.waves.waves.push_back(entry);
      out.waveNames.push_back(w[1]);
    } else if (w[0] == "cue") {
      if (w.size() < 3) return fail("expected: cue NAME [KIND] WAVE...");
      CueEntry cue;
      cue.name = w[1];
      std::string kind = "once";
      size_t first = 2;
      if (w[2] == "once" || w[2] == "loop" || selectionWords().count(w[2]) != 0) {
        kind = w[2];
        first = 3;
      }
      const size_t count = w.size() - first;
      if (count == 0) return fail("cue " + cue.name + " names no wave");
      if ((kind == "once" || kind == "loop") && count != 1) return fail("cue " + cue.name + " plays one wave");
      std::vector<uint16_t> indices;
      for (size_t i = first; i < w.size(); ++i) {
        auto found = waves.find(w[i]);
        if (found == waves.end()) return fail("no wave " + w[i]);
        indices.push_back(found->second);
      }
      if (kind == "once" || kind == "loop") {
        cue.sound = static_cast<int32_t>(out.sounds.sounds.size());
        out.sounds.sounds.push_back(playSound(indices[0], kind == "loop"));
      } else {
        cue.hasVariation = true;
        cue.variation.type = selectionWords().at(kind);
        for (uint16_t wave : indices) {
          VariationEntry entry;
          entry.index = static_cast<uint32_t>(out.sounds.sounds.size());
          cue.variation.entries.push_back(entry);
          out.sounds.sounds.push_back(playSound(wave, false));
        }
      }
      out.sounds.cues.push_back(cue);
    } else if (w[0] == "reach") {
      // The distances over which a cue's sounds fade out, for worlds larger than the defaults suit.
      if (w.size() != 4) return fail("expected: reach CUE NEAR FAR");
      const double nearest = std::atof(w[2].c_str()), farthest = std::atof(w[3].c_str());
      if (!(nearest > 0 && farthest > nearest)) return fail("reach needs 0 < NEAR < FAR");
      auto cue = std::find_if(out.sounds.cues.begin(), out.sounds.cues.end(),
                              [&](const CueEntry& c) { return c.name == w[1]; });
      if (cue == out.sounds.cues.end()) return fail("no cue " + w[1]);
      Parameters3d parameters;
      parameters.minRolloff = static_cast<float>(nearest);
      parameters.maxRolloff = static_cast<float>(farthest);
      const int32_t index = static_cast<int32_t>(out.sounds.parameters.size());
      out.sounds.parameters.push_back(parameters);
      if (cue->sound >= 0) out.sounds.sounds[static_cast<size_t>(cue->sound)].parameters = index;
      for (const VariationEntry& entry : cue->variation.entries) out.sounds.sounds[entry.index].parameters = index;
    } else {
      return fail("unknown item " + w[0]);
    }
  }
  if (out.waves.name.empty()) return fail("no bank line");
  if (out.waves.waves.empty()) return fail("no waves");
  return true;
}

}  // namespace qvtools
