#pragma once
// Host stand-in for the console's home-button menu library (HBM): the overlay that opens
// over the game when HOME is pressed and lets the player go back to the game, return to
// the console's menu or reset. The host keeps what the caller gave it and draws its own
// menu: the frame shown when it opened, dimmed, under a band with the title "HOME Menu" and
// the choices with the buttons that make them: HOME back to the game, 1 reset, 2 return to
// the console's menu (in the host window Escape, 1 and 2). A button counts when it goes down
// while the menu is open, after its first calculation, which only looks, on any remote it is
// handed. One line is printed when the menu opens and one when it closes. Tests choose an
// ending with HBMHostSelect.
#include "platform/kpad/kpad.h"
#include "platform/types.h"

// Results of HBMCalc and HBMGetSelectBtnNum: the menu is still open, or the button that
// finished it.
enum {
  HBM_SELECT_NULL = -1,
  HBM_SELECT_HOMEBTN = 0,  // closed: back to the game
  HBM_SELECT_BTN1 = 1,     // return to the console's menu
  HBM_SELECT_BTN2 = 2,     // reset
  HBM_SELECT_BTN3 = 3,
};

typedef s32 (*HBMSoundCallback)(s32 event, s32 id);

// What the menu is made from: the files the caller read from the disc and its settings.
struct HBMDataInfo {
  void* layoutBuf;     // menu layout archive
  void* spkSeBuf;      // remote-speaker sound effects
  void* msgBuf;        // messages
  void* configBuf;     // configuration
  u32 configBufSize;
  void* mem;           // work memory
  u32 memSize;
  HBMSoundCallback soundCallback;
  s32 backFlag;
  s32 region;          // console language number of the layout
  s32 cursor;
  s32 messageFlag;
  f32 frameDelta;      // menu time per video frame (1.2 on 50 Hz televisions)
  f32 adjustX;         // horizontal stretch for wide screens
  f32 adjustY;
};

struct HBMController {
  KPADStatus* status;  // this frame's newest record, or null for an unused remote
  f32 cursorX;
  f32 cursorY;
  u32 deviceType;
};

struct HBMControllerData {
  HBMController channel[4];
};

void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
void HBMInit();
void HBMSetAdjustFlag(BOOL adjust);
// HBM_SELECT_NULL while the menu stays open; once it has finished, the button that
// finished it (also from HBMGetSelectBtnNum).
s32 HBMCalc(const HBMControllerData* controllers);
s32 HBMGetSelectBtnNum();
void HBMDraw();
void HBMCreateSound(void* soundData, void* memBuf, u32 memSize);
void HBMDeleteSound();
void HBMUpdateSound();
void HBMStartBlackOut();

// ---- Host-only ---------------------------------------------------------------------
void HBMHostReset();
// The next HBMCalc finishes the menu with this button.
void HBMHostSelect(s32 button);
BOOL HBMHostIsCreated();
BOOL HBMHostIsSoundCreated();
BOOL HBMHostIsBlackedOut();
BOOL HBMHostGetAdjustFlag();
// The data record given to the last HBMCreate.
HBMDataInfo HBMHostGetDataInfo();
// The controller record of the last HBMCalc.
HBMControllerData HBMHostGetLastControllers();
u32 HBMHostGetCalcCount();
u32 HBMHostGetDrawCount();
u32 HBMHostGetSoundUpdateCount();
