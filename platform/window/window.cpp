#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/ai/ai.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {
constexpr s32 kFirstPadChannel = 1;
constexpr u32 kSamplesPerSecond = 200;
constexpr u32 kFramesPerSecond = 60;
// A shake is an acceleration that swings this far, sample after sample: the gesture detector
// reads it as a shake. A tilt rolls the remote an eighth of a turn.
constexpr f32 kShakeG = 2.5f;
constexpr KPADVec3 kAtRest = {0.0f, -1.0f, 0.0f};
constexpr KPADVec3 kTilted = {0.7071f, -0.7071f, 0.0f};
// The right stick moves the pointer across the screen in about a second at full tilt.
constexpr f32 kPointerSpeed = 2.0f / 60.0f;
constexpr s16 kStickDeadZone = 8000;
constexpr s16 kTriggerPressed = 16384;
// Audio queued ahead of the device: a quarter of a second at most, the oldest dropped.
constexpr size_t kAudioQueueFrames = AI_HOST_SAMPLE_RATE / 4;

// What a remote is doing now, from whichever device drives it.
struct Remote {
  bool connected = false;
  u32 hold = 0;
  bool pointerOn = false;
  KPADVec2 pos = {0.0f, 0.0f};
  KPADVec2 stick = {0.0f, 0.0f};
  bool shake = false;
  bool tilt = false;
  bool nunchukShake = false;
  SDL_GameController* pad = nullptr;
  SDL_JoystickID padId = -1;
};

struct Keys {
  bool left = false, right = false, up = false, down = false;  // nunchuk stick (WASD)
};

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  s32 textureWidth = 0, textureHeight = 0;
  std::vector<u32> picture;
  std::array<Remote, WPAD_MAX_CONTROLLERS> remotes{};
  Keys keys;
  u32 keyHold = 0;    // remote 0's buttons from the keyboard
  u32 mouseHold = 0;  // and from the mouse
  // Remote 0's buttons pressed since its last records: a click or key tap that is let go
  // within one frame still shows in that frame's records, so the game sees the press.
  u32 pressedSince = 0;
  // Keys already down when the window opened: the windowing library never reports them, nor
  // their release, so the display server is asked until they come up.
  std::vector<SDL_Scancode> heldAtOpen;
  bool remotesOwned = false;  // no input script: the devices drive the remotes
  u32 sampleRemainder = 0;
  u32 sampleParity = 0;
  bool lost = false;
  // The display connection broke: nothing of the window's may be touched any more.
  std::atomic<bool> displayGone{false};
  // The window went without being closed (destroyed, its display lost, its picture failing):
  // power has been pressed for that once, whichever way was noticed first.
  std::atomic<bool> wentAway{false};
  // The window on an X display (0 on others), kept after it is closed: the errors of requests
  // made on it may still come.
  unsigned long xWindow = 0;
  // Full screen made by moving the window over the screen, there being no window manager to
  // ask; and where the window was before full screen, given back after it.
  bool fullScreenByHand = false;
  SDL_Rect windowed{};
  // Pictures of the window (QV_WINDOW_DUMP, every QV_FRAME_DUMP_EVERY-th retrace).
  std::string dumpFolder;
  u32 dumpEvery = 60;
  // Audio.
  SDL_AudioDeviceID audio = 0;
  std::mutex audioLock;
  std::vector<s16> audioQueue;  // ring of interleaved stereo frames
  size_t audioStart = 0, audioCount = 0;
  u64 played = 0, silent = 0;
};

// Never destroyed: the audio device's thread may still read it while the process exits.
WindowState& win() {
  static WindowState& s = *new WindowState;
  return s;
}

// The window went without being closed: the run goes on without it through the power button,
// so a save the player asked for is finished first (saves are written to a side file and
// renamed into place, so none is left half written). One press and one line, however many ways
// the going is noticed.
void windowWent(WindowState& s, const char* how, const char* why = nullptr) {
  if (s.wentAway.exchange(true)) return;
  if (why) OSReport("window: %s (%s); powering off\n", how, why);
  else OSReport("window: %s; powering off\n", how);
  OSHostPushPowerButton();
}

// A broken display connection: the X library would end the process with status 1. Nothing
// can be drawn or read any more. May come on any thread that talks to the display; the main
// thread stops using the window from its next retrace.
void onDisplayGone(Display*, void*) {
  WindowState& s = win();
  if (s.displayGone.exchange(true)) return;
  windowWent(s, "the display is gone");
}

// The X library's own report ends the process itself; this one leaves that to the handler above.
int onDisplayError(Display*) { return 0; }

void releaseKeyboardAndMouse(WindowState& s);

// Another program destroyed the window: nothing more is shown, and the display stays.
void windowDestroyed(WindowState& s) {
  if (!s.lost) {
    s.lost = true;
    releaseKeyboardAndMouse(s);
  }
  windowWent(s, "destroyed");
}

typedef int (*RequestErrorHandler)(Display*, XErrorEvent*);
RequestErrorHandler g_otherRequestErrors = nullptr;

// A request made on the window after another program destroyed it fails, and the X library's
// default handler would end the process with status 1; such a failure may come before the
// window's destruction is read among the events. Other failures go where they went before.
// Runs inside the X library on the thread that made the request: no X calls here.
int onRequestError(Display* display, XErrorEvent* error) {
  WindowState& s = win();
  if (s.xWindow != 0 && error->resourceid == s.xWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    windowDestroyed(s);
    return 0;
  }
  return g_otherRequestErrors ? g_otherRequestErrors(display, error) : 0;
}

// What the X display knows the window by; false when it is on another kind of display.
bool x11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The X display the window is on, or null when it is on another kind of display.
Display* x11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return x11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

// A call of the X library as the windowing library loaded it (null when it did not): the
// program does not link the X library itself.
template <typename Call>
Call x11Call(const char* name) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return nullptr;
  void* call = dlsym(x11, name);
  dlclose(x11);  // only this handle's count: the windowing library keeps it loaded
  return reinterpret_cast<Call>(call);
}

void guardDisplayConnection(WindowState& s) {
  SDL_SysWMinfo info;
  s.xWindow = 0;
  if (!x11InfoOf(s.window, info)) return;
  Display* display = info.info.x11.display;
  s.xWindow = info.info.x11.window;
  typedef void (*ExitHandler)(Display*, void*);
  typedef void (*SetExitHandler)(Display*, ExitHandler, void*);
  typedef int (*ErrorHandler)(Display*);
  typedef ErrorHandler (*SetErrorHandler)(ErrorHandler);
  typedef RequestErrorHandler (*SetRequestErrorHandler)(RequestErrorHandler);
  auto setExit = x11Call<SetExitHandler>("XSetIOErrorExitHandler");
  auto setError = x11Call<SetErrorHandler>("XSetIOErrorHandler");
  auto setRequestError = x11Call<SetRequestErrorHandler>("XSetErrorHandler");
  if (setExit && setError) {
    setError(&onDisplayError);
    setExit(display, &onDisplayGone, nullptr);
  }
  if (setRequestError) {
    // Installed again by each window opened: the handler before the first stays the one behind.
    const RequestErrorHandler before = setRequestError(&onRequestError);
    if (before != &onRequestError) g_otherRequestErrors = before;
  }
  // The window's destruction is an X event the windowing library does not pass on otherwise.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Whether an event of the windowing library's own says another program destroyed the window.
bool isDestroyedWindow(const WindowState& s, const SDL_SysWMmsg* message) {
  return s.xWindow != 0 && message && message->subsystem == SDL_SYSWM_X11 &&
         message->msg.x11.event.type == DestroyNotify && message->msg.x11.event.xdestroywindow.window == s.xWindow;
}

// Whether the window can ask for full screen: on X only a running window manager that knows
// the full-screen state answers the request. Without one the windowing library still takes the
// request as granted and draws at the screen's size into the unchanged window.
bool managerShowsFullScreen(SDL_Window* window) {
  Display* display = x11DisplayOf(window);
  if (!display) return true;  // other displays place their windows themselves
  auto internAtom = x11Call<decltype(&XInternAtom)>("XInternAtom");
  auto selectionOwner = x11Call<decltype(&XGetSelectionOwner)>("XGetSelectionOwner");
  auto windowProperty = x11Call<decltype(&XGetWindowProperty)>("XGetWindowProperty");
  auto release = x11Call<decltype(&XFree)>("XFree");
  if (!internAtom || !selectionOwner || !windowProperty || !release) return true;
  const int screen = DefaultScreen(display);
  // A running manager owns its screen's selection; the root's list of what it supports may
  // be left behind by one that has gone.
  const std::string selection = "WM_S" + std::to_string(screen);
  if (selectionOwner(display, internAtom(display, selection.c_str(), False)) == None) return false;
  const Atom fullScreen = internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (windowProperty(display, RootWindow(display, screen), internAtom(display, "_NET_SUPPORTED", False), 0, 1024,
                     False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data) {
    // 32-bit items come as longs.
    const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count && !found; ++i) found = atoms[i] == fullScreen;
    release(data);
  }
  return found;
}

bool pictureIsWide() { return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

// The player closed the window. The game's power-off path finishes a save asked for and ends
// the run; before it is installed nothing is open.
void closedByPlayer() {
  OSReport("window: closed; powering off\n");
  OSHostPushPowerButton();
}

// The terminal the program runs from went away (SIGHUP): the windowing library takes SIGINT and
// SIGTERM for a close, and this is taken the same way, read with the window's events.
std::atomic<bool> g_hangUp{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onHangUp(int) { g_hangUp.store(true); }

// ---- Audio ----------------------------------------------------------------------------

void audioTake(const s16* samples, u32 frames) {
  WindowState& s = win();
  std::lock_guard<std::mutex> hold(s.audioLock);
  for (u32 i = 0; i < frames; ++i) {
    if (s.audioCount == kAudioQueueFrames) {
      s.audioStart = (s.audioStart + 1) % kAudioQueueFrames;
      --s.audioCount;
    }
    const size_t at = (s.audioStart + s.audioCount) % kAudioQueueFrames;
    s.audioQueue[at * 2] = samples ? samples[i * 2] : 0;
    s.audioQueue[at * 2 + 1] = samples ? samples[i * 2 + 1] : 0;
    ++s.audioCount;
  }
}

// The device's thread: what was queued, then silence; the game never waits for it.
void audioPlay(void*, Uint8* stream, int length) {
  WindowState& s = win();
  s16* out = reinterpret_cast<s16*>(stream);
  const size_t frames = static_cast<size_t>(length) / 4;
  std::lock_guard<std::mutex> hold(s.audioLock);
  const size_t taken = std::min(frames, s.audioCount);
  for (size_t i = 0; i < taken; ++i) {
    const size_t at = (s.audioStart + i) % kAudioQueueFrames;
    out[i * 2] = s.audioQueue[at * 2];
    out[i * 2 + 1] = s.audioQueue[at * 2 + 1];
  }
  std::memset(out + taken * 2, 0, (frames - taken) * 4);
  s.audioStart = (s.audioStart + taken) % kAudioQueueFrames;
  s.audioCount -= taken;
  s.played += taken;
  s.silent += frames - taken;
}

void openAudio(WindowState& s) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    OSReport("window: no sound (%s); the run goes on silent\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(AI_HOST_SAMPLE_RATE);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &audioPlay;
  s.audioQueue.assign(kAudioQueueFrames * 2, 0);
  s.audioStart = s.audioCount = 0;
  s.played = s.silent = 0;
  // SDL converts to whatever the device takes.
  s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (s.audio == 0) {
    OSReport("window: no sound (%s); the run goes on silent\n", SDL_GetError());
    return;
  }
  AIHostSetOutputHook(&audioTake);
  SDL_PauseAudioDevice(s.audio, 0);
}

// ---- Remotes --------------------------------------------------------------------------

void releaseKeyboardAndMouse(WindowState& s) {
  s.keyHold = s.mouseHold = s.pressedSince = 0;
  s.heldAtOpen.clear();
  s.keys = Keys{};
  Remote& r = s.remotes[0];
  r.shake = r.tilt = r.nunchukShake = false;
}

void toggleFullScreen(WindowState& s) {
  if (s.fullScreenByHand || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN)) {
    if (!s.fullScreenByHand && SDL_SetWindowFullscreen(s.window, 0) != 0)
      OSReport("window: full screen cannot be left (%s)\n", SDL_GetError());
    s.fullScreenByHand = false;
    // The manager may keep the full screen's size, and without one nothing else gives it back.
    SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    return;
  }
  SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
  SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
  if (managerShowsFullScreen(s.window)) {
    if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      OSReport("window: no full screen (%s)\n", SDL_GetError());
    return;
  }
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(s.window), &screen) != 0) {
    OSReport("window: no full screen (%s)\n", SDL_GetError());
    return;
  }
  // Nothing decorates or places windows here, so covering the screen is full screen.
  s.fullScreenByHand = true;
  SDL_SetWindowPosition(s.window, screen.x, screen.y);
  SDL_SetWindowSize(s.window, screen.w, screen.h);
}

// Keyboard keys that hold remote 0's buttons.
u32 buttonOfKey(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LEFT: return KPAD_BUTTON_LEFT;
    case SDL_SCANCODE_RIGHT: return KPAD_BUTTON_RIGHT;
    case SDL_SCANCODE_UP: return KPAD_BUTTON_UP;
    case SDL_SCANCODE_DOWN: return KPAD_BUTTON_DOWN;
    case SDL_SCANCODE_1: return KPAD_BUTTON_1;
    case SDL_SCANCODE_2: return KPAD_BUTTON_2;
    case SDL_SCANCODE_MINUS: return KPAD_BUTTON_MINUS;
    case SDL_SCANCODE_EQUALS: return KPAD_BUTTON_PLUS;
    case SDL_SCANCODE_ESCAPE: return KPAD_BUTTON_HOME;
    case SDL_SCANCODE_LSHIFT: return KPAD_BUTTON_C;
    case SDL_SCANCODE_SPACE: return KPAD_BUTTON_Z;
    default: return 0;
  }
}

void onKey(WindowState& s, const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  const SDL_Scancode code = key.keysym.scancode;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (down && !key.repeat) {
    if (code == SDL_SCANCODE_F11 || (alt && code == SDL_SCANCODE_RETURN)) {
      toggleFullScreen(s);
      return;
    }
    if (alt && code == SDL_SCANCODE_F4) {
      closedByPlayer();
      return;
    }
  }
  Remote& r = s.remotes[0];
  if (const u32 button = buttonOfKey(code)) {
    s.keyHold = down ? (s.keyHold | button) : (s.keyHold & ~button);
    if (down) s.pressedSince |= button;
    return;
  }
  switch (code) {
    case SDL_SCANCODE_W: s.keys.up = down; break;
    case SDL_SCANCODE_S: s.keys.down = down; break;
    case SDL_SCANCODE_A: s.keys.left = down; break;
    case SDL_SCANCODE_D: s.keys.right = down; break;
    case SDL_SCANCODE_R: r.shake = down; break;
    case SDL_SCANCODE_T: r.tilt = down; break;
    case SDL_SCANCODE_E: r.nunchukShake = down; break;
    default: break;
  }
}

// The keys that drive remote 0 and the display server's names for them.
struct KeyName {
  SDL_Scancode key;
  KeySym sym;
};
constexpr KeyName kRemoteKeys[] = {
    {SDL_SCANCODE_LEFT, XK_Left},     {SDL_SCANCODE_RIGHT, XK_Right}, {SDL_SCANCODE_UP, XK_Up},
    {SDL_SCANCODE_DOWN, XK_Down},     {SDL_SCANCODE_1, XK_1},         {SDL_SCANCODE_2, XK_2},
    {SDL_SCANCODE_MINUS, XK_minus},   {SDL_SCANCODE_EQUALS, XK_equal}, {SDL_SCANCODE_ESCAPE, XK_Escape},
    {SDL_SCANCODE_LSHIFT, XK_Shift_L}, {SDL_SCANCODE_SPACE, XK_space}, {SDL_SCANCODE_W, XK_w},
    {SDL_SCANCODE_S, XK_s},           {SDL_SCANCODE_A, XK_a},         {SDL_SCANCODE_D, XK_d},
    {SDL_SCANCODE_R, XK_r},           {SDL_SCANCODE_T, XK_t},         {SDL_SCANCODE_E, XK_e},
};

// Whether the display server has each remote key down now (all up off an X display).
std::array<bool, std::size(kRemoteKeys)> keysDownOnServer(const WindowState& s) {
  std::array<bool, std::size(kRemoteKeys)> down{};
  Display* display = x11DisplayOf(s.window);
  auto queryKeymap = x11Call<decltype(&XQueryKeymap)>("XQueryKeymap");
  auto keycodeOf = x11Call<decltype(&XKeysymToKeycode)>("XKeysymToKeycode");
  char keymap[32] = {};
  if (!display || !queryKeymap || !keycodeOf || !queryKeymap(display, keymap)) return down;
  for (size_t i = 0; i < std::size(kRemoteKeys); ++i) {
    const KeyCode code = keycodeOf(display, kRemoteKeys[i].sym);
    down[i] = code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
  }
  return down;
}

void sendKey(WindowState& s, SDL_Scancode key, bool down) {
  SDL_KeyboardEvent event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.keysym.scancode = key;
  onKey(s, event);
}

// A key held when the window opens counts as held from the first frame (button 1 from
// power-on is how the boot menu is reached).
void takeKeysHeldAtOpen(WindowState& s) {
  const auto down = keysDownOnServer(s);
  for (size_t i = 0; i < down.size(); ++i) {
    if (!down[i]) continue;
    s.heldAtOpen.push_back(kRemoteKeys[i].key);
    sendKey(s, kRemoteKeys[i].key, true);
  }
}

// Lets go of the keys held since the window opened once the server has them up; a key the
// windowing library has seen pressed since is its own to release.
void followKeysHeldAtOpen(WindowState& s) {
  if (s.heldAtOpen.empty()) return;
  const auto down = keysDownOnServer(s);
  const Uint8* library = SDL_GetKeyboardState(nullptr);
  for (size_t i = 0; i < down.size(); ++i) {
    const SDL_Scancode key = kRemoteKeys[i].key;
    const auto at = std::find(s.heldAtOpen.begin(), s.heldAtOpen.end(), key);
    if (at == s.heldAtOpen.end()) continue;
    if (library[key]) {
      s.heldAtOpen.erase(at);
    } else if (!down[i]) {
      s.heldAtOpen.erase(at);
      sendKey(s, key, false);
    }
  }
}

// The mouse over the picture is the pointer; anywhere else it points away from the screen.
void onMouseAt(WindowState& s, s32 x, s32 y) {
  s32 w = 1, h = 1;
  SDL_GetWindowSize(s.window, &w, &h);
  const WindowHostRect rect = WindowHostPictureRect(w, h, pictureIsWide());
  Remote& r = s.remotes[0];
  r.pointerOn = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
  if (r.pointerOn) r.pos = {(static_cast<f32>(x - rect.x) + 0.5f) / static_cast<f32>(rect.w) * 2.0f - 1.0f,
                            (static_cast<f32>(y - rect.y) + 0.5f) / static_cast<f32>(rect.h) * 2.0f - 1.0f};
}

void onMouseButton(WindowState& s, const SDL_MouseButtonEvent& button) {
  u32 bit = 0;
  if (button.button == SDL_BUTTON_LEFT) bit = KPAD_BUTTON_A;
  if (button.button == SDL_BUTTON_RIGHT) bit = KPAD_BUTTON_B;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  s.mouseHold = down ? (s.mouseHold | bit) : (s.mouseHold & ~bit);
  if (down) s.pressedSince |= bit;
}

void padAdded(WindowState& s, s32 deviceIndex) {
  if (!s.remotesOwned) return;
  s32 chan = -1;
  for (s32 c = kFirstPadChannel; c < WPAD_MAX_CONTROLLERS && chan < 0; ++c)
    if (!s.remotes[c].connected) chan = c;
  if (chan < 0) {
    OSReport("window: a game pad was plugged in, but every remote is taken\n");
    return;
  }
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  for (const Remote& other : s.remotes)
    if (other.pad && other.padId == id) {  // the same pad announced twice
      SDL_GameControllerClose(pad);
      return;
    }
  Remote& r = s.remotes[chan];
  r = Remote{};
  r.connected = true;
  r.pointerOn = true;
  r.pad = pad;
  r.padId = id;
  WPADHostConnect(chan, WPAD_DEV_NUNCHUK);
  OSReport("window: game pad \"%s\" is remote %d\n", SDL_GameControllerName(pad), static_cast<int>(chan));
}

void padRemoved(WindowState& s, SDL_JoystickID id) {
  for (s32 c = kFirstPadChannel; c < WPAD_MAX_CONTROLLERS; ++c) {
    Remote& r = s.remotes[c];
    if (!r.pad || r.padId != id) continue;
    SDL_GameControllerClose(r.pad);
    // Whatever it held is let go before it goes, so nothing stays held when it comes back.
    KPADHostPushSample(c, KPADHostRestingSample());
    r = Remote{};
    WPADHostDisconnect(c);
    OSReport("window: remote %d was unplugged\n", static_cast<int>(c));
  }
}

f32 stickAxis(s16 value) {
  if (value > -kStickDeadZone && value < kStickDeadZone) return 0.0f;
  return std::clamp(static_cast<f32>(value) / 32767.0f, -1.0f, 1.0f);
}

void readPad(Remote& r) {
  SDL_GameController* pad = r.pad;
  static constexpr std::pair<SDL_GameControllerButton, u32> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, KPAD_BUTTON_A},           {SDL_CONTROLLER_BUTTON_B, KPAD_BUTTON_B},
      {SDL_CONTROLLER_BUTTON_X, KPAD_BUTTON_1},           {SDL_CONTROLLER_BUTTON_Y, KPAD_BUTTON_2},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KPAD_BUTTON_C}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KPAD_BUTTON_Z},
      {SDL_CONTROLLER_BUTTON_START, KPAD_BUTTON_PLUS},    {SDL_CONTROLLER_BUTTON_BACK, KPAD_BUTTON_MINUS},
      {SDL_CONTROLLER_BUTTON_GUIDE, KPAD_BUTTON_HOME},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KPAD_BUTTON_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KPAD_BUTTON_RIGHT}, {SDL_CONTROLLER_BUTTON_DPAD_UP, KPAD_BUTTON_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KPAD_BUTTON_DOWN},
  };
  r.hold = 0;
  for (const auto& [button, bit] : kButtons)
    if (SDL_GameControllerGetButton(pad, button)) r.hold |= bit;
  r.stick = {stickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
             -stickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY))};
  r.pos.x = std::clamp(r.pos.x + stickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX)) * kPointerSpeed, -1.0f, 1.0f);
  r.pos.y = std::clamp(r.pos.y + stickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)) * kPointerSpeed, -1.0f, 1.0f);
  r.shake = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kTriggerPressed;
  r.nunchukShake = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kTriggerPressed;
}

KPADVec3 accelerationOf(bool shake, bool tilt, u32 parity) {
  if (shake) return {parity & 1 ? kShakeG : -kShakeG, -1.0f, 0.0f};
  return tilt ? kTilted : kAtRest;
}

// One frame's records (200 a second) of every remote the devices drive.
void pushRemoteSamples(WindowState& s) {
  Remote& keyboard = s.remotes[0];
  keyboard.hold = s.keyHold | s.mouseHold | s.pressedSince;
  s.pressedSince = 0;
  keyboard.stick = {(s.keys.right ? 1.0f : 0.0f) - (s.keys.left ? 1.0f : 0.0f),
                    (s.keys.up ? 1.0f : 0.0f) - (s.keys.down ? 1.0f : 0.0f)};
  for (Remote& r : s.remotes)
    if (r.pad) readPad(r);
  s.sampleRemainder += kSamplesPerSecond;
  const u32 samples = s.sampleRemainder / kFramesPerSecond;
  s.sampleRemainder %= kFramesPerSecond;
  for (u32 i = 0; i < samples; ++i, ++s.sampleParity)
    for (s32 c = 0; c < WPAD_MAX_CONTROLLERS; ++c) {
      const Remote& r = s.remotes[c];
      if (!r.connected) continue;
      KPADStatus status = KPADHostRestingSample();
      status.hold = r.hold;
      if (r.pointerOn) status.pos = r.pos;
      status.acc = accelerationOf(r.shake, r.tilt, s.sampleParity);
      status.devType = WPAD_DEV_NUNCHUK;
      status.ext.stick = r.stick;
      status.ext.acc = accelerationOf(r.nunchukShake, false, s.sampleParity);
      KPADHostPushSample(c, status);
    }
}

// ---- Events and picture --------------------------------------------------------------

void lostWindow(WindowState& s, const char* what) {
  if (s.lost) return;
  s.lost = true;
  windowWent(s, what, SDL_GetError());
}

void readEvents(WindowState& s) {
  SDL_Event event;
  // The close box (or a desktop's Alt+F4) comes as the window's close and then the quit the
  // windowing library adds for its last window: one close, one press.
  bool closed = false;
  const auto closeOnce = [&closed] {
    if (closed) return;
    closed = true;
    closedByPlayer();
  };
  if (g_hangUp.exchange(false)) closeOnce();
  while (!s.displayGone && SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        closeOnce();
        break;
      case SDL_SYSWMEVENT:
        if (isDestroyedWindow(s, event.syswm.msg)) windowDestroyed(s);
        break;
      case SDL_WINDOWEVENT:
        // A window closed before this one opened may still have its last events queued.
        if (event.window.windowID != SDL_GetWindowID(s.window)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeOnce();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseKeyboardAndMouse(s);
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE) s.remotes[0].pointerOn = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        onKey(s, event.key);
        break;
      case SDL_MOUSEMOTION:
        onMouseAt(s, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        onMouseAt(s, event.button.x, event.button.y);
        onMouseButton(s, event.button);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        padAdded(s, event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        padRemoved(s, event.cdevice.which);
        break;
      default:
        break;
    }
  }
}

// Once the remote library runs, a run without an input script hands the remotes to the devices.
void takeRemotes(WindowState& s) {
  if (s.remotesOwned || WPADGetStatus() != WPAD_STATE_SETUP || KPADHostHasScript()) return;
  s.remotesOwned = true;
  s.remotes[0].connected = true;
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  // Pads plugged in before now were announced too early to be taken: ask again.
  for (s32 i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_IsGameController(i)) padAdded(s, i);
}

// The remote library has started: the devices' remotes are there from power-on, with what they
// hold then in the first records the program reads (button 1 held for the boot menu).
void remotesStarted() {
  WindowState& s = win();
  if (!s.window) return;
  takeRemotes(s);
  if (s.remotesOwned) pushRemoteSamples(s);
}

void present(WindowState& s) {
  if (s.lost) return;
  if (SDL_GetWindowFlags(s.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  u32 width = 0, lines = 0;
  VIHostGetDisplayedPicture(s.picture, width, lines);
  if (!s.texture || s.textureWidth != static_cast<s32>(width) || s.textureHeight != static_cast<s32>(lines)) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING,
                                  static_cast<int>(width), static_cast<int>(lines));
    s.textureWidth = static_cast<s32>(width);
    s.textureHeight = static_cast<s32>(lines);
    if (!s.texture) return lostWindow(s, "the picture cannot be made");
  }
  s32 w = 1, h = 1;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return lostWindow(s, "the window is gone");
  const WindowHostRect rect = WindowHostPictureRect(w, h, pictureIsWide());
  const SDL_Rect to{rect.x, rect.y, rect.w, rect.h};
  bool ok = SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255) == 0 && SDL_RenderClear(s.renderer) == 0;
  if (ok && !VIHostIsBlack())
    ok = SDL_UpdateTexture(s.texture, nullptr, s.picture.data(), static_cast<int>(width * 4)) == 0 &&
         SDL_RenderCopy(s.renderer, s.texture, nullptr, &to) == 0;
  if (!ok) return lostWindow(s, "the picture cannot be shown");
  SDL_RenderPresent(s.renderer);
}
}  // namespace

bool WindowHostModeFromEnvironment(eWindowHostMode& mode, std::string& error) {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  const char* headless = std::getenv("QV_HEADLESS");
  const bool headlessAsked = headless != nullptr && std::strcmp(headless, "1") == 0;
  if (headless && *headless && !headlessAsked && std::strcmp(headless, "0") != 0) {
    error = std::string("QV_HEADLESS must be 0 or 1, not \"") + headless + "\"";
    return false;
  }
  const char* text = std::getenv("QV_WINDOW");
  if (!text || !*text) {
    // A display there and nothing asking for headless: a window when one opens.
    const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
    mode = display && !headlessAsked ? eWindowHostMode::Automatic : eWindowHostMode::Headless;
  } else if (std::strcmp(text, "0") == 0) {
    mode = eWindowHostMode::Headless;
  } else if (std::strcmp(text, "1") == 0) {
    mode = eWindowHostMode::Required;
  } else if (std::strcmp(text, "auto") == 0) {
    mode = eWindowHostMode::Automatic;
  } else {
    error = std::string("QV_WINDOW must be 0, 1 or auto, not \"") + text + "\"";
    return false;
  }
  return true;
}

bool WindowHostOpen(std::string& error) {
  WindowState& s = win();
  if (s.window) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Keys and mouse are the game's; the program is not a screen saver's business.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return false;
  }
  // Without a display the library falls back on drawing off screen, which no one would see.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    error = "no window can be opened: no display";
    return false;
  }
  const VIHostFrame frame = VIHostGetDisplayedFrame();
  const s32 width = (pictureIsWide() ? frame.lines * 16 / 9 : frame.lines * 4 / 3) * 2;
  s.window = SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, frame.lines * 2,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // On X the picture goes out through the windowing library's own software renderer: the frame
  // is drawn in software already, and a GL driver that finds its window destroyed, or its
  // display gone, between two frames can fault in its own threads before any error reaches the
  // program. Put by the program, the choice holds whatever the environment asks.
  const bool onX = driver && std::strcmp(driver, "x11") == 0;
  if (onX) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  // No vsync: the retrace keeps the game's 60 Hz whatever the display's rate.
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, onX ? SDL_RENDERER_SOFTWARE : 0);
  if (!s.window || !s.renderer) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, 1, 1);
  s.displayGone = false;
  SDL_RendererInfo drawing{};
  SDL_GetRendererInfo(s.renderer, &drawing);
  OSReport("window: open (%s, %s)\n", SDL_GetCurrentVideoDriver(), drawing.name ? drawing.name : "?");
  s.lost = false;
  s.wentAway = false;
  guardDisplayConnection(s);
  s.fullScreenByHand = false;
  s.remotesOwned = false;
  s.remotes = {};
  releaseKeyboardAndMouse(s);
  takeKeysHeldAtOpen(s);
  s.sampleRemainder = s.sampleParity = 0;
  const char* dump = std::getenv("QV_WINDOW_DUMP");
  s.dumpFolder = dump ? dump : "";
  const char* every = std::getenv("QV_FRAME_DUMP_EVERY");
  s.dumpEvery = every && std::atoi(every) > 0 ? static_cast<u32>(std::atoi(every)) : 60;
  openAudio(s);
  // Only where its action is still the default: one ignored (nohup) stays so.
  OSHostTakeSignal(SIGHUP, &onHangUp, nullptr, 0);
  VIHostSetRetraceHook(&WindowHostRetrace);
  KPADHostSetStartHook(&remotesStarted);
  return true;
}

void WindowHostClose() {
  WindowState& s = win();
  if (!s.window) return;
  VIHostSetRetraceHook(nullptr);
  KPADHostSetStartHook(nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  if (s.audio) {
    AIHostSetOutputHook(nullptr);
    SDL_CloseAudioDevice(s.audio);
    s.audio = 0;
  }
  for (Remote& r : s.remotes)
    if (r.pad) SDL_GameControllerClose(r.pad);
  s.remotes = {};
  // On a gone display the window's resources go with the process.
  if (!s.displayGone) {
    // A window another program destroyed fails the requests that take it down: they are
    // answered now, while its failures are still known for its own.
    Display* display = s.wentAway ? x11DisplayOf(s.window) : nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    auto sync = x11Call<decltype(&XSync)>("XSync");
    if (display && sync) sync(display, False);
  }
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  // The library stays initialised until the process ends: shutting it down unloads the
  // desktop libraries it loaded, which keep buffers for the life of the process.
}

bool WindowHostIsOpen() { return win().window != nullptr; }

// The window's picture shrunk back by the window's whole scale (nearest pixel), so that it
// compares with the frame pictures.
void dumpWindow(const WindowState& s, u32 count) {
  if (s.lost || s.dumpFolder.empty() || count % s.dumpEvery != 0) return;
  std::vector<u32> pixels;
  s32 w = 0, h = 0;
  if (!WindowHostReadPixels(pixels, w, h)) return;
  const WindowHostRect rect = WindowHostPictureRect(w, h, pictureIsWide());
  const s32 scale = std::max<s32>(1, rect.h / std::max<s32>(s.textureHeight, 1));
  const s32 outW = rect.w / scale, outH = rect.h / scale;
  std::vector<u32> out(static_cast<size_t>(outW) * outH);
  for (s32 y = 0; y < outH; ++y)
    for (s32 x = 0; x < outW; ++x) out[size_t(y) * outW + x] = pixels[size_t(rect.y + y * scale) * w + rect.x + x * scale] | 0xFFu;
  char name[40];
  std::snprintf(name, sizeof name, "window-%06u.png", count);
  GXHostWritePng((std::filesystem::path(s.dumpFolder) / name).c_str(), out.data(), u32(outW), u32(outH), u32(outW));
}

void WindowHostRetrace(u32 count) {
  WindowState& s = win();
  if (!s.window) return;
  // The display may go in any call that talks to it: each step asks again.
  const auto gone = [&s] {
    if (s.displayGone && !s.lost) {
      // Nothing held on a keyboard that is gone stays held.
      s.lost = true;
      releaseKeyboardAndMouse(s);
    }
    return s.displayGone.load();
  };
  if (!gone()) readEvents(s);
  if (!gone()) followKeysHeldAtOpen(s);
  takeRemotes(s);
  if (s.remotesOwned && !KPADHostHasScript()) pushRemoteSamples(s);
  else s.pressedSince = 0;  // a press no remote took is not kept for later
  if (!gone()) present(s);
  if (!gone()) dumpWindow(s, count);
}

void WindowHostPresent() {
  WindowState& s = win();
  if (s.window) present(s);
}

bool WindowHostSetSize(s32 width, s32 height) {
  WindowState& s = win();
  if (!s.window) return false;
  s.fullScreenByHand = false;  // a window of its own size is no longer full screen
  SDL_SetWindowSize(s.window, std::max<s32>(width, 1), std::max<s32>(height, 1));
  return true;
}

WindowHostRect WindowHostPictureRect(s32 windowWidth, s32 windowHeight, bool wide) {
  const s64 w = std::max<s32>(windowWidth, 1), h = std::max<s32>(windowHeight, 1);
  const s64 aw = wide ? 16 : 4, ah = wide ? 9 : 3;
  s64 pw = w, ph = w * ah / aw;
  if (ph > h) {
    ph = h;
    pw = h * aw / ah;
  }
  pw = std::max<s64>(pw, 1);
  ph = std::max<s64>(ph, 1);
  return {static_cast<s32>((w - pw) / 2), static_cast<s32>((h - ph) / 2), static_cast<s32>(pw), static_cast<s32>(ph)};
}

bool WindowHostReadPixels(std::vector<u32>& pixels, s32& width, s32& height) {
  WindowState& s = win();
  if (!s.window || s.displayGone || SDL_GetRendererOutputSize(s.renderer, &width, &height) != 0) return false;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  return SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), width * 4) == 0;
}

WindowHostAudioStats WindowHostGetAudioStats() {
  WindowState& s = win();
  std::lock_guard<std::mutex> hold(s.audioLock);
  return {s.audio != 0, s.played, s.silent};
}

s32 WindowHostPadChannel(s32 instanceId) {
  const WindowState& s = win();
  for (s32 c = kFirstPadChannel; c < WPAD_MAX_CONTROLLERS; ++c)
    if (s.remotes[c].pad && s.remotes[c].padId == instanceId) return c;
  return -1;
}


#if defined(QV_SANITIZE)
// The desktop's message bus library, which the windowing library starts, keeps a buffer for
// the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
