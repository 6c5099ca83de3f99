#pragma once
// One playing THP movie: opens it through the movie player, lays it out, and follows the
// video clock. Until the player can decode, every open fails and leaves nothing open.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "platform/types.h"

class kThpStream : public kObject {
 public:
  kThpStream() = default;
  // An open movie is stopped and closed.
  ~kThpStream();
  kThpStream(const kThpStream&) = delete;
  kThpStream& operator=(const kThpStream&) = delete;

  // Path with its extension, loop flag (unused: a movie always ends), audio track, volume
  // in decibels. False, with nothing left open, when the movie cannot be played.
  bool playStream(const kTokenPath& path, bool loop, u32 track, float volumeDb);
  // False when the stream should be stopped.
  bool render();
  // 0 while playing, 1 once the last frame is shown or when nothing is open.
  s32 getStreamState() const;
  bool isOpen() const { return m_open != 0; }

 private:
  // The player's shut-down calls, in their order.
  static void closePlayer();

  u32 m_bufferSize = 0;
  u32 m_x = 0;
  u32 m_y = 0;
  u32 m_lastDrawnFrame = 0;
  THPVideoInfo m_videoInfo{};
  THPAudioInfo m_audioInfo{};
  void* m_pBuffer = nullptr;
  u32 m_startRetrace = 0xFFFFFFFFu;
  s32 m_frameTarget = 0;
  s32 m_lastFrameTarget = 0;
  u32 m_audioTrack = 0;
  u8 m_firstFramePending = 1;
  u8 m_open = 0;
};
