#include "engine/core/InputSystem/kInputController.h"

namespace {

// How one family of controllers answers a generic button.
enum eGenericSource : u8 { eGenericSourceNone, eGenericSourceDigital, eGenericSourceAnalog, eGenericSourceKey };

struct tGenericMapping {
  eGenericSource source;
  s32 value;
};

struct tGenericFamily {
  u32 flags;  // any of these selects the family
  tGenericMapping buttons[eGenericButtonCount];
};

constexpr tGenericMapping kGenericUnmapped = {eGenericSourceNone, 0};
constexpr tGenericMapping genericDigital(s32 v) { return {eGenericSourceDigital, v}; }
constexpr tGenericMapping genericAnalog(s32 v) { return {eGenericSourceAnalog, v}; }
constexpr tGenericMapping genericKey(s32 v) { return {eGenericSourceKey, v}; }

// In the order in which a controller's flags are tried.
constexpr tGenericFamily kGenericFamilies[] = {
    {eControllerFlagPS2Pad | eControllerFlagPS2PadAlt1 | eControllerFlagPS2PadAlt2,
     {genericDigital(eButtonPS2DPadLeft), genericDigital(eButtonPS2DPadRight), genericDigital(eButtonPS2DPadUp),
      genericDigital(eButtonPS2DPadDown), genericDigital(eButtonPS2Cross), genericDigital(eButtonPS2Circle),
      genericDigital(eButtonPS2Triangle), genericDigital(eButtonPS2Square), genericDigital(eButtonPS2L1),
      genericDigital(eButtonPS2R1), genericDigital(eButtonPS2L2), genericDigital(eButtonPS2R2),
      genericDigital(eButtonPS2Start)}},
    {eControllerFlag360Pad,
     {genericDigital(eButton360DPadLeft), genericDigital(eButton360DPadRight), genericDigital(eButton360DPadUp),
      genericDigital(eButton360DPadDown), genericDigital(eButton360A), genericDigital(eButton360B),
      genericDigital(eButton360Y), genericDigital(eButton360X), genericDigital(eButton360LeftShoulder),
      genericDigital(eButton360RightShoulder), genericAnalog(eAnalogButton360LeftTrigger),
      genericAnalog(eAnalogButton360RightTrigger), genericDigital(eButton360Start)}},
    {eControllerFlagRemote,
     {genericDigital(eButtonRemoteDPadLeft), genericDigital(eButtonRemoteDPadRight),
      genericDigital(eButtonRemoteDPadUp), genericDigital(eButtonRemoteDPadDown), genericDigital(eButtonRemoteA),
      genericDigital(eButtonRemoteB), genericDigital(eButtonRemote1), genericDigital(eButtonRemote2),
      genericDigital(eButtonRemoteMinus), genericDigital(eButtonRemoteHome), genericDigital(eButtonRemotePlus),
      kGenericUnmapped, kGenericUnmapped}},
    {eControllerFlagNunchuk,
     {kGenericUnmapped, kGenericUnmapped, kGenericUnmapped, kGenericUnmapped, kGenericUnmapped, kGenericUnmapped,
      kGenericUnmapped, kGenericUnmapped, kGenericUnmapped, kGenericUnmapped, kGenericUnmapped,
      genericDigital(eButtonNunchukC), genericDigital(eButtonNunchukZ)}},
    {eControllerFlagKeyboard,
     {genericKey(eKeyLeft), genericKey(eKeyRight), genericKey(eKeyUp), genericKey(eKeyDown), genericKey(eKeyA),
      genericKey(eKeyD), genericKey(eKeyS), genericKey(eKeyW), genericKey(eKeyJ), genericKey(eKeyL), genericKey(eKeyK),
      genericKey(eKeyI), genericKey(eKeySpace)}},
};

}  // namespace

bool kInputController::testGenericInputFunction(keGenericButton button, keGenericInputFunction function) const {
  if (button < 0 || button >= eGenericButtonCount) return false;
  if (function != eInputFunctionPressed && function != eInputFunctionDown && function != eInputFunctionReleased)
    return false;
  const u32 flags = getControllerFlags();
  for (const tGenericFamily& family : kGenericFamilies) {
    if ((flags & family.flags) == 0) continue;
    const tGenericMapping& m = family.buttons[button];
    switch (m.source) {
      case eGenericSourceNone:
        continue;
      case eGenericSourceDigital: {
        const keDigitalButton b = static_cast<keDigitalButton>(m.value);
        if (function == eInputFunctionPressed) return isButtonPressed(b);
        if (function == eInputFunctionDown) return isButtonDown(b);
        return isButtonReleased(b);
      }
      case eGenericSourceAnalog: {
        const keAnalogButton b = static_cast<keAnalogButton>(m.value);
        if (function == eInputFunctionPressed) return isButtonPressed(b);
        if (function == eInputFunctionDown) return isButtonDown(b);
        return isButtonReleased(b);
      }
      case eGenericSourceKey: {
        const kKeyCode k = static_cast<kKeyCode>(m.value);
        if (function == eInputFunctionPressed) return isKeyPressed(k);
        if (function == eInputFunctionDown) return isKeyDown(k);
        return isKeyReleased(k);
      }
    }
  }
  return false;
}
