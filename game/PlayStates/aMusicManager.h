#pragma once
// The level's music: an idle track, action tracks that take over while enemies engage the
// players, three ambient layers and a track a level message may ask for. This form keeps
// the tracks and the mode it is told about; the streams come later.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aMusicManager {
 public:
  aMusicManager() = default;
  virtual ~aMusicManager() = default;
  aMusicManager(const aMusicManager&) = delete;
  aMusicManager& operator=(const aMusicManager&) = delete;

  bool initialise(float ambientVolume) {
    m_ambientVolume = ambientVolume;
    return true;
  }
  void setIdleMusicTrack(const kTokenPath& path) { m_idleTrack = path; }
  void addActionMusicTrack(const kTokenPath& path) { m_actionTracks.add(path); }
  void setAmbientTrackAData(const kTokenPath&, const kToken&, const ktArray<s32>&) {}
  void setAmbientTrackBData(const kTokenPath&, const kToken&, const ktArray<s32>&) {}
  void setAmbientTrackCData(const kTokenPath&, const kToken&, const ktArray<s32>&) {}
  void startMusicTrack() { m_musicOn = true; }
  void stopMusicTrack() { m_musicOn = false; }
  void startAmbientTrack() { m_ambientOn = true; }
  void stopAmbientTrack() { m_ambientOn = false; }
  void playerSpawnedAtCheckpoint(const s32&) {}
  void playerReachedCheckpoint(const s32&) {}
  void playerEnteredAmbientChangeZone(const kToken&) {}
  void playerExitedAmbientChangeZone(const kToken&) {}
  void playSpecificTrack(const kTokenPath& path) { m_specificTrack = path; }
  void actionStarted() { ++m_actionStarts; }
  void actionStopped() { ++m_actionStops; }
  void tick(float) {}

  float getAmbientVolume() const { return m_ambientVolume; }
  const kTokenPath& getIdleMusicTrack() const { return m_idleTrack; }
  const ktArray<kTokenPath>& getActionMusicTracks() const { return m_actionTracks; }
  const kTokenPath& getSpecificTrack() const { return m_specificTrack; }
  bool isMusicOn() const { return m_musicOn; }
  bool isAmbientOn() const { return m_ambientOn; }
  s32 getActionStartCount() const { return m_actionStarts; }
  s32 getActionStopCount() const { return m_actionStops; }

 private:
  float m_ambientVolume = 0.0f;
  kTokenPath m_idleTrack;
  ktArray<kTokenPath> m_actionTracks;
  kTokenPath m_specificTrack;
  bool m_musicOn = false;
  bool m_ambientOn = false;
  s32 m_actionStarts = 0;
  s32 m_actionStops = 0;
};
