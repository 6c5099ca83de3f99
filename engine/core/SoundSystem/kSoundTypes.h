#pragma once
// Handles and states shared by the sound facade, the sound manager and their callers.
#include "platform/types.h"

// A playing cue; -1 is none (the request failed).
typedef s32 kSoundHandle;
// A stream; handed out by the same counter as cues, so no value is ever both. -1 is none.
typedef s32 kStreamHandle;
// The emitter that owns cues and streams; -1 is none (not positioned, ranked first).
typedef s32 kOwnerHandle;

enum keSoundState : s32 {
  // Requested, not yet started by the manager's update.
  eSoundPending = 0,
  eSoundPlaying = 1,
  // Refused hardware by the budget: it runs on silently on its own clock.
  eSoundPlayingWithoutHardware = 2,
  // Or a handle the manager does not know.
  eSoundStopped = 3,
};

enum keStreamState : s32 {
  eStreamPriming = 0,
  eStreamPrimed = 1,
  // Also while it stops.
  eStreamPlaying = 2,
  // Finished, failed, or a handle the manager does not know.
  eStreamStopped = 3,
};

// One request made of the sound system, as its trace hook hears it after the request.
struct kSoundRequest {
  enum eWhat : s32 {
    ePrimeStream = 0,
    eStartStream = 1,
    eStopStream = 2,
    eStreamVolume = 3,
    ePlayCue = 4,
    eStopCue = 5,
    // Not requests: a cue or stream that has just started playing.
    eCueStarted = 6,
    eStreamStarted = 7,
  };
  eWhat what;
  // The stream or cue; -1 for a prime or a play that failed.
  s32 handle;
  // The track of a prime or start (empty for the other stream requests) or the cue of a play.
  const char* name;
  // The decibels of a volume request.
  float decibels;
  // The emitting owner (a world sound instance); -1 for requests made through the facade.
  s32 owner = -1;
  // Starts of positioned cues and streams: where they play, where the first listener is and
  // its right-hand axis (which side is which speaker), and the roll-off (full level within the first distance, silent from the second, both after the
  // distance factor; the roll-off factor third).
  bool positioned = false;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float listener[3] = {0.0f, 0.0f, 0.0f};
  float listenerRight[3] = {0.0f, 0.0f, 0.0f};
  float rolloff[3] = {0.0f, 0.0f, 0.0f};
};
