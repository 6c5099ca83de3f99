#pragma once
// The host's remotes, shared by the remote library (wpad.cpp) and the sampling library
// (kpad.cpp). Internal to the host layer.
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"

namespace wpadhost {

// What the input script says a remote is doing.
struct ScriptedRemote {
  u32 hold = 0;
  bool pointerOn = false;
  KPADVec2 pos = {0.0f, 0.0f};
  KPADVec3 acc = {0.0f, -1.0f, 0.0f};
  bool nunchuk = false;
  KPADVec2 stick = {0.0f, 0.0f};
  KPADVec3 exAcc = {0.0f, -1.0f, 0.0f};
};

struct ScriptLine {
  u32 frame = 0;
  // A "level" line: the lines after it wait for KPADHostMarkLevelStart and count from it.
  bool levelMark = false;
  // A "power" line: presses the console's power button and touches no remote.
  bool power = false;
  s32 chan = 0;
  bool disconnect = false;
  bool hasHold = false;
  u32 hold = 0;
  bool hasPointer = false;
  bool pointerOn = false;
  KPADVec2 pos = {0.0f, 0.0f};
  bool hasAcc = false;
  KPADVec3 acc = {0.0f, 0.0f, 0.0f};
  bool hasNunchuk = false;
  bool nunchuk = false;
  bool hasStick = false;
  KPADVec2 stick = {0.0f, 0.0f};
  bool hasExAcc = false;
  KPADVec3 exAcc = {0.0f, 0.0f, 0.0f};
  bool hasBattery = false;
  u8 battery = WPAD_BATTERY_FULL;
};

struct Channel {
  // The remote.
  bool connected = false;
  u32 devType = WPAD_DEV_CORE;
  s32 forcedProbe = WPAD_HOST_NO_FORCE;
  bool motorOn = false;
  u32 motorCommands = 0;
  u8 battery = WPAD_BATTERY_FULL;
  bool speakerEnabled = false;
  WPADConnectCallback connectCallback = nullptr;
  WPADExtensionCallback extensionCallback = nullptr;
  // Sampling.
  KPADStatus pending[KPAD_MAX_READ_BUFS] = {};
  u32 pendingStart = 0;
  u32 pendingCount = 0;
  KPADStatus last = {};
  bool hasLast = false;
  bool dpd = false;
  bool aiming = false;
  f32 playRadius = 0.0f;
  f32 sensitivity = 1.0f;
  KPADSamplingCallback samplingCallback = nullptr;
  // Script.
  ScriptedRemote scripted;
};

struct InfoRequest {
  s32 chan;
  WPADInfo* info;
  WPADCallback callback;
};

struct State {
  std::mutex lock;
  bool started = false;
  bool hasAllocator = false;
  Channel channels[WPAD_MAX_CONTROLLERS];
  // Battery requests.
  std::vector<InfoRequest> infoRequests;
  bool manualInfo = false;
  s32 infoRequestResult = WPAD_ERR_NONE;
  s32 infoCallbackResult = WPAD_ERR_NONE;
  // Script.
  bool scriptActive = false;
  std::vector<ScriptLine> script;
  size_t nextLine = 0;
  u32 scriptBase = 0;
  u32 nextFrame = 0;
  u32 sampleRemainder = 0;
  // Frames (from the script's loading) of level-start signals no mark line has taken yet,
  // oldest first, and the frame the lines after the last mark taken count from.
  std::vector<u32> levelStarts;
  u32 segmentBase = 0;
};

State& state();
inline bool validChannel(s32 chan) { return chan >= 0 && chan < WPAD_MAX_CONTROLLERS; }

// One field of a channel, read under the lock; `outOfRange` for a channel number that is not one.
template <class T>
T readChannel(s32 chan, T Channel::*field, std::type_identity_t<T> outOfRange) {
  if (!validChannel(chan)) return outOfRange;
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.channels[chan].*field;
}

// Brings the scripted remotes up to the current video frame. Caller holds the lock.
void syncScript(State& s);
// Queues a record, completing its derived fields. Caller holds the lock.
void pushSample(Channel& channel, const KPADStatus& status);
// Power-on state of the sampling side of a channel. Caller holds the lock.
void resetSampling(Channel& channel);

}  // namespace wpadhost
