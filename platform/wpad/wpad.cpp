#include "platform/wpad/wpad.h"

#include "platform/wpad/wpadHostState.h"

namespace wpadhost {

State& state() {
  static State* s = [] {
    State* created = new State;
    created->channels[0].connected = true;
    return created;
  }();
  return *s;
}

}  // namespace wpadhost

namespace {

using wpadhost::validChannel;

// Completes the waiting battery requests; the callbacks run without the lock held, so
// they may call back into the library.
s32 wpadDeliverInfoRequests(std::unique_lock<std::mutex>& held) {
  wpadhost::State& s = wpadhost::state();
  std::vector<wpadhost::InfoRequest> requests;
  requests.swap(s.infoRequests);
  const s32 result = s.infoCallbackResult;
  for (wpadhost::InfoRequest& request : requests) {
    const wpadhost::Channel& channel = s.channels[request.chan];
    if (result == WPAD_ERR_NONE && request.info) {
      request.info->dpd = channel.dpd ? TRUE : FALSE;
      request.info->speaker = channel.speakerEnabled ? TRUE : FALSE;
      request.info->attach = channel.devType != WPAD_DEV_CORE ? TRUE : FALSE;
      request.info->lowBat = channel.battery <= 1 ? TRUE : FALSE;
      request.info->battery = channel.battery;
      request.info->led = static_cast<u8>(1u << request.chan);
    }
  }
  held.unlock();
  for (wpadhost::InfoRequest& request : requests)
    if (request.callback) request.callback(request.chan, result);
  held.lock();
  return static_cast<s32>(requests.size());
}

}  // namespace

s32 WPADGetStatus() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.started ? WPAD_STATE_SETUP : WPAD_STATE_DISABLED;
}

void WPADRegisterAllocator(WPADAllocFunc alloc, WPADFreeFunc free) {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.hasAllocator = alloc != nullptr && free != nullptr;
}

s32 WPADProbe(s32 chan, u32* type) {
  wpadhost::State& s = wpadhost::state();
  std::unique_lock<std::mutex> guard(s.lock);
  if (!s.manualInfo && !s.infoRequests.empty()) wpadDeliverInfoRequests(guard);
  wpadhost::syncScript(s);
  if (!validChannel(chan)) {
    if (type) *type = WPAD_DEV_UNKNOWN;
    return WPAD_ERR_NO_CONTROLLER;
  }
  const wpadhost::Channel& channel = s.channels[chan];
  s32 result = channel.connected ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER;
  if (channel.forcedProbe != WPAD_HOST_NO_FORCE) result = channel.forcedProbe;
  if (type) *type = (result == WPAD_ERR_NONE && channel.connected) ? channel.devType : WPAD_DEV_UNKNOWN;
  return result;
}

void WPADControlMotor(s32 chan, u32 command) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  wpadhost::Channel& channel = s.channels[chan];
  ++channel.motorCommands;
  channel.motorOn = channel.connected && command == WPAD_MOTOR_RUMBLE;
}

void WPADDisconnect(s32 chan) { WPADHostDisconnect(chan); }

BOOL WPADIsSpeakerEnabled(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::speakerEnabled, false) ? TRUE : FALSE;
}

s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback callback) {
  if (!validChannel(chan)) return WPAD_ERR_NO_CONTROLLER;
  {
    wpadhost::State& s = wpadhost::state();
    std::lock_guard<std::mutex> guard(s.lock);
    wpadhost::Channel& channel = s.channels[chan];
    if (!channel.connected) return WPAD_ERR_NO_CONTROLLER;
    channel.speakerEnabled = command == WPAD_SPEAKER_ON;
  }
  if (callback) callback(chan, WPAD_ERR_NONE);
  return WPAD_ERR_NONE;
}

s32 WPADGetInfoAsync(s32 chan, WPADInfo* info, WPADCallback callback) {
  if (!validChannel(chan)) return WPAD_ERR_NO_CONTROLLER;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.channels[chan].connected) return WPAD_ERR_NO_CONTROLLER;
  if (s.infoRequestResult != WPAD_ERR_NONE) return s.infoRequestResult;
  s.infoRequests.push_back({chan, info, callback});
  return WPAD_ERR_NONE;
}

WPADConnectCallback WPADSetConnectCallback(s32 chan, WPADConnectCallback callback) {
  if (!validChannel(chan)) return nullptr;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  WPADConnectCallback old = s.channels[chan].connectCallback;
  s.channels[chan].connectCallback = callback;
  return old;
}

WPADExtensionCallback WPADSetExtensionCallback(s32 chan, WPADExtensionCallback callback) {
  if (!validChannel(chan)) return nullptr;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  WPADExtensionCallback old = s.channels[chan].extensionCallback;
  s.channels[chan].extensionCallback = callback;
  return old;
}

// ---- Host-only ---------------------------------------------------------------------

void WPADHostReset() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.started = false;
  s.hasAllocator = false;
  for (s32 i = 0; i < WPAD_MAX_CONTROLLERS; ++i) {
    s.channels[i] = wpadhost::Channel();
    wpadhost::resetSampling(s.channels[i]);
  }
  s.channels[0].connected = true;
  s.infoRequests.clear();
  s.manualInfo = false;
  s.infoRequestResult = WPAD_ERR_NONE;
  s.infoCallbackResult = WPAD_ERR_NONE;
  s.scriptActive = false;
  s.script.clear();
  s.nextLine = 0;
  s.nextFrame = 0;
  s.sampleRemainder = 0;
  s.levelStarts.clear();
  s.segmentBase = 0;
}

void WPADHostConnect(s32 chan, u32 devType) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  wpadhost::Channel& channel = s.channels[chan];
  if (!channel.connected) wpadhost::resetSampling(channel);
  channel.connected = true;
  channel.devType = devType;
}

void WPADHostDisconnect(s32 chan) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  wpadhost::Channel& channel = s.channels[chan];
  channel.connected = false;
  channel.devType = WPAD_DEV_CORE;
  channel.motorOn = false;
  channel.speakerEnabled = false;
  wpadhost::resetSampling(channel);
}

BOOL WPADHostIsConnected(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::connected, false) ? TRUE : FALSE;
}

void WPADHostForceProbeResult(s32 chan, s32 result) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].forcedProbe = result;
}

BOOL WPADHostIsMotorOn(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::motorOn, false) ? TRUE : FALSE;
}

u32 WPADHostGetMotorCommandCount(s32 chan) { return wpadhost::readChannel(chan, &wpadhost::Channel::motorCommands, 0); }

void WPADHostSetBattery(s32 chan, u8 level) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].battery = level > WPAD_BATTERY_FULL ? WPAD_BATTERY_FULL : level;
}

void WPADHostSetSpeakerEnabled(s32 chan, BOOL enabled) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].speakerEnabled = enabled != FALSE;
}

void WPADHostSetInfoResults(s32 requestResult, s32 callbackResult) {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.infoRequestResult = requestResult;
  s.infoCallbackResult = callbackResult;
}

void WPADHostSetManualInfoDelivery(BOOL manual) {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.manualInfo = manual != FALSE;
}

s32 WPADHostDeliverInfo() {
  wpadhost::State& s = wpadhost::state();
  std::unique_lock<std::mutex> guard(s.lock);
  return wpadDeliverInfoRequests(guard);
}

s32 WPADHostGetPendingInfoCount() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<s32>(s.infoRequests.size());
}

WPADConnectCallback WPADHostGetConnectCallback(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::connectCallback, nullptr);
}

WPADExtensionCallback WPADHostGetExtensionCallback(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::extensionCallback, nullptr);
}

BOOL WPADHostHasAllocator() {
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.hasAllocator ? TRUE : FALSE;
}
