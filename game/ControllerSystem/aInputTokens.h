#pragma once
// The vocabulary of input expressions: the device names with their device bits, "NoInput",
// and one interned name per physical input, each with the leaf that reads it, the values
// of the controller layer's numbering it stands for and the device that carries it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/InputSystem/kInputEnums.h"
#include "platform/types.h"

// X(member, text, leaf kind, value, second value, device) for every input name; the second
// value is the component of an orientation and the motion of a motion (the first value is
// then the accelerometer).
#define QV_INPUT_NAMES(X) \
  X(BUTTON_MOUSE_0, "Mouse_Button_0", eLeafDigital, 0, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_1, "Mouse_Button_1", eLeafDigital, 1, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_2, "Mouse_Button_2", eLeafDigital, 2, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_3, "Mouse_Button_3", eLeafDigital, 3, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_4, "Mouse_Button_4", eLeafDigital, 4, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_5, "Mouse_Button_5", eLeafDigital, 5, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_6, "Mouse_Button_6", eLeafDigital, 6, 0, DEVICE_MOUSE) \
  X(BUTTON_MOUSE_7, "Mouse_Button_7", eLeafDigital, 7, 0, DEVICE_MOUSE) \
  X(BUTTON_XBOX360_BACK, "Xbox360_Back", eLeafDigital, 8, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_START, "Xbox360_Start", eLeafDigital, 9, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_A, "Xbox360_A", eLeafDigital, 10, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_B, "Xbox360_B", eLeafDigital, 11, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_X, "Xbox360_X", eLeafDigital, 12, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_Y, "Xbox360_Y", eLeafDigital, 13, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_LEFTSHOULDER, "Xbox360_LeftShoulder", eLeafDigital, 14, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_RIGHTSHOULDER, "Xbox360_RightShoulder", eLeafDigital, 15, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_DPADLEFT, "Xbox360_DpadLeft", eLeafDigital, 16, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_DPADRIGHT, "Xbox360_DpadRight", eLeafDigital, 17, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_DPADUP, "Xbox360_DpadUp", eLeafDigital, 18, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_DPADDOWN, "Xbox360_DpadDown", eLeafDigital, 19, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_LEFTTHUMB, "Xbox360_LeftThumb", eLeafDigital, 20, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_XBOX360_RIGHTTHUMB, "Xbox360_RightThumb", eLeafDigital, 21, 0, DEVICE_XBOX360_CONTROLLER) \
  X(BUTTON_PS2_SELECT, "PS2_Select", eLeafDigital, 22, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_START, "PS2_Start", eLeafDigital, 23, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_TRIANGLE, "PS2_Triangle", eLeafDigital, 24, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_CIRCLE, "PS2_Circle", eLeafDigital, 25, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_CROSS, "PS2_Cross", eLeafDigital, 26, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_SQUARE, "PS2_Square", eLeafDigital, 27, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_LEFT1, "PS2_Left1", eLeafDigital, 28, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_RIGHT1, "PS2_Right1", eLeafDigital, 29, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_LEFT2, "PS2_Left2", eLeafDigital, 30, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_RIGHT2, "PS2_Right2", eLeafDigital, 31, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_DPADLEFT, "PS2_DpadLeft", eLeafDigital, 32, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_DPADRIGHT, "PS2_DpadRight", eLeafDigital, 33, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_DPADUP, "PS2_DpadUp", eLeafDigital, 34, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_DPADDOWN, "PS2_DpadDown", eLeafDigital, 35, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_LEFTTHUMB, "PS2_LeftThumb", eLeafDigital, 36, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_PS2_RIGHTTHUMB, "PS2_RightThumb", eLeafDigital, 37, 0, DEVICE_PS2_CONTROLLER) \
  X(BUTTON_WIIREMOTE_1, "WiiRemote_1", eLeafDigital, 38, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_2, "WiiRemote_2", eLeafDigital, 39, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_MINUS, "WiiRemote_Minus", eLeafDigital, 40, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_PLUS, "WiiRemote_Plus", eLeafDigital, 41, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_HOME, "WiiRemote_Home", eLeafDigital, 42, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_A, "WiiRemote_A", eLeafDigital, 43, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_B, "WiiRemote_B", eLeafDigital, 44, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_DPADLEFT, "WiiRemote_DpadLeft", eLeafDigital, 45, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_DPADRIGHT, "WiiRemote_DpadRight", eLeafDigital, 46, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_DPADUP, "WiiRemote_DpadUp", eLeafDigital, 47, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_DPADDOWN, "WiiRemote_DpadDown", eLeafDigital, 48, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIIREMOTE_POINTER, "WiiRemote_Pointer", eLeafDigital, 49, 0, DEVICE_WII_REMOTE) \
  X(BUTTON_WIINUNCHUK_Z, "WiiNunchuk_Z", eLeafDigital, 50, 0, DEVICE_WII_NUNCHUK) \
  X(BUTTON_WIINUNCHUK_C, "WiiNunchuk_C", eLeafDigital, 51, 0, DEVICE_WII_NUNCHUK) \
  X(TRIGGER_XBOX360_LEFTTRIGGER, "Xbox360_LeftTrigger", eLeafAnalog, 0, 0, DEVICE_XBOX360_CONTROLLER) \
  X(TRIGGER_XBOX360_RIGHTTRIGGER, "Xbox360_RightTrigger", eLeafAnalog, 1, 0, DEVICE_XBOX360_CONTROLLER) \
  X(AXIS_MOUSE_X, "Mouse_Axis_X", eLeafAxis, 0, 0, DEVICE_MOUSE) \
  X(AXIS_MOUSE_Y, "Mouse_Axis_Y", eLeafAxis, 1, 0, DEVICE_MOUSE) \
  X(AXIS_MOUSE_Z, "Mouse_Axis_Z", eLeafAxis, 2, 0, DEVICE_MOUSE) \
  X(AXIS_XBOX360_LEFTTHUMBSTICKHORIZONTAL, "Xbox360_LeftThumbstickHorizontal", eLeafAxis, 3, 0, DEVICE_XBOX360_CONTROLLER) \
  X(AXIS_XBOX360_LEFTTHUMBSTICKVERTICAL, "Xbox360_LeftThumbstickVertical", eLeafAxis, 4, 0, DEVICE_XBOX360_CONTROLLER) \
  X(AXIS_XBOX360_RIGHTTHUMBSTICKHORIZONTAL, "Xbox360_RightThumbstickHorizontal", eLeafAxis, 5, 0, DEVICE_XBOX360_CONTROLLER) \
  X(AXIS_XBOX360_RIGHTTHUMBSTICKVERTICAL, "Xbox360_RightThumbstickVertical", eLeafAxis, 6, 0, DEVICE_XBOX360_CONTROLLER) \
  X(AXIS_PS2_LEFTTHUMBSTICKHORIZONTAL, "PS2_LeftThumbstickHorizontal", eLeafAxis, 7, 0, DEVICE_PS2_CONTROLLER) \
  X(AXIS_PS2_LEFTTHUMBSTICKVERTICAL, "PS2_LeftThumbstickVertical", eLeafAxis, 8, 0, DEVICE_PS2_CONTROLLER) \
  X(AXIS_PS2_RIGHTTHUMBSTICKHORIZONTAL, "PS2_RightThumbstickHorizontal", eLeafAxis, 9, 0, DEVICE_PS2_CONTROLLER) \
  X(AXIS_PS2_RIGHTTHUMBSTICKVERTICAL, "PS2_RightThumbstickVertical", eLeafAxis, 10, 0, DEVICE_PS2_CONTROLLER) \
  X(AXIS_WIINUNCHUK_HORIZONTAL, "WiiNunchuk_Horizontal", eLeafAxis, 11, 0, DEVICE_WII_NUNCHUK) \
  X(AXIS_WIINUNCHUK_VERTICAL, "WiiNunchuk_Vertical", eLeafAxis, 12, 0, DEVICE_WII_NUNCHUK) \
  X(AXIS_WIIREMOTE_POINTER_HORIZONTAL, "WiiRemote_Pointer_Horizontal", eLeafAxis, 13, 0, DEVICE_WII_REMOTE) \
  X(AXIS_WIIREMOTE_POINTER_VERTICAL, "WiiRemote_Pointer_Vertical", eLeafAxis, 14, 0, DEVICE_WII_REMOTE) \
  X(ORIENTATION_WIIREMOTE_X, "WiiRemote_Orientation_X", eLeafOrientation, 0, 0, DEVICE_WII_REMOTE) \
  X(ORIENTATION_WIIREMOTE_Y, "WiiRemote_Orientation_Y", eLeafOrientation, 0, 1, DEVICE_WII_REMOTE) \
  X(ORIENTATION_WIIREMOTE_Z, "WiiRemote_Orientation_Z", eLeafOrientation, 0, 2, DEVICE_WII_REMOTE) \
  X(ORIENTATION_WIINUNCHUK_X, "WiiNunchuk_Orientation_X", eLeafOrientation, 1, 0, DEVICE_WII_NUNCHUK) \
  X(ORIENTATION_WIINUNCHUK_Y, "WiiNunchuk_Orientation_Y", eLeafOrientation, 1, 1, DEVICE_WII_NUNCHUK) \
  X(ORIENTATION_WIINUNCHUK_Z, "WiiNunchuk_Orientation_Z", eLeafOrientation, 1, 2, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIIREMOTE_TRANSLATE_UP, "WiiRemote_Motion_TranslateUp", eLeafMotion, 0, 0, DEVICE_WII_REMOTE) \
  X(MOTION_WIIREMOTE_TRANSLATE_DOWN, "WiiRemote_Motion_TranslateDown", eLeafMotion, 0, 1, DEVICE_WII_REMOTE) \
  X(MOTION_WIIREMOTE_TRANSLATE_LEFT, "WiiRemote_Motion_TranslateLeft", eLeafMotion, 0, 2, DEVICE_WII_REMOTE) \
  X(MOTION_WIIREMOTE_TRANSLATE_RIGHT, "WiiRemote_Motion_TranslateRight", eLeafMotion, 0, 3, DEVICE_WII_REMOTE) \
  X(MOTION_WIIREMOTE_ROTATE_LEFT, "WiiRemote_Motion_RotateLeft", eLeafMotion, 0, 4, DEVICE_WII_REMOTE) \
  X(MOTION_WIIREMOTE_ROTATE_RIGHT, "WiiRemote_Motion_RotateRight", eLeafMotion, 0, 5, DEVICE_WII_REMOTE) \
  X(MOTION_WIINUNCHUK_TRANSLATE_UP, "WiiNunchuk_Motion_TranslateUp", eLeafMotion, 1, 0, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIINUNCHUK_TRANSLATE_DOWN, "WiiNunchuk_Motion_TranslateDown", eLeafMotion, 1, 1, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIINUNCHUK_TRANSLATE_LEFT, "WiiNunchuk_Motion_TranslateLeft", eLeafMotion, 1, 2, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIINUNCHUK_TRANSLATE_RIGHT, "WiiNunchuk_Motion_TranslateRight", eLeafMotion, 1, 3, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIINUNCHUK_ROTATE_LEFT, "WiiNunchuk_Motion_RotateLeft", eLeafMotion, 1, 4, DEVICE_WII_NUNCHUK) \
  X(MOTION_WIINUNCHUK_ROTATE_RIGHT, "WiiNunchuk_Motion_RotateRight", eLeafMotion, 1, 5, DEVICE_WII_NUNCHUK) \
  X(KEY_BACKSPACE, "Key_Backspace", eLeafKey, 1, 0, DEVICE_KEYBOARD) \
  X(KEY_TAB, "Key_Tab", eLeafKey, 2, 0, DEVICE_KEYBOARD) \
  X(KEY_ENTER, "Key_Enter", eLeafKey, 3, 0, DEVICE_KEYBOARD) \
  X(KEY_ESCAPE, "Key_Escape", eLeafKey, 4, 0, DEVICE_KEYBOARD) \
  X(KEY_SPACE, "Key_Space", eLeafKey, 5, 0, DEVICE_KEYBOARD) \
  X(KEY_INSERT, "Key_Insert", eLeafKey, 6, 0, DEVICE_KEYBOARD) \
  X(KEY_DELETE, "Key_Delete", eLeafKey, 7, 0, DEVICE_KEYBOARD) \
  X(KEY_HOME, "Key_Home", eLeafKey, 8, 0, DEVICE_KEYBOARD) \
  X(KEY_END, "Key_End", eLeafKey, 9, 0, DEVICE_KEYBOARD) \
  X(KEY_PAGEUP, "Key_PageUp", eLeafKey, 10, 0, DEVICE_KEYBOARD) \
  X(KEY_PAGEDOWN, "Key_PageDown", eLeafKey, 11, 0, DEVICE_KEYBOARD) \
  X(KEY_UP, "Key_Up", eLeafKey, 12, 0, DEVICE_KEYBOARD) \
  X(KEY_DOWN, "Key_Down", eLeafKey, 13, 0, DEVICE_KEYBOARD) \
  X(KEY_LEFT, "Key_Left", eLeafKey, 14, 0, DEVICE_KEYBOARD) \
  X(KEY_RIGHT, "Key_Right", eLeafKey, 15, 0, DEVICE_KEYBOARD) \
  X(KEY_LSHIFT, "Key_LShift", eLeafKey, 16, 0, DEVICE_KEYBOARD) \
  X(KEY_RSHIFT, "Key_RShift", eLeafKey, 17, 0, DEVICE_KEYBOARD) \
  X(KEY_LCONTROL, "Key_LControl", eLeafKey, 18, 0, DEVICE_KEYBOARD) \
  X(KEY_RCONTROL, "Key_RControl", eLeafKey, 19, 0, DEVICE_KEYBOARD) \
  X(KEY_LALT, "Key_LAlt", eLeafKey, 20, 0, DEVICE_KEYBOARD) \
  X(KEY_RALT, "Key_RAlt", eLeafKey, 21, 0, DEVICE_KEYBOARD) \
  X(KEY_LWIN, "Key_LWin", eLeafKey, 22, 0, DEVICE_KEYBOARD) \
  X(KEY_RWIN, "Key_RWin", eLeafKey, 23, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD0, "Key_Numpad0", eLeafKey, 24, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD1, "Key_Numpad1", eLeafKey, 25, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD2, "Key_Numpad2", eLeafKey, 26, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD3, "Key_Numpad3", eLeafKey, 27, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD4, "Key_Numpad4", eLeafKey, 28, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD5, "Key_Numpad5", eLeafKey, 29, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD6, "Key_Numpad6", eLeafKey, 30, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD7, "Key_Numpad7", eLeafKey, 31, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD8, "Key_Numpad8", eLeafKey, 32, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMPAD9, "Key_Numpad9", eLeafKey, 33, 0, DEVICE_KEYBOARD) \
  X(KEY_MULTIPLY, "Key_Multiply", eLeafKey, 34, 0, DEVICE_KEYBOARD) \
  X(KEY_ADD, "Key_Add", eLeafKey, 35, 0, DEVICE_KEYBOARD) \
  X(KEY_SUBTRACT, "Key_Subtract", eLeafKey, 36, 0, DEVICE_KEYBOARD) \
  X(KEY_DECIMAL, "Key_Decimal", eLeafKey, 37, 0, DEVICE_KEYBOARD) \
  X(KEY_DIVIDE, "Key_Divide", eLeafKey, 38, 0, DEVICE_KEYBOARD) \
  X(KEY_F1, "Key_F1", eLeafKey, 39, 0, DEVICE_KEYBOARD) \
  X(KEY_F2, "Key_F2", eLeafKey, 40, 0, DEVICE_KEYBOARD) \
  X(KEY_F3, "Key_F3", eLeafKey, 41, 0, DEVICE_KEYBOARD) \
  X(KEY_F4, "Key_F4", eLeafKey, 42, 0, DEVICE_KEYBOARD) \
  X(KEY_F5, "Key_F5", eLeafKey, 43, 0, DEVICE_KEYBOARD) \
  X(KEY_F6, "Key_F6", eLeafKey, 44, 0, DEVICE_KEYBOARD) \
  X(KEY_F7, "Key_F7", eLeafKey, 45, 0, DEVICE_KEYBOARD) \
  X(KEY_F8, "Key_F8", eLeafKey, 46, 0, DEVICE_KEYBOARD) \
  X(KEY_F9, "Key_F9", eLeafKey, 47, 0, DEVICE_KEYBOARD) \
  X(KEY_F10, "Key_F10", eLeafKey, 48, 0, DEVICE_KEYBOARD) \
  X(KEY_F11, "Key_F11", eLeafKey, 49, 0, DEVICE_KEYBOARD) \
  X(KEY_F12, "Key_F12", eLeafKey, 50, 0, DEVICE_KEYBOARD) \
  X(KEY_CAPSLOCK, "Key_CapsLock", eLeafKey, 51, 0, DEVICE_KEYBOARD) \
  X(KEY_SCROLLLOCK, "Key_ScrollLock", eLeafKey, 52, 0, DEVICE_KEYBOARD) \
  X(KEY_PAUSEBREAK, "Key_PauseBreak", eLeafKey, 53, 0, DEVICE_KEYBOARD) \
  X(KEY_PRINTSCREEN, "Key_PrintScreen", eLeafKey, 54, 0, DEVICE_KEYBOARD) \
  X(KEY_NUMLOCK, "Key_NumLock", eLeafKey, 55, 0, DEVICE_KEYBOARD) \
  X(KEY_A, "Key_A", eLeafKey, 56, 0, DEVICE_KEYBOARD) \
  X(KEY_B, "Key_B", eLeafKey, 57, 0, DEVICE_KEYBOARD) \
  X(KEY_C, "Key_C", eLeafKey, 58, 0, DEVICE_KEYBOARD) \
  X(KEY_D, "Key_D", eLeafKey, 59, 0, DEVICE_KEYBOARD) \
  X(KEY_E, "Key_E", eLeafKey, 60, 0, DEVICE_KEYBOARD) \
  X(KEY_F, "Key_F", eLeafKey, 61, 0, DEVICE_KEYBOARD) \
  X(KEY_G, "Key_G", eLeafKey, 62, 0, DEVICE_KEYBOARD) \
  X(KEY_H, "Key_H", eLeafKey, 63, 0, DEVICE_KEYBOARD) \
  X(KEY_I, "Key_I", eLeafKey, 64, 0, DEVICE_KEYBOARD) \
  X(KEY_J, "Key_J", eLeafKey, 65, 0, DEVICE_KEYBOARD) \
  X(KEY_K, "Key_K", eLeafKey, 66, 0, DEVICE_KEYBOARD) \
  X(KEY_L, "Key_L", eLeafKey, 67, 0, DEVICE_KEYBOARD) \
  X(KEY_M, "Key_M", eLeafKey, 68, 0, DEVICE_KEYBOARD) \
  X(KEY_N, "Key_N", eLeafKey, 69, 0, DEVICE_KEYBOARD) \
  X(KEY_O, "Key_O", eLeafKey, 70, 0, DEVICE_KEYBOARD) \
  X(KEY_P, "Key_P", eLeafKey, 71, 0, DEVICE_KEYBOARD) \
  X(KEY_Q, "Key_Q", eLeafKey, 72, 0, DEVICE_KEYBOARD) \
  X(KEY_R, "Key_R", eLeafKey, 73, 0, DEVICE_KEYBOARD) \
  X(KEY_S, "Key_S", eLeafKey, 74, 0, DEVICE_KEYBOARD) \
  X(KEY_T, "Key_T", eLeafKey, 75, 0, DEVICE_KEYBOARD) \
  X(KEY_U, "Key_U", eLeafKey, 76, 0, DEVICE_KEYBOARD) \
  X(KEY_V, "Key_V", eLeafKey, 77, 0, DEVICE_KEYBOARD) \
  X(KEY_W, "Key_W", eLeafKey, 78, 0, DEVICE_KEYBOARD) \
  X(KEY_X, "Key_X", eLeafKey, 79, 0, DEVICE_KEYBOARD) \
  X(KEY_Y, "Key_Y", eLeafKey, 80, 0, DEVICE_KEYBOARD) \
  X(KEY_Z, "Key_Z", eLeafKey, 81, 0, DEVICE_KEYBOARD) \
  X(KEY_1, "Key_1", eLeafKey, 82, 0, DEVICE_KEYBOARD) \
  X(KEY_2, "Key_2", eLeafKey, 83, 0, DEVICE_KEYBOARD) \
  X(KEY_3, "Key_3", eLeafKey, 84, 0, DEVICE_KEYBOARD) \
  X(KEY_4, "Key_4", eLeafKey, 85, 0, DEVICE_KEYBOARD) \
  X(KEY_5, "Key_5", eLeafKey, 86, 0, DEVICE_KEYBOARD) \
  X(KEY_6, "Key_6", eLeafKey, 87, 0, DEVICE_KEYBOARD) \
  X(KEY_7, "Key_7", eLeafKey, 88, 0, DEVICE_KEYBOARD) \
  X(KEY_8, "Key_8", eLeafKey, 89, 0, DEVICE_KEYBOARD) \
  X(KEY_9, "Key_9", eLeafKey, 90, 0, DEVICE_KEYBOARD) \
  X(KEY_0, "Key_0", eLeafKey, 91, 0, DEVICE_KEYBOARD) \
  X(KEY_TILDE, "Key_Tilde", eLeafKey, 92, 0, DEVICE_KEYBOARD) \
  X(KEY_MINUS, "Key_Minus", eLeafKey, 93, 0, DEVICE_KEYBOARD) \
  X(KEY_EQUALS, "Key_Equals", eLeafKey, 94, 0, DEVICE_KEYBOARD) \
  X(KEY_BACKSLASH, "Key_BackSlash", eLeafKey, 95, 0, DEVICE_KEYBOARD) \
  X(KEY_OPENBRACKET, "Key_OpenBracket", eLeafKey, 96, 0, DEVICE_KEYBOARD) \
  X(KEY_CLOSEBRACKET, "Key_CloseBracket", eLeafKey, 97, 0, DEVICE_KEYBOARD) \
  X(KEY_SEMICOLON, "Key_SemiColon", eLeafKey, 98, 0, DEVICE_KEYBOARD) \
  X(KEY_QUOTE, "Key_Quote", eLeafKey, 99, 0, DEVICE_KEYBOARD) \
  X(KEY_COMMA, "Key_Comma", eLeafKey, 100, 0, DEVICE_KEYBOARD) \
  X(KEY_DOT, "Key_Dot", eLeafKey, 101, 0, DEVICE_KEYBOARD) \
  X(KEY_FORWARDSLASH, "Key_ForwardSlash", eLeafKey, 102, 0, DEVICE_KEYBOARD)

class aInputTokens {
 public:
  // The device bits, as controllers report them in their flags.
  enum : u32 {
    DEVICE_KEYBOARD = eControllerFlagKeyboard,
    DEVICE_MOUSE = 0x02,
    DEVICE_XBOX360_CONTROLLER = eControllerFlag360Pad,
    DEVICE_PS2_CONTROLLER = eControllerFlagPS2Pad,
    DEVICE_WII_REMOTE = eControllerFlagRemote,
    DEVICE_WII_NUNCHUK = eControllerFlagNunchuk,
  };

  enum keLeaf : s32 { eLeafDigital, eLeafAnalog, eLeafAxis, eLeafOrientation, eLeafMotion, eLeafKey };

  struct tInput {
    const kToken* name;
    keLeaf leaf;
    s32 value;
    s32 second;
    u32 device;
  };

  static const kToken KEYBOARD;
  static const kToken MOUSE;
  static const kToken XBOX360_CONTROLLER;
  static const kToken PS2_CONTROLLER;
  static const kToken WII_REMOTE;
  static const kToken WII_NUNCHUK;
  static const kToken NO_INPUT;
#define QV_DECLARE_INPUT_TOKEN(member, text, leaf, value, second, device) static const kToken member;
  QV_INPUT_NAMES(QV_DECLARE_INPUT_TOKEN)
#undef QV_DECLARE_INPUT_TOKEN

  // The input of that name, or null ("NoInput" and the device names are not inputs).
  static const tInput* findInput(const kToken& name);
  // The device bit of a device name; 0 for any other word.
  static u32 getDeviceFlag(const kToken& name);
  // The name of a single device bit; null for any other value.
  static const kToken* getDeviceName(u32 bit);
  // Every input, in the order of the table.
  static s32 getInputCount();
  static const tInput& getInput(s32 index);
};
