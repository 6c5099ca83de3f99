#include "game/TranslationSystem/aFrontEndTextKeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

struct Key {
  const char* name;
  const kToken* token;
};

#define FRONT_END_KEY_ROW(name, id) {#name, &name},
const Key KEYS[] = {A_FRONT_END_TEXT_KEYS(FRONT_END_KEY_ROW)};
#undef FRONT_END_KEY_ROW

// The usual id: the name's words, each capitalised, joined.
std::string ruleId(const std::string& name) {
  std::string id;
  bool wordStart = true;
  for (char c : name) {
    if (c == '_') {
      wordStart = true;
      continue;
    }
    id += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    wordStart = false;
  }
  return id;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The id rule with its families of exceptions and the irregular keys.
std::string expectedId(const std::string& name) {
  static const std::map<std::string, std::string> irregular = {
      {"CONTINUE_NO_LOAD", "ContinueWithoutLoading"},
      {"DELETE_SINGLE", "Delete"},
      {"LOAD_SINGLE", "Load"},
      {"DELETE_FILE_SUCCESS", "DeleteSuccessful"},
      {"DELETE_FILE_FAIL", "DeleteFail"},
      {"LOAD_MESSAGE_DEVICE_INVALID", "LoadDeviceInvalidMessageBody"},
      {"SAVE_MESSAGE_DEVICE_INVALID", "SaveDeviceInvalidMessageBody"},
      {"MESSAGE_NO_SPACE", "NoSpaceMessageBody"},
      {"LOAD_MESSAGE_CORRUPT", "LoadCorruptMessageBody"},
      {"SAVE_MESSAGE_CORRUPT", "SaveCorruptMessageBody"},
      {"LOAD_MESSAGE_CARD_REMOVED", "LoadCardRemovedMessageBody"},
      {"SAVE_MESSAGE_CARD_REMOVED", "SaveCardRemovedMessageBody"},
      {"MESSAGE_FAILED_FORMAT", "FailedFormatMessageBody"},
      {"MESSAGE_FAILED_SAVE", "FailedSaveMessageBody"},
      {"PROMPT_OVERWRITE", "OverwritePromptBody"},
      {"PROMPT_FORMAT", "FormatPromptBody"},
      {"CONFIRM_FORMAT", "ConfirmFormatBody"},
      {"INFO_INITIALISING", "InitialisingMessageBody"},
      {"INFO_SAVING", "SavingMessageBody"},
      {"TEMP_FORMAT_SUCCESSFUL", "FormatSuccessfulMessageBody"},
      {"LOAD_MESSAGE_NO_SAVE_DEVICE", "LoadNoSaveDeviceMessageBody"},
      {"SAVE_MESSAGE_NO_SAVE_DEVICE", "SaveNoSaveDeviceMessageBody"},
      {"STATUS_TEXT_CONFIRM_DONT_SAVE", "ConfirmDontSaveMessageBody"},
      {"MESSAGE_UNFORMATTED", "UnformattedMessageBody"},
      {"MESSAGE_FAILED_LOAD", "FailedLoadMessageBody"},
      {"MESSAGE_NO_SAVES", "NoSavesMessageBody"},
      {"INFO_LOADING", "LoadingMessageBody"},
      {"TEMP_LOAD_SUCCESSFUL", "LoadSuccessfulMessageBody"},
      {"MESSAGE_WRONG_SAVE_VERSION", "WrongVersionBody"},
      {"LOAD_MESSAGE_NO_INODES", "LoadNoINodesMessageBody"},
      {"SAVE_MESSAGE_NO_INODES", "SaveNoINodesMessageBody"},
      {"MESSAGE_NO_NEW_FILE", "NoNewFileMessageBody"},
      {"MESSAGE_NO_NEW_FILE2", "NoNewFileMessageBody2"},
      {"PROMPT_WII_CANNOT_SAVE", "WiiCannotSavePromptBody"},
      {"INFO_FORMATTING", "FormattingMessageBody"},
      {"OK_TEXT_DONTSAVE", "DontSave"},
      {"OK_TEXT_RETRY", "Retry"},
      {"OK_TEXT_NEXT", "Next"},
      {"OK_TEXT_OK", "Ok"},
      {"OK_TEXT_YES", "Yes"},
      {"OK_TEXT_CONTINUE", "Continue"},
      {"OK_TEXT_CONTINUE_WITHOUT_SAVING", "ContinueWithoutSaving"},
      {"CANCEL_TEXT_CONTINUE", "Continue"},
      {"CANCEL_TEXT_RETRY", "Retry"},
      {"CANCEL_TEXT_RETURN_WII_MENU", "ReturnToWiiMenu"},
      {"CANCEL_TEXT_NO", "No"},
  };
  const auto found = irregular.find(name);
  if (found != irregular.end()) return found->second;

  std::string id = ruleId(name);
  if (startsWith(name, "INGAME_MENU_")) id = "InGame" + id.substr(6);
  for (const char* hero : {"PELL", "SORREL"}) {
    const std::string family = std::string("MAIN_MENU_EXTRAS_") + hero + "_COSTUMES_";
    if (startsWith(name, family) && name != family + "BUTTON") id = "MainMenuExtra" + id.substr(14);
  }
  if (name == "MAIN_MENU_ARCADE_MISSION_SELECT_CAVE_BUTTON" || name == "MAIN_MENU_ARCADE_MISSION_SELECT_CLOUD_BUTTON") {
    id.resize(id.size() - 6);
  }
  return id;
}

}  // namespace

TEST(aFrontEndTextKeys, EveryKeyNamesItsLineId) {
  ASSERT_EQ(std::size(KEYS), 181u);
  std::set<std::string> names;
  for (const Key& key : KEYS) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name << " is listed twice";
    EXPECT_EQ(key.token->str(), expectedId(key.name)) << key.name;
  }
  // Spot checks of the rule and each family that bends it.
  EXPECT_STREQ(SAVE_QUERY_TITLE.str(), "SaveQueryTitle");
  EXPECT_STREQ(STATISTICS_ARCADE_PLAYER1.str(), "StatisticsArcadePlayer1");
  EXPECT_STREQ(MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_1_BUTTON.str(), "MainMenuExtrasCharacterVideos1Button");
  EXPECT_STREQ(INGAME_MENU_QUIT.str(), "InGameMenuQuit");
  EXPECT_STREQ(MAIN_MENU_EXTRAS_PELL_COSTUMES_SPACE_SUIT_BUTTON.str(), "MainMenuExtraPellCostumesSpaceSuitButton");
  EXPECT_STREQ(MAIN_MENU_EXTRAS_PELL_COSTUMES_BUTTON.str(), "MainMenuExtrasPellCostumesButton");
  EXPECT_STREQ(MAIN_MENU_ARCADE_MISSION_SELECT_CLOUD_BUTTON.str(), "MainMenuArcadeMissionSelectCloud");
  EXPECT_EQ(OK_TEXT_RETRY, CANCEL_TEXT_RETRY);
  EXPECT_EQ(OK_TEXT_CONTINUE, CANCEL_TEXT_CONTINUE);
  EXPECT_STREQ(BATTERY_LOW_REMINDER_STATE_NAME.str(), "BatteryLowReminderState");
  EXPECT_STREQ(NUNCHUK_REQUIRED_STATE_NAME.str(), "NunchukRequiredState");
}

namespace {

std::vector<uint8_t> sampleFile(const char* discPath) {
  const std::string file =
      std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/" + translationtest::memberPath(discPath);
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SampleTranslationTest : public translationtest::TranslationFixture {
 protected:
  // The sample disc's three translation files, loaded in start-up order for the console language.
  void loadSample(u8 console) {
    useConsoleLanguage(console);
    freshTranslations();
    for (const char* file : {translationtest::FRONTEND_FILE, translationtest::ALL_FILE, translationtest::PLATFORM_FILE}) {
      std::string report;
      EXPECT_TRUE(load(file, &report)) << report;
    }
  }

  void startSample() {
    startWith({{translationtest::FRONTEND_FILE, sampleFile(translationtest::FRONTEND_FILE)},
               {translationtest::ALL_FILE, sampleFile(translationtest::ALL_FILE)},
               {translationtest::PLATFORM_FILE, sampleFile(translationtest::PLATFORM_FILE)}});
  }
};

// The one conversion a screen fills into a key's text, or none.
const char* conversionOf(const std::string& name) {
  static const std::set<std::string> controllerNumber = {
      "DISPLAY_EXTENSION_TITLE",   "DISPLAY_EXTENSION_BODY",
      "BATTERY_LOW_TITLE",         "BATTERY_LOW_BODY",
      "CONTROLLER_DISCONNECT_TITLE", "CONTROLLER_DISCONNECT_CONTROLLER_MESSAGE",
      "CONTROLLER_DISCONNECT_NUNCHUK_MESSAGE"};
  static const std::set<std::string> deviceText = {
      "MESSAGE_NO_SPACE",      "LOAD_MESSAGE_CORRUPT",      "SAVE_MESSAGE_CORRUPT", "LOAD_MESSAGE_CARD_REMOVED",
      "SAVE_MESSAGE_CARD_REMOVED", "MESSAGE_FAILED_FORMAT", "MESSAGE_FAILED_SAVE",  "PROMPT_FORMAT",
      "CONFIRM_FORMAT",        "INFO_INITIALISING",         "MESSAGE_UNFORMATTED"};
  if (controllerNumber.count(name) != 0) return "%d";
  if (deviceText.count(name) != 0) return "%s";
  return nullptr;
}

}  // namespace

// Every key has a line in both of the build's languages, and a text holds a conversion only
// where its screen fills one in.
TEST_F(SampleTranslationTest, EveryKeyResolvesInEachLanguage) {
  startSample();
  for (u8 console : {SC_LANG_ENGLISH, SC_LANG_FRENCH}) {
    loadSample(console);
    std::map<std::string, std::string> english;
    for (const Key& key : KEYS) {
      kToken text;
      ASSERT_TRUE(translations().getLineText(*key.token, text)) << key.name << " in language " << int(console);
      const std::string line = text.str();
      EXPECT_FALSE(line.empty()) << key.name;
      const char* conversion = conversionOf(key.name);
      const size_t percent = line.find('%');
      if (conversion == nullptr) {
        EXPECT_EQ(percent, std::string::npos) << key.name << ": " << line;
      } else {
        EXPECT_EQ(line.substr(percent, 2), conversion) << key.name << ": " << line;
        EXPECT_EQ(line.find('%', percent + 1), std::string::npos) << key.name << ": " << line;
      }
    }
  }
}

TEST_F(SampleTranslationTest, TheSampleFilesInStartUpOrder) {
  startSample();
  loadSample(SC_LANG_FRENCH);
  EXPECT_EQ(line(OK_TEXT_RETRY.str()), line(CANCEL_TEXT_RETRY.str()));
  // The files are Latin-1, a byte a character, as the font draws them.
  EXPECT_EQ(line(OK_TEXT_RETRY.str()), "R\xE9" "essayer");
  EXPECT_EQ(line("load_text_13"),
            "\xC0 pied, la croix en haut ou en bas fait courir en avant ou en arri\xE8re ; en vol, le rail vous porte.");
  // The platform file, loaded last, words the title prompt for this console.
  EXPECT_EQ(line(MAIN_MENU_PRESS_START.str()), "Appuyez sur +");

  loadSample(SC_LANG_GERMAN);  // not shipped: English instead
  EXPECT_EQ(line(MAIN_MENU_PRESS_START.str()), "Press +");
  EXPECT_EQ(line(CANCEL_TEXT_RETURN_WII_MENU.str()), "Return to the console menu");
}

TEST_F(SampleTranslationTest, AKeyWithoutALineIsNotFound) {
  useConsoleLanguage(SC_LANG_ENGLISH);
  startWith({{"GAMEDATA/LANGUAGES/PARTIAL.XML",
              translationtest::translationFile(R"(<Line id="WrongVersionTitle"><Source text="Wrong Version"/></Line>)")}});
  ASSERT_TRUE(load("GAMEDATA/LANGUAGES/PARTIAL.XML"));
  kToken text("untouched");
  EXPECT_TRUE(translations().getLineText(WRONG_VERSION_TITLE, text));
  EXPECT_STREQ(text.str(), "Wrong Version");
  text = "untouched";
  EXPECT_FALSE(translations().getLineText(MESSAGE_WRONG_SAVE_VERSION, text));
  EXPECT_STREQ(text.str(), "untouched");
}

// The table against the list it was written from: every name with its line id, in order; and
// a line for each key in the front-end translation file itself.
TEST(aFrontEndTextKeyList, NamesIdsAndOrderAreTheListsOwn) {
  struct Row {
    const char* name;
    const char* id;
  };
  const Row expected[] = {
      {"CORRUPT_FILE_TITLE", "CorruptFileTitle"},
      {"CORRUPT_FILE_BODY", "CorruptFileBody"},
      {"CONTINUE_NO_LOAD", "ContinueWithoutLoading"},
      {"DELETE_FILE", "DeleteFile"},
      {"DELETE_SINGLE", "Delete"},
      {"LOAD_SINGLE", "Load"},
      {"CONFIRM_DELETE_FILE_BODY", "ConfirmDeleteFileBody"},
      {"DELETING_FILE_BODY", "DeletingFileBody"},
      {"DELETE_FILE_SUCCESS", "DeleteSuccessful"},
      {"DELETE_FILE_FAIL", "DeleteFail"},
      {"NO_SPACE_TITLE", "NoSpaceTitle"},
      {"INVALID_DEVICE_TITLE", "InvalidDeviceTitle"},
      {"NO_DEVICE_TITLE", "NoDeviceTitle"},
      {"SAVE_ERROR_TITLE", "SaveErrorTitle"},
      {"SAVE_FAILED_TITLE", "SaveFailedTitle"},
      {"UNFORMATTED_DEVICE_TITLE", "UnformattedDeviceTitle"},
      {"FORMAT_DEVICE_TITLE", "FormatDeviceTitle"},
      {"FORMATTING_TITLE", "FormattingTitle"},
      {"LOAD_ERROR_TITLE", "LoadErrorTitle"},
      {"LOAD_FAILED_TITLE", "LoadFailedTitle"},
      {"SELECT_DEVICE_TITLE", "SelectDeviceTitle"},
      {"WRONG_VERSION_TITLE", "WrongVersionTitle"},
      {"LOADING_TITLE", "LoadingTitle"},
      {"INITIALISING_TITLE", "InitialisingTitle"},
      {"SUCCESS_TITLE", "SuccessTitle"},
      {"UNABLE_TO_SAVE_TITLE", "UnableToSaveTitle"},
      {"NO_EXISTING_SAVE_TITLE", "NoExistingSaveTitle"},
      {"SAVE_QUERY_TITLE", "SaveQueryTitle"},
      {"SAVE_DONT_SAVE_TITLE", "SaveDontSaveTitle"},
      {"SAVE_OVERWRITE_TITLE", "SaveOverwriteTitle"},
      {"SAVE_SAVING_TITLE", "SaveSavingTitle"},
      {"FORMAT_ERROR_TITLE", "FormatErrorTitle"},
      {"LOAD_FILE_SLOT_SELECT_TITLE", "LoadFileSlotSelectTitle"},
      {"LOAD_MESSAGE_DEVICE_INVALID", "LoadDeviceInvalidMessageBody"},
      {"SAVE_MESSAGE_DEVICE_INVALID", "SaveDeviceInvalidMessageBody"},
      {"MESSAGE_NO_SPACE", "NoSpaceMessageBody"},
      {"LOAD_MESSAGE_CORRUPT", "LoadCorruptMessageBody"},
      {"SAVE_MESSAGE_CORRUPT", "SaveCorruptMessageBody"},
      {"LOAD_MESSAGE_CARD_REMOVED", "LoadCardRemovedMessageBody"},
      {"SAVE_MESSAGE_CARD_REMOVED", "SaveCardRemovedMessageBody"},
      {"MESSAGE_FAILED_FORMAT", "FailedFormatMessageBody"},
      {"MESSAGE_FAILED_SAVE", "FailedSaveMessageBody"},
      {"PROMPT_OVERWRITE", "OverwritePromptBody"},
      {"PROMPT_FORMAT", "FormatPromptBody"},
      {"CONFIRM_FORMAT", "ConfirmFormatBody"},
      {"INFO_INITIALISING", "InitialisingMessageBody"},
      {"INFO_SAVING", "SavingMessageBody"},
      {"TEMP_FORMAT_SUCCESSFUL", "FormatSuccessfulMessageBody"},
      {"LOAD_MESSAGE_NO_SAVE_DEVICE", "LoadNoSaveDeviceMessageBody"},
      {"SAVE_MESSAGE_NO_SAVE_DEVICE", "SaveNoSaveDeviceMessageBody"},
      {"STATUS_TEXT_CONFIRM_DONT_SAVE", "ConfirmDontSaveMessageBody"},
      {"MESSAGE_UNFORMATTED", "UnformattedMessageBody"},
      {"MESSAGE_FAILED_LOAD", "FailedLoadMessageBody"},
      {"MESSAGE_NO_SAVES", "NoSavesMessageBody"},
      {"INFO_LOADING", "LoadingMessageBody"},
      {"TEMP_LOAD_SUCCESSFUL", "LoadSuccessfulMessageBody"},
      {"MESSAGE_WRONG_SAVE_VERSION", "WrongVersionBody"},
      {"LOAD_MESSAGE_NO_INODES", "LoadNoINodesMessageBody"},
      {"SAVE_MESSAGE_NO_INODES", "SaveNoINodesMessageBody"},
      {"MESSAGE_NO_NEW_FILE", "NoNewFileMessageBody"},
      {"MESSAGE_NO_NEW_FILE2", "NoNewFileMessageBody2"},
      {"PROMPT_WII_CANNOT_SAVE", "WiiCannotSavePromptBody"},
      {"SAVE_QUERY_BODY", "SaveQueryBody"},
      {"SAVE_SUCCESSFUL_BODY", "SaveSuccessfulBody"},
      {"INFO_FORMATTING", "FormattingMessageBody"},
      {"SIGN_IN_PROMPT_TITLE", "SignInPromptTitle"},
      {"SIGN_IN_PROMPT_BODY", "SignInPromptBody"},
      {"SIGN_IN_PROMPT_OK", "SignInPromptOk"},
      {"SIGN_IN_PROMPT_CONTINUE", "SignInPromptContinue"},
      {"SIGN_IN_CHANGE_TITLE", "SignInChangeTitle"},
      {"SIGN_IN_CHANGE_BODY", "SignInChangeBody"},
      {"DISPLAY_EXTENSION_TITLE", "DisplayExtensionTitle"},
      {"DISPLAY_EXTENSION_BODY", "DisplayExtensionBody"},
      {"BATTERY_LOW_TITLE", "BatteryLowTitle"},
      {"BATTERY_LOW_BODY", "BatteryLowBody"},
      {"MAIN_MENU_PRESS_START", "MainMenuPressStart"},
      {"MAIN_MENU_SELECT", "MainMenuSelect"},
      {"MAIN_MENU_BACK", "MainMenuBack"},
      {"MAIN_MENU_OPTIONS_INVERT_X", "MainMenuOptionsInvertX"},
      {"MAIN_MENU_OPTIONS_INVERT_Y", "MainMenuOptionsInvertY"},
      {"MAIN_MENU_OPTIONS_VIBRATE", "MainMenuOptionsVibrate"},
      {"MAIN_MENU_OPTIONS_MUSIC_VOLUME", "MainMenuOptionsMusicVolume"},
      {"MAIN_MENU_OPTIONS_EFFECTS_VOLUME", "MainMenuOptionsEffectsVolume"},
      {"LOAD_MENU_FILE_BUTTON", "LoadMenuFileButton"},
      {"LOAD_MENU_NEW_FILE", "LoadMenuNewFile"},
      {"MAIN_MENU_PLAY_BUTTON", "MainMenuPlayButton"},
      {"MAIN_MENU_MISSIONS_BUTTON", "MainMenuMissionsButton"},
      {"MAIN_MENU_OPTIONS_BUTTON", "MainMenuOptionsButton"},
      {"MAIN_MENU_EXTRAS_BUTTON", "MainMenuExtrasButton"},
      {"MAIN_MENU_OPTIONS_SOUND_BUTTON", "MainMenuOptionsSoundButton"},
      {"MAIN_MENU_OPTIONS_CONTROLS_BUTTON", "MainMenuOptionsControlsButton"},
      {"MAIN_MENU_EXTRAS_ARCADE_BUTTON", "MainMenuExtrasArcadeButton"},
      {"MAIN_MENU_EXTRAS_MEDIA_BUTTON", "MainMenuExtrasMediaButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_BUTTON", "MainMenuExtrasPellCostumesButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUTTON", "MainMenuExtrasSorrelCostumesButton"},
      {"MAIN_MENU_CHAPTER_SELECT_BEAST_BUTTON", "MainMenuChapterSelectBeastButton"},
      {"MAIN_MENU_CHAPTER_SELECT_JUNGLE_BUTTON", "MainMenuChapterSelectJungleButton"},
      {"MAIN_MENU_CHAPTER_SELECT_GARDEN_BUTTON", "MainMenuChapterSelectGardenButton"},
      {"MAIN_MENU_CHAPTER_SELECT_CAVE_BUTTON", "MainMenuChapterSelectCaveButton"},
      {"MAIN_MENU_CHAPTER_SELECT_PALACE_BUTTON", "MainMenuChapterSelectPalaceButton"},
      {"MAIN_MENU_ARCADE_MISSION_SELECT_CAVE_BUTTON", "MainMenuArcadeMissionSelectCave"},
      {"MAIN_MENU_ARCADE_MISSION_SELECT_CLOUD_BUTTON", "MainMenuArcadeMissionSelectCloud"},
      {"MAIN_MENU_ARCADE_MODE_SELECT_CLASSIC", "MainMenuArcadeModeSelectClassic"},
      {"MAIN_MENU_ARCADE_MODE_SELECT_SURVIVAL", "MainMenuArcadeModeSelectSurvival"},
      {"MAIN_MENU_ARCADE_MODE_SELECT_TIME_ATTACK", "MainMenuArcadeModeSelectTimeAttack"},
      {"MAIN_MENU_ARCADE_PLAYERS_SELECT_ONE", "MainMenuArcadePlayersSelectOne"},
      {"MAIN_MENU_ARCADE_PLAYERS_SELECT_TWO", "MainMenuArcadePlayersSelectTwo"},
      {"MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PROMPT", "MainMenuArcadeActivatePlayerTwoPrompt"},
      {"MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PRESS", "MainMenuArcadeActivatePlayerTwoPress"},
      {"MAIN_MENU_EXTRAS_MEDIA_CONCEPT_ART_BUTTON", "MainMenuExtrasMediaConceptArtButton"},
      {"MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_1_BUTTON", "MainMenuExtrasConceptArtMorvesk1Button"},
      {"MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_2_BUTTON", "MainMenuExtrasConceptArtMorvesk2Button"},
      {"MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_1_BUTTON", "MainMenuExtrasConceptArtHalcyra1Button"},
      {"MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_2_BUTTON", "MainMenuExtrasConceptArtHalcyra2Button"},
      {"MAIN_MENU_EXTRAS_MEDIA_CHARACTER_VIDEOS_BUTTON", "MainMenuExtrasMediaCharacterVideosButton"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_1_BUTTON", "MainMenuExtrasCharacterVideos1Button"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_2_BUTTON", "MainMenuExtrasCharacterVideos2Button"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_3_BUTTON", "MainMenuExtrasCharacterVideos3Button"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_4_BUTTON", "MainMenuExtrasCharacterVideos4Button"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_5_BUTTON", "MainMenuExtrasCharacterVideos5Button"},
      {"MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_6_BUTTON", "MainMenuExtrasCharacterVideos6Button"},
      {"MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_1_BUTTON", "MainMenuBeastChapterMissionSelect1Button"},
      {"MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_2_BUTTON", "MainMenuBeastChapterMissionSelect2Button"},
      {"MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_3_BUTTON", "MainMenuBeastChapterMissionSelect3Button"},
      {"MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_1_BUTTON", "MainMenuJungleChapterMissionSelect1Button"},
      {"MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_2_BUTTON", "MainMenuJungleChapterMissionSelect2Button"},
      {"MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_1_BUTTON", "MainMenuGardenChapterMissionSelect1Button"},
      {"MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_2_BUTTON", "MainMenuGardenChapterMissionSelect2Button"},
      {"MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_1_BUTTON", "MainMenuCaveChapterMissionSelect1Button"},
      {"MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_2_BUTTON", "MainMenuCaveChapterMissionSelect2Button"},
      {"MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_1_BUTTON", "MainMenuPalaceChapterMissionSelect1Button"},
      {"MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_2_BUTTON", "MainMenuPalaceChapterMissionSelect2Button"},
      {"MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_3_BUTTON", "MainMenuPalaceChapterMissionSelect3Button"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_SPACE_SUIT_BUTTON", "MainMenuExtraPellCostumesSpaceSuitButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_CIRCUS_BUTTON", "MainMenuExtraPellCostumesCircusButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_MIME_BUTTON", "MainMenuExtraPellCostumesMimeButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_PIRATE_BUTTON", "MainMenuExtraPellCostumesPirateButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_TRAINING_SUIT_BUTTON", "MainMenuExtraPellCostumesTrainingSuitButton"},
      {"MAIN_MENU_EXTRAS_PELL_COSTUMES_TUXEDO_BUTTON", "MainMenuExtraPellCostumesTuxedoButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_SPACE_SUIT_BUTTON", "MainMenuExtraSorrelCostumesSpaceSuitButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_AIR_FORCE_BUTTON", "MainMenuExtraSorrelCostumesAirForceButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUMBLE_BEE_BUTTON", "MainMenuExtraSorrelCostumesBumbleBeeButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_TRAINING_SUIT_BUTTON", "MainMenuExtraSorrelCostumesTrainingSuitButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_NINJA_BUTTON", "MainMenuExtraSorrelCostumesNinjaButton"},
      {"MAIN_MENU_EXTRAS_SORREL_COSTUMES_SCOUT_BUTTON", "MainMenuExtraSorrelCostumesScoutButton"},
      {"STATISTICS_STORY_TITLE", "StatisticsStoryTitle"},
      {"STATISTICS_ARCADE_TITLE", "StatisticsArcadeTitle"},
      {"STATISTICS_ARCADE_PLAYER1", "StatisticsArcadePlayer1"},
      {"STATISTICS_ARCADE_PLAYER2", "StatisticsArcadePlayer2"},
      {"STATISTICS_CONTINUE", "StatisticsContinue"},
      {"STATISTICS_STAT_NAME_LIVES_USED", "StatisticsStatNameLivesUsed"},
      {"STATISTICS_STAT_NAME_PIT_FALLS", "StatisticsStatNamePitFalls"},
      {"STATISTICS_STAT_NAME_ENEMIES", "StatisticsStatNameEnemies"},
      {"STATISTICS_STAT_NAME_TIME_TAKEN", "StatisticsStatNameTimeTaken"},
      {"STATISTICS_STAT_NAME_GOAL_TIME", "StatisticsStatNameGoalTime"},
      {"STATISTICS_STAT_NAME_PUFFWICKS", "StatisticsStatNamePuffwicks"},
      {"STATISTICS_STAT_NAME_BANANA", "StatisticsStatNameBanana"},
      {"STATISTICS_STAT_NAME_SCORE", "StatisticsStatNameScore"},
      {"STATISTICS_STAT_NAME_ACCURACY", "StatisticsStatNameAccuracy"},
      {"STATISTICS_NEW_CONTENT", "StatisticsNewContent"},
      {"INGAME_MENU_RESUME", "InGameMenuResume"},
      {"INGAME_MENU_QUIT", "InGameMenuQuit"},
      {"INGAME_MENU_SOUND", "InGameMenuSound"},
      {"INGAME_MENU_CONTROLS", "InGameMenuControls"},
      {"LOADING_SCREEN_LOADING", "LoadingScreenLoading"},
      {"LOADING_SCREEN_DEFAULT_TIP", "LoadingScreenDefaultTip"},
      {"CONTROLLER_DISCONNECT_TITLE", "ControllerDisconnectTitle"},
      {"CONTROLLER_DISCONNECT_CONTROLLER_MESSAGE", "ControllerDisconnectControllerMessage"},
      {"CONTROLLER_DISCONNECT_NUNCHUK_MESSAGE", "ControllerDisconnectNunchukMessage"},
      {"CONTROLLER_DISCONNECT_QUIT_MESSAGE", "ControllerDisconnectQuitMessage"},
      {"OK_TEXT_DONTSAVE", "DontSave"},
      {"OK_TEXT_RETRY", "Retry"},
      {"OK_TEXT_NEXT", "Next"},
      {"OK_TEXT_OK", "Ok"},
      {"OK_TEXT_YES", "Yes"},
      {"OK_TEXT_CONTINUE", "Continue"},
      {"OK_TEXT_CONTINUE_WITHOUT_SAVING", "ContinueWithoutSaving"},
      {"CANCEL_TEXT_CONTINUE", "Continue"},
      {"CANCEL_TEXT_RETRY", "Retry"},
      {"CANCEL_TEXT_RETURN_WII_MENU", "ReturnToWiiMenu"},
      {"CANCEL_TEXT_NO", "No"},
  };
  ASSERT_EQ(std::size(KEYS), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(KEYS[i].name, expected[i].name) << "row " << i;
    EXPECT_STREQ(KEYS[i].token->str(), expected[i].id) << "row " << i;
  }
}

TEST(aFrontEndTextKeyList, TheFrontEndFileHasALineForEveryKey) {
  std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR) +
                   "/data/sample/disc/GAMEDATA/LANGUAGES/FRONTEND_TRANSLATIONDATA.XML");
  ASSERT_TRUE(in.good());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Key& key : KEYS)
    EXPECT_NE(text.find(std::string("<Line id=\"") + key.token->str() + "\""), std::string::npos) << key.name;
}
