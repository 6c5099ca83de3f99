#include "engine/core/SoundSystem/kWaveBank.h"

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Foundation/kEndian.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kBankImage.h"

kWaveBank::~kWaveBank() {
  returnAsset();
  m_waves.clear();
  freeData();
  m_path.clear();
}

void kWaveBank::returnAsset() {
  if (m_pAsset == nullptr) return;
  if (kAssetSystem* assets = kAssetSystem::get()) {
    assets->returnAsset(*m_pAsset, false);
    assets->flush();
  }
  m_pAsset = nullptr;
}

void kWaveBank::freeData() {
  if (m_pData != nullptr) kMemorySystem::physicalFree(m_pData);
  m_pData = nullptr;
}

void kWaveBank::load(const kTokenPath& path) {
  m_path = path;
  m_failed = false;
  kAssetSystem* assets = kAssetSystem::get();
  m_pAsset = assets != nullptr ? assets->loadBlobAsynchronous(path) : nullptr;
  if (m_pAsset == nullptr) m_failed = true;
}

bool kWaveBank::isLoaded() {
  if (m_loaded) return true;
  if (m_pAsset == nullptr) return false;
  if (m_pAsset->getError() != kAssetBase::eAssetNoError) {
    returnAsset();
    m_waves.clear();
    freeData();
    m_failed = true;
    return false;
  }
  if (m_pAsset->getLoadState() != kAssetBase::eAssetLoaded) return false;
  const bool parsed = parseWavebank(m_pAsset->getData(), m_pAsset->getLength());
  returnAsset();
  if (!parsed) {
    m_waves.clear();
    freeData();
  }
  m_loaded = parsed;
  m_failed = !parsed;
  return parsed;
}

bool kWaveBank::parseWavebank(const u8* data, u32 length) {
  if (data == nullptr || length < cHeaderSize) return false;
  // From the arenas, which the audio mixer reads in every build (a heap may hand out host
  // memory the mixer cannot address).
  u8* copy = static_cast<u8*>(kMemorySystem::physicalAlloc(length, 0, 64, 0));
  if (copy == nullptr) return false;
  kMemcpy(copy, data, length);
  const bool swap = kBankImage::swapsBanks();
  const kBankImage image(copy, length, swap);
  u32 magic = 0, version = 0, bankData = 0, entries = 0, waveData = 0, waveDataLength = 0, count = 0;
  image.readU32(0x00, magic);
  image.readU32(0x04, version);
  image.readU32(0x08, bankData);
  image.readU32(0x10, entries);
  image.readU32(0x20, waveData);
  image.readU32(0x24, waveDataLength);
  kToken name;
  const bool valid = version == cVersion && magic == cMagic && image.contains(bankData, cBankDataSize) &&
                     image.readU32(u64(bankData) + 0x04, count) && count != 0 &&
                     count <= kSoundWave::getRemainingWaveIds() && image.contains(entries, u64(cEntrySize) * count) &&
                     image.contains(waveData, waveDataLength) && image.readName(u64(bankData) + 0x08, cNameSize, name);
  // Every wave must lie inside segment 3 before any is made.
  bool inside = valid;
  for (u32 i = 0; inside && i < count; ++i) {
    u32 offset = 0, size = 0;
    image.readU32(u64(entries) + u64(cEntrySize) * i + 0x08, offset);
    image.readU32(u64(entries) + u64(cEntrySize) * i + 0x0C, size);
    inside = offset <= waveDataLength && size <= waveDataLength - offset;
  }
  if (!inside || !m_waves.setCount(static_cast<s32>(count))) {
    kMemorySystem::physicalFree(copy);
    return false;
  }
  m_name = name;
  for (u32 i = 0; i < count; ++i) {
    const u64 entry = u64(entries) + u64(cEntrySize) * i;
    u32 format = 0, offset = 0, size = 0, loopStart = 0, loopLength = 0;
    image.readU32(entry + 0x04, format);
    image.readU32(entry + 0x08, offset);
    image.readU32(entry + 0x0C, size);
    image.readU32(entry + 0x10, loopStart);
    image.readU32(entry + 0x14, loopLength);
    kSoundWave& wave = m_waves[static_cast<s32>(i)];
    const u32 codec = format & 0x3;
    const u32 bits = (format & 0x80000000u) != 0 ? 16 : 8;
    wave.setFormat(codec != 0 ? 1 : 0, (format >> 2) & 0x7, (format >> 5) & 0x3FFFFFF, bits);
    u8* samples = copy + waveData + offset;
    wave.setData(samples, size);
    wave.setLoop(loopStart, loopLength);
    // 16-bit PCM goes to the machine's order; compressed data is big-endian as stored.
    if (codec == 0 && bits == 16 && swap)
      for (u32 s = 0; s + 1 < size; s += 2) {
        const u8 first = samples[s];
        samples[s] = samples[s + 1];
        samples[s + 1] = first;
      }
  }
  if (m_pData != nullptr && m_pData != copy) kMemorySystem::physicalFree(m_pData);
  m_pData = copy;
  return true;
}

kSoundWave* kWaveBank::getWave(u32 index) {
  return index < static_cast<u32>(m_waves.getCount()) ? &m_waves[static_cast<s32>(index)] : nullptr;
}
