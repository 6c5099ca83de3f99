#include <gtest/gtest.h>

#include <set>

#include "engine/core/InputSystem/kInputController.h"

namespace {

// Answers "pressed" for the buttons and keys in pressed, "down" for those in down and
// "released" for those in released; digital buttons, analogue buttons (offset 1000) and
// keys (offset 2000) share the sets.
class FakeController : public kInputController {
 public:
  u32 flags = 0;
  std::set<int> pressed, down, released;

  using kInputController::getAnalogButtonValue;
  using kInputController::isButtonDown;
  using kInputController::isButtonPressed;
  using kInputController::isButtonReleased;

  u32 getControllerFlags() const override { return flags; }
  bool isKeyPressed(kKeyCode k) const override { return pressed.count(2000 + k) > 0; }
  bool isKeyDown(kKeyCode k) const override { return down.count(2000 + k) > 0; }
  bool isKeyReleased(kKeyCode k) const override { return released.count(2000 + k) > 0; }
  bool isButtonPressed(keDigitalButton b) const override { return pressed.count(b) > 0; }
  bool isButtonPressed(keAnalogButton b) const override { return pressed.count(1000 + b) > 0; }
  bool isButtonDown(keDigitalButton b) const override { return down.count(b) > 0; }
  bool isButtonDown(keAnalogButton b) const override { return down.count(1000 + b) > 0; }
  bool isButtonReleased(keDigitalButton b) const override { return released.count(b) > 0; }
  bool isButtonReleased(keAnalogButton b) const override { return released.count(1000 + b) > 0; }
  float getAnalogButtonValue(keDigitalButton) const override { return 0.0f; }
  float getAnalogAxisValue(keAnalogAxis) const override { return 0.0f; }
  void enableRumble() override {}
  void disableRumble() override {}
  void rumble(float, float) override {}
  void stopRumble() override {}
};

constexpr int A(int analog) { return 1000 + analog; }
constexpr int K(int key) { return 2000 + key; }

// The mapping of every generic button, family by family (-1: not mapped).
struct FamilyRow {
  u32 flags;
  int map[eGenericButtonCount];
};
const FamilyRow kRows[] = {
    {eControllerFlagPS2Pad, {32, 33, 34, 35, 26, 25, 24, 27, 28, 29, 30, 31, 23}},
    {eControllerFlagPS2PadAlt1, {32, 33, 34, 35, 26, 25, 24, 27, 28, 29, 30, 31, 23}},
    {eControllerFlagPS2PadAlt2, {32, 33, 34, 35, 26, 25, 24, 27, 28, 29, 30, 31, 23}},
    {eControllerFlag360Pad, {16, 17, 18, 19, 10, 11, 13, 12, 14, 15, A(0), A(1), 9}},
    {eControllerFlagRemote, {45, 46, 47, 48, 43, 44, 38, 39, 40, 42, 41, -1, -1}},
    {eControllerFlagNunchuk, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 51, 50}},
    {eControllerFlagKeyboard,
     {K(14), K(15), K(12), K(13), K(56), K(59), K(74), K(78), K(65), K(67), K(66), K(64), K(5)}},
};

TEST(kInputControllerGeneric, EachFamilyMapsItsTable) {
  for (const FamilyRow& row : kRows) {
    for (int g = 0; g < eGenericButtonCount; ++g) {
      FakeController c;
      c.flags = row.flags;
      const keGenericButton button = static_cast<keGenericButton>(g);
      if (row.map[g] < 0) {
        for (int i = 0; i < 3000; ++i) c.down.insert(i);
        EXPECT_FALSE(c.isGenericInputActive(button)) << row.flags << " " << g;
        continue;
      }
      c.pressed.insert(row.map[g]);
      EXPECT_TRUE(c.testGenericInputFunction(button, eInputFunctionPressed)) << row.flags << " " << g;
      EXPECT_FALSE(c.testGenericInputFunction(button, eInputFunctionDown));
      EXPECT_FALSE(c.testGenericInputFunction(button, eInputFunctionReleased));
      c.pressed.clear();
      c.down.insert(row.map[g]);
      EXPECT_TRUE(c.isGenericInputActive(button));
      c.down.clear();
      c.released.insert(row.map[g]);
      EXPECT_TRUE(c.testGenericInputFunction(button, eInputFunctionReleased));
    }
  }
}

TEST(kInputControllerGeneric, FunctionsAndButtonsOutsideTheTablesAreFalse) {
  FakeController c;
  c.flags = eControllerFlagRemote;
  for (int i = 0; i < 3000; ++i) c.pressed.insert(i), c.down.insert(i), c.released.insert(i);
  for (int g = 0; g < eGenericButtonCount; ++g)
    EXPECT_FALSE(c.testGenericInputFunction(static_cast<keGenericButton>(g), static_cast<keGenericInputFunction>(3)));
  EXPECT_FALSE(c.testGenericInputFunction(static_cast<keGenericButton>(-1), eInputFunctionDown));
  EXPECT_FALSE(c.testGenericInputFunction(static_cast<keGenericButton>(13), eInputFunctionDown));
  c.flags = 0;
  EXPECT_FALSE(c.isGenericInputActive(eGenericLeft));
}

TEST(kInputControllerGeneric, TheFirstFamilyThatMapsAButtonAnswers) {
  FakeController c;
  // Remote and keyboard: the remote's d-pad answers generic 0, even when it is up.
  c.flags = eControllerFlagRemote | eControllerFlagKeyboard;
  c.down.insert(K(eKeyLeft));
  EXPECT_FALSE(c.isGenericInputActive(eGenericLeft));
  c.down.insert(eButtonRemoteDPadLeft);
  EXPECT_TRUE(c.isGenericInputActive(eGenericLeft));
  // Generic 11 and 12 are not the remote's: they pass on to the nunchuk...
  c.flags = eControllerFlagRemote | eControllerFlagNunchuk;
  c.down.insert(eButtonNunchukC);
  EXPECT_TRUE(c.isGenericInputActive(eGenericRightTrigger));
  EXPECT_FALSE(c.isGenericInputActive(eGenericStart));
  c.down.insert(eButtonNunchukZ);
  EXPECT_TRUE(c.isGenericInputActive(eGenericStart));
  // ...and without a nunchuk they are never down.
  c.flags = eControllerFlagRemote;
  EXPECT_FALSE(c.isGenericInputActive(eGenericRightTrigger));
  EXPECT_FALSE(c.isGenericInputActive(eGenericStart));
  // A PS2 flag wins over the 360 pad.
  c.flags = eControllerFlag360Pad | eControllerFlagPS2PadAlt1;
  c.down.insert(eButton360A);
  EXPECT_FALSE(c.isGenericInputActive(eGenericButton1));
}

TEST(kInputControllerBase, DefaultAnswers) {
  FakeController c;
  EXPECT_EQ(c.getBatteryLevel(), 1.0f);
  EXPECT_EQ(c.getBatteryMinThresholdLevel(), 0.0f);
  EXPECT_EQ(c.getAccelerationSampleSpacing(), 0.0f);
  kVectorF3 g;
  EXPECT_FALSE(c.getDeviceOrientation(eAccelerometerRemote, g));
  EXPECT_FALSE(c.isPointerEnabled());
  EXPECT_EQ(c.getKeyModifiers(), 0u);
  EXPECT_EQ(c.kInputController::getAnalogButtonValue(eAnalogButton360LeftTrigger), 0.0f);
}

}  // namespace
