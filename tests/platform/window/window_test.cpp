#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/os/osArena.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace fs = std::filesystem;

namespace {

// A virtual display for the whole suite, started with the first window test and ended with
// the process; the audio goes to a file.
pid_t g_xvfb = 0;
fs::path g_audioFile;

bool startDisplay() {
  if (g_xvfb) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (child < 0 || number.empty()) {
    if (child > 0) waitpid(child, nullptr, 0);
    return false;
  }
  g_xvfb = child;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  g_audioFile = fs::path(QV_TEST_BINARY_DIR) / "window_audio.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", g_audioFile.c_str(), 1);
  // The window draws as a player's does: the program itself chooses how it draws on X.
  std::atexit([] {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
  });
  return true;
}

// A frame buffer of luma and colour-difference pairs with a pattern that tells rows and
// columns apart.
std::vector<u8> patternFrame(u32 width, u32 lines) {
  std::vector<u8> yuv(width * lines * 2);
  for (u32 y = 0; y < lines; ++y)
    for (u32 x = 0; x < width; x += 2) {
      u8* pair = &yuv[(y * width + x) * 2];
      pair[0] = static_cast<u8>(16 + (x * 7 + y) % 220);
      pair[1] = static_cast<u8>(64 + (y * 3) % 128);
      pair[2] = static_cast<u8>(16 + (x * 5 + y * 2) % 220);
      pair[3] = static_cast<u8>(64 + (x / 2) % 128);
    }
  return yuv;
}

// The one window the host opens.
SDL_Window* hostWindow() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 100 && !window; ++id) window = SDL_GetWindowFromID(id);
  return window;
}

// Where the display server has the window, asked of the server itself rather than of the
// windowing library, whose idea of it is what may go wrong.
bool serverGeometry(SDL_Window* window, WindowHostRect& out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  Window child;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) ||
      !XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &out.x, &out.y, &child))
    return false;
  out.w = attributes.width;
  out.h = attributes.height;
  return true;
}

std::vector<s32> asList(const WindowHostRect& r) { return {r.x, r.y, r.w, r.h}; }

std::vector<std::string> g_calls;
void powerPressed() { g_calls.push_back("power"); }
void systemCall(OSHostSystemCall call, u32, void*) { g_calls.push_back("system " + std::to_string(call)); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!startDisplay()) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
    VIHostReset();
    VIHostSetPacing(FALSE);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    WPADHostReset();
    KPADHostClearScript();
    KPADInit();
    for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) KPADEnableDPD(chan);
    std::string error;
    ASSERT_TRUE(WindowHostOpen(error)) << error;
    g_calls.clear();
  }
  void TearDown() override {
    if (!pattern_.empty()) {  // the frame buffer goes with the fixture
      VISetNextFrameBuffer(nullptr);
      VIFlush();
      VIWaitForRetrace();
    }
    WindowHostClose();
    OSSetPowerCallback(nullptr);
    OSHostSetSystemCallHook(nullptr, nullptr);
    VIHostReset();
    WPADHostReset();
  }
  // Shows a 640x480 patterned frame; its picture as the video output has it comes back.
  void showPattern(std::vector<u32>& picture, u32& width, u32& lines) {
    pattern_ = patternFrame(640, 480);
    VISetNextFrameBuffer(pattern_.data());
    VIFlush();
    VIWaitForRetrace();
    VIHostGetDisplayedPicture(picture, width, lines);
  }
  std::vector<u8> pattern_;
  // The window open (again) with a frame shown, the game listening for the power button and
  // the log captured; null when no window opens.
  static SDL_Window* openAndListen() {
    std::string error;
    if (!WindowHostIsOpen() && !WindowHostOpen(error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    SDL_Window* window = hostWindow();
    if (!window) return nullptr;
    VIWaitForRetrace();
    g_calls.clear();
    OSSetPowerCallback(&powerPressed);
    testing::internal::CaptureStderr();
    return window;
  }
  static void push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
  }
  // Runs one retrace and returns the newest record of the channel (at rest when none), with
  // the presses and releases of all the frame's records.
  static KPADStatus retraceAndRead(s32 chan) {
    VIWaitForRetrace();
    KPADStatus records[KPAD_MAX_READ_BUFS];
    const s32 n = KPADRead(chan, records, KPAD_MAX_READ_BUFS);
    KPADStatus newest = n > 0 ? records[0] : KPADHostRestingSample();
    for (s32 i = 1; i < n; ++i) {
      newest.trig |= records[i].trig;
      newest.release |= records[i].release;
    }
    return newest;
  }
};

TEST(WindowPicture, KeepsTheAspectLetterboxedDownToOnePixel) {
  struct Case {
    s32 w, h;
    bool wide;
    WindowHostRect rect;
  } cases[] = {
      {1280, 960, false, {0, 0, 1280, 960}},  {1000, 500, false, {167, 0, 666, 500}},
      {800, 900, false, {0, 150, 800, 600}},  {1280, 960, true, {0, 120, 1280, 720}},
      {1, 1, false, {0, 0, 1, 1}},            {0, 0, true, {0, 0, 1, 1}},
      {-5, 3, false, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asList(WindowHostPictureRect(c.w, c.h, c.wide)), asList(c.rect)) << c.w << "x" << c.h << (c.wide ? " wide" : "");
  }
}

// QV_WINDOW wins; unset, a display opens a window unless QV_HEADLESS=1 asks for none.
TEST(WindowMode, ReadsQvWindowThenTheDisplayAndQvHeadless) {
  const char* const names[] = {"QV_WINDOW", "QV_HEADLESS", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names)
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  const auto H = eWindowHostMode::Headless, R = eWindowHostMode::Required, A = eWindowHostMode::Automatic;
  struct Case {
    const char* window;
    const char* headless;
    const char* display;
    const char* wayland;
    bool ok;
    eWindowHostMode mode;
    const char* named;  // the setting a refusal names
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true, H, ""},
      {"", nullptr, "", "", true, H, ""},
      {nullptr, nullptr, ":0", nullptr, true, A, ""},
      {nullptr, nullptr, nullptr, "wayland-0", true, A, ""},
      {nullptr, "1", ":0", nullptr, true, H, ""},
      {nullptr, "0", ":0", nullptr, true, A, ""},
      {nullptr, "", ":0", nullptr, true, A, ""},
      {"0", nullptr, ":0", nullptr, true, H, ""},
      {"1", nullptr, nullptr, nullptr, true, R, ""},
      {"1", "1", ":0", nullptr, true, R, ""},
      {"auto", nullptr, nullptr, nullptr, true, A, ""},
      {"auto", "1", ":0", nullptr, true, A, ""},
      {"yes", nullptr, ":0", nullptr, false, H, "QV_WINDOW"},
      {nullptr, "yes", ":0", nullptr, false, H, "QV_HEADLESS"},
      {"1", "true", nullptr, nullptr, false, H, "QV_HEADLESS"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.window, c.headless, c.display, c.wayland};
    std::string label;
    for (size_t i = 0; i < std::size(names); ++i) {
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
      label += std::string(names[i]) + "=" + (values[i] ? values[i] : "(unset)") + " ";
    }
    eWindowHostMode mode = eWindowHostMode::Headless;
    std::string error;
    EXPECT_EQ(WindowHostModeFromEnvironment(mode, error), c.ok) << label;
    if (c.ok) {
      EXPECT_EQ(mode, c.mode) << label;
    } else {
      EXPECT_NE(error.find(c.named), std::string::npos) << label << error;
    }
  }
  for (const char* name : names) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(WindowTest, ShowsTheFramePictureScaledAndBlackWhenBlack) {
  std::vector<u32> picture;
  u32 width = 0, lines = 0;
  showPattern(picture, width, lines);
  ASSERT_EQ(width, 640u);
  std::vector<u32> shown;
  s32 w = 0, h = 0;
  // As it opens (twice the frame), then resized to the frame's own size.
  for (const s32 scale : {2, 1}) {
    if (scale == 1) {
      ASSERT_TRUE(WindowHostSetSize(640, 480));
      VIWaitForRetrace();
    }
    ASSERT_TRUE(WindowHostReadPixels(shown, w, h));
    ASSERT_EQ(w, 640 * scale);
    ASSERT_EQ(h, 480 * scale);
    u32 mismatches = 0;
    for (s32 y = 0; y < h; ++y)
      for (s32 x = 0; x < w; ++x)
        if ((shown[y * w + x] | 0xFF) != picture[(y / scale) * width + x / scale]) ++mismatches;
    EXPECT_EQ(mismatches, 0u) << "at " << scale << " times the frame";
  }

  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  ASSERT_TRUE(WindowHostReadPixels(shown, w, h));
  for (u32 pixel : shown) ASSERT_EQ(pixel | 0xFF, 0x000000FFu);
}

// The virtual display runs no window manager, so no one answers a full-screen request: F11
// must still leave the whole picture inside the window as the server has it, and F11 again
// must give back the window's place and size, resized or not.
TEST_F(WindowTest, FullScreenWithoutAWindowManagerFitsThePictureAndComesBack) {
  std::vector<u32> picture;
  u32 width = 0, lines = 0;
  showPattern(picture, width, lines);
  SDL_Window* window = hostWindow();
  ASSERT_NE(window, nullptr);
  WindowHostRect opened{};
  ASSERT_TRUE(serverGeometry(window, opened));
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  const WindowHostRect fullScreen{screen.x, screen.y, screen.w, screen.h};
  const WindowHostRect resized{opened.x, opened.y, 1000, 600};  // letterboxed: bars left and right

  struct Step {
    const char* what;
    bool resize;  // else F11
    WindowHostRect expected;
  } steps[] = {
      {"F11", false, fullScreen},         {"F11 again", false, opened},     {"resized", true, resized},
      {"F11 when resized", false, fullScreen}, {"F11 again when resized", false, resized},
  };
  for (const Step& step : steps) {
    if (step.resize) {
      ASSERT_TRUE(WindowHostSetSize(step.expected.w, step.expected.h));
    } else {
      SDL_Event key{};
      key.type = key.key.type = SDL_KEYDOWN;
      key.key.keysym.scancode = SDL_SCANCODE_F11;
      push(key);
    }
    VIWaitForRetrace();
    VIWaitForRetrace();
    WindowHostRect actual{};
    ASSERT_TRUE(serverGeometry(window, actual)) << step.what;
    EXPECT_EQ(asList(actual), asList(step.expected)) << step.what;
    s32 libraryW = 0, libraryH = 0;
    SDL_GetWindowSize(window, &libraryW, &libraryH);
    EXPECT_EQ((std::vector<s32>{libraryW, libraryH}), (std::vector<s32>{actual.w, actual.h})) << step.what;
    // Drawn at the window's size, the picture letterboxed inside it: sampled at the middle of
    // frame pixels across the picture, black beside it.
    std::vector<u32> shown;
    s32 w = 0, h = 0;
    ASSERT_TRUE(WindowHostReadPixels(shown, w, h)) << step.what;
    ASSERT_EQ((std::vector<s32>{w, h}), (std::vector<s32>{actual.w, actual.h})) << step.what;
    const WindowHostRect rect = WindowHostPictureRect(w, h, false);
    u32 mismatches = 0;
    for (u32 fy = 0; fy < lines; fy += 7)
      for (u32 fx = 0; fx < width; fx += 7) {
        const s32 x = rect.x + static_cast<s32>((fx * 2 + 1) * static_cast<u32>(rect.w) / (width * 2));
        const s32 y = rect.y + static_cast<s32>((fy * 2 + 1) * static_cast<u32>(rect.h) / (lines * 2));
        if ((shown[y * w + x] | 0xFF) != picture[fy * width + fx]) ++mismatches;
      }
    u32 lit = 0;
    if (rect.x > 0)
      for (s32 y = 0; y < h; y += 5)
        for (const s32 x : {0, rect.x - 1, rect.x + rect.w, w - 1}) lit += (shown[y * w + x] | 0xFF) != 0x000000FFu;
    EXPECT_EQ(mismatches + lit, 0u) << step.what << ": " << mismatches << " picture samples wrong, " << lit << " lit beside it";
  }
}

// F11 asks for full screen only of a running window manager that lists the full-screen state;
// here a stand-in claims to be one (and, like a slow one, never answers). Leaving full screen
// gives back the window's size and place whichever way it went.
TEST_F(WindowTest, FullScreenIsAskedOnlyOfAManagerThatSupportsIt) {
  SDL_Window* window = hostWindow();
  ASSERT_NE(window, nullptr);
  VIWaitForRetrace();
  WindowHostRect opened{};
  ASSERT_TRUE(serverGeometry(window, opened));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  const Atom selection = XInternAtom(display, "WM_S0", False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Window manager = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  struct Case {
    bool running;
    const char* listed;  // the supported list's one entry, or none
    bool asked;
  } cases[] = {{false, "_NET_WM_STATE_FULLSCREEN", false},  // a list left behind by a manager gone
               {true, nullptr, false},
               {true, "_NET_WM_STATE_ABOVE", false},
               {true, "_NET_WM_STATE_FULLSCREEN", true}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.running ? "running" : "gone") + ", " + (c.listed ? c.listed : "no list");
    XSetSelectionOwner(display, selection, c.running ? manager : None, CurrentTime);
    if (c.listed) {
      const Atom entry = XInternAtom(display, c.listed, False);
      XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&entry), 1);
    } else {
      XDeleteProperty(display, root, supported);
    }
    XSync(display, False);
    SDL_Event key{};
    key.type = key.key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    push(key);
    VIWaitForRetrace();
    EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.asked) << what;
    push(key);
    VIWaitForRetrace();
    WindowHostRect back{};
    ASSERT_TRUE(serverGeometry(window, back)) << what;
    EXPECT_EQ(asList(back), asList(opened)) << what;
    s32 w = 0, h = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window), &w, &h);
    EXPECT_EQ((std::vector<s32>{w, h}), (std::vector<s32>{opened.w, opened.h})) << what;
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << what;
  }
  XSetSelectionOwner(display, selection, None, CurrentTime);
  XDeleteProperty(display, root, supported);
  XDestroyWindow(display, manager);
  XCloseDisplay(display);
}

TEST_F(WindowTest, KeyboardAndMouseDriveRemoteZeroWithItsNunchuk) {
  VIWaitForRetrace();
  u32 type = 0;
  ASSERT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
  struct Case {
    SDL_Scancode key;
    u32 button;
    KPADVec2 stick;
  } cases[] = {
      {SDL_SCANCODE_LEFT, KPAD_BUTTON_LEFT, {0, 0}}, {SDL_SCANCODE_RIGHT, KPAD_BUTTON_RIGHT, {0, 0}},
      {SDL_SCANCODE_UP, KPAD_BUTTON_UP, {0, 0}},     {SDL_SCANCODE_DOWN, KPAD_BUTTON_DOWN, {0, 0}},
      {SDL_SCANCODE_1, KPAD_BUTTON_1, {0, 0}},       {SDL_SCANCODE_2, KPAD_BUTTON_2, {0, 0}},
      {SDL_SCANCODE_MINUS, KPAD_BUTTON_MINUS, {0, 0}}, {SDL_SCANCODE_EQUALS, KPAD_BUTTON_PLUS, {0, 0}},
      {SDL_SCANCODE_ESCAPE, KPAD_BUTTON_HOME, {0, 0}}, {SDL_SCANCODE_LSHIFT, KPAD_BUTTON_C, {0, 0}},
      {SDL_SCANCODE_SPACE, KPAD_BUTTON_Z, {0, 0}},   {SDL_SCANCODE_W, 0, {0, 1}},
      {SDL_SCANCODE_S, 0, {0, -1}},                  {SDL_SCANCODE_A, 0, {-1, 0}},
      {SDL_SCANCODE_D, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.keysym.scancode = c.key;
    push(event);
    const KPADStatus held = retraceAndRead(0);
    EXPECT_EQ(held.hold, c.button) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(held.trig, c.button) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(held.ext.stick.x, c.stick.x) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(held.ext.stick.y, c.stick.y) << SDL_GetScancodeName(c.key);
    event.type = event.key.type = SDL_KEYUP;
    push(event);
    const KPADStatus released = retraceAndRead(0);
    EXPECT_EQ(released.hold, 0u) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(released.ext.stick.x, 0.0f);
  }

  // The mouse over the picture points; the left button is A, the right B; off the picture it
  // points away.
  struct Point {
    s32 x, y;
    bool on;
    f32 px, py;
  } points[] = {{640, 480, true, 0.0f, 0.0f}, {0, 0, true, -1.0f, -1.0f}, {1279, 959, true, 1.0f, 1.0f}, {320, 720, true, -0.5f, 0.5f}};
  for (const Point& p : points) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = p.x;
    motion.motion.y = p.y;
    push(motion);
    const KPADStatus status = retraceAndRead(0);
    EXPECT_EQ(status.dpdValid, 1) << p.x << "," << p.y;
    EXPECT_NEAR(status.pos.x, p.px, 0.002f) << p.x << "," << p.y;
    EXPECT_NEAR(status.pos.y, p.py, 0.002f) << p.x << "," << p.y;
  }
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  leave.window.windowID = SDL_GetWindowID(hostWindow());
  push(leave);
  EXPECT_EQ(retraceAndRead(0).dpdValid, 0);

  for (const auto& [sdlButton, bit] : {std::pair<u8, u32>{SDL_BUTTON_LEFT, KPAD_BUTTON_A}, {SDL_BUTTON_RIGHT, KPAD_BUTTON_B}}) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = sdlButton;
    click.button.x = 640;
    click.button.y = 480;
    push(click);
    EXPECT_EQ(retraceAndRead(0).hold, bit);
    click.type = click.button.type = SDL_MOUSEBUTTONUP;
    push(click);
    EXPECT_EQ(retraceAndRead(0).hold, 0u);
  }
}

TEST_F(WindowTest, ShakeAndTiltKeysMoveTheAcceleration) {
  VIWaitForRetrace();
  struct Case {
    SDL_Scancode key;
    bool remoteMoves, nunchukMoves;
  } cases[] = {{SDL_SCANCODE_R, true, false}, {SDL_SCANCODE_T, true, false}, {SDL_SCANCODE_E, false, true}};
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = event.key.type = SDL_KEYDOWN;
    event.key.keysym.scancode = c.key;
    push(event);
    const KPADStatus status = retraceAndRead(0);
    EXPECT_EQ(status.acc.x != 0.0f, c.remoteMoves) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(status.ext.acc.x != 0.0f, c.nunchukMoves) << SDL_GetScancodeName(c.key);
    if (c.key != SDL_SCANCODE_T) {
      EXPECT_GT(c.remoteMoves ? status.accSpeed : status.ext.accSpeed, 4.0f);
    }
    event.type = event.key.type = SDL_KEYUP;
    push(event);
    const KPADStatus rest = retraceAndRead(0);
    EXPECT_EQ(rest.acc.x, 0.0f);
    EXPECT_EQ(rest.ext.acc.x, 0.0f);
  }
}

TEST_F(WindowTest, FocusLossReleasesHeldKeysAndButtons) {
  VIWaitForRetrace();
  SDL_Event key{};
  key.type = key.key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  push(key);
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  push(key);
  SDL_Event click{};
  click.type = click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  push(click);
  const KPADStatus held = retraceAndRead(0);
  EXPECT_EQ(held.hold, u32(KPAD_BUTTON_Z | KPAD_BUTTON_A));
  EXPECT_EQ(held.ext.stick.y, 1.0f);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  focus.window.windowID = SDL_GetWindowID(hostWindow());
  push(focus);
  const KPADStatus released = retraceAndRead(0);
  EXPECT_EQ(released.hold, 0u);
  EXPECT_EQ(released.release, u32(KPAD_BUTTON_Z | KPAD_BUTTON_A));
  EXPECT_EQ(released.ext.stick.y, 0.0f);
}

// A quick click or key tap is pressed and let go between two retraces: the frame's records
// must still hold it, or the game, which reads a frame's newest record, never sees the press.
TEST_F(WindowTest, APressLetGoWithinOneFrameStillShowsInThatFrame) {
  VIWaitForRetrace();
  SDL_Event click{};
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 640;
  click.button.y = 480;
  SDL_Event key{};
  key.key.keysym.scancode = SDL_SCANCODE_EQUALS;
  struct Case {
    const char* what;
    SDL_Event event;
    u32 downType, upType, button;
  } cases[] = {
      {"left click", click, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, KPAD_BUTTON_A},
      {"= tapped", key, SDL_KEYDOWN, SDL_KEYUP, KPAD_BUTTON_PLUS},
  };
  for (Case& c : cases) {
    c.event.type = c.downType;
    push(c.event);
    c.event.type = c.upType;
    push(c.event);
    const KPADStatus tapped = retraceAndRead(0);
    EXPECT_EQ(tapped.hold, c.button) << c.what;
    EXPECT_EQ(tapped.trig, c.button) << c.what;
    const KPADStatus after = retraceAndRead(0);
    EXPECT_EQ(after.hold, 0u) << c.what;
    EXPECT_EQ(after.release, c.button) << c.what;
  }
}

// Button 1 held from power-on shows the boot menu: a key already down when the window opens
// is held from the first frame, and let go when it comes up, which the windowing library
// never reports for such a key.
TEST_F(WindowTest, AKeyDownWhenTheWindowOpensIsHeldUntilItComesUp) {
  typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
  FakeKey fakeKey = xtest ? reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
  if (!fakeKey) GTEST_SKIP() << "no X test library to hold a key with";
  Display* keyboard = XOpenDisplay(nullptr);
  ASSERT_NE(keyboard, nullptr);
  const KeyCode one = XKeysymToKeycode(keyboard, XK_1);
  ASSERT_NE(one, 0);
  WindowHostClose();
  fakeKey(keyboard, one, True, 0);
  XSync(keyboard, False);
  std::string error;
  const bool opened = WindowHostOpen(error);
  KPADStatus first{}, second{};
  if (opened) {
    VIWaitForRetrace();
    first = retraceAndRead(0);
    second = retraceAndRead(0);
  }
  fakeKey(keyboard, one, False, 0);
  XSync(keyboard, False);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(first.hold, u32(KPAD_BUTTON_1));
  EXPECT_EQ(second.hold, u32(KPAD_BUTTON_1));
  const KPADStatus up = retraceAndRead(0);
  EXPECT_EQ(up.hold, 0u);
  EXPECT_EQ(up.release, u32(KPAD_BUTTON_1));
  // Pressed and let go again in the window, the key works as any other.
  SDL_Event key{};
  key.type = key.key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_1;
  push(key);
  EXPECT_EQ(retraceAndRead(0).hold, u32(KPAD_BUTTON_1));
  key.type = key.key.type = SDL_KEYUP;
  push(key);
  EXPECT_EQ(retraceAndRead(0).hold, 0u);
  XCloseDisplay(keyboard);
  dlclose(xtest);
}

TEST_F(WindowTest, AnInputScriptKeepsTheRemotes) {
  KPADHostLoadScript("0 0 buttons=B\n");
  SDL_Event click{};
  click.type = click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  push(click);
  EXPECT_EQ(retraceAndRead(0).hold, u32(KPAD_BUTTON_B));
  u32 type = 0;
  ASSERT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_CORE);
  KPADHostClearScript();
}

TEST_F(WindowTest, GamePadsAreTheNextRemotesAndLetGoWhenUnplugged) {
  VIWaitForRetrace();
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(first, 0) << SDL_GetError();
  VIWaitForRetrace();
  EXPECT_TRUE(WPADHostIsConnected(1));
  SDL_Joystick* stick = SDL_JoystickOpen(first);
  ASSERT_NE(stick, nullptr);
  const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
  EXPECT_EQ(WindowHostPadChannel(id), 1);

  struct Case {
    SDL_GameControllerButton button;
    u32 bit;
  } cases[] = {{SDL_CONTROLLER_BUTTON_A, KPAD_BUTTON_A},         {SDL_CONTROLLER_BUTTON_B, KPAD_BUTTON_B},
               {SDL_CONTROLLER_BUTTON_X, KPAD_BUTTON_1},         {SDL_CONTROLLER_BUTTON_Y, KPAD_BUTTON_2},
               {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KPAD_BUTTON_C}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KPAD_BUTTON_Z},
               {SDL_CONTROLLER_BUTTON_START, KPAD_BUTTON_PLUS},  {SDL_CONTROLLER_BUTTON_BACK, KPAD_BUTTON_MINUS},
               {SDL_CONTROLLER_BUTTON_GUIDE, KPAD_BUTTON_HOME},  {SDL_CONTROLLER_BUTTON_DPAD_UP, KPAD_BUTTON_UP}};
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualButton(stick, c.button, 1);
    EXPECT_EQ(retraceAndRead(1).hold, c.bit) << c.button;
    SDL_JoystickSetVirtualButton(stick, c.button, 0);
    EXPECT_EQ(retraceAndRead(1).hold, 0u) << c.button;
  }
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  const KPADStatus moved = retraceAndRead(1);
  EXPECT_EQ(moved.ext.stick.x, 1.0f);
  EXPECT_EQ(moved.ext.stick.y, 1.0f);
  EXPECT_GT(moved.pos.x, 0.0f);
  EXPECT_EQ(moved.dpdValid, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_GT(retraceAndRead(1).accSpeed, 4.0f);

  // A second pad is the next remote; unplugging the first while A is held lets A go.
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(second, 0);
  VIWaitForRetrace();
  EXPECT_TRUE(WPADHostIsConnected(2));
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(retraceAndRead(1).hold, u32(KPAD_BUTTON_A));
  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0);
  VIWaitForRetrace();
  EXPECT_FALSE(WPADHostIsConnected(1));
  EXPECT_TRUE(WPADHostIsConnected(2));
  // Plugged in again, it comes back on the free remote with nothing held.
  const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(again, 0);
  VIWaitForRetrace();
  EXPECT_TRUE(WPADHostIsConnected(1));
  EXPECT_EQ(retraceAndRead(1).hold, 0u);
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
  VIWaitForRetrace();
  EXPECT_FALSE(WPADHostIsConnected(1));
  EXPECT_FALSE(WPADHostIsConnected(2));
}

// What the display server knows the host's window by.
Window xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

// Another program on the display does something to the window.
template <class Act>
void fromAnotherProgram(SDL_Window* window, Act act) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window target = xWindowOf(window);
  ASSERT_NE(target, 0u);
  act(display, target);
  XSync(display, False);
  XCloseDisplay(display);
}

// A window manager's close box: the window is asked to close.
void closeBox(SDL_Window* window) {
  fromAnotherProgram(window, [](Display* display, Window target) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = target;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &message);
  });
}

void destroy(SDL_Window* window) {
  fromAnotherProgram(window, [](Display* display, Window target) { XDestroyWindow(display, target); });
}

SDL_Event closeEvent(SDL_Window* window) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window);
  return close;
}

size_t linesSaying(const std::string& log, const std::string& line) {
  size_t count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

// However the window goes, the power button is pressed once and one line says so; the run
// goes on (to finish a save asked for) until the game powers off.
TEST_F(WindowTest, EachWayTheWindowGoesPressesThePowerButtonOnce) {
  const struct {
    const char* name;
    void (*go)(SDL_Window*);
    const char* line;
  } cases[] = {
      {"quit", [](SDL_Window*) {
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         push(quit);
       }, "window: closed; powering off"},
      // The windowing library follows its last window's close with a quit.
      {"close, then quit", [](SDL_Window* window) {
         push(closeEvent(window));
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         push(quit);
       }, "window: closed; powering off"},
      {"close box", &closeBox, "window: closed; powering off"},
      // Without a window manager to take it, Alt+F4 reaches the window as a key.
      {"Alt+F4", [](SDL_Window*) {
         SDL_Event key{};
         key.type = key.key.type = SDL_KEYDOWN;
         key.key.keysym.scancode = SDL_SCANCODE_F4;
         key.key.keysym.mod = KMOD_LALT;
         push(key);
       }, "window: closed; powering off"},
      {"destroyed", &destroy, "window: destroyed; powering off"},
      // Drawn into before the destruction is read among the events: the drawing fails first.
      {"destroyed, then drawn", [](SDL_Window* window) {
         destroy(window);
         WindowHostPresent();
       }, "window: destroyed; powering off"},
  };
  std::vector<u8> frame = patternFrame(640, 480);
  VISetNextFrameBuffer(frame.data());
  VIFlush();
  OSHostSetSystemCallHook(&systemCall, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Window* window = openAndListen();
    ASSERT_NE(window, nullptr);
    c.go(window);
    for (int i = 0; i < 3; ++i) VIWaitForRetrace();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"power"}));
    EXPECT_EQ(linesSaying(log, "powering off"), 1u) << log;
    EXPECT_EQ(linesSaying(log, c.line), 1u) << log;
    WindowHostClose();
  }
  VISetNextFrameBuffer(nullptr);
  VIFlush();
  VIWaitForRetrace();
}

// On X the picture goes out through the software renderer, whatever the environment asks of
// the windowing library: a GL driver can fault in its own threads when the window is destroyed
// between two frames.
TEST_F(WindowTest, OnXThePictureIsShownWithoutGlWhateverTheEnvironmentAsks) {
  for (const char* asked : {"", "opengl", "opengles2"}) {
    SCOPED_TRACE(std::string("SDL_RENDER_DRIVER=") + asked);
    WindowHostClose();
    setenv("SDL_RENDER_DRIVER", asked, 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", *asked ? "1" : "", 1);
    std::string error;
    ASSERT_TRUE(WindowHostOpen(error)) << error;
    SDL_Window* window = hostWindow();
    ASSERT_NE(window, nullptr);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window), &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  }
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

// Another program destroys the window while frames are being shown, at any moment between two
// of them: one press, one line, and the run goes on without the window.
TEST_F(WindowTest, DestroyedAtAnyMomentWhileFramesAreShown) {
  std::vector<u8> frame = patternFrame(640, 480);
  VISetNextFrameBuffer(frame.data());
  VIFlush();
  OSHostSetSystemCallHook(&systemCall, nullptr);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SDL_Window* window = openAndListen();
    ASSERT_NE(window, nullptr);
    // From a fraction of a frame up to a few frames later, in steps that fall at every point
    // of a frame's presenting.
    const auto delay = std::chrono::microseconds(round * 1700);
    const Window target = xWindowOf(window);
    ASSERT_NE(target, 0u);
    std::thread other([target, delay] {
      Display* display = XOpenDisplay(nullptr);
      if (!display) return;
      std::this_thread::sleep_for(delay);
      XDestroyWindow(display, target);
      XSync(display, False);
      XCloseDisplay(display);
    });
    for (int i = 0; i < 12; ++i) VIWaitForRetrace();
    other.join();
    for (int i = 0; i < 200 && g_calls.empty(); ++i) VIWaitForRetrace();
    for (int i = 0; i < 3; ++i) VIWaitForRetrace();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"power"}));
    EXPECT_EQ(linesSaying(log, "powering off"), 1u) << log;
    EXPECT_EQ(linesSaying(log, "window: destroyed; powering off"), 1u) << log;
    WindowHostClose();
  }
  VISetNextFrameBuffer(nullptr);
  VIFlush();
  VIWaitForRetrace();
}

TEST_F(WindowTest, ASecondCloseWaitsForTheFirstToBeAnswered) {
  OSHostSetSystemCallHook(&systemCall, nullptr);
  SDL_Window* window = hostWindow();
  ASSERT_NE(window, nullptr);
  // Before the game listens for the button, closing shuts the system down.
  push(closeEvent(window));
  VIWaitForRetrace();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"system " + std::to_string(OS_HOST_CALL_SHUTDOWN)}));
  // Heard; closed again before the game answered the press (finishing a save, say): the answer
  // stands for both.
  g_calls.clear();
  OSSetPowerCallback(&powerPressed);
  closeBox(window);
  VIWaitForRetrace();
  closeBox(window);
  VIWaitForRetrace();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"power"}));
  // Listening again, the game hears the next close.
  OSSetPowerCallback(&powerPressed);
  closeBox(window);
  VIWaitForRetrace();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"power", "power"}));
}

TEST_F(WindowTest, TinyAndMinimisedWindowsKeepTheClockRunning) {
  std::vector<u8> frame = patternFrame(640, 480);
  VISetNextFrameBuffer(frame.data());
  VIFlush();
  SDL_Window* window = hostWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1, 1);
  const u32 before = VIGetRetraceCount();
  for (int i = 0; i < 3; ++i) VIWaitForRetrace();
  SDL_MinimizeWindow(window);
  for (int i = 0; i < 3; ++i) VIWaitForRetrace();
  EXPECT_EQ(VIGetRetraceCount(), before + 6);
  VISetNextFrameBuffer(nullptr);
  VIFlush();
  VIWaitForRetrace();
}

TEST_F(WindowTest, SoundPlaysTheOutputThenSilenceWhenItRunsDry) {
  const WindowHostAudioStats start = WindowHostGetAudioStats();
  ASSERT_TRUE(start.open);
  s16* block = reinterpret_cast<s16*>(static_cast<u8*>(OSGetMEM2ArenaHi()) - AI_HOST_BLOCK_BYTES);
  for (u32 i = 0; i < AI_HOST_BLOCK_FRAMES * 2; ++i) block[i] = 12000;
  AIInit(nullptr);
  AIInitDMA(OSCachedToPhysical(block), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  AIHostRunBlocks(10);
  AIReset();
  // The device plays what was queued, then fills with silence rather than waiting.
  WindowHostAudioStats stats{};
  for (int i = 0; i < 200; ++i) {
    stats = WindowHostGetAudioStats();
    if (stats.played >= start.played + 10 * AI_HOST_BLOCK_FRAMES && stats.silent > start.silent) break;
    SDL_Delay(5);
  }
  EXPECT_GE(stats.played, start.played + 10 * AI_HOST_BLOCK_FRAMES);
  EXPECT_GT(stats.silent, start.silent);
  WindowHostClose();
  std::ifstream file(g_audioFile, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  bool heard = false;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) heard |= (static_cast<u8>(bytes[i]) | (static_cast<u8>(bytes[i + 1]) << 8)) != 0;
  EXPECT_TRUE(heard);
}

}  // namespace
