#include "game/ControllerSystem/aInputTokens.h"

const kToken aInputTokens::KEYBOARD(kStaticString("Keyboard"));
const kToken aInputTokens::MOUSE(kStaticString("Mouse"));
const kToken aInputTokens::XBOX360_CONTROLLER(kStaticString("360Controller"));
const kToken aInputTokens::PS2_CONTROLLER(kStaticString("PS2Controller"));
const kToken aInputTokens::WII_REMOTE(kStaticString("WiiRemote"));
const kToken aInputTokens::WII_NUNCHUK(kStaticString("WiiNunchuk"));
const kToken aInputTokens::NO_INPUT(kStaticString("NoInput"));

#define QV_DEFINE_INPUT_TOKEN(member, text, leaf, value, second, device) \
  const kToken aInputTokens::member(kStaticString(text));
QV_INPUT_NAMES(QV_DEFINE_INPUT_TOKEN)
#undef QV_DEFINE_INPUT_TOKEN

namespace {

#define QV_INPUT_ROW(member, text, leaf, value, second, device) \
  {&aInputTokens::member, aInputTokens::leaf, value, second, aInputTokens::device},
const aInputTokens::tInput s_inputTable[] = {QV_INPUT_NAMES(QV_INPUT_ROW)};
#undef QV_INPUT_ROW

constexpr s32 kInputTableCount = static_cast<s32>(sizeof(s_inputTable) / sizeof(s_inputTable[0]));
static_assert(kInputTableCount == 189, "52 buttons, 2 triggers, 15 axes, 6 orientations, 12 motions, 102 keys");

struct tDeviceName {
  const kToken* name;
  u32 bit;
};
const tDeviceName s_deviceNames[] = {
    {&aInputTokens::KEYBOARD, aInputTokens::DEVICE_KEYBOARD},
    {&aInputTokens::MOUSE, aInputTokens::DEVICE_MOUSE},
    {&aInputTokens::XBOX360_CONTROLLER, aInputTokens::DEVICE_XBOX360_CONTROLLER},
    {&aInputTokens::PS2_CONTROLLER, aInputTokens::DEVICE_PS2_CONTROLLER},
    {&aInputTokens::WII_REMOTE, aInputTokens::DEVICE_WII_REMOTE},
    {&aInputTokens::WII_NUNCHUK, aInputTokens::DEVICE_WII_NUNCHUK},
};

}  // namespace

const aInputTokens::tInput* aInputTokens::findInput(const kToken& name) {
  if (name.isEmpty()) return nullptr;
  for (const tInput& input : s_inputTable)
    if (*input.name == name) return &input;
  return nullptr;
}

u32 aInputTokens::getDeviceFlag(const kToken& name) {
  if (name.isEmpty()) return 0;
  for (const tDeviceName& device : s_deviceNames)
    if (*device.name == name) return device.bit;
  return 0;
}

const kToken* aInputTokens::getDeviceName(u32 bit) {
  for (const tDeviceName& device : s_deviceNames)
    if (device.bit == bit) return device.name;
  return nullptr;
}

s32 aInputTokens::getInputCount() { return kInputTableCount; }

const aInputTokens::tInput& aInputTokens::getInput(s32 index) { return s_inputTable[index]; }
