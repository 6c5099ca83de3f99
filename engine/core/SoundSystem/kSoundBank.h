#pragma once
// A sound bank ("XSB"): named cues and the sounds, tracks and wave references behind them.
// Loaded asynchronously through the asset system and parsed, once the whole file is in,
// into the sound data model; nothing of the file is kept. Every offset, count and name of
// the file is checked against the file before it is read: a bank that reaches outside its
// file fails as a whole.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kAssetBlob;
class kBankImage;

// The fields of the 56-byte header the parser reads.
struct kSoundBankHeader {
  u32 magic;
  u16 version;
  u32 waveBankNameOffset;
  u32 parametersOffset;
  u32 length;
  u16 soundCount;
  u16 cueCount;
};

class kSoundBank : public kObject {
 public:
  static constexpr u32 cMagic = 0x4B424453u;
  static constexpr u16 cVersion = 11;
  static constexpr u32 cHeaderSize = 56;
  static constexpr u32 cRecordSize = 20;
  static constexpr u32 cParametersSize = 40;
  static constexpr u32 cNameSize = 16;

  kSoundBank() = default;
  // Returns a still-held asset.
  ~kSoundBank();
  kSoundBank(const kSoundBank&) = delete;
  kSoundBank& operator=(const kSoundBank&) = delete;

  // Starts the asynchronous load; a path the asset system cannot load fails the bank at once.
  void load(const kTokenPath& path);
  // True once the file has arrived and parsed; sets the failed flag when either went wrong.
  bool isLoaded();
  // Parses a whole file image into this (empty) bank.
  bool parseFile(const u8* data, u32 length);

  // Null when the bank has no cue of that name (the first cue of a name is found).
  kSoundCue* getCue(const kToken& name) const;
  // Null when the index is not below the sound count.
  kSoundEffect* getSound(u32 index);

  const kToken& getName() const { return m_name; }
  const kTokenPath& getPath() const { return m_path; }
  bool hasFailed() const { return m_failed; }
  s32 getCueCount() const { return m_cues.getCount(); }
  kSoundCue& getCueAt(s32 index) { return m_cues[index]; }
  s32 getSoundCount() const { return m_sounds.getCount(); }
  s32 getTrackCount() const { return m_tracks.getCount(); }
  s32 get3dParametersCount() const { return m_parameters.getCount(); }

 private:
  bool parseCues(const kBankImage& image, const kSoundBankHeader& header);
  bool parseSounds(const kBankImage& image, const kSoundBankHeader& header);
  bool parseVariationTable(const kBankImage& image, const kSoundBankHeader& header, u32 offset,
                           kSoundVariation& variation, bool waves);
  bool parseSoundTrackEvents(const kBankImage& image, const kSoundBankHeader& header, u32 offset, u32 count,
                             kSoundTrack& track);
  // Entry index of the wave bank name table; false when it lies outside the file.
  bool getSoundbankName(const kBankImage& image, const kSoundBankHeader& header, u16 index, kToken& name) const;
  void returnAsset();
  void clearData();

  kToken m_name;
  kTokenPath m_path;
  kAssetBlob* m_pAsset = nullptr;
  ktArray<kSoundCue> m_cues;
  ktHashMap<kToken, kSoundCue*> m_cueMap;
  ktArray<kSoundEffect> m_sounds;
  ktArray<kSoundTrack> m_tracks;
  ktArray<k3dParameters> m_parameters;
  bool m_loaded = false;
  bool m_failed = false;
};
