#pragma once
// The THP movie player's calls, as far as the video system uses them so far: the player
// opens a movie from the disc but holds no decoder yet, so every open fails after finding
// the file, and the clean-up calls only undo what was done.
#include "platform/types.h"

struct THPVideoInfo {
  u32 xSize;
  u32 ySize;
  u32 videoType;
};

struct THPAudioInfo {
  u32 sndChannels;
  u32 sndFrequency;
  u32 sndNumSamples;
  u32 sndNumTracks;
};

BOOL THPSimpleInit(s32 audioSystem);
void THPSimpleQuit();
// Looks the movie up on the disc ("/" between folders); false when it is not there or, for
// now, when it is (no decoder).
BOOL THPSimpleOpen(const char* fileName);
BOOL THPSimpleClose();
BOOL THPSimpleAudioStop();
BOOL THPSimpleLoadStop();
BOOL THPSimpleGetVideoInfo(THPVideoInfo* info);
BOOL THPSimpleGetAudioInfo(THPAudioInfo* info);

// Host-side view of the player for tests: whether it is initialised, and how many opens
// found their file on the disc.
bool THPSimpleHostIsInitialised();
s32 THPSimpleHostFilesFound();
