#pragma once
// One playing THP movie: opens it through the movie player with the language's sound track,
// lays it out on the kit renderer's back buffer, derives the frame to show from the video
// retrace count and decodes one frame each time that moves, and draws the last decoded one.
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
  u32 getX() const { return m_x; }
  u32 getY() const { return m_y; }
  u32 getAudioTrack() const { return m_audioTrack; }
  u32 getLastDrawnFrame() const { return m_lastDrawnFrame; }
  s32 getFrameTarget() const { return m_frameTarget; }

  // The player's volume (0 to 127) for decibels: 127 x 10^(dB / 20), truncated.
  static s32 volumeOf(float db);
  // The frame the clock has reached after so many retraces: elapsed x (100 x rate) / 5000 on
  // a 50 Hz display, / 5994 otherwise, computed in 64 bits; defined for every rate (the
  // player refuses movies whose rate it cannot pace).
  static s32 frameTarget(u32 elapsedRetraces, float frameRate, u32 tvFormat);
  // The picture's top-left corner on the screen: centred across (from the left edge when
  // wider than the screen) and scaled as if authored for a 480-line screen.
  static void placement(u32 videoWidth, u32 videoHeight, u32 screenWidth, u32 screenHeight, u32& x, u32& y);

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
  u32 m_totalFrames = 0;
  float m_frameRate = 0.0f;
};
