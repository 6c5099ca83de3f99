#pragma once
// A receiver of key presses from the input system (the debug console).
#include "platform/types.h"

// Key codes; the full table arrives with the keyboard-capable controllers.
enum kKeyCode : s32 { eKeyNone = 0 };

class kABCKeyboardReceiver {
 public:
  virtual ~kABCKeyboardReceiver() = default;
  // modifiers: 0x40 and 0x80 shift, 0x100 caps lock.
  virtual void onKeyPress(kKeyCode key, u32 modifiers) = 0;
};
