// The main menu's names, made in the order the menu lists them: presentation and sounds,
// model sets, slides, colours, objects, states, the events and option arguments the game
// shares, and the token tables.
#include "game/Presentations/aMainMenuPresentationNames.h"

#include "game/Presentations/aMainMenuPresentation.h"

namespace aMainMenuNames {

const kToken cPresentationName("presentation");
const kTokenPath cGuiPath(kString("GAMEDATA/VISUALS/GUI/"));
const kTokenPath cMusicPath(kString("MUSIC/MENU/NORMAL1.wav"));
const kTokenPath cAmbientMusicPath(kString("MUSIC/MENU/AMBIENT.wav"));
const kTokenPath cSoundPath(kString("SOUNDS/MENU"));
const kToken cSelectSound("SELECT");
const kToken cBackSound("BACK");
const kToken cToggleSound("TOGGLE");
const kToken cPanSound("PAN");
const kToken cDoorSound("DOOR");
const kToken cEnterSound("ENTER");
const kToken cSettleSound("SETTLE");
const kToken cFocusSound("FOCUS");
const kTokenPath cFontTexturePath(kString("UI/FONT.NIF"));
const kTokenPath cFontTemplatePath(kString("UI/FONT.xml"));
const kToken SELECT_BUTTON_TOKEN(">");
const kToken BACK_BUTTON_TOKEN("<");

#define A_MAIN_MENU_SET_FILES(stem, dir)                               \
  const kTokenPath c##stem##ModelFilename(kString(dir "/" dir ".KM")); \
  const kTokenPath c##stem##MeshFilename(kString(dir "/" dir ".NIF"));
#define A_MAIN_MENU_SET(stem, dir, animation)                              \
  A_MAIN_MENU_SET_FILES(stem, dir)                                         \
  const kTokenPath c##stem##AnimationFilename(kString(dir "/" dir ".KA")); \
  const kToken c##stem##AnimationName(animation);

A_MAIN_MENU_SET_FILES(Background, "BACKGROUND")
A_MAIN_MENU_SET(ConsoleCenter, "CONSOLECENTER", "consoleCenterAnim")
A_MAIN_MENU_SET(ConsoleLeft, "CONSOLELEFT", "consoleLeftAnim")
A_MAIN_MENU_SET(ConsoleRight, "CONSOLERIGHT", "consoleRightAnim")
A_MAIN_MENU_SET(ConsoleTop, "CONSOLETOP", "consoleTopAnim")
A_MAIN_MENU_SET(Horizon01, "HORIZON01", "horizon01Anim")
A_MAIN_MENU_SET_FILES(Horizon02, "HORIZON02")
A_MAIN_MENU_SET_FILES(Horizon03, "HORIZON03")
A_MAIN_MENU_SET(Shuttle, "ENTIREMODEL", "shuttleAnim")
A_MAIN_MENU_SET_FILES(LevelSelect, "LEVELSELECT")
const kTokenPath cLevelSelectInAnimationFilename(kString("LEVELSELECT/LEVELSELECT_ANIM_IN.KA"));
const kToken cLevelSelectInAnimationName("levelSelectInAnim");
const kTokenPath cLevelSelectRotateAnimationFilename(kString("LEVELSELECT/LEVELSELECT_ROTATE.KA"));
const kToken cLevelSelectRotateAnimationName("levelSelectRotateAnim");
A_MAIN_MENU_SET(Doors, "DOORS", "doorsAnim")
A_MAIN_MENU_SET(SquareRedButton, "SQUAREREDBUTTON", "squareRedButtonAnim")
A_MAIN_MENU_SET(WideButton, "WIDEBUTTON", "wideButtonAnim")
A_MAIN_MENU_SET(WideRedButton, "WIDEREDBUTTON", "wideRedButtonAnim")

#undef A_MAIN_MENU_SET
#undef A_MAIN_MENU_SET_FILES

const kToken cConceptSlide("concept");
const kToken cEnemySlide("enemy");
const kToken cShuttleSlide("shuttle");
const kToken cHudSlide("hud");
const kToken cScreenSlide("screen");
const kToken cOptionsSlide("options");
const kToken cControlSlide("control");
const kToken cSoundSlide("sound");
const kToken cChapterSelectSlide("chapterSelect");
const kToken cExtrasSlide("extras");
const kToken cMediaSlide("media");
const kToken cArcadeSlide("arcade");
const kToken cArcadeModeSlide("arcadeMode");
const kToken cPellCostumeSlide("pellCostume");
const kToken cSorrelCostumeSlide("sorrelCostume");
const kToken cPlayersSlide("players");
const kToken cActivateSlide("activate");
const kToken cBeastSlide("beast");
const kToken cJungleSlide("jungle");
const kToken cTempleSlide("temple");
const kToken cGardenSlide("garden");
const kToken cCaveSlide("cave");
const kToken cPalaceSlide("palace");

const kColour cDefocusedColour(0.0f, 0.7f, 0.7f, 1.0f);
const kColour cFocusedColour(0.0f, 1.0f, 1.0f, 1.0f);

const kToken cPlayButton("playButton");
const kToken cOptionsButton("optionsButton");
const kToken cExtrasButton("extrasButton");
const kToken cClassicButton("classicButton");
const kToken cArcadeWorldButton[aMainMenuPresentation::cArcadeWorldCount] = {kToken("caveButton"),
                                                                            kToken("cloudButton")};
const kToken cFirstFMVButton("firstFMVButton");
const kToken cMissionsButton("missionsButton");
const kToken cEnemyToggle("enemyToggle");
const kToken cPellCostumeToggle("pellCostumeToggle");
const kToken cSorrelCostumeToggle("sorrelCostumeToggle");
const kToken cChapterSelectBacking("chapterSelectBacking");
const kToken cStartText("startText");
const kToken cHintGroup("hintGroup");
const kToken cShuttleDoors("shuttleDoors");
const kToken cLevelSelectModel("levelSelectModel");
const kToken cVibrationButton("vibrationButton");
const kToken cInvertXButton("invertXButton");
const kToken cInvertYButton("invertYButton");
const kToken cMusicSlider("musicSlider");
const kToken cEffectsSlider("effectsSlider");
const kToken cChapterToggle("chapterToggle");
const kToken cMissionButton[cMissionCount] = {
    kToken("m1Button"),  kToken("m2Button"),  kToken("m3Button"),  kToken("m4Button"), kToken("m5Button"),
    kToken("m6Button"),  kToken("m7Button"),  kToken("m8Button"),  kToken("m9Button"), kToken("m10Button"),
    kToken("m11Button"), kToken("m12Button"), kToken("m13Button"), kToken("m14Button")};

const kToken cInitialState("initialState");
const kToken cActiveState("activeState");
const kToken cWaitState("waitState");
const kToken cResetState("resetState");
const kToken cAnimateInState("animateInState");
const kToken cAnimateOutState("animateOutState");
const kToken cForcePressState("forcePressState");
const kToken cOpenState("openState");
const kToken cCloseState("closeState");
const kToken cPulseState("cPulseState");
const kToken cUpdateState("updateState");
const kToken cMoveToScreenState("moveToScreenState");
const kToken cMoveFromScreenState("moveFromScreenState");
const kToken cMoveToWindowState("moveToWindowState");
const kToken cMoveFromWindowState("moveFromWindowState");
const kToken cMoveToControlsState("moveToControlsState");
const kToken cMoveFromControlsState("moveFromControlsState");
const kToken cMoveToExtrasState("moveToExtrasState");
const kToken cMoveFromExtrasState("moveFromExtrasState");
const kToken cMoveToLevelState("moveToLevelState");

}  // namespace aMainMenuNames

const kToken aMainMenuPresentation::cOnState("onState");
const kToken aMainMenuPresentation::cOffState("offState");

const kToken aMainMenuPresentation::cMusicEvent("musicEvent");
const kToken aMainMenuPresentation::cResetEvent("resetEvent");
const kToken aMainMenuPresentation::cMiniGameUnlockEvent("miniGameUnlockEvent");
const kToken aMainMenuPresentation::cFMVEvent("FMVevent");
const kToken aMainMenuPresentation::cFMVUnlockEvent("FMVUnlockEvent");
const kToken aMainMenuPresentation::cListenForCheatsEvent("listenForCheatsEvent");
const kToken aMainMenuPresentation::cIgnoreCheatsEvent("ignoreCheatsEvent");
const kToken aMainMenuPresentation::cUnlockExtrasEvent("unlockExtrasEvent");
const kToken aMainMenuPresentation::cCostumeEvent("costumeEvent");
const kToken aMainMenuPresentation::cCostumeUnlockEvent("costumeUnlockEvent");
const kToken aMainMenuPresentation::cActivateSecondPlayerEvent("activateSecondPlayerEvent");
const kToken aMainMenuPresentation::cDeactivateSecondPlayerEvent("deactivateSecondPlayerEvent");
const kToken aMainMenuPresentation::cArcadeWorldSelectEvent("arcadeWorldSelectEvent");
const kToken aMainMenuPresentation::cArcadeWorldUnlockEvent("arcadeWorldUnlockEvent");
const kToken aMainMenuPresentation::cArcadeWorldToken[cArcadeWorldCount] = {kToken("F1"), kToken("F2")};
const kToken aMainMenuPresentation::cArcadeModeSelectEvent("arcadeModeSelectEvent");
const kToken aMainMenuPresentation::cLaunchArcadeEvent("launchArcadeEvent");
const kToken aMainMenuPresentation::cSetUpMenuEvent("setUpMenuEvent");
const kToken aMainMenuPresentation::cMoveToScreenEvent("moveToScreenEvent");
const kToken aMainMenuPresentation::cInvertXChangedEvent("invertXChangedEvent");
const kToken aMainMenuPresentation::cInvertYChangedEvent("invertYChangedEvent");
const kToken aMainMenuPresentation::cVibrateChangedEvent("vibrateChangedEvent");
const kToken aMainMenuPresentation::cMusicChangedEvent("musicChangedEvent");
const kToken aMainMenuPresentation::cEffectsChangedEvent("effectsChangedEvent");
const kToken aMainMenuPresentation::cInvertXSetEvent("invertXSetEvent");
const kToken aMainMenuPresentation::cInvertYSetEvent("invertYSetEvent");
const kToken aMainMenuPresentation::cVibrateSetEvent("vibrateSetEvent");
const kToken aMainMenuPresentation::cMusicSetEvent("musicSetEvent");
const kToken aMainMenuPresentation::cEffectsSetEvent("effectsSetEvent");
const kToken aMainMenuPresentation::cContinueEvent("continueEvent");
const kToken aMainMenuPresentation::cDeactivateControllersEvent("deactivateControllersEvent");
const kToken aMainMenuPresentation::cChapterUnlockEvent("chapterUnlockEvent");
const kToken aMainMenuPresentation::cMissionUnlockEvent("missionUnlockEvent");
const kToken aMainMenuPresentation::cLaunchMissionEvent("missionEvent");

const kToken aMainMenuPresentation::cInvertX("invertX");
const kToken aMainMenuPresentation::cInvertY("invertY");
const kToken aMainMenuPresentation::cVibrate("vibrate");
const kToken aMainMenuPresentation::cMusic("music");
const kToken aMainMenuPresentation::cEffects("effects");

namespace aMainMenuNames {

const kToken cC1("1");
const kToken cC2("2");
const kToken cC3("3");
const kToken cC4("4");
const kToken cC5("5");
const kToken cC6("6");
const kToken cMissionToken[cMissionCount] = {kToken("M1"),  kToken("M2"),  kToken("M3"),  kToken("M4"), kToken("M5"),
                                             kToken("M6"),  kToken("M7"),  kToken("M8"),  kToken("M9"), kToken("M10"),
                                             kToken("M11"), kToken("M12"), kToken("M13"), kToken("M14")};
const kToken cPellUnlockCostumeToken[cCostumeCount] = {kToken("UnlockPellStandard"),      kToken("UnlockPellCircus"),
                                                       kToken("UnlockPellMime"),          kToken("UnlockPellPirate"),
                                                       kToken("UnlockPellRedFlightSuit"), kToken("UnlockPellTuxedo")};
const kToken cPellCostumeToken[cCostumeCount] = {kToken("SelectPellStandard"),      kToken("SelectPellCircus"),
                                                 kToken("SelectPellMime"),          kToken("SelectPellPirate"),
                                                 kToken("SelectPellRedFlightSuit"), kToken("SelectPellTuxedo")};
const kToken cSorrelUnlockCostumeToken[cCostumeCount] = {
    kToken("UnlockSorrelStandard"),      kToken("UnlockSorrelAirForce"), kToken("UnlockSorrelBumblebee"),
    kToken("UnlockSorrelRedFlightSuit"), kToken("UnlockSorrelNinja"),    kToken("UnlockSorrelScout")};
const kToken cSorrelCostumeToken[cCostumeCount] = {kToken("SelectSorrelStandard"),  kToken("SelectSorrelAirForce"),
                                                   kToken("SelectSorrelBumblebee"), kToken("SelectSorrelRedFlightSuit"),
                                                   kToken("SelectSorrelNinja"),     kToken("SelectSorrelScout")};
const kToken cFMVTokens[cFMVCount] = {
    kToken("FMVUNLOCK1"), kToken("FMVUNLOCK2"), kToken("FMVUNLOCK3"), kToken("FMVUNLOCK4"), kToken("FMVUNLOCK5"),
    kToken("FMVUNLOCK6"), kToken("FMVUNLOCK7"), kToken("FMVUNLOCK8"), kToken("FMVUNLOCK9"), kToken("FMVUNLOCK10")};
const kToken cFMVFiles[cFMVCount] = {kToken("VIDEO\\EXTRAS\\MV_1"), kToken("VIDEO\\EXTRAS\\MV_2"),
                                     kToken("VIDEO\\EXTRAS\\HC_1"), kToken("VIDEO\\EXTRAS\\HC_2"),
                                     kToken("VIDEO\\EXTRAS\\XA_1"), kToken("VIDEO\\EXTRAS\\XA_2"),
                                     kToken("VIDEO\\EXTRAS\\XA_3"), kToken("VIDEO\\EXTRAS\\XA_4"),
                                     kToken("VIDEO\\EXTRAS\\XA_5"), kToken("VIDEO\\EXTRAS\\XA_6")};
const kToken cMiniGameToken[cMiniGameCount] = {kToken("MINIGAMEUNLOCK1"), kToken("MINIGAMEUNLOCK2")};

}  // namespace aMainMenuNames
