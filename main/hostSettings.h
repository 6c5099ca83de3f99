#pragma once
// The host settings of a run, read from the environment before the game starts (they never
// reach the game's command line): QV_DISC_ROOT, the folder that stands in for the disc
// (required); QV_SAVE_ROOT, the folder that stands in for the flash memory (else
// $XDG_DATA_HOME/quorvel/save, else ~/.local/share/quorvel/save, made on first use);
// QV_FRAME_LIMIT, the frames to run before quitting (DEFAULT_FRAME_LIMIT when unset); and
// QV_INPUT_SCRIPT, the remotes' input script (none when unset or empty), which applying the
// settings reads once and hands to the remote library to load when it starts; and QV_AUDIO_WAV, a file that gets the run's audio
// output (none when unset); and QV_KILL_AT_FRAME, a frame during which the process kills
// itself with SIGKILL (crash tests of saving; none when unset); and QV_GX_THREADS, the
// rasteriser's thread count (the host's default when unset).
#include <string>

#include "platform/types.h"

struct hostSettings {
  static constexpr u32 DEFAULT_FRAME_LIMIT = 180;

  std::string discRoot;
  std::string saveRoot;
  u32 frameLimit = DEFAULT_FRAME_LIMIT;
  std::string inputScript;
  std::string audioWav;
  u32 killFrame = 0;
  u32 gxThreads = 0;  // 0: the rasteriser's default
};

// Reads the settings through lookup (getenv's contract: null when unset). False with a
// message when one is missing or malformed.
typedef const char* (*hostSettingLookup)(const char* name);
bool readHostSettings(hostSettingLookup lookup, hostSettings& settings, std::string& error);
// Checks the folders (the disc root must exist; the save root is made and must take a
// file), the input script (it must load) and the audio file (it is opened), and hands the
// settings to the host layer. False with a message on failure.
bool applyHostSettings(const hostSettings& settings, std::string& error);
