#pragma once
// Host stand-in for the console's remote-controller library (WPAD): connection and
// extension probing, the rumble motor, the speaker switch, battery information and the
// library's allocator. Up to four remotes, channels 0 to 3.
//
// The remotes themselves are host state: tests connect and disconnect them, attach the
// nunchuk and set the battery directly; tools/run scripts them through the input script
// described in platform/kpad/kpad.h. At power-on one remote without extension is connected
// on channel 0, so that a run without a script still has a controller in hand.
//
// Battery information requests complete on a later probe of any channel, from the calling
// thread, unless a test takes over their delivery (WPADHostSetManualInfoDelivery), which it
// may then do from any thread. All calls are serialised.
#include "platform/types.h"

constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// Results of WPADProbe and of requests.
enum {
  WPAD_ERR_NONE = 0,
  WPAD_ERR_NO_CONTROLLER = -1,
  WPAD_ERR_BUSY = -2,
  WPAD_ERR_TRANSFER = -3,
  WPAD_ERR_INVALID = -4,
  WPAD_ERR_CORRUPTED = -7,
};

// Device types WPADProbe reports: the remote alone, with the nunchuk or another extension.
enum : u32 {
  WPAD_DEV_CORE = 0,
  WPAD_DEV_NUNCHUK = 1,
  WPAD_DEV_CLASSIC = 2,
  WPAD_DEV_NOT_FOUND = 253,  // an extension that is being attached and not yet identified
  WPAD_DEV_UNKNOWN = 255,
};

// Library states of WPADGetStatus.
enum { WPAD_STATE_DISABLED = 0, WPAD_STATE_ENABLING = 1, WPAD_STATE_ENABLED = 2, WPAD_STATE_SETUP = 3 };

enum : u32 { WPAD_MOTOR_STOP = 0, WPAD_MOTOR_RUMBLE = 1 };
enum : u32 { WPAD_SPEAKER_OFF = 0, WPAD_SPEAKER_ON = 1 };

// Battery levels run from 0 (empty) to 4 (full).
constexpr u8 WPAD_BATTERY_FULL = 4;

struct WPADInfo {
  BOOL dpd;
  BOOL speaker;
  BOOL attach;
  BOOL lowBat;
  u8 battery;  // 0 to 4
  u8 led;
};

typedef void* (*WPADAllocFunc)(u32 size);
typedef u8 (*WPADFreeFunc)(void* block);
typedef void (*WPADCallback)(s32 chan, s32 result);
typedef void (*WPADConnectCallback)(s32 chan, s32 reason);
typedef void (*WPADExtensionCallback)(s32 chan, s32 devType);

// WPAD_STATE_SETUP once KPADInit has started the library.
s32 WPADGetStatus();
void WPADRegisterAllocator(WPADAllocFunc alloc, WPADFreeFunc free);

// WPAD_ERR_NONE with the device type for a connected remote, WPAD_ERR_NO_CONTROLLER
// without one (type then WPAD_DEV_UNKNOWN); type may be null.
s32 WPADProbe(s32 chan, u32* type);
void WPADControlMotor(s32 chan, u32 command);
// The remote goes away: later probes report no controller until it connects again.
void WPADDisconnect(s32 chan);
BOOL WPADIsSpeakerEnabled(s32 chan);
s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback callback);
// Starts a battery request: WPAD_ERR_NONE when started (the callback follows later with
// the request's result, the information record then filled), an error otherwise.
s32 WPADGetInfoAsync(s32 chan, WPADInfo* info, WPADCallback callback);
// Each returns the callback it replaces.
WPADConnectCallback WPADSetConnectCallback(s32 chan, WPADConnectCallback callback);
WPADExtensionCallback WPADSetExtensionCallback(s32 chan, WPADExtensionCallback callback);

// ---- Host-only ---------------------------------------------------------------------
// Power-on state: library disabled, remote on channel 0, nothing else, no script, all
// forced results cleared, automatic delivery of battery information.
void WPADHostReset();
// Connects the remote of a channel with the given device type (WPAD_DEV_CORE for the
// remote alone, WPAD_DEV_NUNCHUK with the nunchuk), or changes the type of a connected one.
void WPADHostConnect(s32 chan, u32 devType);
void WPADHostDisconnect(s32 chan);
BOOL WPADHostIsConnected(s32 chan);
// Every probe of the channel reports this result (with the real type when it is
// WPAD_ERR_NONE) until cleared with WPAD_HOST_NO_FORCE.
constexpr s32 WPAD_HOST_NO_FORCE = 1;
void WPADHostForceProbeResult(s32 chan, s32 result);
// Whether the motor runs, and how many motor commands the channel received.
BOOL WPADHostIsMotorOn(s32 chan);
u32 WPADHostGetMotorCommandCount(s32 chan);
void WPADHostSetBattery(s32 chan, u8 level);
void WPADHostSetSpeakerEnabled(s32 chan, BOOL enabled);
// What the next battery requests do: requestResult is returned by WPADGetInfoAsync (a
// request that is not started never calls back), callbackResult is handed to the callback.
void WPADHostSetInfoResults(s32 requestResult, s32 callbackResult);
// With manual delivery, pending battery requests wait for WPADHostDeliverInfo, which
// completes them all and returns how many it completed.
void WPADHostSetManualInfoDelivery(BOOL manual);
s32 WPADHostDeliverInfo();
s32 WPADHostGetPendingInfoCount();
WPADConnectCallback WPADHostGetConnectCallback(s32 chan);
WPADExtensionCallback WPADHostGetExtensionCallback(s32 chan);
BOOL WPADHostHasAllocator();
