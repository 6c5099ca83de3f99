#pragma once
// The level's music through the sound system's streams, in two layers. The music layer has
// an idle, an action and a requested track stream, one of them current: it fades in while
// the others fade out, and the layer moves between idle and action music as enemies engage
// and disengage the players. The ambient layer is one looping stream whose track follows
// the checkpoint the player spawns at and the ambient change zones the player stands in.
// Volumes are linear gains; the sound system is handed decibels.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kSoundSystem;

class aMusicManager : public kObject {
 public:
  static const kToken AMBIENT_STREAM_TYPE_A;  // "A"
  static const kToken AMBIENT_STREAM_TYPE_B;
  static const kToken AMBIENT_STREAM_TYPE_C;
  static const kToken DEFAULT_AMBIENT_STREAM_TYPE;  // "A"

  enum eMusicMode : s32 { eMusicIdle = 0, eMusicAction = 1, eMusicActionEnding = 2 };

  static constexpr float MUSIC_FADE_TIME = 3.0f;
  static constexpr float TRACK_FADE_TIME = 1.0f;
  static constexpr float ACTION_LINGER_TIME = 3.0f;
  static constexpr float MUSIC_START_WINDOW = 2.0f;
  static constexpr float AMBIENT_FADE_TIME = 3.0f;
  static constexpr float AMBIENT_FADE_IN_DELAY = 1.5f;
  static constexpr float DEFAULT_AMBIENT_VOLUME = 0.75f;

  struct tMusicStream {
    kTokenPath track;
    kStreamHandle handle = -1;
    float volume = 0.0f;
    float fadeTime = 0.0f;
    bool loops = true;
    // Not primed again until the stream is chosen anew.
    bool primeFailed = false;
  };

  aMusicManager();
  // Stops the three music streams and the ambient stream.
  virtual ~aMusicManager();
  aMusicManager(const aMusicManager&) = delete;
  aMusicManager& operator=(const aMusicManager&) = delete;

  bool initialise(float ambientVolume);
  void setIdleMusicTrack(const kTokenPath& path) { m_idleStream.track = path; }
  void addActionMusicTrack(const kTokenPath& path) { m_actionTracks.add(path); }
  void setAmbientTrackAData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints);
  void setAmbientTrackBData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints);
  void setAmbientTrackCData(const kTokenPath& file, const kToken& cue, const ktArray<s32>& checkpoints);

  // Music on (with the start window, in which every change is immediate) when the music
  // volume is above 0.
  void startMusicTrack();
  // Music off; every music stream is stopped.
  void stopMusicTrack();
  void startAmbientTrack();
  void stopAmbientTrack();

  // Chooses the ambient track by the checkpoint lists (A before B before C, else A) and
  // starts it at once, without a fade.
  void playerSpawnedAtCheckpoint(const s32& checkpoint);
  void playerReachedCheckpoint(const s32&) {}
  void playerEnteredAmbientChangeZone(const kToken& type);
  void playerExitedAmbientChangeZone(const kToken& type);

  // Makes the track stream current with the track; it plays once and gives way when it ends.
  void playSpecificTrack(const kTokenPath& path);
  void actionStarted();
  void actionStopped();
  void tick(float timeStep);

  // The track of "A", "B" or "C" when it is set.
  bool getAmbientTrackName(const kToken& type, kTokenPath& track) const;

  float getMusicVolume() const { return m_musicVolume; }
  float getAmbientVolume() const { return m_ambientVolume; }
  float getMusicFadeDelta() const { return m_musicFadeDelta; }
  const tMusicStream& getIdleStream() const { return m_idleStream; }
  const tMusicStream& getActionStream() const { return m_actionStream; }
  const tMusicStream& getTrackStream() const { return m_trackStream; }
  const tMusicStream& getAmbientStream() const { return m_ambientStream; }
  const tMusicStream* getCurrentStream() const { return m_pCurrentStream; }
  const ktArray<kTokenPath>& getActionMusicTracks() const { return m_actionTracks; }
  s32 getMusicMode() const { return m_musicMode; }
  bool isMusicOn() const { return m_musicOn; }
  float getMusicStartWindow() const { return m_musicStartWindow; }
  float getActionLingerTimer() const { return m_actionLingerTimer; }
  float getAmbientFadeInDelay() const { return m_ambientFadeInDelay; }
  s32 getAmbientZoneCount() const { return m_ambientZoneCount; }
  const ktArray<kToken>& getAmbientZones() const { return m_ambientZones; }
  const kToken& getCurrentAmbientType() const { return m_currentAmbientType; }
  const kTokenPath& getWantedAmbientTrack() const { return m_wantedAmbientTrack; }

 private:
  struct tAmbientTrack {
    kTokenPath file;
    kToken cue;
    ktArray<s32> checkpoints;
  };
  typedef void (aMusicManager::*tStreamStateHandler)(float timeStep, tMusicStream& stream);

  void updateMusicStreams(kSoundSystem& sound, float timeStep);
  void updateMusicStreamsVolumeFadeDelta();
  void updateAmbientStream(float timeStep);
  void processActiveMusicStreamPriming(float timeStep, tMusicStream& stream);
  void processActiveMusicStreamPrimedReady(float timeStep, tMusicStream& stream);
  void processActiveMusicStreamPlaying(float timeStep, tMusicStream& stream);
  void processActiveMusicStreamFinished(float timeStep, tMusicStream& stream);
  // The ambient stream primed with its track (looping, not music, not mono).
  void primeAmbientStream();
  static void stopStream(tMusicStream& stream);
  static void applyVolume(const tMusicStream& stream);
  const tAmbientTrack* ambientTrack(const kToken& type) const;

  float m_musicVolume = 1.0f;
  float m_ambientVolume = 0.0f;
  float m_musicFadeDelta = 0.0f;
  tMusicStream m_idleStream;
  tMusicStream m_actionStream;
  tMusicStream m_trackStream;
  tMusicStream* m_musicStreams[3];
  tMusicStream* m_pCurrentStream = nullptr;
  ktArray<kTokenPath> m_actionTracks;
  s32 m_musicMode = eMusicIdle;
  tMusicStream m_ambientStream;
  tAmbientTrack m_ambientTracks[3];
  tStreamStateHandler m_streamStateHandlers[4];
  float m_actionLingerTime = ACTION_LINGER_TIME;
  float m_actionLingerTimer = 0.0f;
  float m_musicStartWindow = MUSIC_START_WINDOW;
  float m_ambientFadeInDelay = 0.0f;
  bool m_musicOn = false;
  s32 m_ambientZoneCount = 0;
  ktArray<kToken> m_ambientZones;
  kToken m_currentAmbientType;
  kTokenPath m_wantedAmbientTrack;
};
