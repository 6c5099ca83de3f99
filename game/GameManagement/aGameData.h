#pragma once
// The player's options and collectible progress. The options flags and the collectibles go
// into the save record; the volumes and the current level do not.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SaveSystem/kSink.h"
#include "game/GameManagement/aCollectiblePickupManager.h"
#include "platform/types.h"

class aiGamePlayEventRecorder;

class aGameData {
 public:
  static constexpr float DEFAULT_SOUND_VOLUME = 0.8f;
  static constexpr float DEFAULT_MUSIC_VOLUME = 0.5f;

  // Applies the default volumes to the sound and video systems.
  aGameData();
  virtual ~aGameData() = default;
  aGameData(const aGameData&) = delete;
  aGameData& operator=(const aGameData&) = delete;

  aCollectiblePickupManager& getCollectiblePickupManager() { return m_collectiblePickupManager; }
  const aCollectiblePickupManager& getCollectiblePickupManager() const { return m_collectiblePickupManager; }

  // Where play reports its statistics; not owned, null until a level sets it.
  aiGamePlayEventRecorder* getGamePlayEventRecorder() const { return m_pGamePlayEventRecorder; }
  void setGamePlayEventRecorder(aiGamePlayEventRecorder* recorder) { m_pGamePlayEventRecorder = recorder; }

  // Linear gains, clamped to 0..1, handed on in decibels: sounds as the master sound volume;
  // music as the master stream volume and, doubled (clamped again), as the video volume.
  void setSoundVolumeFloat(float volume);
  void setMusicVolumeFloat(float volume);
  float getSoundVolumeFloat() const { return m_soundVolume; }
  float getMusicVolumeFloat() const { return m_musicVolume; }

  bool getInvertX() const { return m_invertX; }
  bool getInvertY() const { return m_invertY; }
  bool getUseRumble() const { return m_useRumble; }
  void setInvertX(bool invert) { m_invertX = invert; }
  void setInvertY(bool invert) { m_invertY = invert; }
  void setUseRumble(bool use) { m_useRumble = use; }

  // The story level most recently started; collectible keys are made with it.
  void setCurrentLevel(const kToken& level);
  const kToken& getCurrentLevel() const { return m_currentLevel; }

  // Forgets the progress: the current level and the collectibles. Options and volumes stay.
  void resetAll();

  // The save record's part: the collectibles, then invert X, invert Y and use rumble, one
  // byte each. Writing transfers them; a reading sink goes to loadGameData. False when the
  // data ends early or is corrupt (fields past that point keep their values).
  bool saveGameData(kSink& sink, u32 size);
  bool loadGameData(kSink& sink, u32 size);
  // Bytes saveGameData writes.
  u32 getSaveSize() const { return m_collectiblePickupManager.getSaveSize() + 3u; }

 private:
  bool transferOptions(kSink& sink);

  aCollectiblePickupManager m_collectiblePickupManager;
  aiGamePlayEventRecorder* m_pGamePlayEventRecorder;
  float m_soundVolume;
  float m_musicVolume;
  kToken m_currentLevel;
  bool m_invertX;
  bool m_invertY;
  bool m_useRumble;
};
