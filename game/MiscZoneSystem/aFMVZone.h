#pragma once
// A zone that asks the level to play an in-game video: entry broadcasts "message_playFMV"
// with "VIDEO\INGAME\" + "fmvFilename", at the first entry only or at every entry.
#include "game/MiscZoneSystem/aZoneBase.h"

class aFMVZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const LEVELMESSAGE_PLAY_FMV;
  static const char* const VIDEO_FOLDER;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void onEnterTriggerZone(kGameObject& object) override;
  // Level progression leaves the played mark and the volume's sets alone: a video shown
  // once stays spent after a back-track.
  void onLevelProgressionBackTrackInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackInitialiseState();
  }
  void onLevelProgressionBackTrackPostInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  }
  void onLevelProgressionAdvance() override { kGameObject::onLevelProgressionAdvance(); }

  const kToken& getVideoPath() const { return m_videoPath; }
  bool getPlayOnce() const { return m_playOnce; }
  bool hasPlayed() const { return m_hasPlayed; }

 private:
  kToken m_videoPath;
  bool m_playOnce = true;
  bool m_hasPlayed = false;
};

class aFMVZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aFMVZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aFMVZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aFMVZoneArchetype);
