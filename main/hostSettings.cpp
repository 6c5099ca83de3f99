#include "main/hostSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/ai/ai.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "platform/os/osHostKill.h"

namespace fs = std::filesystem;

namespace {
bool hostSettingSet(const char* value) { return value != nullptr && *value != '\0'; }

// A decimal frame number from 1 to 2^32 - 1, nothing else.
bool hostFrameNumber(const char* text, u32& frame) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || *text == '-' || value == 0 || value > 0xFFFFFFFFul) return false;
  frame = static_cast<u32>(value);
  return true;
}
}  // namespace

bool readHostSettings(hostSettingLookup lookup, hostSettings& settings, std::string& error) {
  const char* disc = lookup("QV_DISC_ROOT");
  if (!hostSettingSet(disc)) {
    error = "no disc root: set QV_DISC_ROOT to the folder that holds the game disc";
    return false;
  }
  settings.discRoot = disc;

  const char* save = lookup("QV_SAVE_ROOT");
  const char* dataHome = lookup("XDG_DATA_HOME");
  const char* home = lookup("HOME");
  if (hostSettingSet(save)) {
    settings.saveRoot = save;
  } else if (hostSettingSet(dataHome)) {
    settings.saveRoot = (fs::path(dataHome) / "quorvel" / "save").string();
  } else if (hostSettingSet(home)) {
    settings.saveRoot = (fs::path(home) / ".local" / "share" / "quorvel" / "save").string();
  } else {
    error = "no save folder: set QV_SAVE_ROOT (or HOME)";
    return false;
  }

  settings.frameLimit = hostSettings::DEFAULT_FRAME_LIMIT;
  if (const char* limit = lookup("QV_FRAME_LIMIT")) {
    if (!hostFrameNumber(limit, settings.frameLimit)) {
      error = std::string("QV_FRAME_LIMIT must be a frame count above 0, not \"") + limit + "\"";
      return false;
    }
  }
  settings.killFrame = 0;
  if (const char* kill = lookup("QV_KILL_AT_FRAME")) {
    if (!hostFrameNumber(kill, settings.killFrame)) {
      error = std::string("QV_KILL_AT_FRAME must be a frame number above 0, not \"") + kill + "\"";
      return false;
    }
  }

  settings.gxThreads = 0;
  if (const char* threads = lookup("QV_GX_THREADS")) {
    if (!hostFrameNumber(threads, settings.gxThreads) || settings.gxThreads > GX_HOST_MAX_THREADS) {
      error = "QV_GX_THREADS must be a thread count from 1 to " + std::to_string(GX_HOST_MAX_THREADS) + ", not \"" +
              threads + "\"";
      return false;
    }
  }

  const char* script = lookup("QV_INPUT_SCRIPT");
  settings.inputScript = hostSettingSet(script) ? script : "";

  const char* wav = lookup("QV_AUDIO_WAV");
  settings.audioWav = hostSettingSet(wav) ? wav : "";
  return true;
}

bool applyHostSettings(const hostSettings& settings, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(settings.discRoot, ec)) {
    error = "the disc root \"" + settings.discRoot + "\" (QV_DISC_ROOT) names no folder";
    return false;
  }
  fs::create_directories(settings.saveRoot, ec);
  const fs::path probe = fs::path(settings.saveRoot) / ".quorvel-write-check";
  bool writable = false;
  if (fs::is_directory(settings.saveRoot, ec)) {
    writable = static_cast<bool>(std::ofstream(probe) << "");
    fs::remove(probe, ec);
  }
  if (!writable) {
    error = "the save folder \"" + settings.saveRoot + "\" cannot be made or written";
    return false;
  }
  // The script is read once here and handed to the remote library, which loads it when it
  // starts.
  std::string script;
  if (!settings.inputScript.empty()) {
    if (const char* problem = KPADHostReadScriptFile(settings.inputScript.c_str(), script)) {
      error = "the input script \"" + settings.inputScript + "\" (QV_INPUT_SCRIPT) " + problem;
      return false;
    }
  }
  if (!DVDHostSetRoot(settings.discRoot.c_str())) {
    error = "the disc root \"" + settings.discRoot + "\" cannot be used";
    return false;
  }
  if (!settings.audioWav.empty() && !AIHostOpenWav(settings.audioWav.c_str())) {
    error = "the audio file \"" + settings.audioWav + "\" (QV_AUDIO_WAV) cannot be written";
    return false;
  }
  NANDHostSetRoot(settings.saveRoot.c_str());
  OSHostSetFrameLimit(settings.frameLimit);
  OSHostSetKillFrame(settings.killFrame);
  if (settings.gxThreads != 0) GXHostSetThreads(settings.gxThreads);
  KPADHostSetStartScript(settings.inputScript.empty() ? nullptr : script.c_str());
  return true;
}
