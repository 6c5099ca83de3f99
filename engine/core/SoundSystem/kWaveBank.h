#pragma once
// A wave bank ("XWB"): the sample data of a set of waves and a table describing each.
// Loaded asynchronously through the asset system; the bank keeps a 64-byte aligned copy of
// the file from the heap that holds it, and each wave points into that copy, where the
// voices play it in place. Segment, entry and data offsets are checked against the file.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kAssetBlob;

class kWaveBank : public kObject {
 public:
  static constexpr u32 cMagic = 0x444E4257u;
  static constexpr u32 cVersion = 3;
  static constexpr u32 cHeaderSize = 40;
  static constexpr u32 cBankDataSize = 40;
  static constexpr u32 cEntrySize = 24;
  static constexpr u32 cNameSize = 16;

  kWaveBank() = default;
  // Returns a still-held asset, frees the data and gives the waves' ids back.
  ~kWaveBank();
  kWaveBank(const kWaveBank&) = delete;
  kWaveBank& operator=(const kWaveBank&) = delete;

  void load(const kTokenPath& path);
  bool isLoaded();
  // Parses a whole file image into this (empty) bank.
  bool parseWavebank(const u8* data, u32 length);

  // Null when the index is not below the wave count.
  kSoundWave* getWave(u32 index);

  const kTokenPath& getPath() const { return m_path; }
  const kToken& getName() const { return m_name; }
  bool hasFailed() const { return m_failed; }
  s32 getWaveCount() const { return m_waves.getCount(); }
  const u8* getData() const { return m_pData; }

 private:
  void returnAsset();
  void freeData();

  kTokenPath m_path;
  kToken m_name;
  ktArray<kSoundWave> m_waves;
  kAssetBlob* m_pAsset = nullptr;
  u8* m_pData = nullptr;
  bool m_loaded = false;
  bool m_failed = false;
};
