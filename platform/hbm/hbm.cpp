#include "platform/hbm/hbm.h"

#include <mutex>

namespace {

struct HbmState {
  std::mutex lock;
  bool created = false;
  bool soundCreated = false;
  bool blackedOut = false;
  bool adjust = false;
  HBMDataInfo info = {};
  s32 selected = HBM_SELECT_NULL;
  s32 forced = HBM_SELECT_NULL;
  // HOME counts when it goes down while the menu is open. The first calculation after the
  // start only looks (its records may be older than the menu), and every button counts as
  // held until then, so the press that opened the menu does not close it again.
  bool looking = false;
  u32 previousHold[4] = {};
  HBMControllerData lastControllers = {};
  KPADStatus lastStatuses[4] = {};
  u32 calcs = 0;
  u32 draws = 0;
  u32 soundUpdates = 0;
};

HbmState& hbmState() {
  static HbmState s;
  return s;
}

// One field of the state, read under its lock.
template <class T>
T hbmLockedRead(T HbmState::*field) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.*field;
}

}  // namespace

void HBMCreate(const HBMDataInfo* info) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.created = true;
  s.info = info ? *info : HBMDataInfo{};
  s.selected = HBM_SELECT_NULL;
}

void HBMDelete() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.created = false;
  s.soundCreated = false;
}

void HBMInit() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.selected = HBM_SELECT_NULL;
  s.blackedOut = false;
  s.looking = true;
  for (u32& hold : s.previousHold) hold = 0xFFFFFFFFu;
}

void HBMSetAdjustFlag(BOOL adjust) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.adjust = adjust != FALSE;
}

s32 HBMCalc(const HBMControllerData* controllers) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.calcs;
  if (!s.created) return HBM_SELECT_NULL;
  if (controllers) {
    s.lastControllers = *controllers;
    for (int i = 0; i < 4; ++i) {
      const KPADStatus* status = controllers->channel[i].status;
      s.lastControllers.channel[i].status = status ? &s.lastStatuses[i] : nullptr;
      if (!status) continue;
      s.lastStatuses[i] = *status;
      if (s.looking) continue;
      const u32 hold = status->hold;
      if ((hold & ~s.previousHold[i] & KPAD_BUTTON_HOME) && s.selected == HBM_SELECT_NULL)
        s.selected = HBM_SELECT_HOMEBTN;
      s.previousHold[i] = hold;
    }
  }
  s.looking = false;
  if (s.forced != HBM_SELECT_NULL) {
    s.selected = s.forced;
    s.forced = HBM_SELECT_NULL;
  }
  return s.selected;
}

s32 HBMGetSelectBtnNum() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.selected;
}

void HBMDraw() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.created) ++s.draws;
}

void HBMCreateSound(void* soundData, void* memBuf, u32 memSize) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.soundCreated = s.created && soundData != nullptr && memBuf != nullptr && memSize > 0;
}

void HBMDeleteSound() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.soundCreated = false;
}

void HBMUpdateSound() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.soundCreated) ++s.soundUpdates;
}

void HBMStartBlackOut() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.created) s.blackedOut = true;
}

// ---- Host-only ---------------------------------------------------------------------

void HBMHostReset() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.created = false;
  s.soundCreated = false;
  s.blackedOut = false;
  s.adjust = false;
  s.info = HBMDataInfo{};
  s.selected = HBM_SELECT_NULL;
  s.forced = HBM_SELECT_NULL;
  s.looking = false;
  for (u32& hold : s.previousHold) hold = 0;
  s.lastControllers = HBMControllerData{};
  s.calcs = s.draws = s.soundUpdates = 0;
}

void HBMHostSelect(s32 button) {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.forced = button;
}

BOOL HBMHostIsCreated() { return hbmLockedRead(&HbmState::created) ? TRUE : FALSE; }

BOOL HBMHostIsSoundCreated() { return hbmLockedRead(&HbmState::soundCreated) ? TRUE : FALSE; }

BOOL HBMHostIsBlackedOut() { return hbmLockedRead(&HbmState::blackedOut) ? TRUE : FALSE; }

BOOL HBMHostGetAdjustFlag() { return hbmLockedRead(&HbmState::adjust) ? TRUE : FALSE; }

HBMDataInfo HBMHostGetDataInfo() { return hbmLockedRead(&HbmState::info); }

HBMControllerData HBMHostGetLastControllers() { return hbmLockedRead(&HbmState::lastControllers); }

u32 HBMHostGetCalcCount() { return hbmLockedRead(&HbmState::calcs); }

u32 HBMHostGetDrawCount() { return hbmLockedRead(&HbmState::draws); }

u32 HBMHostGetSoundUpdateCount() { return hbmLockedRead(&HbmState::soundUpdates); }
