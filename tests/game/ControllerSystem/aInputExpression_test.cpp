// Input expressions and input names: what each expression builds, what is refused, and the
// chain every input name builds for the device that carries it.
#include <gtest/gtest.h>

#include <set>

#include "game/ControllerSystem/aControllerMapping.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace {

using ctltest::describe;

constexpr u32 REMOTE = aInputTokens::DEVICE_WII_REMOTE;
constexpr u32 NUNCHUK = aInputTokens::DEVICE_WII_NUNCHUK;
constexpr u32 CONSOLE = REMOTE | NUNCHUK;
constexpr u32 KEYBOARD = aInputTokens::DEVICE_KEYBOARD;

// The tree an expression builds for a block of the given devices, or "refused".
std::string parse(const char* expression, u32 devices) {
  aControllerMapping mapping(0);
  ktAutoPtr<aInputAction> tree;
  if (!mapping.createInputAction(tree, kString(expression), devices, kString("block"))) return "refused";
  return describe(tree.get());
}

struct ExpressionCase {
  const char* expression;
  u32 devices;
  const char* tree;
};

TEST(InputExpressionTest, AcceptedExpressionsBuildTheirTrees) {
  const ExpressionCase cases[] = {
      // Operators join strictly left to right.
      {"WiiRemote_A OR WiiRemote_B AND WiiNunchuk_Z", CONSOLE, "AND(OR(WiiRemote_A,WiiRemote_B),WiiNunchuk_Z)"},
      {"WiiRemote_A AND WiiRemote_B OR WiiRemote_1", REMOTE, "OR(AND(WiiRemote_A,WiiRemote_B),WiiRemote_1)"},
      {"WiiNunchuk_Horizontal ADD WiiNunchuk_Vertical ADD WiiRemote_Pointer_Horizontal", CONSOLE,
       "ADD(ADD(WiiNunchuk_Horizontal,WiiNunchuk_Vertical),WiiRemote_Pointer_Horizontal)"},
      // Scales.
      {"WiiNunchuk_Vertical", CONSOLE, "WiiNunchuk_Vertical"},
      {"-1 * WiiNunchuk_Vertical", CONSOLE, "SCALE -1+0(WiiNunchuk_Vertical)"},
      {"0.5f*WiiNunchuk_Horizontal", CONSOLE, "SCALE 0.5+0(WiiNunchuk_Horizontal)"},
      {"1 * WiiRemote_A", REMOTE, "WiiRemote_A"},
      {"1.0f * WiiRemote_A", REMOTE, "WiiRemote_A"},
      // Comparisons: axes and orientations bare, keys, buttons and triggers held active.
      {"WiiNunchuk_Horizontal LT -0.5", CONSOLE, "LT -0.5(WiiNunchuk_Horizontal)"},
      {"2.0 * WiiNunchuk_Vertical GT 0.5", CONSOLE, "GT 0.5(SCALE 2+0(WiiNunchuk_Vertical))"},
      {"2 * WiiRemote_B GE 1", REMOTE, "GE 1(ALWAYS(SCALE 2+0(WiiRemote_B)))"},
      {"WiiRemote_A EQ 1", REMOTE, "EQ 1(ALWAYS(WiiRemote_A))"},
      {"WiiRemote_A LE 0.25", REMOTE, "LE 0.25(ALWAYS(WiiRemote_A))"},
      {"WiiRemote_Orientation_Z GT 0", REMOTE, "GT 0(WiiRemote_Orientation_Z)"},
      {"Key_PageUp GT 0.5", KEYBOARD, "GT 0.5(ALWAYS(Key_PageUp))"},
      {"Xbox360_LeftTrigger GE 0.5f", aInputTokens::DEVICE_XBOX360_CONTROLLER, "GE 0.5(ALWAYS(Xbox360_LeftTrigger))"},
      // A scale or comparison on a motion has no effect.
      {"2 * WiiRemote_Motion_RotateLeft GT 0.5", REMOTE, "WiiRemote_Motion_RotateLeft"},
      // NoInput is accepted in any block; its OR answers the NoInput's value.
      {"NoInput", 0, "NoInput"},
      {"NoInput OR WiiRemote_A", REMOTE, "OR(NoInput,WiiRemote_A)"},
      // Keywords need no space after them; white space around everything is skipped.
      {"WiiRemote_A ANDWiiRemote_B", REMOTE, "AND(WiiRemote_A,WiiRemote_B)"},
      {"  WiiRemote_A\tOR\nWiiRemote_B  ", REMOTE, "OR(WiiRemote_A,WiiRemote_B)"},
      {"WiiRemote_A GT0.5", REMOTE, "GT 0.5(ALWAYS(WiiRemote_A))"},
  };
  for (const ExpressionCase& c : cases) EXPECT_EQ(parse(c.expression, c.devices), c.tree) << c.expression;
}

TEST(InputExpressionTest, RefusedExpressions) {
  const ExpressionCase cases[] = {
      {"", CONSOLE, nullptr},
      {"   ", CONSOLE, nullptr},
      {".5 * WiiNunchuk_Vertical", CONSOLE, nullptr},   // a number starts with a digit
      {"2 WiiRemote_A", REMOTE, nullptr},                // a scale needs its star
      {"* WiiRemote_A", REMOTE, nullptr},
      {"WiiRemote_A GT", REMOTE, nullptr},               // a comparison needs its number
      {"WiiRemote_A GT high", REMOTE, nullptr},
      {"WiiRemote_A AND", REMOTE, nullptr},              // an operator at the end
      {"AND WiiRemote_A", REMOTE, nullptr},              // a keyword where a name belongs
      {"1.5", REMOTE, nullptr},
      {"WiiRemote_A WiiRemote_B", REMOTE, nullptr},      // two names in a row
      {"WiiRemote_A | WiiRemote_B", REMOTE, nullptr},    // the bar is skipped like white space
      {"WiiRemote_A and WiiRemote_B", REMOTE, nullptr},  // keywords are upper case
      {"WiiRemote_A;", REMOTE, nullptr},
      {"WiiRemote_A|WiiRemote_B", REMOTE, nullptr},      // one name, and no input
      {"WiiRemote_AAND WiiRemote_B", REMOTE, nullptr},   // a name runs on into the keyword
      {"wiiremote_a", REMOTE, nullptr},                  // names are case-sensitive
      {"Keyboard", CONSOLE | KEYBOARD, nullptr},         // a device is no input
      // Names of devices the block does not list, anywhere in the expression.
      {"Key_PageUp", CONSOLE, nullptr},
      {"WiiNunchuk_C", REMOTE, nullptr},
      {"WiiRemote_A OR WiiNunchuk_Z", REMOTE, nullptr},
      {"WiiRemote_A", 0, nullptr},
      {"NoInput OR WiiRemote_A", 0, nullptr},
  };
  for (const ExpressionCase& c : cases) EXPECT_EQ(parse(c.expression, c.devices), "refused") << c.expression;
}

TEST(InputExpressionTest, NumbersAreReadAsFloats) {
  aControllerMapping mapping(0);
  ktAutoPtr<aInputAction> tree;
  ASSERT_TRUE(mapping.createInputAction(tree, kString("-0.125 * WiiNunchuk_Vertical LE -0.75f"), CONSOLE, kString("b")));
  const auto* compare = dynamic_cast<const aInputCompareBase*>(tree.get());
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->getThreshold(), -0.75f);
  const auto* scale = dynamic_cast<const aScaleBiasInputAction*>(compare->getInner());
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->getScale(), -0.125f);
  EXPECT_EQ(scale->getBias(), 0.0f);
}

TEST(InputNamesTest, TheVocabularyHas196DistinctNames) {
  std::set<std::string> texts = {aInputTokens::KEYBOARD.str(),    aInputTokens::MOUSE.str(),
                                 aInputTokens::XBOX360_CONTROLLER.str(), aInputTokens::PS2_CONTROLLER.str(),
                                 aInputTokens::WII_REMOTE.str(),  aInputTokens::WII_NUNCHUK.str(),
                                 aInputTokens::NO_INPUT.str()};
  for (s32 i = 0; i < aInputTokens::getInputCount(); ++i) texts.insert(aInputTokens::getInput(i).name->str());
  EXPECT_EQ(texts.size(), 196u);

  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("Keyboard")), 0x01u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("Mouse")), 0x02u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("360Controller")), 0x04u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("PS2Controller")), 0x08u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("WiiRemote")), 0x10u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("WiiNunchuk")), 0x20u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken("wiiremote")), 0u);
  EXPECT_EQ(aInputTokens::getDeviceFlag(kToken::EMPTY), 0u);
  EXPECT_EQ(aInputTokens::findInput(aInputTokens::NO_INPUT), nullptr);
  EXPECT_EQ(aInputTokens::findInput(kToken::EMPTY), nullptr);
}

TEST(InputNamesTest, NamesStandForTheControllerLayersNumbers) {
  struct Case {
    const char* name;
    aInputTokens::keLeaf leaf;
    s32 value, second;
    u32 device;
  };
  const Case cases[] = {
      {"Mouse_Button_7", aInputTokens::eLeafDigital, 7, 0, 0x02},
      {"Xbox360_Back", aInputTokens::eLeafDigital, eButton360Back, 0, 0x04},
      {"Xbox360_DpadUp", aInputTokens::eLeafDigital, 18, 0, 0x04},
      {"Xbox360_DpadDown", aInputTokens::eLeafDigital, 19, 0, 0x04},
      {"PS2_RightThumb", aInputTokens::eLeafDigital, eButtonPS2RightThumb, 0, 0x08},
      {"WiiRemote_1", aInputTokens::eLeafDigital, eButtonRemote1, 0, 0x10},
      {"WiiRemote_A", aInputTokens::eLeafDigital, eButtonRemoteA, 0, 0x10},
      {"WiiRemote_Pointer", aInputTokens::eLeafDigital, eButtonRemotePointer, 0, 0x10},
      {"WiiNunchuk_Z", aInputTokens::eLeafDigital, eButtonNunchukZ, 0, 0x20},
      {"WiiNunchuk_C", aInputTokens::eLeafDigital, eButtonNunchukC, 0, 0x20},
      {"Xbox360_RightTrigger", aInputTokens::eLeafAnalog, eAnalogButton360RightTrigger, 0, 0x04},
      {"Mouse_Axis_Z", aInputTokens::eLeafAxis, eAxisMouseWheel, 0, 0x02},
      {"PS2_RightThumbstickVertical", aInputTokens::eLeafAxis, eAxisPS2RightY, 0, 0x08},
      {"WiiNunchuk_Horizontal", aInputTokens::eLeafAxis, eAxisNunchukX, 0, 0x20},
      {"WiiRemote_Pointer_Vertical", aInputTokens::eLeafAxis, eAxisPointerY, 0, 0x10},
      {"WiiNunchuk_Orientation_Y", aInputTokens::eLeafOrientation, eAccelerometerNunchuk, 1, 0x20},
      {"WiiRemote_Motion_TranslateUp", aInputTokens::eLeafMotion, eAccelerometerRemote, eMotionTranslateUp, 0x10},
      {"WiiNunchuk_Motion_RotateRight", aInputTokens::eLeafMotion, eAccelerometerNunchuk, eMotionRotateRight, 0x20},
      {"Key_Backspace", aInputTokens::eLeafKey, eKeyBackspace, 0, 0x01},
      {"Key_RWin", aInputTokens::eLeafKey, eKeyRightSystem, 0, 0x01},
      {"Key_Numpad9", aInputTokens::eLeafKey, eKeyNumPad9, 0, 0x01},
      {"Key_F12", aInputTokens::eLeafKey, eKeyF12, 0, 0x01},
      {"Key_PauseBreak", aInputTokens::eLeafKey, eKeyPause, 0, 0x01},
      {"Key_A", aInputTokens::eLeafKey, eKeyA, 0, 0x01},
      {"Key_Z", aInputTokens::eLeafKey, eKeyZ, 0, 0x01},
      {"Key_9", aInputTokens::eLeafKey, eKey9, 0, 0x01},
      {"Key_0", aInputTokens::eLeafKey, eKey0, 0, 0x01},
      {"Key_ForwardSlash", aInputTokens::eLeafKey, 102, 0, 0x01},
  };
  for (const Case& c : cases) {
    const aInputTokens::tInput* input = aInputTokens::findInput(kToken(c.name));
    ASSERT_NE(input, nullptr) << c.name;
    EXPECT_EQ(input->leaf, c.leaf) << c.name;
    EXPECT_EQ(input->value, c.value) << c.name;
    EXPECT_EQ(input->second, c.second) << c.name;
    EXPECT_EQ(input->device, c.device) << c.name;
  }
}

TEST(InputNamesTest, EveryNameBuildsItsLeafOnlyForItsOwnDevice) {
  aControllerMapping mapping(0);
  for (s32 i = 0; i < aInputTokens::getInputCount(); ++i) {
    const aInputTokens::tInput& input = aInputTokens::getInput(i);
    ktAutoPtr<aInputAction> chain;
    EXPECT_TRUE(mapping.createInputAction(chain, input.device, kString("b"), *input.name, 1.0f, 0.0f,
                                          aControllerMapping::eCompareNone, 0.0f))
        << input.name->str();
    EXPECT_EQ(describe(chain.get()), input.name->str());
    // Refused for every other device, the chain left for the caller to discard.
    EXPECT_FALSE(mapping.createInputAction(chain, 0x3Fu & ~input.device, kString("b"), *input.name, 1.0f, 0.0f,
                                           aControllerMapping::eCompareNone, 0.0f))
        << input.name->str();
    EXPECT_FALSE(chain.isNull());
  }
  ktAutoPtr<aInputAction> chain;
  EXPECT_FALSE(mapping.createInputAction(chain, 0x3Fu, kString("b"), kToken("Gamepad_A"), 1.0f, 0.0f,
                                         aControllerMapping::eCompareNone, 0.0f));
  EXPECT_TRUE(chain.isNull());
}

TEST(InputNamesTest, ScaleAndBiasNodesAppearOnlyWhenTheyChangeTheValue) {
  aControllerMapping mapping(0);
  struct Case {
    float scale, bias;
    aControllerMapping::keCompare compare;
    const char* tree;
  };
  const Case cases[] = {
      {1.0f, 0.0f, aControllerMapping::eCompareNone, "WiiRemote_B"},
      {1.0f, 0.5f, aControllerMapping::eCompareNone, "SCALE 1+0.5(WiiRemote_B)"},
      {3.0f, -1.0f, aControllerMapping::eCompareNone, "SCALE 3-1(WiiRemote_B)"},
      {3.0f, -1.0f, aControllerMapping::eCompareLess, "LT 0.5(ALWAYS(SCALE 3-1(WiiRemote_B)))"},
  };
  for (const Case& c : cases) {
    ktAutoPtr<aInputAction> chain;
    ASSERT_TRUE(mapping.createInputAction(chain, REMOTE, kString("b"), aInputTokens::BUTTON_WIIREMOTE_B, c.scale, c.bias,
                                          c.compare, 0.5f));
    std::string text = describe(chain.get());
    // describe writes "+-1" for a negative bias.
    for (size_t at = text.find("+-"); at != std::string::npos; at = text.find("+-")) text.erase(at, 1);
    EXPECT_EQ(text, c.tree);
  }
  // Each create function hands back a chain the caller owns.
  ktAutoPtr<aInputAction> key(mapping.createKey(eKeyEnter, 1.0f, 0.0f, aControllerMapping::eCompareEqual, 1.0f));
  EXPECT_EQ(describe(key.get()), "EQ 1(ALWAYS(Key_Enter))");
  ktAutoPtr<aInputAction> axis(mapping.createAnalogAxis(eAxisNunchukY, 1.0f, 0.0f, aControllerMapping::eCompareGreaterEqual, 0.2f));
  EXPECT_EQ(describe(axis.get()), "GE 0.2(WiiNunchuk_Vertical)");
  ktAutoPtr<aInputAction> tilt(mapping.createOrientationAxis(eAccelerometerNunchuk, 2, 2.0f, 0.0f, aControllerMapping::eCompareNone, 0.0f));
  EXPECT_EQ(describe(tilt.get()), "SCALE 2+0(WiiNunchuk_Orientation_Z)");
}

TEST(InputExpressionTest, ParsedTreesAnswerUnderAController) {
  // "NoInput OR WiiRemote_A": active with A, but the value is the NoInput's.
  aControllerMapping mapping(0);
  ktAutoPtr<aInputAction> tree;
  ASSERT_TRUE(mapping.createInputAction(tree, kString("NoInput OR WiiRemote_A"), REMOTE, kString("b")));
  ctltest::ScriptedController controller;
  controller.step({eButtonRemoteA});
  tree->tick(controller);
  EXPECT_TRUE(tree->isInputTriggered());
  EXPECT_EQ(tree->getInputValue(), 0.0f);

  // "2 * WiiRemote_B GE 1": the scaled button compared with 1.
  ASSERT_TRUE(mapping.createInputAction(tree, kString("2 * WiiRemote_B GE 1"), REMOTE, kString("b")));
  controller.step();
  tree->tick(controller);
  EXPECT_FALSE(tree->isInputActive());
  EXPECT_EQ(tree->getInputValue(), 0.0f);
  controller.step({eButtonRemoteB});
  tree->tick(controller);
  EXPECT_TRUE(tree->isInputTriggered());
  EXPECT_EQ(tree->getInputValue(), 2.0f);
}

}  // namespace
