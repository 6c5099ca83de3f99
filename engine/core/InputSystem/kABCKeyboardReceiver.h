#pragma once
// A receiver of key presses from the input system (the debug console).
#include "engine/core/InputSystem/kKeyCode.h"
#include "platform/types.h"

class kABCKeyboardReceiver {
 public:
  virtual ~kABCKeyboardReceiver() = default;
  // modifiers: 0x40 and 0x80 shift, 0x100 caps lock.
  virtual void onKeyPress(kKeyCode key, u32 modifiers) = 0;
};
