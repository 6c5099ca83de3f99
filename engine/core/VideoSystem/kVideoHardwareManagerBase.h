#pragma once
// The console side of the video system: plays full-screen movies by handle. The base plays
// nothing; the console class keeps the playing movies.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

// A playing movie: its slot in the hardware manager; -1 is none.
typedef s32 kVideoStreamHandle;

class kVideoHardwareManagerBase : public kObject, public ktSingleton<kVideoHardwareManagerBase> {
 public:
  static constexpr u32 LANGUAGE_COUNT = 15;

  kVideoHardwareManagerBase();
  virtual ~kVideoHardwareManagerBase() = default;
  kVideoHardwareManagerBase(const kVideoHardwareManagerBase&) = delete;
  kVideoHardwareManagerBase& operator=(const kVideoHardwareManagerBase&) = delete;

  virtual kVideoHardwareManagerBase* getPlatform() = 0;
  virtual bool initialise() { return true; }
  virtual void render() {}
  virtual kVideoStreamHandle playStream(const kTokenPath&, bool) { return -1; }
  virtual void stopStream(kVideoStreamHandle) {}
  // 0 while the movie plays; 1 once it has shown its last frame, or for no movie.
  virtual s32 getStreamState(kVideoStreamHandle) const { return 1; }
  virtual void setMasterVolume(float db) { m_masterVolume = db; }
  virtual float getMasterVolume() const { return m_masterVolume; }

  // The movie's audio track for the game's language.
  u32 getLanguageTrack() const;

 private:
  float m_masterVolume;
  u32 m_languageTracks[LANGUAGE_COUNT];
};
