#pragma once
// The front end's text keys: each names, by its text, the id of a translation line. Screens
// never hold display text; they look a key up in the current language (a missing line shows
// as "UNDEFINED_LINE_ID"). Texts that carry a controller number or a device name are printf
// formats that the screen fills in.
//
// The list below is the one table of keys, in its fixed order; A_FRONT_END_TEXT_KEYS(KEY)
// expands KEY(name, line id) once per key. Most ids are the name's words capitalised and joined
// (SAVE_QUERY_TITLE is "SaveQueryTitle"); the ids that break that rule are spelt as the
// translation files have them.
#include "engine/core/Foundation/kToken.h"

// clang-format off
#define A_FRONT_END_TEXT_KEYS(KEY) \
  /* Save, load, delete and format: titles and messages */ \
  KEY(CORRUPT_FILE_TITLE, "CorruptFileTitle") \
  KEY(CORRUPT_FILE_BODY, "CorruptFileBody") \
  KEY(CONTINUE_NO_LOAD, "ContinueWithoutLoading") \
  KEY(DELETE_FILE, "DeleteFile") \
  KEY(DELETE_SINGLE, "Delete") \
  KEY(LOAD_SINGLE, "Load") \
  KEY(CONFIRM_DELETE_FILE_BODY, "ConfirmDeleteFileBody") \
  KEY(DELETING_FILE_BODY, "DeletingFileBody") \
  KEY(DELETE_FILE_SUCCESS, "DeleteSuccessful") \
  KEY(DELETE_FILE_FAIL, "DeleteFail") \
  KEY(NO_SPACE_TITLE, "NoSpaceTitle") \
  KEY(INVALID_DEVICE_TITLE, "InvalidDeviceTitle") \
  KEY(NO_DEVICE_TITLE, "NoDeviceTitle") \
  KEY(SAVE_ERROR_TITLE, "SaveErrorTitle") \
  KEY(SAVE_FAILED_TITLE, "SaveFailedTitle") \
  KEY(UNFORMATTED_DEVICE_TITLE, "UnformattedDeviceTitle") \
  KEY(FORMAT_DEVICE_TITLE, "FormatDeviceTitle") \
  KEY(FORMATTING_TITLE, "FormattingTitle") \
  KEY(LOAD_ERROR_TITLE, "LoadErrorTitle") \
  KEY(LOAD_FAILED_TITLE, "LoadFailedTitle") \
  KEY(SELECT_DEVICE_TITLE, "SelectDeviceTitle") \
  KEY(WRONG_VERSION_TITLE, "WrongVersionTitle") \
  KEY(LOADING_TITLE, "LoadingTitle") \
  KEY(INITIALISING_TITLE, "InitialisingTitle") \
  KEY(SUCCESS_TITLE, "SuccessTitle") \
  KEY(UNABLE_TO_SAVE_TITLE, "UnableToSaveTitle") \
  KEY(NO_EXISTING_SAVE_TITLE, "NoExistingSaveTitle") \
  KEY(SAVE_QUERY_TITLE, "SaveQueryTitle") \
  KEY(SAVE_DONT_SAVE_TITLE, "SaveDontSaveTitle") \
  KEY(SAVE_OVERWRITE_TITLE, "SaveOverwriteTitle") \
  KEY(SAVE_SAVING_TITLE, "SaveSavingTitle") \
  KEY(FORMAT_ERROR_TITLE, "FormatErrorTitle") \
  KEY(LOAD_FILE_SLOT_SELECT_TITLE, "LoadFileSlotSelectTitle") \
  KEY(LOAD_MESSAGE_DEVICE_INVALID, "LoadDeviceInvalidMessageBody") \
  KEY(SAVE_MESSAGE_DEVICE_INVALID, "SaveDeviceInvalidMessageBody") \
  KEY(MESSAGE_NO_SPACE, "NoSpaceMessageBody") \
  KEY(LOAD_MESSAGE_CORRUPT, "LoadCorruptMessageBody") \
  KEY(SAVE_MESSAGE_CORRUPT, "SaveCorruptMessageBody") \
  KEY(LOAD_MESSAGE_CARD_REMOVED, "LoadCardRemovedMessageBody") \
  KEY(SAVE_MESSAGE_CARD_REMOVED, "SaveCardRemovedMessageBody") \
  KEY(MESSAGE_FAILED_FORMAT, "FailedFormatMessageBody") \
  KEY(MESSAGE_FAILED_SAVE, "FailedSaveMessageBody") \
  KEY(PROMPT_OVERWRITE, "OverwritePromptBody") \
  KEY(PROMPT_FORMAT, "FormatPromptBody") \
  KEY(CONFIRM_FORMAT, "ConfirmFormatBody") \
  KEY(INFO_INITIALISING, "InitialisingMessageBody") \
  KEY(INFO_SAVING, "SavingMessageBody") \
  KEY(TEMP_FORMAT_SUCCESSFUL, "FormatSuccessfulMessageBody") \
  KEY(LOAD_MESSAGE_NO_SAVE_DEVICE, "LoadNoSaveDeviceMessageBody") \
  KEY(SAVE_MESSAGE_NO_SAVE_DEVICE, "SaveNoSaveDeviceMessageBody") \
  KEY(STATUS_TEXT_CONFIRM_DONT_SAVE, "ConfirmDontSaveMessageBody") \
  KEY(MESSAGE_UNFORMATTED, "UnformattedMessageBody") \
  KEY(MESSAGE_FAILED_LOAD, "FailedLoadMessageBody") \
  KEY(MESSAGE_NO_SAVES, "NoSavesMessageBody") \
  KEY(INFO_LOADING, "LoadingMessageBody") \
  KEY(TEMP_LOAD_SUCCESSFUL, "LoadSuccessfulMessageBody") \
  KEY(MESSAGE_WRONG_SAVE_VERSION, "WrongVersionBody") \
  KEY(LOAD_MESSAGE_NO_INODES, "LoadNoINodesMessageBody") \
  KEY(SAVE_MESSAGE_NO_INODES, "SaveNoINodesMessageBody") \
  KEY(MESSAGE_NO_NEW_FILE, "NoNewFileMessageBody") \
  KEY(MESSAGE_NO_NEW_FILE2, "NoNewFileMessageBody2") \
  KEY(PROMPT_WII_CANNOT_SAVE, "WiiCannotSavePromptBody") \
  KEY(SAVE_QUERY_BODY, "SaveQueryBody") \
  KEY(SAVE_SUCCESSFUL_BODY, "SaveSuccessfulBody") \
  KEY(INFO_FORMATTING, "FormattingMessageBody") \
  /* Sign-in */ \
  KEY(SIGN_IN_PROMPT_TITLE, "SignInPromptTitle") \
  KEY(SIGN_IN_PROMPT_BODY, "SignInPromptBody") \
  KEY(SIGN_IN_PROMPT_OK, "SignInPromptOk") \
  KEY(SIGN_IN_PROMPT_CONTINUE, "SignInPromptContinue") \
  KEY(SIGN_IN_CHANGE_TITLE, "SignInChangeTitle") \
  KEY(SIGN_IN_CHANGE_BODY, "SignInChangeBody") \
  /* Controller extension and battery */ \
  KEY(DISPLAY_EXTENSION_TITLE, "DisplayExtensionTitle") \
  KEY(DISPLAY_EXTENSION_BODY, "DisplayExtensionBody") \
  KEY(BATTERY_LOW_TITLE, "BatteryLowTitle") \
  KEY(BATTERY_LOW_BODY, "BatteryLowBody") \
  /* Main menu */ \
  KEY(MAIN_MENU_PRESS_START, "MainMenuPressStart") \
  KEY(MAIN_MENU_SELECT, "MainMenuSelect") \
  KEY(MAIN_MENU_BACK, "MainMenuBack") \
  KEY(MAIN_MENU_OPTIONS_INVERT_X, "MainMenuOptionsInvertX") \
  KEY(MAIN_MENU_OPTIONS_INVERT_Y, "MainMenuOptionsInvertY") \
  KEY(MAIN_MENU_OPTIONS_VIBRATE, "MainMenuOptionsVibrate") \
  KEY(MAIN_MENU_OPTIONS_MUSIC_VOLUME, "MainMenuOptionsMusicVolume") \
  KEY(MAIN_MENU_OPTIONS_EFFECTS_VOLUME, "MainMenuOptionsEffectsVolume") \
  KEY(LOAD_MENU_FILE_BUTTON, "LoadMenuFileButton") \
  KEY(LOAD_MENU_NEW_FILE, "LoadMenuNewFile") \
  KEY(MAIN_MENU_PLAY_BUTTON, "MainMenuPlayButton") \
  KEY(MAIN_MENU_MISSIONS_BUTTON, "MainMenuMissionsButton") \
  KEY(MAIN_MENU_OPTIONS_BUTTON, "MainMenuOptionsButton") \
  KEY(MAIN_MENU_EXTRAS_BUTTON, "MainMenuExtrasButton") \
  KEY(MAIN_MENU_OPTIONS_SOUND_BUTTON, "MainMenuOptionsSoundButton") \
  KEY(MAIN_MENU_OPTIONS_CONTROLS_BUTTON, "MainMenuOptionsControlsButton") \
  KEY(MAIN_MENU_EXTRAS_ARCADE_BUTTON, "MainMenuExtrasArcadeButton") \
  KEY(MAIN_MENU_EXTRAS_MEDIA_BUTTON, "MainMenuExtrasMediaButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_BUTTON, "MainMenuExtrasPellCostumesButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUTTON, "MainMenuExtrasSorrelCostumesButton") \
  KEY(MAIN_MENU_CHAPTER_SELECT_BEAST_BUTTON, "MainMenuChapterSelectBeastButton") \
  KEY(MAIN_MENU_CHAPTER_SELECT_JUNGLE_BUTTON, "MainMenuChapterSelectJungleButton") \
  KEY(MAIN_MENU_CHAPTER_SELECT_GARDEN_BUTTON, "MainMenuChapterSelectGardenButton") \
  KEY(MAIN_MENU_CHAPTER_SELECT_CAVE_BUTTON, "MainMenuChapterSelectCaveButton") \
  KEY(MAIN_MENU_CHAPTER_SELECT_PALACE_BUTTON, "MainMenuChapterSelectPalaceButton") \
  KEY(MAIN_MENU_ARCADE_MISSION_SELECT_CAVE_BUTTON, "MainMenuArcadeMissionSelectCave") \
  KEY(MAIN_MENU_ARCADE_MISSION_SELECT_CLOUD_BUTTON, "MainMenuArcadeMissionSelectCloud") \
  KEY(MAIN_MENU_ARCADE_MODE_SELECT_CLASSIC, "MainMenuArcadeModeSelectClassic") \
  KEY(MAIN_MENU_ARCADE_MODE_SELECT_SURVIVAL, "MainMenuArcadeModeSelectSurvival") \
  KEY(MAIN_MENU_ARCADE_MODE_SELECT_TIME_ATTACK, "MainMenuArcadeModeSelectTimeAttack") \
  KEY(MAIN_MENU_ARCADE_PLAYERS_SELECT_ONE, "MainMenuArcadePlayersSelectOne") \
  KEY(MAIN_MENU_ARCADE_PLAYERS_SELECT_TWO, "MainMenuArcadePlayersSelectTwo") \
  KEY(MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PROMPT, "MainMenuArcadeActivatePlayerTwoPrompt") \
  KEY(MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PRESS, "MainMenuArcadeActivatePlayerTwoPress") \
  KEY(MAIN_MENU_EXTRAS_MEDIA_CONCEPT_ART_BUTTON, "MainMenuExtrasMediaConceptArtButton") \
  KEY(MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_1_BUTTON, "MainMenuExtrasConceptArtMorvesk1Button") \
  KEY(MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_2_BUTTON, "MainMenuExtrasConceptArtMorvesk2Button") \
  KEY(MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_1_BUTTON, "MainMenuExtrasConceptArtHalcyra1Button") \
  KEY(MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_2_BUTTON, "MainMenuExtrasConceptArtHalcyra2Button") \
  KEY(MAIN_MENU_EXTRAS_MEDIA_CHARACTER_VIDEOS_BUTTON, "MainMenuExtrasMediaCharacterVideosButton") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_1_BUTTON, "MainMenuExtrasCharacterVideos1Button") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_2_BUTTON, "MainMenuExtrasCharacterVideos2Button") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_3_BUTTON, "MainMenuExtrasCharacterVideos3Button") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_4_BUTTON, "MainMenuExtrasCharacterVideos4Button") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_5_BUTTON, "MainMenuExtrasCharacterVideos5Button") \
  KEY(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_6_BUTTON, "MainMenuExtrasCharacterVideos6Button") \
  KEY(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_1_BUTTON, "MainMenuBeastChapterMissionSelect1Button") \
  KEY(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_2_BUTTON, "MainMenuBeastChapterMissionSelect2Button") \
  KEY(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_3_BUTTON, "MainMenuBeastChapterMissionSelect3Button") \
  KEY(MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_1_BUTTON, "MainMenuJungleChapterMissionSelect1Button") \
  KEY(MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_2_BUTTON, "MainMenuJungleChapterMissionSelect2Button") \
  KEY(MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_1_BUTTON, "MainMenuGardenChapterMissionSelect1Button") \
  KEY(MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_2_BUTTON, "MainMenuGardenChapterMissionSelect2Button") \
  KEY(MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_1_BUTTON, "MainMenuCaveChapterMissionSelect1Button") \
  KEY(MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_2_BUTTON, "MainMenuCaveChapterMissionSelect2Button") \
  KEY(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_1_BUTTON, "MainMenuPalaceChapterMissionSelect1Button") \
  KEY(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_2_BUTTON, "MainMenuPalaceChapterMissionSelect2Button") \
  KEY(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_3_BUTTON, "MainMenuPalaceChapterMissionSelect3Button") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_SPACE_SUIT_BUTTON, "MainMenuExtraPellCostumesSpaceSuitButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_CIRCUS_BUTTON, "MainMenuExtraPellCostumesCircusButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_MIME_BUTTON, "MainMenuExtraPellCostumesMimeButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_PIRATE_BUTTON, "MainMenuExtraPellCostumesPirateButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_TRAINING_SUIT_BUTTON, "MainMenuExtraPellCostumesTrainingSuitButton") \
  KEY(MAIN_MENU_EXTRAS_PELL_COSTUMES_TUXEDO_BUTTON, "MainMenuExtraPellCostumesTuxedoButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_SPACE_SUIT_BUTTON, "MainMenuExtraSorrelCostumesSpaceSuitButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_AIR_FORCE_BUTTON, "MainMenuExtraSorrelCostumesAirForceButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUMBLE_BEE_BUTTON, "MainMenuExtraSorrelCostumesBumbleBeeButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_TRAINING_SUIT_BUTTON, "MainMenuExtraSorrelCostumesTrainingSuitButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_NINJA_BUTTON, "MainMenuExtraSorrelCostumesNinjaButton") \
  KEY(MAIN_MENU_EXTRAS_SORREL_COSTUMES_SCOUT_BUTTON, "MainMenuExtraSorrelCostumesScoutButton") \
  /* Statistics screen */ \
  KEY(STATISTICS_STORY_TITLE, "StatisticsStoryTitle") \
  KEY(STATISTICS_ARCADE_TITLE, "StatisticsArcadeTitle") \
  KEY(STATISTICS_ARCADE_PLAYER1, "StatisticsArcadePlayer1") \
  KEY(STATISTICS_ARCADE_PLAYER2, "StatisticsArcadePlayer2") \
  KEY(STATISTICS_CONTINUE, "StatisticsContinue") \
  KEY(STATISTICS_STAT_NAME_LIVES_USED, "StatisticsStatNameLivesUsed") \
  KEY(STATISTICS_STAT_NAME_PIT_FALLS, "StatisticsStatNamePitFalls") \
  KEY(STATISTICS_STAT_NAME_ENEMIES, "StatisticsStatNameEnemies") \
  KEY(STATISTICS_STAT_NAME_TIME_TAKEN, "StatisticsStatNameTimeTaken") \
  KEY(STATISTICS_STAT_NAME_GOAL_TIME, "StatisticsStatNameGoalTime") \
  KEY(STATISTICS_STAT_NAME_PUFFWICKS, "StatisticsStatNamePuffwicks") \
  KEY(STATISTICS_STAT_NAME_BANANA, "StatisticsStatNameBanana") \
  KEY(STATISTICS_STAT_NAME_SCORE, "StatisticsStatNameScore") \
  KEY(STATISTICS_STAT_NAME_ACCURACY, "StatisticsStatNameAccuracy") \
  KEY(STATISTICS_NEW_CONTENT, "StatisticsNewContent") \
  /* In-game menu */ \
  KEY(INGAME_MENU_RESUME, "InGameMenuResume") \
  KEY(INGAME_MENU_QUIT, "InGameMenuQuit") \
  KEY(INGAME_MENU_SOUND, "InGameMenuSound") \
  KEY(INGAME_MENU_CONTROLS, "InGameMenuControls") \
  /* Loading screen */ \
  KEY(LOADING_SCREEN_LOADING, "LoadingScreenLoading") \
  KEY(LOADING_SCREEN_DEFAULT_TIP, "LoadingScreenDefaultTip") \
  /* Controller disconnect */ \
  KEY(CONTROLLER_DISCONNECT_TITLE, "ControllerDisconnectTitle") \
  KEY(CONTROLLER_DISCONNECT_CONTROLLER_MESSAGE, "ControllerDisconnectControllerMessage") \
  KEY(CONTROLLER_DISCONNECT_NUNCHUK_MESSAGE, "ControllerDisconnectNunchukMessage") \
  KEY(CONTROLLER_DISCONNECT_QUIT_MESSAGE, "ControllerDisconnectQuitMessage") \
  /* OK button texts */ \
  KEY(OK_TEXT_DONTSAVE, "DontSave") \
  KEY(OK_TEXT_RETRY, "Retry") \
  KEY(OK_TEXT_NEXT, "Next") \
  KEY(OK_TEXT_OK, "Ok") \
  KEY(OK_TEXT_YES, "Yes") \
  KEY(OK_TEXT_CONTINUE, "Continue") \
  KEY(OK_TEXT_CONTINUE_WITHOUT_SAVING, "ContinueWithoutSaving") \
  /* Cancel button texts */ \
  KEY(CANCEL_TEXT_CONTINUE, "Continue") \
  KEY(CANCEL_TEXT_RETRY, "Retry") \
  KEY(CANCEL_TEXT_RETURN_WII_MENU, "ReturnToWiiMenu") \
  KEY(CANCEL_TEXT_NO, "No")
// clang-format on

#define A_DECLARE_FRONT_END_TEXT_KEY(name, id) extern const kToken name;
A_FRONT_END_TEXT_KEYS(A_DECLARE_FRONT_END_TEXT_KEY)
#undef A_DECLARE_FRONT_END_TEXT_KEY

// Names of the two warning states that the front end pushes by name.
extern const kToken BATTERY_LOW_REMINDER_STATE_NAME;
extern const kToken NUNCHUK_REQUIRED_STATE_NAME;
