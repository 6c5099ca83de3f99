#pragma once
// The main menu's own names: assets, slides, objects, states and token tables. They belong to
// the main menu's implementation files (and its tests); the names the game side shares are
// the public members of aMainMenuPresentation.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"

namespace aMainMenuNames {

// Presentation, music, sound and font.
extern const kToken cPresentationName;  // "presentation"
extern const kTokenPath cGuiPath;       // "GAMEDATA/VISUALS/GUI/"
extern const kTokenPath cMusicPath;
extern const kTokenPath cAmbientMusicPath;
extern const kTokenPath cSoundPath;  // the bank of the menu's cues
extern const kToken cSelectSound;
extern const kToken cBackSound;
extern const kToken cToggleSound;
extern const kToken cPanSound;
extern const kToken cDoorSound;
extern const kToken cEnterSound;
extern const kToken cSettleSound;
extern const kToken cFocusSound;
extern const kTokenPath cFontTexturePath;
extern const kTokenPath cFontTemplatePath;
extern const kToken SELECT_BUTTON_TOKEN;  // ">"
extern const kToken BACK_BUTTON_TOKEN;    // "<"

// GUI model sets, each a folder under cGuiPath: DIR/DIR.KM, DIR/DIR.NIF and DIR/DIR.KA.
extern const kTokenPath cBackgroundModelFilename;
extern const kTokenPath cBackgroundMeshFilename;
extern const kTokenPath cConsoleCenterModelFilename;
extern const kTokenPath cConsoleCenterMeshFilename;
extern const kTokenPath cConsoleCenterAnimationFilename;
extern const kToken cConsoleCenterAnimationName;
extern const kTokenPath cConsoleLeftModelFilename;
extern const kTokenPath cConsoleLeftMeshFilename;
extern const kTokenPath cConsoleLeftAnimationFilename;
extern const kToken cConsoleLeftAnimationName;
extern const kTokenPath cConsoleRightModelFilename;
extern const kTokenPath cConsoleRightMeshFilename;
extern const kTokenPath cConsoleRightAnimationFilename;
extern const kToken cConsoleRightAnimationName;
extern const kTokenPath cConsoleTopModelFilename;
extern const kTokenPath cConsoleTopMeshFilename;
extern const kTokenPath cConsoleTopAnimationFilename;
extern const kToken cConsoleTopAnimationName;
extern const kTokenPath cHorizon01ModelFilename;
extern const kTokenPath cHorizon01MeshFilename;
extern const kTokenPath cHorizon01AnimationFilename;
extern const kToken cHorizon01AnimationName;
extern const kTokenPath cHorizon02ModelFilename;
extern const kTokenPath cHorizon02MeshFilename;
extern const kTokenPath cHorizon03ModelFilename;
extern const kTokenPath cHorizon03MeshFilename;
extern const kTokenPath cShuttleModelFilename;
extern const kTokenPath cShuttleMeshFilename;
extern const kTokenPath cShuttleAnimationFilename;
extern const kToken cShuttleAnimationName;
extern const kTokenPath cLevelSelectModelFilename;
extern const kTokenPath cLevelSelectMeshFilename;
extern const kTokenPath cLevelSelectInAnimationFilename;
extern const kToken cLevelSelectInAnimationName;
extern const kTokenPath cLevelSelectRotateAnimationFilename;
extern const kToken cLevelSelectRotateAnimationName;
extern const kTokenPath cDoorsModelFilename;
extern const kTokenPath cDoorsMeshFilename;
extern const kTokenPath cDoorsAnimationFilename;
extern const kToken cDoorsAnimationName;
extern const kTokenPath cSquareRedButtonModelFilename;
extern const kTokenPath cSquareRedButtonMeshFilename;
extern const kTokenPath cSquareRedButtonAnimationFilename;
extern const kToken cSquareRedButtonAnimationName;
extern const kTokenPath cWideButtonModelFilename;
extern const kTokenPath cWideButtonMeshFilename;
extern const kTokenPath cWideButtonAnimationFilename;
extern const kToken cWideButtonAnimationName;
extern const kTokenPath cWideRedButtonModelFilename;
extern const kTokenPath cWideRedButtonMeshFilename;
extern const kTokenPath cWideRedButtonAnimationFilename;
extern const kToken cWideRedButtonAnimationName;

// Slides.
extern const kToken cConceptSlide;
extern const kToken cEnemySlide;
extern const kToken cShuttleSlide;
extern const kToken cHudSlide;
extern const kToken cScreenSlide;
extern const kToken cOptionsSlide;
extern const kToken cControlSlide;
extern const kToken cSoundSlide;
extern const kToken cChapterSelectSlide;
extern const kToken cExtrasSlide;
extern const kToken cMediaSlide;
extern const kToken cArcadeSlide;
extern const kToken cArcadeModeSlide;
extern const kToken cPellCostumeSlide;
extern const kToken cSorrelCostumeSlide;
extern const kToken cPlayersSlide;
extern const kToken cActivateSlide;
extern const kToken cBeastSlide;
extern const kToken cJungleSlide;
extern const kToken cTempleSlide;
extern const kToken cGardenSlide;
extern const kToken cCaveSlide;
extern const kToken cPalaceSlide;

// The emissive tint of a label whose button is without and with focus.
extern const kColour cDefocusedColour;
extern const kColour cFocusedColour;

// Named objects.
extern const kToken cPlayButton;
extern const kToken cOptionsButton;
extern const kToken cExtrasButton;
extern const kToken cClassicButton;
// The arcade worlds' buttons, in the order of aMainMenuPresentation::cArcadeWorldToken.
extern const kToken cArcadeWorldButton[2];
extern const kToken cFirstFMVButton;
extern const kToken cMissionsButton;
extern const kToken cEnemyToggle;
extern const kToken cPellCostumeToggle;
extern const kToken cSorrelCostumeToggle;
extern const kToken cChapterSelectBacking;
extern const kToken cStartText;
extern const kToken cHintGroup;
extern const kToken cShuttleDoors;
extern const kToken cLevelSelectModel;
extern const kToken cVibrationButton;
extern const kToken cInvertXButton;
extern const kToken cInvertYButton;
extern const kToken cMusicSlider;
extern const kToken cEffectsSlider;
extern const kToken cChapterToggle;
constexpr int cMissionCount = 14;
extern const kToken cMissionButton[cMissionCount];  // "m1Button" to "m14Button"

// States.
extern const kToken cInitialState;
extern const kToken cActiveState;
extern const kToken cWaitState;
extern const kToken cResetState;
extern const kToken cAnimateInState;
extern const kToken cAnimateOutState;
extern const kToken cForcePressState;
extern const kToken cOpenState;
extern const kToken cCloseState;
extern const kToken cPulseState;  // its text keeps the prefix
extern const kToken cUpdateState;
extern const kToken cMoveToScreenState;
extern const kToken cMoveFromScreenState;
extern const kToken cMoveToWindowState;
extern const kToken cMoveFromWindowState;
extern const kToken cMoveToControlsState;
extern const kToken cMoveFromControlsState;
extern const kToken cMoveToExtrasState;
extern const kToken cMoveFromExtrasState;
extern const kToken cMoveToLevelState;

// Token tables.
extern const kToken cC1;
extern const kToken cC2;
extern const kToken cC3;
extern const kToken cC4;
extern const kToken cC5;
extern const kToken cC6;
extern const kToken cMissionToken[cMissionCount];  // "M1" to "M14"
constexpr int cCostumeCount = 6;
extern const kToken cPellUnlockCostumeToken[cCostumeCount];
extern const kToken cPellCostumeToken[cCostumeCount];
extern const kToken cSorrelUnlockCostumeToken[cCostumeCount];
extern const kToken cSorrelCostumeToken[cCostumeCount];
constexpr int cFMVCount = 10;
extern const kToken cFMVTokens[cFMVCount];
// Video names, not paths: the game turns them into one (the backslashes are part of the text).
extern const kToken cFMVFiles[cFMVCount];
constexpr int cMiniGameCount = 2;
extern const kToken cMiniGameToken[cMiniGameCount];

}  // namespace aMainMenuNames
