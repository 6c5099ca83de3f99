#include "engine/core/SoundSystem/kSoundData.h"

#include <cmath>

#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundUtil.h"

namespace {

// A fresh random value as a fraction of the generator's range, 0 to 1.
float randomFraction() { return static_cast<float>(kSystem::rand()) / 32767.0f; }

u32 readBig32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

}  // namespace

const k3dParameters kSoundEffect::DEFAULT_PARAMETERS;

// ---- selection --------------------------------------------------------------------------------

u32 kSoundVariation::select() {
  switch (m_selection) {
    case eOrdered: return getOrderedSound();
    case eOrderedFromRandom: return getOrderedFromRandomSound();
    case eRandom: return getRandomSound();
    case eRandomNoRepeat: return getRandomNoRepeatSound();
    case eShuffled: return getShuffledSound();
    default: return 0;
  }
}

// A new cue starts at position 0, so its first choice is entry 1.
u32 kSoundVariation::getOrderedSound() {
  m_position = (m_position + 1) % getCount();
  return m_position;
}

u32 kSoundVariation::getOrderedFromRandomSound() {
  if (!m_initialised) {
    m_position = static_cast<u32>(kMath::randS32()) % getCount();
    m_initialised = true;
  }
  return getOrderedSound();
}

u32 kSoundVariation::getRandomSound() {
  const u32 count = getCount();
  float sum = 0.0f;
  for (u32 i = 0; i < count; ++i) sum += getWeight(i);
  const float target = randomFraction() * sum;
  float total = 0.0f;
  u32 choice = count - 1;
  for (u32 i = 0; i < count; ++i) {
    total += getWeight(i);
    if (total > target) {
      choice = i;
      break;
    }
  }
  m_position = choice;
  return choice;
}

// The entry at the position is left out, so a new cue never chooses entry 0 first.
u32 kSoundVariation::getRandomNoRepeatSound() {
  const u32 count = getCount();
  float sum = 0.0f;
  for (u32 i = 0; i < count; ++i) sum += getWeight(i);
  sum -= getWeight(m_position < count ? m_position : 0);
  const float target = sum * randomFraction();
  float total = 0.0f;
  u32 choice = m_position;
  for (u32 i = 0; i < count; ++i) {
    if (i == m_position) continue;
    choice = i;
    total += getWeight(i);
    if (total > target) break;
  }
  m_position = choice;
  return choice;
}

u32 kSoundVariation::getShuffledSound() {
  const u32 count = getCount();
  if (!m_initialised) m_initialised = true;
  // An order that could not be made chooses entry 0 (and a later call tries again).
  if (static_cast<u32>(m_order.getCount()) != count && !m_order.setCount(static_cast<s32>(count))) return 0;
  if (m_position >= count) m_position = 0;
  if (m_position == 0) {
    for (u32& slot : m_order) slot = 0xFFFFFFFFu;
    for (u32 i = 0; i < count; ++i) {
      u32 slot = static_cast<u32>(kMath::randS32()) % count;
      while (m_order[static_cast<s32>(slot)] != 0xFFFFFFFFu) slot = (slot + 1) % count;
      m_order[static_cast<s32>(slot)] = i;
    }
  }
  const u32 choice = m_order[static_cast<s32>(m_position)];
  m_position = (m_position + 1) % count;
  return choice;
}

// ---- cues -------------------------------------------------------------------------------------

bool kSoundCue::addSound(u32 sound, const kToken& soundBank, float weight) {
  return m_entries.add(tEntry{sound, soundBank, weight}) != nullptr;
}

kSoundEffect* kSoundCue::getVariedSound() {
  const u32 count = getCount();
  if (count == 0) return nullptr;
  const tEntry& entry = m_entries[static_cast<s32>(count == 1 ? 0 : select())];
  const kBankManager* banks = kBankManager::get();
  return banks != nullptr ? banks->getSoundEffect(entry.sound, entry.soundBank) : nullptr;
}

// ---- tracks -----------------------------------------------------------------------------------

bool kSoundTrack::addWave(u32 wave, const kToken& waveBank, float weight) {
  return m_waves.add(tWave{wave, waveBank, weight}) != nullptr;
}

kSoundWave* kSoundTrack::getVariedWave() {
  const u32 count = getCount();
  if (count == 0) return nullptr;
  const tWave& entry = m_waves[static_cast<s32>(count == 1 ? 0 : select())];
  const kBankManager* banks = kBankManager::get();
  return banks != nullptr ? banks->getSoundWave(entry.wave, entry.waveBank) : nullptr;
}

float kSoundTrack::getVariedStartTime() const { return m_startTime + m_startTimeVariation * randomFraction(); }

float kSoundTrack::getVariedVolume() const { return m_minVolume + (m_maxVolume - m_minVolume) * randomFraction(); }

float kSoundTrack::getVariedPitch() const {
  const float low = std::log(m_minPitch) * kSoundUtil::cInvLogTwo;
  const float high = std::log(m_maxPitch) * kSoundUtil::cInvLogTwo;
  return std::pow(2.0f, low + randomFraction() * (high - low));
}

// ---- waves ------------------------------------------------------------------------------------

u32 kSoundWave::s_nextId = 0;
u32 kSoundWave::s_freeList[kSoundWave::cMaxWaveIds];
u32 kSoundWave::s_freeCount = 0;

kSoundWave::kSoundWave() {
  if (s_nextId < cMaxWaveIds)
    m_id = s_nextId++;
  else if (s_freeCount > 0)
    m_id = s_freeList[--s_freeCount];
  else
    m_id = 0;
}

kSoundWave::~kSoundWave() {
  // Waves numbered 0 past the pool's end would overfill the list.
  if (s_freeCount < cMaxWaveIds) s_freeList[s_freeCount++] = m_id;
}

float kSoundWave::getTotalTime() const {
  // The header's sample count (byte 0) and rate (byte 8); PCM has no header to read.
  if (m_compressed == 0 || m_pData == nullptr || m_dataLength < 12) return 0.0f;
  const u32 rate = readBig32(m_pData + 8);
  if (rate == 0) return 0.0f;
  return static_cast<float>(readBig32(m_pData)) / static_cast<float>(rate);
}
