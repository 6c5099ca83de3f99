#pragma once
// The video system, which plays full-screen videos. Created and initialised by the core
// systems; a failing start fails start-up. Everything goes to the video hardware manager,
// which the system makes when it is made (replacing any other) and removes with itself.
// The master volume of video sound is kept from the start.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/VideoSystem/kVideoHardwareManagerBase.h"
#include "platform/types.h"

class kVideoSystem : public ktSingleton<kVideoSystem> {
 public:
  static constexpr float SILENT_DB = -80.0f;
  // getStreamState: the movie plays, or it does not (stopped, ended or unknown).
  static constexpr s32 STREAM_PLAYING = 0;
  static constexpr s32 STREAM_DONE = 1;

  kVideoSystem();
  virtual ~kVideoSystem();
  kVideoSystem(const kVideoSystem&) = delete;
  kVideoSystem& operator=(const kVideoSystem&) = delete;

  bool initialise();

  // In decibels; values below -80 dB are silent and kept as -80.
  void setMasterVolume(float db);
  float getMasterVolume() const { return m_masterDb; }

  // Starts a movie; negative when it cannot be started.
  virtual kVideoStreamHandle playStream(const kTokenPath& path, bool loop);
  virtual s32 getStreamState(kVideoStreamHandle handle) const;
  // A handle it does not know is ignored.
  virtual void stopStream(kVideoStreamHandle handle);
  // Draws the current movie frame as the whole frame.
  virtual void render();

 private:
  float m_masterDb = 0.0f;
  // The manager this system made; another system may have replaced it since.
  kVideoHardwareManagerBase* m_pManager = nullptr;
};
