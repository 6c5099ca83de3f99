#pragma once
// The video system, which plays full-screen videos. Created and initialised by the core
// systems; a failing start fails start-up. Playback arrives with the video subsystem: until
// then no movie starts. The master volume of video sound is kept from the start.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

// A playing movie; negative is none.
typedef s32 kVideoStreamHandle;

class kVideoSystem : public ktSingleton<kVideoSystem> {
 public:
  static constexpr float SILENT_DB = -80.0f;
  // getStreamState: the movie plays, or it does not (stopped, ended or unknown).
  static constexpr s32 STREAM_PLAYING = 0;
  static constexpr s32 STREAM_DONE = 1;

  kVideoSystem() = default;
  virtual ~kVideoSystem() = default;

  bool initialise() { return true; }

  // In decibels; values below -80 dB are silent and kept as -80.
  void setMasterVolume(float db) { m_masterDb = db < SILENT_DB ? SILENT_DB : db; }
  float getMasterVolume() const { return m_masterDb; }

  // Starts a movie; negative when it cannot be started.
  virtual kVideoStreamHandle playStream(const kTokenPath&, bool) { return -1; }
  virtual s32 getStreamState(kVideoStreamHandle) const { return STREAM_DONE; }
  // A handle it does not know is ignored.
  virtual void stopStream(kVideoStreamHandle) {}
  // Draws the current movie frame as the whole frame.
  virtual void render() {}

 private:
  float m_masterDb = 0.0f;
};
