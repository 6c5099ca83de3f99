#pragma once
// Test support for screens: a small screen, a listener that writes what it hears into a
// shared log, and the menu input of two remotes with nunchuks through the console's input
// system and the controller system with the sample disc's mapping, on a clock the test
// moves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/Presentations/aBasePresentation.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace screentest {

// "name arg=value ..." with the arguments in their (name) order.
inline std::string describe(const kGuiEvent& event) {
  std::string text = event.getName().str();
  const kGuiNamedArgs& args = event.getEventArguments();
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    kString value;
    const kToken& name = args.getArgumentAtIndex(i, value);
    text += std::string(" ") + name.str() + "=" + value.str();
  }
  return text;
}

class LogListener : public kiGuiEventListener {
 public:
  LogListener(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
  void onEvent(const kGuiEvent& event) override { m_log.push_back(m_tag + ": " + describe(event)); }

 private:
  std::vector<std::string>& m_log;
  std::string m_tag;
};

// One slide whose initial state answers "ping" with its own handler (it fires "pinged") and
// hides the group "marker" half a second after activation.
class TestScreen : public aBasePresentation {
 public:
  static inline const kToken cPing{"ping"};
  static inline const kToken cPinged{"pinged"};

  explicit TestScreen(bool handleInput = true, bool* destroyed = nullptr)
      : aBasePresentation(kToken("testScreen"), kCameraParams(), handleInput), m_destroyed(destroyed) {}
  ~TestScreen() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }

  bool createPresentation() override {
    kGuiSlide* slide = m_presentation.createSlide(false, kToken("testSlide"));
    marker = m_presentation.createGroup(kToken("marker"));
    if (slide == nullptr || marker == nullptr) return false;
    slide->addChild(marker);
    kGuiTimeline waiting(kGuiTimeline::cMaximumDuration);
    waiting.addEventHandler(kGuiEventHandler(cPing, kGuiActionList(kGuiFireEventAction(cPinged, kGuiNamedArgs()))));
    waiting.addActionList(0.5f, kGuiActionList(kGuiSetPropertyAction<bool>(marker->getName(), kGuiProperties::visible(),
                                                                           false, 0, 1.0f)));
    slide->insertState(kToken("waiting"), waiting, true);
    return createCursorSlide();
  }

  using aBasePresentation::m_cursorPresent;
  using aBasePresentation::m_repeatTimes;
  kGuiGroup* marker = nullptr;

 private:
  bool* m_destroyed;
};

// One remote's state for a frame: held buttons (KPAD_BUTTON_*) and the nunchuk's stick.
struct Remote {
  u32 hold = 0;
  float stickX = 0.0f;
  float stickY = 0.0f;
};
inline Remote buttons(u32 hold) { return Remote{hold, 0.0f, 0.0f}; }
inline Remote stick(float x, float y, u32 hold = 0) { return Remote{hold, x, y}; }

// The sample disc's controller mapping, which the menu actions come from.
inline std::string sampleMapping() {
  std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/CONTROLS/Controllers.xml");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Remotes 0 and 1, each with a nunchuk, read through the controller system; the OS time
// base (and so the engine timer) is the test's clock, started at 0 s.
class MenuInput {
 public:
  void start() {
    OSHostSetClock(&MenuInput::readClock, this);
    m_ticks = 1000;
    kTimer::initialise();
    WPADHostReset();
    VIHostReset();
    KPADHostClearScript();
    WPADHostConnect(0, WPAD_DEV_NUNCHUK);
    WPADHostConnect(1, WPAD_DEV_NUNCHUK);
    m_pInput = new (kMemorySystem::getDefaultHeap()) kInputSystem();
    kInputSystem::set(m_pInput);
    ASSERT_TRUE(m_pInput->initialise());
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    sample({}, {});  // the remotes and their nunchuks are found
    ctltest::loadMappingText(*aControllerSystem::get(), sampleMapping().c_str());
    sample({}, {});
  }
  void stop() {
    aControllerSystem::destroy();
    kInputSystem::set(nullptr);
    delete m_pInput;
    m_pInput = nullptr;
    WPADHostReset();
    OSHostSetClock(nullptr, nullptr);
  }
  // Moves the clock to that many seconds after start.
  void setTime(double seconds) { m_ticks = 1000 + static_cast<OSTime>(std::llround(seconds * OS_TIMER_CLOCK_HZ)); }
  void addTicks(OSTime ticks) { m_ticks += ticks; }
  // One frame's input on both remotes, through the input and controller systems.
  void sample(Remote remote0, Remote remote1) {
    const Remote remotes[2] = {remote0, remote1};
    for (s32 port = 0; port < 2; ++port) {
      KPADStatus status = KPADHostRestingSample();
      status.hold = remotes[port].hold;
      status.ext.stick = {remotes[port].stickX, remotes[port].stickY};
      KPADHostPushSample(port, status);
    }
    m_pInput->tick(1.0f / 60.0f);
    aControllerSystem::get()->tick(1.0f / 60.0f);
  }
  aControllerSystem& controllers() { return *aControllerSystem::get(); }

 private:
  static OSTime readClock(void* context) { return static_cast<MenuInput*>(context)->m_ticks; }

  kInputSystem* m_pInput = nullptr;
  OSTime m_ticks = 0;
};

}  // namespace screentest
