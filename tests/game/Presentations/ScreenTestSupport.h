#pragma once
// Test support for screens: a small screen, a listener that writes what it hears into a
// shared log, and the menu input of two remotes with nunchuks through the console's input
// system and the controller system with the sample disc's mapping, on a clock the test
// moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/Presentations/aBasePresentation.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "tests/support/RecordingRenderer.h"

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

// A property of an object as its text, channel 0; vectors and colours as comma lists in %g.
inline std::string prop(const kGuiObject& object, const kToken& property) {
  const std::string text = object.getProperty(property, 0).str();
  const size_t open = text.find('(');
  if (open == std::string::npos || text.back() != ')') return text;
  std::istringstream values(text.substr(open + 1, text.size() - open - 2));
  std::string out;
  float value = 0.0f;
  while (values >> value) {
    char number[32];
    std::snprintf(number, sizeof(number), "%g", value + 0.0f);
    out += (out.empty() ? "" : ",") + std::string(number);
  }
  return out;
}

// The screen's own slide where its other slides (the cursor's, a hint bar's) carry a camera
// of their own: slides are kept by name, not in the order they were made.
inline kGuiSlide* sceneSlide(const kGuiPresentation& presentation) {
  for (const auto& entry : presentation.getSlides()) {
    kGuiSlide* slide = entry.data();
    bool camera = false;
    for (u32 i = 0; i < slide->getChildCount(); ++i)
      camera = camera || dynamic_cast<const kGuiCamera*>(slide->getChildAt(i)) != nullptr;
    if (!camera) return slide;
  }
  return nullptr;
}

// An owner's event with text arguments.
inline void fireWith(aBasePresentation& screen, const kToken& event,
                     std::initializer_list<std::pair<const char*, const char*>> args = {}) {
  kGuiNamedArgs named;
  for (const auto& arg : args) named.setText(kToken(arg.first), kString(arg.second));
  screen.fireEvent(kGuiEvent(event, named));
}

// A menu button pressed on channel 0, as the input mapping fires it.
inline void pressButton(aBasePresentation& screen, const kToken& button) {
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::button(), button);
  args.setArgumentValue(kGuiParams::channel(), 0u);
  screen.fireEvent(kGuiEvent(kGuiPressEvent::name(), args));
}

// An action performed on its target at once, with what it defers.
inline void perform(kGuiPresentation& presentation, const kGuiAction& action) {
  presentation.performTargetedAction(action.getTarget(), action, kGuiNamedArgs());
  presentation.performDeferredActions();
}

// The "flags" of an object: visible, enabled, hearing events ("vei", "-" for each one off).
inline std::string flagsOf(const kGuiObject& o) {
  return std::string(o.isVisible() ? "v" : "-") + (o.isEnabled() ? "e" : "-") + (o.isEventEnabled() ? "i" : "-");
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
  kGuiPresentation& presentation() { return m_presentation; }
  kGuiGroup* marker = nullptr;

 private:
  bool* m_destroyed;
};

// One remote's state for a frame: held buttons (KPAD_BUTTON_*), the nunchuk's stick and,
// when on the screen, the pointer (x right, y down, -1 to 1; beyond that it is off).
struct Remote {
  u32 hold = 0;
  float stickX = 0.0f;
  float stickY = 0.0f;
  bool pointerOn = false;
  float pointerX = 0.0f;
  float pointerY = 0.0f;
};
inline Remote buttons(u32 hold) { return Remote{hold, 0.0f, 0.0f}; }
inline Remote stick(float x, float y, u32 hold = 0) { return Remote{hold, x, y}; }
inline Remote pointer(float x, float y, u32 hold = 0) { return Remote{hold, 0.0f, 0.0f, true, x, y}; }

// The sound facade of a screen test: every cue asked for is written to the log as
// "cue NAME", streams as "stream start|stop PATH" (backslashed); the sounds end at once.
class CueLog : public kSoundSystem {
 public:
  explicit CueLog(std::vector<std::string>& log) : m_log(log) { ktSingleton<kSoundSystem>::set(this); }
  ~CueLog() override { ktSingleton<kSoundSystem>::set(nullptr); }
  kSoundHandle playSound(const kToken& cue) override {
    m_log.push_back(std::string("cue ") + cue.str());
    return -1;
  }
  keSoundState getSoundState(kSoundHandle) const override { return eSoundStopped; }
  // One handle per track, kept for the test: playing a track again takes nothing more.
  kStreamHandle primeStream(const kTokenPath& track, bool, bool, bool) override {
    const std::string name = track.asString('\\').str();
    for (size_t i = 0; i < m_names.size(); ++i)
      if (m_names[i] == name) return static_cast<kStreamHandle>(i);
    m_names.push_back(name);
    return static_cast<kStreamHandle>(m_names.size() - 1);
  }
  void startStream(kStreamHandle stream) override { m_log.push_back("stream start " + m_names[stream]); }
  void stopStream(kStreamHandle stream) override { m_log.push_back("stream stop " + m_names[stream]); }

 private:
  std::vector<std::string>& m_log;
  std::vector<std::string> m_names;
};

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
      if (remotes[port].pointerOn) status.pos = {remotes[port].pointerX, remotes[port].pointerY};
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

// The rig of widget and cursor tests: the recording renderer (4:3) installed, the two
// remotes, and one log that the cue facade and a listener ("heard: ...") write into. A test
// destroys its screens before TearDown, as their lights go back to the renderer.
class ScreenRig : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = new rendertest::RecordingRenderer;
    renderer->install();
    input.start();
  }
  void TearDown() override {
    input.stop();
    kRenderer::destroy();
  }
  // Takes what was logged.
  std::vector<std::string> taken() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  rendertest::RecordingRenderer* renderer = nullptr;
  MenuInput input;
  std::vector<std::string> log;
  CueLog cues{log};
  LogListener listener{log, "heard"};
};

}  // namespace screentest
