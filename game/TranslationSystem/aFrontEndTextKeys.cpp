#include "game/TranslationSystem/aFrontEndTextKeys.h"

#include "engine/core/Foundation/kStaticString.h"

// Defined in one unit so that they are made in table order before the game starts.
#define A_DEFINE_FRONT_END_TEXT_KEY(name, id) const kToken name = kToken(kStaticString(id));
A_FRONT_END_TEXT_KEYS(A_DEFINE_FRONT_END_TEXT_KEY)
#undef A_DEFINE_FRONT_END_TEXT_KEY

const kToken BATTERY_LOW_REMINDER_STATE_NAME = kToken(kStaticString("BatteryLowReminderState"));
const kToken NUNCHUK_REQUIRED_STATE_NAME = kToken(kStaticString("NunchukRequiredState"));
