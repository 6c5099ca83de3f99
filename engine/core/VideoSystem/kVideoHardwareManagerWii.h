#pragma once
// The console's video hardware manager: keeps the playing movies as THP streams, one per
// slot, and plays one movie at a time. Movie paths come from level data: only names that
// stay inside the disc root are opened.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/VideoSystem/kVideoHardwareManagerBase.h"

class kThpStream;

class kVideoHardwareManagerWii : public kVideoHardwareManagerBase {
 public:
  kVideoHardwareManagerWii();
  // Stops every movie.
  ~kVideoHardwareManagerWii() override;

  kVideoHardwareManagerBase* getPlatform() override { return this; }
  void render() override;
  // -1 while another movie plays, for a name that would leave the disc root, or when the
  // movie cannot be opened.
  kVideoStreamHandle playStream(const kTokenPath& path, bool loop) override;
  void stopStream(kVideoStreamHandle handle) override;
  s32 getStreamState(kVideoStreamHandle handle) const override;

  // The file a movie path names: extension "THP", "_W" after the name on a 16:9 console.
  static kTokenPath movieFile(const kTokenPath& path);
  // True for a path with a drive, a leading separator or a ".." segment.
  static bool leavesDiscRoot(const kTokenPath& path);
  s32 getActiveCount() const { return m_activeCount; }

 private:
  kThpStream* streamAt(kVideoStreamHandle handle) const;

  ktArray<kThpStream*> m_streams;
  ktArray<u32> m_freeSlots;
  s32 m_activeCount = 0;
};
