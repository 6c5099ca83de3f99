#include "game/PresentationStates/aMenuInputTokens.h"

const kToken aMenuInputTokens::INPUT_MENU_START("MENU_START");
const kToken aMenuInputTokens::INPUT_START("START");
const kToken aMenuInputTokens::INPUT_ACCEPT("MENU_SELECT");
const kToken aMenuInputTokens::INPUT_BACK("MENUBACK");
const kToken aMenuInputTokens::INPUT_OPTION("MENUOPTION");
const kToken aMenuInputTokens::INPUT_LEFT_PAD("MENU_LEFT_DPAD");
const kToken aMenuInputTokens::INPUT_LEFT_STICK("MENU_LEFT_STICK");
const kToken aMenuInputTokens::INPUT_RIGHT_PAD("MENU_RIGHT_DPAD");
const kToken aMenuInputTokens::INPUT_RIGHT_STICK("MENU_RIGHT_STICK");
const kToken aMenuInputTokens::INPUT_UP_PAD("MENU_UP_DPAD");
const kToken aMenuInputTokens::INPUT_UP_STICK("MENU_UP_STICK");
const kToken aMenuInputTokens::INPUT_DOWN_PAD("MENU_DOWN_DPAD");
const kToken aMenuInputTokens::INPUT_DOWN_STICK("MENU_DOWN_STICK");
const kToken aMenuInputTokens::INPUT_CHEAT_CODE_MODE("MENU_CHEAT_CODE_MODE");
const kToken aMenuInputTokens::INPUT_CHEAT_UP("MENU_CHEAT_CODE_UP");
const kToken aMenuInputTokens::INPUT_CHEAT_DOWN("MENU_CHEAT_CODE_DOWN");
const kToken aMenuInputTokens::INPUT_CHEAT_LEFT("MENU_CHEAT_CODE_LEFT");
const kToken aMenuInputTokens::INPUT_CHEAT_RIGHT("MENU_CHEAT_CODE_RIGHT");
const kToken aMenuInputTokens::SOUND_PROCEED("SELECT");
const kToken aMenuInputTokens::SOUND_BACK("BACK");
const kToken aMenuInputTokens::SOUND_FOCUS("FOCUS");
const kToken aMenuInputTokens::SOUND_TOGGLE("TOGGLE");
const kToken aMenuInputTokens::SOUND_OPTION("OPTION");
