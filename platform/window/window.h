#pragma once
// The host window: the console's video output, remotes and audio output made real on a
// desktop. It hangs off the stand-ins' hooks (the retrace hook of platform/vi, the output hook
// of platform/ai, the host remotes of platform/wpad and platform/kpad); the game does not know
// it is there. The only folder that talks to the windowing library.
//
// At each retrace it reads its events, turns the keyboard, mouse and game pads into remote
// records (unless an input script owns the remotes) and shows the frame shown now, scaled to
// the window with its aspect kept (4:3, or 16:9 as the system setting says) and letterboxed.
// Remote 0 comes from keyboard and mouse with the nunchuk attached (a key already down when the
// window opens counts as held until it comes up); each game pad is the next
// free remote (1 to 3) with its nunchuk. The close box and Alt+F4 press the power button, once a
// close, and so do SIGINT, SIGTERM and SIGHUP (the terminal closed) where their action is the
// default; a window that goes otherwise (destroyed by another program, its display lost) presses
// it once as well, and the run goes on without it until the game powers off.
// F11 (or Alt+Enter) toggles full screen, and leaving it gives the window back its size and place.
#include <string>
#include <vector>

#include "platform/types.h"

// How the program chooses between a window and a headless run (QV_WINDOW, QV_HEADLESS).
enum class eWindowHostMode {
  Headless,  // "0", or unset with no display (DISPLAY, WAYLAND_DISPLAY) or with QV_HEADLESS=1
  Required,  // "1": no window is an error
  Automatic  // "auto", or unset with a display: a window when one can be opened, else headless
};
// Reads QV_WINDOW (which wins) and QV_HEADLESS; false with a message when QV_WINDOW is none of
// "", "0", "1" and "auto", or QV_HEADLESS none of "", "0" and "1".
bool WindowHostModeFromEnvironment(eWindowHostMode& mode, std::string& error);

// Opens the window at twice the frame size and, when there is one, the audio device, and
// hooks them to the stand-ins. False with a message when no window can be opened. A missing
// audio device is reported once and the run goes on silent.
bool WindowHostOpen(std::string& error);
// Tests: with QV_WINDOW_DUMP naming a folder, every QV_FRAME_DUMP_EVERY-th retrace (60 when
// unset) the window's picture, shrunk back to the frame's size, is written there as
// "window-<retrace>.png", beside the frame pictures of the same retraces.
// Unhooks and closes everything; nothing when not open.
void WindowHostClose();
bool WindowHostIsOpen();

// What one retrace does in the window: events, remotes, then the picture. The retrace hook.
void WindowHostRetrace(u32 retraceCount);

// ---- For tests and benchmarks ------------------------------------------------------
// Where the picture goes in a window of the given size: x, y, width, height, at least 1x1.
struct WindowHostRect {
  s32 x, y, w, h;
};
WindowHostRect WindowHostPictureRect(s32 windowWidth, s32 windowHeight, bool wide);
// The window's pixels as last presented (0xRRGGBBAA), and its size. False when not open.
bool WindowHostReadPixels(std::vector<u32>& pixels, s32& width, s32& height);
// Shows the frame shown now without reading events or making remote records.
void WindowHostPresent();
// Resizes the window (the picture follows from the next retrace). False when not open.
bool WindowHostSetSize(s32 width, s32 height);
// Whether the audio device is open, and the frames it played and the silent frames it
// filled because nothing was queued (an underrun).
struct WindowHostAudioStats {
  bool open;
  u64 played;
  u64 silent;
};
WindowHostAudioStats WindowHostGetAudioStats();
// The remote a game pad with the given instance id drives (-1 for none).
s32 WindowHostPadChannel(s32 instanceId);
