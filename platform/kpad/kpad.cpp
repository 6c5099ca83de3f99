#include "platform/kpad/kpad.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpadHostState.h"

namespace wpadhost {

// The script handed over before KPADInit, taken once (kpadScript.cpp).
bool takeStartScript(std::string& text);

namespace {

// Records a second, and video frames a second, by which a frame's samples are counted.
constexpr u32 kSamplesPerSecond = 200;
constexpr u32 kFramesPerSecond = 60;
// A long gap between two reads (a held frame loop) is not replayed frame by frame: only
// the last frames can still be read, the library keeping 16 records.
constexpr u32 kMostFramesReplayed = 16;
// Where the pointer reads while the remote points away from the screen.
constexpr KPADVec2 kPointerAway = {0.0f, 2.0f};

f32 kpadLength(const KPADVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
f32 kpadDistance(const KPADVec3& a, const KPADVec3& b) {
  const KPADVec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  return kpadLength(d);
}
bool kpadOnScreen(const KPADVec2& p) { return p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f; }

void kpadApplyLine(Channel& channel, const ScriptLine& line) {
  if (line.disconnect) {
    channel.connected = false;
    channel.devType = WPAD_DEV_CORE;
    channel.motorOn = false;
    resetSampling(channel);
    // The remote comes back as it went, with its nunchuk still plugged in; what the player
    // held or pointed at is gone.
    const bool nunchuk = channel.scripted.nunchuk;
    channel.scripted = ScriptedRemote();
    channel.scripted.nunchuk = nunchuk;
    return;
  }
  ScriptedRemote& r = channel.scripted;
  if (line.hasHold) r.hold = line.hold;
  if (line.hasPointer) {
    r.pointerOn = line.pointerOn;
    if (line.pointerOn) r.pos = line.pos;
  }
  if (line.hasAcc) r.acc = line.acc;
  if (line.hasNunchuk) r.nunchuk = line.nunchuk;
  if (line.hasStick) r.stick = line.stick;
  if (line.hasExAcc) r.exAcc = line.exAcc;
  if (line.hasBattery) channel.battery = line.battery;
  if (!channel.connected) resetSampling(channel);
  channel.connected = true;
  channel.devType = r.nunchuk ? WPAD_DEV_NUNCHUK : WPAD_DEV_CORE;
}

KPADStatus kpadScriptedSample(const Channel& channel) {
  const ScriptedRemote& r = channel.scripted;
  KPADStatus status = {};
  status.hold = r.hold & (r.nunchuk ? 0xFFFFu : ~static_cast<u32>(KPAD_BUTTON_Z | KPAD_BUTTON_C) & 0xFFFFu);
  status.acc = r.acc;
  status.accValue = kpadLength(r.acc);
  status.pos = r.pointerOn ? r.pos : kPointerAway;
  status.devType = static_cast<u8>(channel.devType);
  if (r.nunchuk) {
    status.ext.stick = r.stick;
    status.ext.acc = r.exAcc;
    status.ext.accValue = kpadLength(r.exAcc);
  }
  return status;
}

}  // namespace

void resetSampling(Channel& channel) {
  channel.pendingStart = 0;
  channel.pendingCount = 0;
  channel.hasLast = false;
}

void pushSample(Channel& channel, const KPADStatus& given) {
  KPADStatus status = given;
  const u32 previousHold = channel.hasLast ? channel.last.hold : 0;
  status.trig = status.hold & ~previousHold;
  status.release = previousHold & ~status.hold;
  status.accValue = kpadLength(status.acc);
  status.ext.accValue = kpadLength(status.ext.acc);
  status.accSpeed = channel.hasLast ? kpadDistance(status.acc, channel.last.acc) : 0.0f;
  status.ext.accSpeed = channel.hasLast ? kpadDistance(status.ext.acc, channel.last.ext.acc) : 0.0f;
  status.dpdValid = (channel.dpd && kpadOnScreen(status.pos)) ? 1 : 0;
  channel.last = status;
  channel.hasLast = true;
  if (channel.pendingCount == KPAD_MAX_READ_BUFS) {
    channel.pending[channel.pendingStart] = status;
    channel.pendingStart = (channel.pendingStart + 1) % KPAD_MAX_READ_BUFS;
  } else {
    channel.pending[(channel.pendingStart + channel.pendingCount) % KPAD_MAX_READ_BUFS] = status;
    ++channel.pendingCount;
  }
}

namespace {
// Applies, in order, the lines due at or before `frame` (before it when `before`). A mark line
// takes the oldest level-start signal not yet taken; without one, it holds every line after it.
void kpadApplyDueLines(State& s, u32 frame, bool before) {
  while (s.nextLine < s.script.size()) {
    const ScriptLine& line = s.script[s.nextLine];
    if (line.levelMark) {
      if (s.levelStarts.empty()) return;
      s.segmentBase = s.levelStarts.front();
      s.levelStarts.erase(s.levelStarts.begin());
      ++s.nextLine;
      continue;
    }
    const u64 due = static_cast<u64>(line.frame) + s.segmentBase;
    if (before ? due >= frame : due > frame) return;
    ++s.nextLine;
    if (line.power) OSHostPushPowerButton();
    else kpadApplyLine(s.channels[line.chan], line);
  }
}
}  // namespace

void syncScript(State& s) {
  if (!s.scriptActive) return;
  const u32 now = VIGetRetraceCount() - s.scriptBase;
  if (now >= s.nextFrame && now - s.nextFrame >= kMostFramesReplayed) {
    // Lines of the skipped frames still take effect; their samples are lost anyway.
    const u32 firstReplayed = now - kMostFramesReplayed + 1;
    kpadApplyDueLines(s, firstReplayed, true);
    s.nextFrame = firstReplayed;
  }
  while (s.nextFrame <= now) {
    kpadApplyDueLines(s, s.nextFrame, false);
    s.sampleRemainder += kSamplesPerSecond;
    const u32 samples = s.sampleRemainder / kFramesPerSecond;
    s.sampleRemainder %= kFramesPerSecond;
    for (Channel& channel : s.channels) {
      if (!channel.connected) continue;
      const KPADStatus status = kpadScriptedSample(channel);
      for (u32 i = 0; i < samples; ++i) pushSample(channel, status);
    }
    ++s.nextFrame;
  }
}

}  // namespace wpadhost

namespace {

using wpadhost::validChannel;

std::atomic<KPADHostStartHook> g_startHook{nullptr};

}  // namespace

void KPADHostSetStartHook(KPADHostStartHook hook) { g_startHook.store(hook); }

void KPADInit() {
  {
    wpadhost::State& s = wpadhost::state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.started = true;
  }
  std::string handed;
  if (wpadhost::takeStartScript(handed))
    KPADHostLoadScript(handed.c_str());
  else if (const char* path = std::getenv("QV_INPUT_SCRIPT"); path && *path)
    KPADHostLoadScriptFile(path);
  if (KPADHostStartHook hook = g_startHook.load()) hook();
}

s32 KPADRead(s32 chan, KPADStatus* buffer, u32 length) {
  if (!validChannel(chan) || !buffer || length == 0) return 0;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  wpadhost::syncScript(s);
  wpadhost::Channel& channel = s.channels[chan];
  if (!channel.connected) return 0;
  const u32 count = channel.pendingCount < length ? channel.pendingCount : length;
  for (u32 i = 0; i < count; ++i) {
    const u32 newest = channel.pendingStart + channel.pendingCount - 1 - i;
    buffer[i] = channel.pending[newest % KPAD_MAX_READ_BUFS];
  }
  channel.pendingStart = 0;
  channel.pendingCount = 0;
  return static_cast<s32>(count);
}

void KPADSetAccParam(s32 chan, f32 playRadius, f32 sensitivity) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].playRadius = playRadius;
  s.channels[chan].sensitivity = sensitivity;
}

void KPADEnableDPD(s32 chan) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].dpd = true;
}

void KPADDisableDPD(s32 chan) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].dpd = false;
}

void KPADEnableAimingMode(s32 chan) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].aiming = true;
}

void KPADDisableAimingMode(s32 chan) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.channels[chan].aiming = false;
}

KPADSamplingCallback KPADSetSamplingCallback(s32 chan, KPADSamplingCallback callback) {
  if (!validChannel(chan)) return nullptr;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  KPADSamplingCallback old = s.channels[chan].samplingCallback;
  s.channels[chan].samplingCallback = callback;
  return old;
}

// ---- Host-only ---------------------------------------------------------------------

void KPADHostPushSample(s32 chan, const KPADStatus& status) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  wpadhost::pushSample(s.channels[chan], status);
}

KPADStatus KPADHostRestingSample() {
  KPADStatus status = {};
  status.acc = {0.0f, -1.0f, 0.0f};
  status.accValue = 1.0f;
  status.pos = wpadhost::kPointerAway;
  status.ext.acc = {0.0f, -1.0f, 0.0f};
  status.ext.accValue = 1.0f;
  return status;
}

s32 KPADHostGetPendingCount(s32 chan) {
  if (!validChannel(chan)) return 0;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<s32>(s.channels[chan].pendingCount);
}

BOOL KPADHostIsDPDEnabled(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::dpd, false) ? TRUE : FALSE;
}

BOOL KPADHostIsAimingMode(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::aiming, false) ? TRUE : FALSE;
}

void KPADHostGetAccParam(s32 chan, f32* playRadius, f32* sensitivity) {
  if (!validChannel(chan)) return;
  wpadhost::State& s = wpadhost::state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (playRadius) *playRadius = s.channels[chan].playRadius;
  if (sensitivity) *sensitivity = s.channels[chan].sensitivity;
}

KPADSamplingCallback KPADHostGetSamplingCallback(s32 chan) {
  return wpadhost::readChannel(chan, &wpadhost::Channel::samplingCallback, nullptr);
}
