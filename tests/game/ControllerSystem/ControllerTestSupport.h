#pragma once
// Test support for the controller system: a controller whose state the test scripts tick by
// tick, a text form of input-action trees, and the console's input system over the host's
// remotes, installed as the input-system singleton.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aInputAction.h"
#include "game/ControllerSystem/aInputTokens.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace ctltest {

// Every input held in a tick is named; what was held in the previous tick gives the edges.
class ScriptedController : public kInputController {
 public:
  // Starts the next tick with these digital buttons, keys and analog buttons held.
  void step(std::set<s32> buttons = {}, std::set<s32> keys = {}, std::set<s32> triggers = {}) {
    m_previousButtons = m_buttons;
    m_previousKeys = m_keys;
    m_previousTriggers = m_triggers;
    m_buttons = std::move(buttons);
    m_keys = std::move(keys);
    m_triggers = std::move(triggers);
  }

  u32 flags = eControllerFlagRemote;
  float axes[eAnalogAxisCount] = {};
  float triggerValues[eAnalogButtonCount] = {};
  std::vector<keInputMotion> motions[eAccelerometerCount];
  bool hasOrientation[eAccelerometerCount] = {};
  kVectorF3 orientation[eAccelerometerCount];
  s32 enables = 0, disables = 0;
  std::vector<std::pair<float, float>> rumbles;

  u32 getControllerFlags() const override { return flags; }
  bool isKeyPressed(kKeyCode key) const override { return edge(m_keys, m_previousKeys, key); }
  bool isKeyDown(kKeyCode key) const override { return m_keys.count(key) != 0; }
  bool isKeyReleased(kKeyCode key) const override { return edge(m_previousKeys, m_keys, key); }
  bool isButtonPressed(keDigitalButton button) const override { return edge(m_buttons, m_previousButtons, button); }
  bool isButtonPressed(keAnalogButton button) const override { return edge(m_triggers, m_previousTriggers, button); }
  bool isButtonDown(keDigitalButton button) const override { return m_buttons.count(button) != 0; }
  bool isButtonDown(keAnalogButton button) const override { return m_triggers.count(button) != 0; }
  bool isButtonReleased(keDigitalButton button) const override { return edge(m_previousButtons, m_buttons, button); }
  bool isButtonReleased(keAnalogButton button) const override { return edge(m_previousTriggers, m_triggers, button); }
  float getAnalogButtonValue(keDigitalButton button) const override { return isButtonDown(button) ? 1.0f : 0.0f; }
  float getAnalogButtonValue(keAnalogButton button) const override { return triggerValues[button]; }
  float getAnalogAxisValue(keAnalogAxis axis) const override { return axes[axis]; }
  void getMotions(keAccelerometer accelerometer, ktArray<keInputMotion>& out) const override {
    out.clear();
    for (keInputMotion motion : motions[accelerometer]) out.add(motion);
  }
  bool getDeviceOrientation(keAccelerometer accelerometer, kVectorF3& out) const override {
    if (!hasOrientation[accelerometer]) return false;
    out = orientation[accelerometer];
    return true;
  }
  void enableRumble() override { ++enables; }
  void disableRumble() override { ++disables; }
  void rumble(float duration, float strength) override { rumbles.push_back({duration, strength}); }
  void stopRumble() override {}

 private:
  static bool edge(const std::set<s32>& now, const std::set<s32>& before, s32 id) {
    return now.count(id) != 0 && before.count(id) == 0;
  }
  std::set<s32> m_buttons, m_previousButtons, m_keys, m_previousKeys, m_triggers, m_previousTriggers;
};

// The four answers of a node as "T A R value" flags, e.g. "TA-" + value.
struct Answer {
  bool triggered, active, released;
  float value;
  bool operator==(const Answer& o) const {
    return triggered == o.triggered && active == o.active && released == o.released && value == o.value;
  }
};
inline Answer answer(const aInputAction& action) {
  return {action.isInputTriggered(), action.isInputActive(), action.isInputReleased(), action.getInputValue()};
}
inline void PrintTo(const Answer& a, std::ostream* os) {
  *os << (a.triggered ? "T" : "-") << (a.active ? "A" : "-") << (a.released ? "R" : "-") << " " << a.value;
}
// "TA-" style flags with a value.
inline Answer flagsOf(const char* flags, float value) {
  return {flags[0] == 'T', flags[1] == 'A', flags[2] == 'R', value};
}

inline std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}

// The input name that reads this leaf, from the input table.
inline std::string leafName(aInputTokens::keLeaf leaf, s32 value, s32 second) {
  for (s32 i = 0; i < aInputTokens::getInputCount(); ++i) {
    const aInputTokens::tInput& input = aInputTokens::getInput(i);
    if (input.leaf == leaf && input.value == value && input.second == second) return input.name->str();
  }
  return "?";
}

// The tree as text: leaves by input name, inner nodes as KIND(children), e.g.
// "AND(OR(WiiRemote_A,WiiRemote_B),WiiNunchuk_Z)", "GT 0.5(SCALE 2+0(WiiNunchuk_Vertical))".
inline std::string describe(const aInputAction* node) {
  if (node == nullptr) return "null";
  if (dynamic_cast<const aNoInputAction*>(node)) return "NoInput";
  if (auto n = dynamic_cast<const aKey*>(node)) return leafName(aInputTokens::eLeafKey, n->getKey(), 0);
  if (auto n = dynamic_cast<const aDigitalButton*>(node)) return leafName(aInputTokens::eLeafDigital, n->getButton(), 0);
  if (auto n = dynamic_cast<const aAnalogButton*>(node)) return leafName(aInputTokens::eLeafAnalog, n->getButton(), 0);
  if (auto n = dynamic_cast<const aAnalogAxis*>(node)) return leafName(aInputTokens::eLeafAxis, n->getAxis(), 0);
  if (auto n = dynamic_cast<const aDeviceOrientation*>(node))
    return leafName(aInputTokens::eLeafOrientation, n->getAccelerometer(), n->getComponent());
  if (auto n = dynamic_cast<const aInputMotion*>(node))
    return leafName(aInputTokens::eLeafMotion, n->getAccelerometer(), n->getMotion());
  if (auto n = dynamic_cast<const aAlwaysActiveInputAction*>(node)) return "ALWAYS(" + describe(n->getInner()) + ")";
  if (auto n = dynamic_cast<const aResettableInputAction*>(node)) return "RESET(" + describe(n->getInner()) + ")";
  if (auto n = dynamic_cast<const aScaleBiasInputAction*>(node))
    return "SCALE " + number(n->getScale()) + "+" + number(n->getBias()) + "(" + describe(n->getInner()) + ")";
  if (auto n = dynamic_cast<const aInputCompareBase*>(node)) {
    const char* kind = dynamic_cast<const aInputCompare<aInputCompareLess>*>(node)           ? "LT"
                       : dynamic_cast<const aInputCompare<aInputCompareLessEqual>*>(node)    ? "LE"
                       : dynamic_cast<const aInputCompare<aInputCompareEqual>*>(node)        ? "EQ"
                       : dynamic_cast<const aInputCompare<aInputCompareGreater>*>(node)      ? "GT"
                       : dynamic_cast<const aInputCompare<aInputCompareGreaterEqual>*>(node) ? "GE"
                                                                                             : "?";
    return std::string(kind) + " " + number(n->getThreshold()) + "(" + describe(n->getInner()) + ")";
  }
  if (auto n = dynamic_cast<const aBinaryInputAction*>(node)) {
    const char* kind = dynamic_cast<const aAndInputAction*>(node)  ? "AND"
                       : dynamic_cast<const aOrInputAction*>(node) ? "OR"
                                                                   : "ADD";
    return std::string(kind) + "(" + describe(n->getLeft()) + "," + describe(n->getRight()) + ")";
  }
  return "?";
}

// The console's input system as the singleton, with remote 0 connected (and probed).
inline void startConsoleInput() {
  WPADHostReset();
  VIHostReset();
  kInputSystem::set(new (kMemorySystem::getDefaultHeap()) kInputSystem());
  ASSERT_TRUE(kInputSystem::get()->initialise());
}

inline void stopConsoleInput() {
  kInputSystem::destroy();
  WPADHostReset();
}

// One input frame with these remote buttons (KPAD_BUTTON_*) held on the channels.
inline void inputFrame(u32 hold0 = 0, u32 hold1 = 0, u32 hold2 = 0, u32 hold3 = 0) {
  const u32 holds[4] = {hold0, hold1, hold2, hold3};
  for (s32 chan = 0; chan < 4; ++chan) {
    if (!WPADHostIsConnected(chan)) continue;
    KPADStatus sample = KPADHostRestingSample();
    sample.hold = holds[chan];
    KPADHostPushSample(chan, sample);
  }
  kInputSystem::get()->tick(1.0f / 60.0f);
}

class ConsoleInputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    startConsoleInput();
    frame();
  }
  void TearDown() override { stopConsoleInput(); }
  void frame(u32 hold0 = 0, u32 hold1 = 0, u32 hold2 = 0, u32 hold3 = 0) { inputFrame(hold0, hold1, hold2, hold3); }
};

// Gives the controller system a local controller per slot and loads the mapping text into
// each, for tests that have no disc to read a mapping file from.
inline void loadMappingText(aControllerSystem& system, const char* xml) {
  system.initialize(kString(""));
  kXmlDocument document;
  document.LoadString(kString(xml), kXML_ENCODING_UNKNOWN);
  for (s32 slot = 0; slot < system.getLocalControllerCount(); ++slot)
    if (aLocalController* controller = system.getLocalController(slot)) controller->loadControllerMappings(document);
}

// The play states' remote mapping (the in-game menu on plus), loaded into the current
// controller system, and remotes 0 and 1 made active as a two-player start makes them.
inline void loadMenuMappingAndActivateTwoRemotes() {
  loadMappingText(*aControllerSystem::get(), R"(<Base><Mappings>
    <Controller name="Remote" priority="1" devices="WiiRemote">
      <Action name="INGAME_MENU" input="WiiRemote_Plus"/>
    </Controller></Mappings></Base>)");
  aControllerSystem::get()->activateController(0);
  aControllerSystem::get()->activateController(1);
}

}  // namespace ctltest
