#pragma once
// Host stand-in for the console's sampled-controller library (KPAD): status records of
// the remotes, 200 a second, read newest first. Connection, extension and battery are the
// remote library's (platform/wpad/wpad.h).
//
// Samples come from two sources. Tests push them one by one (KPADHostPushSample). A run
// reads an input script, the file named by the environment variable QV_INPUT_SCRIPT, at
// KPADInit (or a test hands one to KPADHostLoadScript); the script then owns every remote
// and produces each video frame's samples (3 or 4 a frame, 200 a second at 60 frames)
// from the state it gives for that frame. Frames are video retraces (VIGetRetraceCount)
// counted from the loading of the script.
//
// Input script format: text lines, '#' starts a comment, blank lines are skipped.
//   <frame> <channel> [field ...]
// From that frame on, the channel's remote is connected and takes the fields given; fields
// not given keep their earlier values. Lines must come in order of frame. Fields:
//   buttons=A+B       held buttons joined by '+', from LEFT RIGHT UP DOWN A B 1 2 MINUS
//                     PLUS HOME Z C; "buttons=none" releases them all
//   pointer=x,y       pointer position, -1 to 1 across the screen; "pointer=off" when the
//                     remote points away from the screen (the default; the position then
//                     reads (0, 2), below the screen)
//   acc=x,y,z         the remote's acceleration in g (default 0,-1,0: held level, at rest)
//   nunchuk / nonunchuk   attaches or detaches the nunchuk
//   stick=x,y         the nunchuk's stick, -1 to 1
//   exacc=x,y,z       the nunchuk's acceleration in g (default 0,-1,0)
//   battery=n         battery level 0 to 4
//   power             alone on a line: presses the console's power button (as closing the
//                     host window does); the channel's remote is untouched
//   disconnect        the remote goes away (a later line for the channel brings it back, with
//                     its nunchuk still attached unless that line says nonunchuk)
//   level             alone on a line: the lines after it wait until the program signals
//                     that level play began (KPADHostMarkLevelStart), and their frames count
//                     from the frame of that signal (0 is the first frame after it), so a
//                     longer load shifts nothing. Each mark takes the next signal; a signal
//                     that comes before the script reaches its mark is kept for it.
// A line that cannot be read is reported with its number and skipped. Example:
//   0   0 nunchuk
//   30  0 buttons=A pointer=0.2,-0.1
//   32  0 buttons=none
//   60  0 acc=0.6,-1,0
//   90  0 disconnect
//   level
//   0   0 buttons=A       # the first frame after level play began
#include <string>

#include "platform/types.h"

// Held-button bits of a status record.
enum : u32 {
  KPAD_BUTTON_LEFT = 0x0001,
  KPAD_BUTTON_RIGHT = 0x0002,
  KPAD_BUTTON_DOWN = 0x0004,
  KPAD_BUTTON_UP = 0x0008,
  KPAD_BUTTON_PLUS = 0x0010,
  KPAD_BUTTON_2 = 0x0100,
  KPAD_BUTTON_1 = 0x0200,
  KPAD_BUTTON_B = 0x0400,
  KPAD_BUTTON_A = 0x0800,
  KPAD_BUTTON_MINUS = 0x1000,
  KPAD_BUTTON_Z = 0x2000,
  KPAD_BUTTON_C = 0x4000,
  KPAD_BUTTON_HOME = 0x8000,
};

// Most records one KPADRead hands out and the library keeps per remote.
constexpr u32 KPAD_MAX_READ_BUFS = 16;

struct KPADVec2 {
  f32 x, y;
};
struct KPADVec3 {
  f32 x, y, z;
};

struct KPADExtensionStatus {
  KPADVec2 stick;
  KPADVec3 acc;
  f32 accValue;  // magnitude of acc
  f32 accSpeed;  // magnitude of the change from the previous sample
};

struct KPADStatus {
  u32 hold;     // held now
  u32 trig;     // held now and not in the previous sample
  u32 release;  // held in the previous sample and not now
  KPADVec3 acc;
  f32 accValue;
  f32 accSpeed;
  KPADVec2 pos;  // pointer, -1 to 1 on the screen
  s8 dpdValid;   // 1 while the pointer is enabled and on the screen
  u8 devType;    // WPAD_DEV_*
  s8 wpadErr;
  KPADExtensionStatus ext;  // meaningful with the nunchuk
};

typedef void (*KPADSamplingCallback)(s32 chan);

// Starts the remote library (WPADGetStatus then reports set-up) and loads the input
// script handed over by KPADHostSetStartScript, or else the one named by QV_INPUT_SCRIPT,
// when there is one.
void KPADInit();
// Copies up to length of the channel's pending records into buffer, newest first, and
// forgets the channel's pending records. Returns the number copied (0 for a channel
// without a remote or with nothing new).
s32 KPADRead(s32 chan, KPADStatus* buffer, u32 length);
void KPADSetAccParam(s32 chan, f32 playRadius, f32 sensitivity);
void KPADEnableDPD(s32 chan);
void KPADDisableDPD(s32 chan);
void KPADEnableAimingMode(s32 chan);
void KPADDisableAimingMode(s32 chan);
KPADSamplingCallback KPADSetSamplingCallback(s32 chan, KPADSamplingCallback callback);

// ---- Host-only ---------------------------------------------------------------------
// Queues one record for the channel. trig and release are worked out from the previous
// pushed record's held buttons, accSpeed and ext.accSpeed from its accelerations, and
// dpdValid from the pointer switch; the rest is taken as given. Beyond 16 pending records
// the oldest is dropped, as the library's own buffer does.
void KPADHostPushSample(s32 chan, const KPADStatus& status);
// A record at rest: no buttons, pointer off the screen, both accelerations (0, -1, 0).
KPADStatus KPADHostRestingSample();
s32 KPADHostGetPendingCount(s32 chan);
BOOL KPADHostIsDPDEnabled(s32 chan);
BOOL KPADHostIsAimingMode(s32 chan);
void KPADHostGetAccParam(s32 chan, f32* playRadius, f32* sensitivity);
KPADSamplingCallback KPADHostGetSamplingCallback(s32 chan);
// Replaces any script with the given text; frame 0 is the current retrace. Returns the
// number of lines that could not be read (each reported through OSReport).
s32 KPADHostLoadScript(const char* text);
// The same from a host file; -1 when the file cannot be read (reported through OSReport).
s32 KPADHostLoadScriptFile(const char* path);
// Reads the host file whole into text; null when it can be loaded as a script, else what
// keeps it from loading ("cannot be opened", "cannot be read", "is too large for an input
// script", "is not text").
const char* KPADHostReadScriptFile(const char* path, std::string& text);
// Hands KPADInit a script already read: it loads that text in place of reading the file
// QV_INPUT_SCRIPT names, once. Null forgets a script handed over and not yet loaded.
void KPADHostSetStartScript(const char* text);
void KPADHostClearScript();
BOOL KPADHostHasScript();
// The program's signal that level play began: the script's next "level" line takes it.
// Nothing happens without a script.
void KPADHostMarkLevelStart();
// Runs at the end of each KPADInit, once the library runs and any script is loaded: the host
// window connects the remotes its devices drive there, so that what they hold at power-on is
// in the first records the program reads. Null removes it.
typedef void (*KPADHostStartHook)();
void KPADHostSetStartHook(KPADHostStartHook hook);
