#include "engine/core/VideoSystem/THPSimplePlayer.h"

#include <cstring>

#include "platform/dvd/dvd.h"

namespace {
struct tThpSimpleControl {
  bool initialised = false;
  bool open = false;
  bool preLoaded = false;
  bool audioPlaying = false;
  s32 filesFound = 0;
  THPVideoInfo video{};
  THPAudioInfo audio{};
};
tThpSimpleControl g_thpSimple;
}  // namespace

BOOL THPSimpleInit(s32) {
  g_thpSimple.initialised = true;
  return TRUE;
}

void THPSimpleQuit() { g_thpSimple.initialised = false; }

BOOL THPSimpleOpen(const char* fileName) {
  if (!g_thpSimple.initialised || g_thpSimple.open || fileName == nullptr) return FALSE;
  std::memset(&g_thpSimple.video, 0, sizeof g_thpSimple.video);
  std::memset(&g_thpSimple.audio, 0, sizeof g_thpSimple.audio);
  DVDFileInfo file{};
  if (!DVDOpen(fileName, &file)) return FALSE;
  ++g_thpSimple.filesFound;
  // The decoder is not there yet: no movie can be played.
  DVDClose(&file);
  return FALSE;
}

BOOL THPSimpleClose() {
  if (!g_thpSimple.open || g_thpSimple.preLoaded || g_thpSimple.audioPlaying) return FALSE;
  g_thpSimple.open = false;
  return TRUE;
}

BOOL THPSimpleAudioStop() {
  if (!g_thpSimple.open || !g_thpSimple.audioPlaying) return FALSE;
  g_thpSimple.audioPlaying = false;
  return TRUE;
}

BOOL THPSimpleLoadStop() {
  if (!g_thpSimple.open || g_thpSimple.audioPlaying) return FALSE;
  g_thpSimple.preLoaded = false;
  return TRUE;
}

BOOL THPSimpleGetVideoInfo(THPVideoInfo* info) {
  if (!g_thpSimple.open || info == nullptr) return FALSE;
  *info = g_thpSimple.video;
  return TRUE;
}

BOOL THPSimpleGetAudioInfo(THPAudioInfo* info) {
  if (!g_thpSimple.open || info == nullptr) return FALSE;
  *info = g_thpSimple.audio;
  return TRUE;
}

bool THPSimpleHostIsInitialised() { return g_thpSimple.initialised; }
s32 THPSimpleHostFilesFound() { return g_thpSimple.filesFound; }
