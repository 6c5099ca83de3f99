#include "engine/core/InputSystem/kInputController.h"

namespace {

// How one family of controllers answers a generic button.
enum eGenericSource : u8 { eSourceNone, eSourceDigital, eSourceAnalog, eSourceKey };

struct tGenericMapping {
  eGenericSource source;
  s32 value;
};

struct tGenericFamily {
  u32 flags;  // any of these selects the family
  tGenericMapping buttons[eGenericButtonCount];
};

constexpr tGenericMapping kNone = {eSourceNone, 0};
constexpr tGenericMapping dig(s32 v) { return {eSourceDigital, v}; }
constexpr tGenericMapping ana(s32 v) { return {eSourceAnalog, v}; }
constexpr tGenericMapping key(s32 v) { return {eSourceKey, v}; }

// In the order in which a controller's flags are tried.
constexpr tGenericFamily kGenericFamilies[] = {
    {eControllerFlagPS2Pad | eControllerFlagPS2PadAlt1 | eControllerFlagPS2PadAlt2,
     {dig(eButtonPS2DPadLeft), dig(eButtonPS2DPadRight), dig(eButtonPS2DPadUp), dig(eButtonPS2DPadDown),
      dig(eButtonPS2Cross), dig(eButtonPS2Circle), dig(eButtonPS2Triangle), dig(eButtonPS2Square),
      dig(eButtonPS2L1), dig(eButtonPS2R1), dig(eButtonPS2L2), dig(eButtonPS2R2), dig(eButtonPS2Start)}},
    {eControllerFlag360Pad,
     {dig(eButton360DPadLeft), dig(eButton360DPadRight), dig(eButton360DPadUp), dig(eButton360DPadDown),
      dig(eButton360A), dig(eButton360B), dig(eButton360Y), dig(eButton360X), dig(eButton360LeftShoulder),
      dig(eButton360RightShoulder), ana(eAnalogButton360LeftTrigger), ana(eAnalogButton360RightTrigger),
      dig(eButton360Start)}},
    {eControllerFlagRemote,
     {dig(eButtonRemoteDPadLeft), dig(eButtonRemoteDPadRight), dig(eButtonRemoteDPadUp),
      dig(eButtonRemoteDPadDown), dig(eButtonRemoteA), dig(eButtonRemoteB), dig(eButtonRemote1),
      dig(eButtonRemote2), dig(eButtonRemoteMinus), dig(eButtonRemoteHome), dig(eButtonRemotePlus), kNone, kNone}},
    {eControllerFlagNunchuk,
     {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, dig(eButtonNunchukC),
      dig(eButtonNunchukZ)}},
    {eControllerFlagKeyboard,
     {key(eKeyLeft), key(eKeyRight), key(eKeyUp), key(eKeyDown), key(eKeyA), key(eKeyD), key(eKeyS), key(eKeyW),
      key(eKeyJ), key(eKeyL), key(eKeyK), key(eKeyI), key(eKeySpace)}},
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
      case eSourceNone:
        continue;
      case eSourceDigital: {
        const keDigitalButton b = static_cast<keDigitalButton>(m.value);
        if (function == eInputFunctionPressed) return isButtonPressed(b);
        if (function == eInputFunctionDown) return isButtonDown(b);
        return isButtonReleased(b);
      }
      case eSourceAnalog: {
        const keAnalogButton b = static_cast<keAnalogButton>(m.value);
        if (function == eInputFunctionPressed) return isButtonPressed(b);
        if (function == eInputFunctionDown) return isButtonDown(b);
        return isButtonReleased(b);
      }
      case eSourceKey: {
        const kKeyCode k = static_cast<kKeyCode>(m.value);
        if (function == eInputFunctionPressed) return isKeyPressed(k);
        if (function == eInputFunctionDown) return isKeyDown(k);
        return isKeyReleased(k);
      }
    }
  }
  return false;
}
