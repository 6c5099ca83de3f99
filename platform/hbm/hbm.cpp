#include "platform/hbm/hbm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

// The menu's choices: the remote button that makes each, and what it does.
struct Choice {
  u32 button;
  s32 select;
  const char* key;     // as the menu shows it (the host window's key in brackets)
  const char* action;
  const char* closed;  // the line printed when it closes the menu
};
constexpr Choice kChoices[] = {
    {KPAD_BUTTON_HOME, HBM_SELECT_HOMEBTN, "HOME (Esc)", "Back to the game", "back to the game"},
    {KPAD_BUTTON_1, HBM_SELECT_BTN2, "1", "Reset", "reset"},
    {KPAD_BUTTON_2, HBM_SELECT_BTN1, "2", "Quit to the system menu", "return to the system menu"},
};
// The game's frame shows behind the menu at this share of its brightness (of 256), and the
// menu's band behind its text darker still.
constexpr u32 kBackdropDim = 96;
constexpr u32 kBandDim = 40;
constexpr u32 kTitleColour = 0xFFFFFFFFu;   // ARGB
constexpr u32 kKeyColour = 0xFFFFD040u;
constexpr u32 kTextColour = 0xFFE0E0E0u;
constexpr u32 kRuleColour = 0xFF808080u;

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
  // The frame shown when the menu opened (0xRRGGBBAA), drawn dimmed behind it.
  std::vector<u32> backdrop;
  u32 backdropWidth = 0;
  u32 backdropLines = 0;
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

namespace {

// The host font, made once and kept: the font last initialised is the one every caller reads.
const OSFontHeader* menuFont() {
  static OSFontHeader* font = [] {
    void* buffer = std::aligned_alloc(32, OS_FONT_SIZE_ANSI);
    OSFontHeader* header = static_cast<OSFontHeader*>(buffer);
    if (header && !OSInitFont(header)) {
      std::free(buffer);
      header = nullptr;
    }
    return header;
  }();
  return font;
}

u32 dimmed(u32 rgba, u32 share) {
  const u32 r = (rgba >> 24) * share >> 8, g = ((rgba >> 16) & 255) * share >> 8, b = ((rgba >> 8) & 255) * share >> 8;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// Text in the host font at a whole-number scale, its top-left at (x, y); clipped to w x h.
void drawText(const char* text, s32 x, s32 y, s32 scale, u32 argb, u32 w, u32 h) {
  const OSFontHeader* font = menuFont();
  if (!font) return;
  const u8* sheet = reinterpret_cast<const u8*>(font) + font->sheetOffset;
  const u32 tilesAcross = font->sheetWidth / 8u;
  for (const char* c = text; *c; x += static_cast<s32>(font->cellWidth) * scale) {
    void* image = nullptr;
    s32 cellX = 0, cellY = 0, advance = 0;
    c = OSGetFontTexture(c, &image, &cellX, &cellY, &advance);
    for (u32 ty = 0; ty < font->cellHeight; ++ty)
      for (u32 tx = 0; tx < font->cellWidth; ++tx) {
        const u32 sx = static_cast<u32>(cellX) + tx, sy = static_cast<u32>(cellY) + ty;
        if (sheet[((sy / 4) * tilesAcross + sx / 8) * 32 + (sy % 4) * 8 + sx % 8] < 128) continue;
        for (s32 dy = 0; dy < scale; ++dy)
          for (s32 dx = 0; dx < scale; ++dx) {
            const s32 px = x + static_cast<s32>(tx) * scale + dx, py = y + static_cast<s32>(ty) * scale + dy;
            if (px >= 0 && py >= 0 && static_cast<u32>(px) < w && static_cast<u32>(py) < h)
              GXPokeARGB(static_cast<u16>(px), static_cast<u16>(py), argb);
          }
      }
  }
}

}  // namespace

void HBMInit() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  VIHostGetDisplayedPicture(s.backdrop, s.backdropWidth, s.backdropLines);
  OSReport("home menu: open, the game suspended (HOME: back to the game, 1: reset, 2: quit to the system menu)\n");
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
  const bool wasOpen = s.selected == HBM_SELECT_NULL;
  if (controllers) {
    s.lastControllers = *controllers;
    for (int i = 0; i < 4; ++i) {
      const KPADStatus* status = controllers->channel[i].status;
      s.lastControllers.channel[i].status = status ? &s.lastStatuses[i] : nullptr;
      if (!status) continue;
      s.lastStatuses[i] = *status;
      if (s.looking) continue;
      const u32 hold = status->hold;
      for (const Choice& choice : kChoices)
        if ((hold & ~s.previousHold[i] & choice.button) && s.selected == HBM_SELECT_NULL) s.selected = choice.select;
      s.previousHold[i] = hold;
    }
  }
  s.looking = false;
  if (s.forced != HBM_SELECT_NULL) {
    s.selected = s.forced;
    s.forced = HBM_SELECT_NULL;
  }
  if (wasOpen && s.selected != HBM_SELECT_NULL)
    for (const Choice& choice : kChoices)
      if (choice.select == s.selected) OSReport("home menu: closed, %s\n", choice.closed);
  return s.selected;
}

s32 HBMGetSelectBtnNum() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.selected;
}

// The game's frame of the moment the menu opened, dimmed, and over it a band with the menu's
// title and its choices, each with the button (and the host window's key) that makes it.
void HBMDraw() {
  HbmState& s = hbmState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.created) return;
  ++s.draws;
  const u32 w = std::min<u32>(s.backdropWidth, GX_HOST_EFB_WIDTH);
  const u32 h = std::min<u32>(s.backdropLines, GX_HOST_EFB_HEIGHT);
  if (w == 0 || h == 0) return;
  const u32 cell = 24;  // the host font's line
  const u32 bandTop = h / 2 - 3 * cell, bandBottom = h / 2 + 4 * cell;
  for (u32 y = 0; y < h; ++y) {
    const bool band = y >= bandTop && y < bandBottom;
    const bool rule = y == bandTop || y + 1 == bandBottom;
    for (u32 x = 0; x < w; ++x) {
      const u32 pixel = s.backdrop[static_cast<size_t>(y) * s.backdropWidth + x];
      GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), rule ? kRuleColour : dimmed(pixel, band ? kBandDim : kBackdropDim));
    }
  }
  const s32 left = static_cast<s32>(w) / 2 - 200;
  drawText("HOME Menu", static_cast<s32>(w) / 2 - 9 * 12, static_cast<s32>(bandTop + cell / 2), 2, kTitleColour, w, h);
  s32 y = static_cast<s32>(bandTop + 3 * cell);
  for (const Choice& choice : kChoices) {
    drawText(choice.key, left, y, 1, kKeyColour, w, h);
    drawText(choice.action, left + 12 * 12, y, 1, kTextColour, w, h);
    y += static_cast<s32>(cell) + 8;
  }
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
  s.backdrop.clear();
  s.backdropWidth = s.backdropLines = 0;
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
