#pragma once
// The numbering of buttons, axes, accelerometers and motions that every platform's
// controllers answer to. The tables cover the keyboard and mouse, two kinds of game pad
// and the console's remote with its nunchuk, so engine code never asks which it has.
#include "platform/types.h"

// What a controller is made of (kInputController::getControllerFlags).
enum : u32 {
  eControllerFlagKeyboard = 0x1,
  eControllerFlag360Pad = 0x4,
  eControllerFlagPS2Pad = 0x8,
  eControllerFlagPS2PadAlt1 = 0x80,
  eControllerFlagPS2PadAlt2 = 0x100,
  eControllerFlagRemote = 0x10,
  eControllerFlagNunchuk = 0x20,
};

enum keDigitalButton : s32 {
  eButtonMouse0 = 0,  // to eButtonMouse0 + 7
  eButton360Back = 8,
  eButton360Start,
  eButton360A,
  eButton360B,
  eButton360X,
  eButton360Y,
  eButton360LeftShoulder,
  eButton360RightShoulder,
  eButton360DPadLeft,
  eButton360DPadRight,
  eButton360DPadUp,
  eButton360DPadDown,
  eButton360LeftThumb,
  eButton360RightThumb,
  eButtonPS2Select = 22,
  eButtonPS2Start,
  eButtonPS2Triangle,
  eButtonPS2Circle,
  eButtonPS2Cross,
  eButtonPS2Square,
  eButtonPS2L1,
  eButtonPS2R1,
  eButtonPS2L2,
  eButtonPS2R2,
  eButtonPS2DPadLeft,
  eButtonPS2DPadRight,
  eButtonPS2DPadUp,
  eButtonPS2DPadDown,
  eButtonPS2LeftThumb,
  eButtonPS2RightThumb,
  eButtonRemote1 = 38,
  eButtonRemote2,
  eButtonRemoteMinus,
  eButtonRemotePlus,
  eButtonRemoteHome,
  eButtonRemoteA,
  eButtonRemoteB,
  eButtonRemoteDPadLeft,
  eButtonRemoteDPadRight,
  eButtonRemoteDPadUp,
  eButtonRemoteDPadDown,
  eButtonRemotePointer = 49,  // the pointer is on the screen
  eButtonNunchukZ = 50,
  eButtonNunchukC = 51,
  eDigitalButtonCount = 52,
};

enum keAnalogButton : s32 {
  eAnalogButton360LeftTrigger = 0,
  eAnalogButton360RightTrigger = 1,
  eAnalogButtonCount = 2,
};

enum keAnalogAxis : s32 {
  eAxisMouseX = 0,
  eAxisMouseY,
  eAxisMouseWheel,
  eAxis360LeftX,
  eAxis360LeftY,
  eAxis360RightX,
  eAxis360RightY,
  eAxisPS2LeftX,
  eAxisPS2LeftY,
  eAxisPS2RightX,
  eAxisPS2RightY,
  eAxisNunchukX = 11,
  eAxisNunchukY = 12,
  eAxisPointerX = 13,
  eAxisPointerY = 14,
  eAnalogAxisCount = 15,
};

enum keAccelerometer : s32 {
  eAccelerometerRemote = 0,
  eAccelerometerNunchuk = 1,
  eAccelerometerCount = 2,
};

enum keInputMotion : s32 {
  eMotionTranslateUp = 0,
  eMotionTranslateDown,
  eMotionTranslateLeft,
  eMotionTranslateRight,
  eMotionRotateLeft,
  eMotionRotateRight,
};

// One set of buttons on any controller, for engine code such as the debug fly camera.
enum keGenericButton : s32 {
  eGenericLeft = 0,
  eGenericRight,
  eGenericUp,
  eGenericDown,
  eGenericButton1,  // A, Cross
  eGenericButton2,  // B, Circle
  eGenericButton3,  // remote 1, Triangle, Y
  eGenericButton4,  // remote 2, Square, X
  eGenericLeftShoulder,
  eGenericRightShoulder,
  eGenericLeftTrigger,
  eGenericRightTrigger,
  eGenericStart,
  eGenericButtonCount = 13,
};

enum keGenericInputFunction : s32 {
  eInputFunctionPressed = 0,
  eInputFunctionDown = 1,
  eInputFunctionReleased = 2,
};
