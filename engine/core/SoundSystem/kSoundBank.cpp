#include "engine/core/SoundSystem/kSoundBank.h"

#include <cmath>

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Foundation/kEndian.h"
#include "engine/core/SoundSystem/kBankImage.h"
#include "engine/core/SoundSystem/kSoundUtil.h"

namespace {

// Sound record flags (byte 0x0B).
constexpr u8 cOwn3d = 0x01;
constexpr u8 cSingleWave = 0x08;
constexpr u8 cWaveVariation = 0x10;

// Play event flags (payload byte 1).
constexpr u8 cPlayFromVariation = 0x04;

constexpr u32 cNoTable = 0xFFFFFFFFu;
constexpr u16 cNoSound = 0xFFFF;
constexpr u16 cEndless = 0xFFFF;

s32 selectionOf(u8 type) {
  switch (type) {
    case 0x00: return kSoundVariation::eRandomNoRepeat;
    case 0x20: return kSoundVariation::eOrdered;
    case 0x40: return kSoundVariation::eShuffled;
    case 0xA0: return kSoundVariation::eOrderedFromRandom;
    default: return kSoundVariation::eRandom;
  }
}

// Pitches of the file are 1/4096 octave.
float octaveRatio(s32 value) { return std::pow(2.0f, static_cast<float>(value) / 4096.0f); }

// Payload bytes after an event's word; -1 for a type the bank cannot hold.
s32 payloadOf(u8 type) {
  switch (type) {
    case 0: return 8;
    case 1: return 20;
    case 3: return 0;
    case 4:
    case 5: return 12;
    case 12:
    case 15: return 4;
    default: return -1;
  }
}

}  // namespace

kSoundBank::~kSoundBank() { returnAsset(); }

void kSoundBank::returnAsset() {
  if (m_pAsset == nullptr) return;
  if (kAssetSystem* assets = kAssetSystem::get()) {
    assets->returnAsset(*m_pAsset, false);
    assets->flush();
  }
  m_pAsset = nullptr;
}

void kSoundBank::load(const kTokenPath& path) {
  m_path = path;
  m_failed = false;
  kAssetSystem* assets = kAssetSystem::get();
  m_pAsset = assets != nullptr ? assets->loadBlobAsynchronous(path) : nullptr;
  if (m_pAsset == nullptr) m_failed = true;
}

bool kSoundBank::isLoaded() {
  if (m_loaded) return true;
  if (m_pAsset == nullptr) return false;
  if (m_pAsset->getError() != kAssetBase::eAssetNoError) {
    returnAsset();
    m_failed = true;
    return false;
  }
  if (m_pAsset->getLoadState() != kAssetBase::eAssetLoaded) return false;
  const bool parsed = parseFile(m_pAsset->getData(), m_pAsset->getLength());
  returnAsset();
  m_loaded = parsed;
  m_failed = !parsed;
  return parsed;
}

void kSoundBank::clearData() {
  m_cueMap.clear();
  m_cues.clear();
  m_sounds.clear();
  m_tracks.clear();
  m_parameters.clear();
}

bool kSoundBank::parseFile(const u8* data, u32 length) {
  if (data == nullptr || length < cHeaderSize) return false;
  const kBankImage image(data, length, kBankImage::swapsBanks());
  kSoundBankHeader header = {};
  image.readU32(0x00, header.magic);
  image.readU16(0x04, header.version);
  image.readU32(0x08, header.waveBankNameOffset);
  image.readU32(0x10, header.parametersOffset);
  image.readU32(0x14, header.length);
  image.readU16(0x1C, header.soundCount);
  image.readU16(0x1E, header.cueCount);
  if (header.version != cVersion || header.magic != cMagic || header.length != length) return false;
  if (!image.readName(0x28, cNameSize, m_name)) return false;
  // Cue and sound records follow the header back to back.
  if (!image.contains(cHeaderSize, u64(cRecordSize) * (u64(header.cueCount) + header.soundCount))) return false;
  if (parseCues(image, header) && parseSounds(image, header)) return true;
  clearData();
  return false;
}

bool kSoundBank::parseCues(const kBankImage& image, const kSoundBankHeader& header) {
  if (!m_cues.setCount(header.cueCount)) return false;
  for (u32 i = 0; i < header.cueCount; ++i) {
    const u64 record = cHeaderSize + u64(cRecordSize) * i;
    kSoundCue& cue = m_cues[static_cast<s32>(i)];
    u16 sound = 0;
    u32 nameOffset = 0, table = 0;
    image.readU16(record + 0x02, sound);
    image.readU32(record + 0x04, nameOffset);
    image.readU32(record + 0x08, table);
    kToken name;
    if (!image.readName(nameOffset, image.getSize(), name)) return false;
    cue.setName(name);
    if (sound != cNoSound) {
      if (!cue.addSound(sound, m_name, 100.0f)) return false;
    } else if (table != cNoTable) {
      if (!parseVariationTable(image, header, table, cue, false)) return false;
    }
    // The first cue of a name is the one found by name.
    if (m_cueMap.insert(name, &cue) == m_cueMap.end()) return false;
  }
  return true;
}

// Cue entries: u32 sound, u16 weight minimum, u16 weight maximum. Wave entries: u16 wave,
// u16 wave bank name index, then the weights.
bool kSoundBank::parseVariationTable(const kBankImage& image, const kSoundBankHeader& header, u32 offset,
                                     kSoundVariation& variation, bool waves) {
  u8 count = 0, type = 0;
  if (!image.readU8(offset, count) || !image.readU8(u64(offset) + 1, type)) return false;
  if (!image.contains(u64(offset) + 4, u64(count) * 8)) return false;
  variation.setSelection(selectionOf(type));
  for (u32 i = 0; i < count; ++i) {
    const u64 entry = u64(offset) + 4 + u64(i) * 8;
    u16 low = 0, high = 0;
    image.readU16(entry + 4, low);
    image.readU16(entry + 6, high);
    const float weight = static_cast<float>(static_cast<s32>(high) - static_cast<s32>(low)) / 100.0f;
    if (waves) {
      u16 wave = 0, bank = 0;
      image.readU16(entry, wave);
      image.readU16(entry + 2, bank);
      kToken bankName;
      if (!getSoundbankName(image, header, bank, bankName)) return false;
      if (!static_cast<kSoundTrack&>(variation).addWave(wave, bankName, weight)) return false;
    } else {
      u32 sound = 0;
      image.readU32(entry, sound);
      if (!static_cast<kSoundCue&>(variation).addSound(sound, m_name, weight)) return false;
    }
  }
  return true;
}

bool kSoundBank::getSoundbankName(const kBankImage& image, const kSoundBankHeader& header, u16 index,
                                  kToken& name) const {
  const u64 offset = u64(header.waveBankNameOffset) + u64(cNameSize) * index;
  return image.contains(offset, cNameSize) && image.readName(offset, cNameSize, name);
}

bool kSoundBank::parseSounds(const kBankImage& image, const kSoundBankHeader& header) {
  const u64 first = cHeaderSize + u64(cRecordSize) * header.cueCount;
  // First pass: how many tracks, and how many 3-D records the sounds reach.
  u32 trackCount = 0, parameterCount = 0;
  for (u32 i = 0; i < header.soundCount; ++i) {
    const u64 record = first + u64(cRecordSize) * i;
    u8 flags = 0, tracks = 0;
    u16 index = 0;
    image.readU8(record + 0x0B, flags);
    image.readU8(record + 0x08, tracks);
    image.readU16(record + 0x0C, index);
    trackCount += (flags & (cSingleWave | cWaveVariation)) != 0 ? 1u : tracks;
    if ((flags & cOwn3d) != 0 && u32(index) + 1 > parameterCount) parameterCount = u32(index) + 1;
  }
  if (parameterCount > 0) {
    if (!image.contains(header.parametersOffset, u64(cParametersSize) * parameterCount)) return false;
    if (!m_parameters.setCount(static_cast<s32>(parameterCount))) return false;
  }
  for (u32 i = 0; i < parameterCount; ++i) {
    const u64 record = u64(header.parametersOffset) + u64(cParametersSize) * i;
    k3dParameters& parameters = m_parameters[static_cast<s32>(i)];
    u8 mode = 0;
    image.readF32(record + 0x08, parameters.MinRolloff);
    image.readF32(record + 0x0C, parameters.MaxRolloff);
    image.readF32(record + 0x10, parameters.DistanceFactor);
    image.readF32(record + 0x14, parameters.RolloffFactor);
    image.readU8(record + 0x1C, mode);
    parameters.Disable3d = mode == 2;
  }
  if (!m_sounds.setCount(header.soundCount) || !m_tracks.setCount(static_cast<s32>(trackCount))) return false;

  // Second pass: the tracks, taken from the track array in order.
  s32 nextTrack = 0;
  for (u32 i = 0; i < header.soundCount; ++i) {
    const u64 record = first + u64(cRecordSize) * i;
    kSoundEffect& sound = m_sounds[static_cast<s32>(i)];
    u8 flags = 0, tracks = 0;
    u16 index = 0;
    u32 word = 0, levels = 0;
    image.readU32(record + 0x00, word);
    image.readU32(record + 0x04, levels);
    image.readU8(record + 0x08, tracks);
    image.readU8(record + 0x0B, flags);
    image.readU16(record + 0x0C, index);
    if ((flags & cSingleWave) != 0) {
      kSoundTrack& track = m_tracks[nextTrack++];
      u16 wave = 0, bank = 0;
      image.readU16(record + 0x00, wave);
      image.readU16(record + 0x02, bank);
      kToken bankName;
      if (!getSoundbankName(image, header, bank, bankName) || !track.addWave(wave, bankName, 100.0f) ||
          !sound.addTrack(track))
        return false;
    } else if ((flags & cWaveVariation) != 0) {
      kSoundTrack& track = m_tracks[nextTrack++];
      if (!parseVariationTable(image, header, word, track, true) || !sound.addTrack(track)) return false;
    } else {
      if (!image.contains(word, u64(tracks) * 4)) return false;
      for (u32 t = 0; t < tracks; ++t) {
        u32 trackWord = 0;
        image.readU32(u64(word) + 4 * t, trackWord);
        kSoundTrack& track = m_tracks[nextTrack++];
        if (!parseSoundTrackEvents(image, header, trackWord >> 8, trackWord & 0xFF, track) || !sound.addTrack(track))
          return false;
      }
    }
    sound.set3dParameters((flags & cOwn3d) != 0 ? &m_parameters[index] : &kSoundEffect::DEFAULT_PARAMETERS);
    sound.setVolume(-0.16f * static_cast<float>(levels & 0x1FF));
    const s32 pitch = static_cast<s16>(levels >> 16);
    sound.setPitch(std::pow(2.0f, static_cast<float>(pitch) * 0.0029296875f * kSoundUtil::cInvSemitonesScalar));
  }
  return true;
}

bool kSoundBank::parseSoundTrackEvents(const kBankImage& image, const kSoundBankHeader& header, u32 offset,
                                       u32 count, kSoundTrack& track) {
  u64 at = offset;
  for (u32 i = 0; i < count; ++i) {
    u32 event = 0;
    if (!image.readU32(at, event)) return false;
    const u8 type = static_cast<u8>(event & 0xFF);
    const float time = static_cast<float>(event >> 8) / 1000.0f;
    const s32 size = payloadOf(type);
    if (size < 0 || !image.contains(at + 4, static_cast<u64>(size))) return false;
    const u64 payload = at + 4;
    at = payload + static_cast<u64>(size);
    if (type == 0 || type == 1) {
      u8 flags = 0;
      u16 loops = 0;
      image.readU8(payload + 0x01, flags);
      image.readU16(payload + 0x02, loops);
      track.setStartTime(time);
      if ((flags & cPlayFromVariation) != 0) {
        u32 table = 0;
        image.readU32(payload + 0x04, table);
        if (!parseVariationTable(image, header, table, track, true)) return false;
      } else {
        u16 wave = 0, bank = 0;
        image.readU16(payload + 0x04, wave);
        image.readU16(payload + 0x06, bank);
        kToken bankName;
        if (!getSoundbankName(image, header, bank, bankName) || !track.addWave(wave, bankName, 100.0f)) return false;
      }
      // Only an endless play loop counts; a loop event decides any other.
      if (track.getLoopMode() == kSoundTrack::eLoopNone)
        track.setLoop(loops == cEndless ? kSoundTrack::eLoopWave : kSoundTrack::eLoopNone, -1);
      if (type == 1) {
        s16 minPitch = 0, maxPitch = 0, minVolume = 0, maxVolume = 0;
        u16 variation = 0;
        image.readS16(payload + 0x08, minPitch);
        image.readS16(payload + 0x0A, maxPitch);
        image.readS16(payload + 0x0C, minVolume);
        image.readS16(payload + 0x0E, maxVolume);
        image.readU16(payload + 0x10, variation);
        track.setPitchRange(octaveRatio(minPitch), octaveRatio(maxPitch));
        track.setVolumeRange(static_cast<float>(minVolume) / 100.0f, static_cast<float>(maxVolume) / 100.0f);
        track.setStartTimeVariation(static_cast<float>(variation) / 1000.0f);
      }
    } else if (type == 3) {
      track.setStopTime(time);
    } else if (type == 12) {
      u16 loops = 0;
      image.readU16(payload + 0x02, loops);
      track.setLoop(kSoundTrack::eLoopTrack, loops == cEndless ? -1 : loops);
    }
  }
  return true;
}

kSoundCue* kSoundBank::getCue(const kToken& name) const {
  auto found = m_cueMap.find(name);
  return found != m_cueMap.end() ? found->data() : nullptr;
}

kSoundEffect* kSoundBank::getSound(u32 index) {
  return index < static_cast<u32>(m_sounds.getCount()) ? &m_sounds[static_cast<s32>(index)] : nullptr;
}
