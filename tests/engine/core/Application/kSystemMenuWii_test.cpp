#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/Application/kSystemMenuWii.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/ErrorSystem/kErrorSystemWii.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/InputSystem/kInputSystemWii.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/hbm/hbm.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::pair<OSHostSystemCall, u32>>& systemCalls() {
  static std::vector<std::pair<OSHostSystemCall, u32>> calls;
  return calls;
}
void recordSystemCall(OSHostSystemCall call, u32 code, void*) { systemCalls().push_back({call, code}); }

OSTime g_menuNow = 0;
float gxhostFloat(u32 bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
OSTime menuClock(void*) { return g_menuNow; }

class SystemMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(QV_TEST_BINARY_DIR) / "menu_disc";
    fs::remove_all(root);
    fs::create_directories(root / "HomeButton2");
    for (const char* name : {"homeBtn.arc", "homeBtn_ENG.arc", "homeBtn_GER.arc", "SpeakerSe.arc", "home.csv",
                             "config.cfg", "HomeButtonSe.arc"})
      write(std::string("HomeButton2/") + name, name);
    DVDHostReset();
    ASSERT_TRUE(DVDHostSetRoot(root.c_str()));
    files = new (kMemorySystem::getDefaultHeap()) kFileSystem();
    kFileSystem::set(files);

    WPADHostReset();
    VIHostReset();
    HBMHostReset();
    SCHostSetLanguage(SC_LANG_ENGLISH);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    g_menuNow = 1000;
    OSHostSetClock(&menuClock, nullptr);
    kTimer::initialise();
    systemCalls().clear();
    OSHostSetSystemCallHook(&recordSystemCall, nullptr);
    kErrorSystem::create();

    kInputSystem* in = new (kMemorySystem::getDefaultHeap()) kInputSystem();
    ktSingleton<kInputSystem>::set(in);
    ASSERT_TRUE(in->initialise());
    in->setNumberOfUsedControllers(2);
    WPADHostConnect(1, WPAD_DEV_CORE);
    input = in;

    kSoundSystem* sound = new (kMemorySystem::getDefaultHeap()) kSoundSystem();
    ktSingleton<kSoundSystem>::set(sound);
    sound->setMasterSoundVolume(-6.0f);
    sound->setMasterStreamVolume(-12.0f);

    menu = new (kMemorySystem::getDefaultHeap()) kSystemMenuWii();
    ASSERT_TRUE(menu->initialise());
    frame(0.0);
  }

  void TearDown() override {
    delete menu;
    ktSingleton<kSoundSystem>::destroy();
    ktSingleton<kInputSystem>::destroy();
    kErrorSystem::destroy();
    OSHostSetSystemCallHook(nullptr, nullptr);
    OSHostSetClock(nullptr, nullptr);
    kFileSystem::set(nullptr);
    delete files;
    DVDHostReset();
    HBMHostReset();
    WPADHostReset();
    fs::remove_all(root);
  }

  void write(const std::string& rel, const std::string& text) {
    std::ofstream out(root / rel, std::ios::binary);
    out << text;
  }

  static void advance(double seconds) { g_menuNow += static_cast<OSTime>(seconds * OS_TIMER_CLOCK_HZ); }

  // One frame: time moves on, the input system samples, the menu ticks. True when the
  // menu asked to quit.
  bool frame(double seconds = 1.0 / 60.0) {
    advance(seconds);
    input->tick(static_cast<float>(seconds));
    return menu->tick();
  }

  static void hold(s32 chan, u32 buttons) {
    KPADStatus s = KPADHostRestingSample();
    s.hold = buttons;
    for (int i = 0; i < 3; ++i) KPADHostPushSample(chan, s);
  }

  // HOME down for a frame, then up for a frame.
  bool pressHome(s32 chan = 0) {
    hold(chan, KPAD_BUTTON_HOME);
    const bool quit = frame();
    hold(chan, 0);
    return frame() || quit;
  }

  // The prohibited sign asked for and HOME held until the sign shows.
  void showProhibitedIcon() {
    menu->enableDisabledIcon(true);
    hold(0, KPAD_BUTTON_HOME);
    frame();
    g_menuNow += OSMillisecondsToTicks(500);
    frame();
    ASSERT_EQ(menu->getIconState(), kSystemMenuWii::eIconShown);
  }

  static float soundDb() { return kSoundSystem::get()->getMasterSoundVolume(); }
  static float streamDb() { return kSoundSystem::get()->getMasterStreamVolume(); }

  fs::path root;
  kFileSystem* files = nullptr;
  kInputSystem* input = nullptr;
  kSystemMenuWii* menu = nullptr;
};

TEST_F(SystemMenuTest, InitialiseReadsTheMenusFilesForTheLanguage) {
  const HBMDataInfo& info = menu->getDataInfo();
  EXPECT_EQ(std::string(static_cast<const char*>(info.layoutBuf), 15), "homeBtn_ENG.arc");
  EXPECT_EQ(std::string(static_cast<const char*>(info.msgBuf), 8), "home.csv");
  EXPECT_NE(info.spkSeBuf, nullptr);
  EXPECT_EQ(info.configBufSize, 10u);
  EXPECT_EQ(info.region, SC_LANG_ENGLISH);
  EXPECT_EQ(info.adjustX, 1.0f);
  EXPECT_EQ(info.frameDelta, 1.0f);
  EXPECT_EQ(info.mem, nullptr);

  // A language without a layout of its own, a wide PAL console, and a missing file.
  delete menu;
  SCHostSetLanguage(SC_LANG_KOREAN);
  SCHostSetAspectRatio(SC_ASPECT_RATIO_16x9);
  VIHostSetTvFormat(VI_PAL);
  fs::remove(root / "HomeButton2" / "home.csv");
  menu = new (kMemorySystem::getDefaultHeap()) kSystemMenuWii();
  ASSERT_TRUE(menu->initialise());
  const HBMDataInfo& other = menu->getDataInfo();
  EXPECT_EQ(std::string(static_cast<const char*>(other.layoutBuf), 11), "homeBtn.arc");
  EXPECT_EQ(other.region, 0);
  EXPECT_FLOAT_EQ(other.adjustX, 1.3684211f);
  EXPECT_EQ(other.adjustY, 1.0f);
  EXPECT_FLOAT_EQ(other.frameDelta, 1.2f);
  EXPECT_EQ(other.msgBuf, nullptr);
}

TEST_F(SystemMenuTest, ReadDvdFile) {
  u32 size = 99;
  void* block = kSystemMenuWii::ReadDvdFile("HomeButton2/config.cfg", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
  EXPECT_EQ(std::string(static_cast<const char*>(block), size), "config.cfg");
  kMemorySystem::free(block);
  EXPECT_EQ(kSystemMenuWii::ReadDvdFile("HomeButton2/none.arc", &size), nullptr);
  EXPECT_EQ(size, 0u);
  write("HomeButton2/empty.arc", "");
  EXPECT_EQ(kSystemMenuWii::ReadDvdFile("HomeButton2/empty.arc", nullptr), nullptr);
  EXPECT_EQ(kSystemMenuWii::ReadDvdFile(nullptr, nullptr), nullptr);
}

// A file system whose files come back shorter than they say.
class ShortFile : public kFile {
 public:
  ShortFile() { m_closed = false; }
  s32 read(void* buffer, u32 length) override {
    if (length > 0) static_cast<char*>(buffer)[0] = 'x';
    return length > 1 ? static_cast<s32>(length - 1) : 0;
  }
  s32 write(const void*, s32) override { return -1; }
  s64 lseek(s64, eSeekMode) override { return -1; }
  s64 tell() override { return 0; }
  bool close() override {
    m_closed = true;
    return true;
  }
  s64 size() override { return 4096; }
  bool atEndOfFile() override { return false; }
};

class ShortFileSystem : public kFileSystem {
 public:
  kFile* open(const kTokenPath&, s32, s32) override { return new (kMemorySystem::getDefaultHeap()) ShortFile(); }
};

TEST_F(SystemMenuTest, AShortReadGivesNothingAndFreesItsBlock) {
  ShortFileSystem shortFiles;
  kFileSystem::set(&shortFiles);
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 before = heap.getAllocationBytes();
  u32 size = 7;
  EXPECT_EQ(kSystemMenuWii::ReadDvdFile("HomeButton2/config.cfg", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(heap.getAllocationBytes(), before);
  kFileSystem::set(files);
}

TEST_F(SystemMenuTest, TheMenuOpensOnlyWhenEnabled) {
  EXPECT_FALSE(menu->isMenuEnabled());
  menu->enableDisabledIcon(false);  // as the strap screen has it while it shows
  pressHome();
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_EQ(menu->getIconState(), kSystemMenuWii::eIconHidden);  // icon not enabled either

  menu->setSystemMenuEnabled(true);
  hold(0, KPAD_BUTTON_HOME);
  frame();
  EXPECT_TRUE(menu->isInSystemMenu());
  EXPECT_TRUE(menu->isHBMCreated());
  EXPECT_TRUE(HBMHostIsCreated());
  EXPECT_TRUE(HBMHostIsSoundCreated());
  EXPECT_TRUE(HBMHostGetAdjustFlag());
  EXPECT_EQ(HBMHostGetDataInfo().memSize, kSystemMenuWii::WORK_MEMORY_SIZE);
  EXPECT_NE(HBMHostGetDataInfo().mem, nullptr);
  EXPECT_TRUE(input->getConsoleInputSystem()->isUsingHomeMenu());
  EXPECT_TRUE(KPADHostIsDPDEnabled(0));

  // The HOME still held does not close it; a new press does, back to the game.
  hold(0, KPAD_BUTTON_HOME);
  EXPECT_FALSE(frame());
  EXPECT_TRUE(menu->isInSystemMenu());
  hold(0, 0);
  frame();
  EXPECT_FALSE(pressHome());
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_FALSE(HBMHostIsCreated());
  EXPECT_FALSE(menu->isHBMCreated());
  EXPECT_FALSE(input->getConsoleInputSystem()->isUsingHomeMenu());
  EXPECT_FALSE(KPADHostIsDPDEnabled(0));
  EXPECT_TRUE(systemCalls().empty());
}

TEST_F(SystemMenuTest, EitherRemoteOpensIt) {
  menu->setSystemMenuEnabled(true);
  frame();
  hold(1, KPAD_BUTTON_HOME);
  frame();
  EXPECT_TRUE(menu->isInSystemMenu());
  const HBMControllerData data = HBMHostGetLastControllers();
  EXPECT_NE(data.channel[0].status, nullptr);
  EXPECT_NE(data.channel[1].status, nullptr);
  EXPECT_EQ(data.channel[2].status, nullptr);  // no remote
}

TEST_F(SystemMenuTest, ForbiddenPressShowsTheProhibitedIconForOneAndAHalfSeconds) {
  menu->enableDisabledIcon(true);
  hold(0, KPAD_BUTTON_HOME);
  frame();
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_EQ(menu->getIconState(), kSystemMenuWii::eIconFadingIn);
  hold(0, 0);
  struct Step {
    double after;  // seconds since the press
    s32 state;
    int alphaLow, alphaHigh;
  } steps[] = {
      {0.125, kSystemMenuWii::eIconFadingIn, 120, 135}, {0.25, kSystemMenuWii::eIconShown, 255, 255},
      {1.0, kSystemMenuWii::eIconShown, 255, 255},      {1.25, kSystemMenuWii::eIconFadingOut, 255, 255},
      {1.375, kSystemMenuWii::eIconFadingOut, 120, 135}, {1.5, kSystemMenuWii::eIconHidden, 0, 0},
  };
  double at = 0.0;
  bool pressedAgain = false;
  for (const Step& s : steps) {
    if (!pressedAgain && s.after > 0.5) {
      // A further press while the icon shows does not start it again.
      pressedAgain = true;
      pressHome();
      at += 2.0 / 60.0;
    }
    frame(s.after - at);
    at = s.after;
    EXPECT_EQ(menu->getIconState(), s.state) << s.after;
    EXPECT_GE(menu->getIconAlpha(), s.alphaLow) << s.after;
    EXPECT_LE(menu->getIconAlpha(), s.alphaHigh) << s.after;
  }
  menu->enableDisabledIcon(false);
  pressHome();
  EXPECT_EQ(menu->getIconState(), kSystemMenuWii::eIconHidden);
}

// The icon and the sound fades keep their pace however long the game has run: at 60 Hz
// the icon's alpha rises by 255/15 a frame and the sound is half way down after 0.15 s.
TEST_F(SystemMenuTest, FadesKeepTheirPaceAfterDaysOfPlay) {
  menu->enableDisabledIcon(true);
  const OSTime start = g_menuNow;
  for (double hours : {0.0, 24.0, 7.0 * 24.0}) {
    g_menuNow = start + static_cast<OSTime>(hours * 3600.0) * OS_TIMER_CLOCK_HZ;
    menu->setSystemMenuEnabled(false);
    hold(0, KPAD_BUTTON_HOME);
    frame();
    hold(0, 0);
    ASSERT_EQ(menu->getIconState(), kSystemMenuWii::eIconFadingIn) << hours;
    for (int k = 1; k < 15; ++k) {
      frame();
      EXPECT_NEAR(menu->getIconAlpha(), 255.0 * k / 15.0, 2.0) << hours << " h, frame " << k;
    }
    for (int k = 0; k < 3; ++k) frame(1.5);  // one state a frame: shown, fading out, hidden
    EXPECT_EQ(menu->getIconState(), kSystemMenuWii::eIconHidden) << hours;

    menu->setSystemMenuEnabled(true);
    hold(0, KPAD_BUTTON_HOME);
    frame();
    hold(0, 0);
    ASSERT_TRUE(menu->isInSystemMenu()) << hours;
    frame(0.15);
    EXPECT_NEAR(soundDb(), -6.0f - 6.0206f, 0.05f) << hours;
    frame(0.5);
    pressHome();  // closes
    frame(0.5);
    EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeNone) << hours;
    EXPECT_NEAR(soundDb(), -6.0f, 1e-4f) << hours;
  }
}

TEST_F(SystemMenuTest, SoundFadesOutWhileOpenAndBackEachToItsOwnLevel) {
  menu->setSystemMenuEnabled(true);
  hold(0, KPAD_BUTTON_HOME);
  frame();
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeOut);
  EXPECT_FLOAT_EQ(menu->getSavedSoundGain(), std::pow(10.0f, -0.3f));
  hold(0, 0);
  frame(0.15);  // half way: each gain halved, about 6 dB down
  EXPECT_NEAR(soundDb(), -6.0f - 6.0206f, 0.01f);
  EXPECT_NEAR(streamDb(), -12.0f - 6.0206f, 0.01f);
  frame(0.16);
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeSilent);
  frame();
  EXPECT_EQ(soundDb(), -80.0f);
  EXPECT_EQ(streamDb(), -80.0f);

  pressHome();  // closes
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeIn);
  frame(0.1);
  EXPECT_LT(soundDb(), -6.5f);
  EXPECT_GT(soundDb(), -80.0f);
  frame(0.25);
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeNone);
  EXPECT_NEAR(soundDb(), -6.0f, 1e-4f);
  EXPECT_NEAR(streamDb(), -12.0f, 1e-4f);
}

TEST_F(SystemMenuTest, ReopeningWhileFadingBackKeepsTheFirstSavedVolumes) {
  menu->setSystemMenuEnabled(true);
  pressHome();
  frame(0.5);
  pressHome();  // closes: fading back in
  frame(0.1);
  const float partial = soundDb();
  EXPECT_LT(partial, -6.5f);
  pressHome();  // open again before the fade ends
  EXPECT_TRUE(menu->isInSystemMenu());
  EXPECT_FLOAT_EQ(menu->getSavedSoundGain(), std::pow(10.0f, -0.3f));
  frame(0.5);
  pressHome();
  frame(0.5);
  EXPECT_NEAR(soundDb(), -6.0f, 1e-4f);
  EXPECT_NEAR(streamDb(), -12.0f, 1e-4f);
}

TEST_F(SystemMenuTest, ExitsThroughTheErrorSystem) {
  struct Case {
    s32 button;
    bool quits;
    OSHostSystemCall call;
  } cases[] = {{HBM_SELECT_BTN1, true, OS_HOST_CALL_RETURN_TO_MENU},
               {HBM_SELECT_BTN2, true, OS_HOST_CALL_RESTART},
               {HBM_SELECT_BTN3, false, OS_HOST_CALL_RESTART}};
  menu->setSystemMenuEnabled(true);
  for (const Case& c : cases) {
    systemCalls().clear();
    pressHome();
    ASSERT_TRUE(menu->isInSystemMenu());
    HBMHostSelect(c.button);
    EXPECT_EQ(frame(), c.quits) << c.button;
    EXPECT_FALSE(menu->isInSystemMenu());
    if (c.quits) {
      ASSERT_EQ(systemCalls().size(), 1u);
      EXPECT_EQ(systemCalls()[0].first, c.call);
    } else {
      EXPECT_TRUE(systemCalls().empty());
    }
    hold(0, 0);  // the remote's records reach the game again
    frame(1.0);
  }
}

// Power pressed while the menu is open over a save the player asked for: the game is suspended
// under the menu, and so would the save be, so the menu closes back to the game (as its HOME
// button would) and does not open again while the power-off waits; once the save is written the
// console powers off. Without a save in hand the press powers off at once over the open menu.
TEST_F(SystemMenuTest, PowerOverASaveClosesTheMenuSoThatTheSaveGoesOn) {
  auto* errors = static_cast<kErrorSystemWii*>(kErrorSystem::get());
  const float step = 1.0f / 60.0f;
  // One frame as the application runs it: the menu, then the error system last.
  const auto appFrame = [&] {
    const bool quit = frame();
    errors->tick(step);
    return quit;
  };
  menu->setSystemMenuEnabled(true);
  pressHome();
  kSaveSystem::setSaveInHand(true);  // under the open menu, however it came to be
  ASSERT_TRUE(menu->isInSystemMenu());
  for (int i = 0; i < 30; ++i) appFrame();  // the sound faded out under the open menu
  ASSERT_TRUE(menu->isInSystemMenu());
  EXPECT_FLOAT_EQ(soundDb(), kSystemMenuWii::SILENT_DB);

  ASSERT_TRUE(OSHostPressPower());
  EXPECT_FALSE(appFrame());  // the error system hears the press last in the frame
  EXPECT_TRUE(errors->isFinishingSaveBeforePowerOff());
  EXPECT_TRUE(menu->isInSystemMenu());
  EXPECT_FALSE(appFrame());  // the next frame's menu closes, back to the game
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_FALSE(HBMHostIsCreated());
  EXPECT_FALSE(HBMHostIsBlackedOut());
  EXPECT_FALSE(input->getConsoleInputSystem()->isUsingHomeMenu());
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeIn);
  EXPECT_TRUE(systemCalls().empty());

  // HOME again while the save finishes: the menu stays closed, and the sound comes back.
  hold(0, KPAD_BUTTON_HOME);
  appFrame();
  EXPECT_FALSE(menu->isInSystemMenu());
  hold(0, 0);
  for (int i = 0; i < 30; ++i) appFrame();
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_FLOAT_EQ(soundDb(), -6.0f);
  EXPECT_TRUE(systemCalls().empty());

  // The save written: the console powers off.
  kSaveSystem::setSaveInHand(false);
  appFrame();
  ASSERT_EQ(systemCalls().size(), 1u);
  EXPECT_EQ(systemCalls()[0].first, OS_HOST_CALL_SHUTDOWN);
  EXPECT_FALSE(errors->isFinishingSaveBeforePowerOff());

  // No save in hand: the press over the open menu blacks it out and powers off in its frame.
  systemCalls().clear();
  errors->initialise();  // the power callback again
  hold(0, 0);
  frame(1.0);
  pressHome();
  ASSERT_TRUE(menu->isInSystemMenu());
  ASSERT_TRUE(OSHostPressPower());
  appFrame();
  ASSERT_EQ(systemCalls().size(), 1u);
  EXPECT_EQ(systemCalls()[0].first, OS_HOST_CALL_SHUTDOWN);
  EXPECT_TRUE(HBMHostIsBlackedOut());
  EXPECT_TRUE(menu->isInSystemMenu());
}

// HOME while a save the player asked for is made: the menu's reset or quit would end the program
// without it, so the menu does not open and the prohibited sign shows, as where the game forbids
// the menu, with one line a press (and one as the sign comes). Once the save is written (or given up) HOME opens the menu.
TEST_F(SystemMenuTest, HomeWhileASaveIsMadeShowsTheSignAndTheSaveGoesOn) {
  menu->setSystemMenuEnabled(true);
  menu->enableDisabledIcon(true);
  kSaveSystem::setSaveInHand(true);
  ::testing::internal::CaptureStderr();
  for (int press = 0; press < 2; ++press) {
    EXPECT_FALSE(pressHome());
    EXPECT_FALSE(menu->isInSystemMenu());
    EXPECT_FALSE(HBMHostIsCreated());
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "home menu: not opened while the save asked for is made\n"
            "home menu: its prohibited sign shows\n"
            "home menu: not opened while the save asked for is made\n");
  EXPECT_NE(menu->getIconState(), kSystemMenuWii::eIconHidden);
  EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeNone);
  EXPECT_TRUE(systemCalls().empty());

  kSaveSystem::setSaveInHand(false);
  frame(2.0);  // the sign gone
  pressHome();
  EXPECT_TRUE(menu->isInSystemMenu());
}

TEST_F(SystemMenuTest, DigitalCursor) {
  const float s = kSystemMenuWii::CURSOR_STEP;
  const float d = kSystemMenuWii::CURSOR_DIAGONAL_STEP;
  struct Case {
    u32 hold;
    bool moved;
    float dx, dy;
  } cases[] = {{0x0001, true, 0, -s}, {0x0002, true, -s, 0}, {0x4000, true, 0, s},  {0x8000, true, s, 0},
               {0x0003, true, -d, -d}, {0x4002, true, -d, d}, {0x8001, true, d, -d}, {0xC000, true, d, d},
               {0x0000, false, 0, 0},  {0xC003, false, 0, 0}, {0x8002, false, 0, 0}, {0x0804, false, 0, 0}};
  for (const Case& c : cases) {
    float x = 0.5f, y = -0.5f;
    EXPECT_EQ(kSystemMenuWii::calcDigitalCursorPos(c.hold, x, y), c.moved) << c.hold;
    EXPECT_FLOAT_EQ(x, 0.5f + c.dx) << c.hold;
    EXPECT_FLOAT_EQ(y, -0.5f + c.dy) << c.hold;
  }
  float x = 0.99f, y = -0.99f;
  kSystemMenuWii::calcDigitalCursorPos(0x8001, x, y);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, -1.0f);
}

TEST_F(SystemMenuTest, CursorFollowsStickThenPointer) {
  menu->setSystemMenuEnabled(true);
  pressHome();
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  frame();  // the nunchuk is noticed (and the channel's waiting records thrown away)
  KPADStatus s = KPADHostRestingSample();
  s.ext.stick = {28.444445f, 0.0f};  // one step's worth... clamped to a whole screen
  KPADHostPushSample(0, s);
  frame();
  EXPECT_FLOAT_EQ(menu->getControllerData().channel[0].cursorX, 1.0f);
  s.ext.stick = {0.0f, 0.0f};
  s.pos = {-0.25f, 0.5f};
  KPADHostPushSample(0, s);
  frame();
  // The pointer counts only while it is valid, which the menu's start switched on.
  EXPECT_FLOAT_EQ(menu->getControllerData().channel[0].cursorX, -0.25f);
  EXPECT_FLOAT_EQ(menu->getControllerData().channel[0].cursorY, 0.5f);
  EXPECT_EQ(menu->getControllerData().channel[0].deviceType, static_cast<u32>(WPAD_DEV_NUNCHUK));
}

// The graphics processor's FIFO and a recording of what it executed.
class GXRecording {
 public:
  GXRecording() : m_fifo(static_cast<u8*>(std::aligned_alloc(32, kSize))) {
    GXHostReset();
    GXInit(m_fifo, kSize);
    GXHostSetRecording(TRUE);
  }
  ~GXRecording() {
    GXHostReset();
    std::free(m_fifo);
  }
  GXRecording(const GXRecording&) = delete;
  GXRecording& operator=(const GXRecording&) = delete;
  std::vector<GXHostEvent> calls(GXHostCall call) const {
    GXDrawDone();
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    std::vector<GXHostEvent> out;
    for (u32 i = 0; i < n; ++i)
      if (e[i].call == call) out.push_back(e[i]);
    return out;
  }

 private:
  static constexpr u32 kSize = 0x10000;
  u8* m_fifo;
};

TEST_F(SystemMenuTest, DrawsOnlyWhileOpenAndRestoresTheKitRenderersStates) {
  GXRenderModeObj mode = GXNtsc480IntDf;
  mode.viWidth = 670;
  mode.viHeight = 456;
  NiNGCTestRenderer renderer(&mode);
  GXRecording gx;
  // The renderer's RestoreStates always sends the fog state, which the menu never touches.
  const auto restores = [&gx] { return gx.calls(GXHostCall::GXSetFog).size(); };
  GXSetScissor(1, 2, 3, 4);
  menu->render();
  EXPECT_EQ(HBMHostGetDrawCount(), 0u);
  EXPECT_EQ(restores(), 0u);
  menu->setSystemMenuEnabled(true);
  hold(0, KPAD_BUTTON_HOME);
  frame();
  const u32 restoresAtOpen = restores();
  EXPECT_GE(restoresAtOpen, 1u);
  menu->render();
  EXPECT_EQ(HBMHostGetDrawCount(), 1u);
  EXPECT_EQ(restores(), restoresAtOpen + 1);
  const float* p = menu->getProjection();
  EXPECT_FLOAT_EQ(p[0], 228.0f);
  EXPECT_FLOAT_EQ(p[1], -228.0f);
  EXPECT_FLOAT_EQ(p[2], -304.0f);
  EXPECT_FLOAT_EQ(p[3], 304.0f);

  // Set up over the whole frame buffer with no culling, then the remembered scissor back.
  const auto scissors = gx.calls(GXHostCall::GXSetScissor);
  ASSERT_GE(scissors.size(), 3u);
  EXPECT_EQ(scissors[1].args[2], 640u);
  EXPECT_EQ(scissors[1].args[3], 480u);
  EXPECT_EQ(scissors.back().args[0], 1u);
  EXPECT_EQ(scissors.back().args[3], 4u);
  const auto projections = gx.calls(GXHostCall::GXSetProjection);
  ASSERT_FALSE(projections.empty());
  EXPECT_EQ(projections.back().args[16], static_cast<u32>(GX_ORTHOGRAPHIC));
  EXPECT_FLOAT_EQ(gxhostFloat(projections.back().args[0]), 1.0f / 304.0f);
  // The menu draws without culling; the kit renderer's culling comes back afterwards.
  const auto culls = gx.calls(GXHostCall::GXSetCullMode);
  ASSERT_GE(culls.size(), 2u);
  EXPECT_EQ(culls[culls.size() - 2].args[0], static_cast<u32>(GX_CULL_NONE));
  EXPECT_EQ(culls.back().args[0], static_cast<u32>(GX_CULL_FRONT));
  // The copy filter goes back to the mode's own, and the kit's vertex formats are set again.
  const auto filters = gx.calls(GXHostCall::GXSetCopyFilter);
  ASSERT_GE(filters.size(), 2u);
  EXPECT_EQ(filters.back().args[8] >> 24, mode.vfilter[0]);
  EXPECT_EQ(gx.calls(GXHostCall::GXSetNumIndStages).back().args[0], 0u);
  u32 nbt[GX_HOST_MAX_ARGS];
  u32 count = 0;
  ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxAttrFmt, GX_VTXFMT1, GX_VA_NBT, nbt, &count));
  EXPECT_EQ(nbt[2], static_cast<u32>(GX_NRM_NBT));
}

TEST_F(SystemMenuTest, TheProhibitedIconIsDrawnAsOneTexturedQuadWithTheIconsAlpha) {
  // A 4 x 4 RGBA8 icon: file header, descriptor table at 12, texture header at 20, data at 64.
  std::string icon(64 + 64, '\0');
  const u8 header[] = {0x00, 0x20, 0xAF, 0x30, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 20, 0, 0, 0, 0,
                       0,    4,    0,    4,    0, 0, 0, 6, 0, 0, 0, 64};
  std::memcpy(icon.data(), header, sizeof header);
  write("HomeButton2/homeBtnIcon.tpl", icon);
  ASSERT_TRUE(menu->initialise());
  NiNGCTestRenderer renderer(&GXNtsc480IntDf);
  GXRecording gx;
  const auto restores = [&gx] { return gx.calls(GXHostCall::GXSetFog).size(); };
  showProhibitedIcon();
  if (HasFatalFailure()) return;
  menu->render();
  const auto draws = gx.calls(GXHostCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, GX_QUADS);
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  ASSERT_EQ(n, 4u);
  EXPECT_FLOAT_EQ(v[0].position[0], -256.0f);
  EXPECT_FLOAT_EQ(v[0].position[1], 132.0f);
  EXPECT_FLOAT_EQ(v[0].texCoord[0][1], 1.0f);
  EXPECT_FLOAT_EQ(v[2].position[0], -200.0f);
  EXPECT_FLOAT_EQ(v[2].position[1], 188.0f);
  EXPECT_EQ(GXHostGetTevKColor(GX_KCOLOR0).a, 255);
  const auto textures = gx.calls(GXHostCall::GXLoadTexObj);
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].args[2], 4u);  // width
  // The icon's blend, then the renderer's cached one sent again.
  const auto blends = gx.calls(GXHostCall::GXSetBlendMode);
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args[1], static_cast<u32>(GX_BL_SRCALPHA));
  EXPECT_EQ(gx.calls(GXHostCall::GXSetZMode).back().args[0], 0u);
  EXPECT_EQ(restores(), 1u);
}

// However the program started, with or without the strap screen that switches the sign off
// while it shows, a press where the menu is forbidden shows the sign and draws it.
TEST_F(SystemMenuTest, AForbiddenPressShowsTheSignWithoutTheStrapScreenHavingAskedForIt) {
  ASSERT_TRUE(menu->initialise());
  NiNGCTestRenderer renderer(&GXNtsc480IntDf);
  GXRecording gx;
  hold(0, KPAD_BUTTON_HOME);
  frame();
  EXPECT_FALSE(menu->isInSystemMenu());
  EXPECT_EQ(menu->getIconState(), kSystemMenuWii::eIconFadingIn);
  frame();
  menu->render();
  EXPECT_FALSE(gx.calls(GXHostCall::Draw).empty());
}

// A disc without the icon's file still shows the prohibited sign: a red ring and its bar in
// the icon's square, with the icon's alpha and no texture.
TEST_F(SystemMenuTest, WithoutTheIconsFileAPlainProhibitedSignIsDrawn) {
  ASSERT_TRUE(menu->initialise());
  NiNGCTestRenderer renderer(&GXNtsc480IntDf);
  GXRecording gx;
  showProhibitedIcon();
  if (HasFatalFailure()) return;
  menu->render();
  const auto draws = gx.calls(GXHostCall::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].primitive, GX_TRIANGLESTRIP);
  EXPECT_EQ(draws[1].primitive, GX_QUADS);
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  ASSERT_GT(n, 4u);
  for (u32 i = 0; i < n; ++i) {
    EXPECT_GE(v[i].position[0], -256.0f);
    EXPECT_LE(v[i].position[0], -200.0f);
    EXPECT_GE(v[i].position[1], 132.0f);
    EXPECT_LE(v[i].position[1], 188.0f);
  }
  const GXColor colour = GXHostGetTevKColor(GX_KCOLOR0);
  EXPECT_EQ(colour.a, 255);
  EXPECT_GT(colour.r, colour.g);
  EXPECT_TRUE(gx.calls(GXHostCall::GXLoadTexObj).empty());
}

TEST_F(SystemMenuTest, TheFacadeMakesTheConsoleMenu) {
  kSystemMenu facade;
  EXPECT_TRUE(facade.initialise());
  EXPECT_FALSE(facade.isInSystemMenu());
  facade.setSystemMenuEnabled(true);
  hold(0, KPAD_BUTTON_HOME);
  advance(1.0 / 60.0);
  input->tick(1.0f / 60.0f);
  EXPECT_FALSE(facade.tick(1.0f / 60.0f));
  EXPECT_TRUE(facade.isInSystemMenu());
  facade.render();
  EXPECT_EQ(HBMHostGetDrawCount(), 1u);
}

// Heaps that take their blocks from the OS arenas; each is kept under 1.5 GB so that its
// byte counts stay within their 32 bits.
kABCHeap& hogHeap(int i) {
  static kABCHeap* heaps[4] = {};
  if (!heaps[i]) {
    const std::string name = "MenuTestHog" + std::to_string(i);
    heaps[i] = kMemorySystem::createHeap(name.c_str(), false, false);
    static_cast<kHeap*>(heaps[i])->setSystemAllocation(false);
  }
  return *heaps[i];
}

// Takes every block of each size in turn that the OS arenas can still give.
std::vector<void*> hogMemory(const std::vector<u32>& sizes) {
  std::vector<void*> blocks;
  int heap = 0;
  u64 inHeap = 0;
  for (u32 size : sizes) {
    for (;;) {
      if (inHeap + size > (3ull << 29)) {
        ++heap;
        inHeap = 0;
      }
      if (heap >= 4) break;
      void* p = kMemorySystem::malloc(size, 32, hogHeap(heap));
      if (!p) break;
      blocks.push_back(p);
      inHeap += size;
    }
  }
  return blocks;
}

TEST_F(SystemMenuTest, AMenuWithoutMemoryStaysClosedAndGivesBackWhatItTook) {
  menu->setSystemMenuEnabled(true);
  hold(0, KPAD_BUTTON_HOME);
  advance(1.0 / 60.0);
  input->tick(1.0f / 60.0f);
  struct Outcome {
    bool open;
    s32 bytesBefore, bytesAfter;
  };
  // The menu's memory comes from the default heap of the thread that ticks it: a thread
  // whose heap takes its segments from the OS arenas, which the test then empties.
  auto attempt = [&](bool leaveRoomForWork) {
    Outcome o{};
    std::thread t([&] {
      ASSERT_TRUE(kMemorySystem::createDefaultHeap(nullptr));
      kABCHeap& heap = kMemorySystem::getDefaultHeap();
      static_cast<kHeap&>(heap).setSystemAllocation(false);
      // Names met for the first time stay interned: meet the sound archive's path first.
      kMemorySystem::free(kSystemMenuWii::ReadDvdFile("HomeButton2/HomeButtonSe.arc", nullptr));
      const u32 room = 560u << 10;
      std::vector<void*> blocks = hogMemory({64u << 20, 8u << 20, room, 96u << 10, 16u << 10});
      if (leaveRoomForWork) {
        // Room for the work memory, none for the sound buffer.
        for (auto it = blocks.begin(); it != blocks.end(); ++it)
          if (kMemorySystem::getBlockSize(*it) >= room && kMemorySystem::getBlockSize(*it) < (1u << 20)) {
            kMemorySystem::free(*it);
            blocks.erase(it);
            break;
          }
      }
      o.bytesBefore = heap.getAllocationBytes();
      menu->tick();
      o.open = menu->isInSystemMenu();
      o.bytesAfter = heap.getAllocationBytes();
      for (void* p : blocks) kMemorySystem::free(p);
    });
    t.join();
    return o;
  };
  for (bool leaveRoom : {false, true}) {
    const Outcome o = attempt(leaveRoom);
    EXPECT_FALSE(o.open) << leaveRoom;
    EXPECT_EQ(o.bytesAfter, o.bytesBefore) << leaveRoom;
    EXPECT_FALSE(HBMHostIsCreated());
    EXPECT_FALSE(input->getConsoleInputSystem()->isUsingHomeMenu());
    EXPECT_EQ(menu->getSoundFadeState(), kSystemMenuWii::eFadeNone);
  }
  // With memory again the next press opens it.
  hold(0, 0);
  frame();
  hold(0, KPAD_BUTTON_HOME);
  frame();
  EXPECT_TRUE(menu->isInSystemMenu());
}

}  // namespace
