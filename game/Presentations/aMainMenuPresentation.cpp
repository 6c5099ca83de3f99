#include "game/Presentations/aMainMenuPresentation.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

namespace {

// Looking along +Y with +Z up, 58.5 degrees high, to the far end of the set.
kCameraParams mainMenuCamera() {
  return kCameraParams(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                       2000.0f, 1.0210176f, kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                       kCameraParams::PROJECTION_PERSPECTIVE);
}

// The viewpoints of the flights.
const kVectorF3 cMainMenuTitlePoint(0.0f, -110.0f, 45.0f);
const kVectorF3 cMainMenuScreenPoint(0.0f, 56.8f, 40.0f);
const float cMainMenuTitleTilt = -1.492257f;    // -85.5 degrees
const float cMainMenuScreenTilt = -0.9424779f;  // -54 degrees

}  // namespace

aMainMenuPresentation::aMainMenuPresentation()
    : aBasePresentation(aMainMenuNames::cPresentationName, mainMenuCamera(), false) {}

aMainMenuPresentation::~aMainMenuPresentation() = default;

bool aMainMenuPresentation::createPresentation() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  // The menu lights its set with lights of its own.
  kGuiLight* light = m_presentation.getDefaultLight();
  light->setEnabled(false);
  light->setVisible(false);
  m_presentation.addAudioBank(cSoundPath);
  configureDefaultCamera();

  createShuttleSlide();
  createScreenSlide();
  createChapterSelectSlide();
  createOptionsSlide();
  createControlSlide();
  createSoundSlide();
  createExtrasSlide();
  createMediaSlide();
  createConceptSlide();
  createEnemySlide();
  createArcadeSlide();
  createArcadeModeSlide();
  createPlayersSlide();
  createActivateSlide();
  createPellCostumeSlide();
  createSorrelCostumeSlide();
  createCursorSlide();
  setControllerFilter(0);

  createBeastMissionSlide();
  createTwoMissionSlide(cJungleSlide, kString(getTranslationText(MAIN_MENU_CHAPTER_SELECT_JUNGLE_BUTTON)),
                        kString(getTranslationText(MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_1_BUTTON)), cMissionToken[3],
                        cMissionButton[3],
                        kString(getTranslationText(MAIN_MENU_JUNGLE_CHAPTER_MISSION_SELECT_2_BUTTON)), cMissionToken[4],
                        cMissionButton[4]);
  // No chapter leads here; its texts were never translated.
  createTwoMissionSlide(cTempleSlide, kString("Temple"), kString("Mission 6"), cMissionToken[5], cMissionButton[5],
                        kString("Mission 7"), cMissionToken[6], cMissionButton[6]);
  createTwoMissionSlide(cGardenSlide, kString(getTranslationText(MAIN_MENU_CHAPTER_SELECT_GARDEN_BUTTON)),
                        kString(getTranslationText(MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_1_BUTTON)), cMissionToken[7],
                        cMissionButton[7],
                        kString(getTranslationText(MAIN_MENU_GARDEN_CHAPTER_MISSION_SELECT_2_BUTTON)), cMissionToken[8],
                        cMissionButton[8]);
  createTwoMissionSlide(cCaveSlide, kString(getTranslationText(MAIN_MENU_CHAPTER_SELECT_CAVE_BUTTON)),
                        kString(getTranslationText(MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_1_BUTTON)), cMissionToken[9],
                        cMissionButton[9], kString(getTranslationText(MAIN_MENU_CAVE_CHAPTER_MISSION_SELECT_2_BUTTON)),
                        cMissionToken[10], cMissionButton[10]);
  createPalaceMissionSlide();
  createHudSlide();
  return true;
}

void aMainMenuPresentation::configureDefaultCamera() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiCamera* cam = m_presentation.getDefaultCamera();
  cam->setLocalRotate(aboutX(cMainMenuTitleTilt));
  cam->setLocalTranslate(cMainMenuTitlePoint);

  const kToken& screen = cScreenSlide;
  const kToken& hints = cHintGroup;

  // From the title into the menu: the doors open on the way, and the game sets the menu up
  // while they do.
  kGuiTimeline toScreen;
  toScreen.addActionList(0.0f, kGuiActionList(setVisible(cStartText, false), setEnabled(cStartText, false),
                                              turnTo(1.8f, 0.0f), cue(cEnterSound)));
  toScreen.addActionList(1.2f, kGuiActionList(enter(cShuttleDoors, cOpenState), cue(cDoorSound)));
  toScreen.addActionList(1.3f, kGuiActionList(moveTo(3.0f, kVectorF3(0.0f, 30.0f, 55.0f)), fire(cSetUpMenuEvent)));
  toScreen.addActionList(3.5f, kGuiActionList(turnTo(2.0f, cMainMenuScreenTilt),
                                              moveTo(1.4f, cMainMenuScreenPoint, 0.3f), cue(cSettleSound)));
  toScreen.addActionList(
      5.0f, kGuiActionList(setEventEnabled(screen, true), setVisible(hints, true), fire(cListenForCheatsEvent)));
  cam->insertState(cMoveToScreenState, toScreen, false);

  kGuiTimeline fromScreen;
  fromScreen.addActionList(0.0f,
                           kGuiActionList(turnTo(2.5f, 0.0f), enter(cShuttleDoors, cCloseState), cue(cEnterSound)));
  fromScreen.addActionList(0.6f, kGuiActionList(moveTo(1.4f, kVectorF3(0.0f, 5.0f, 45.0f))));
  fromScreen.addActionList(1.8f, kGuiActionList(moveTo(3.5f, cMainMenuTitlePoint), cue(cSettleSound)));
  fromScreen.addActionList(3.5f, kGuiActionList(turnTo(1.8f, cMainMenuTitleTilt)));
  fromScreen.addActionList(4.0f, kGuiActionList(cue(cDoorSound)));
  fromScreen.addActionList(5.0f, kGuiActionList(setVisible(cStartText, true), setEnabled(cStartText, true),
                                                enterAlone(cShuttleSlide, cWaitState)));
  cam->insertState(cMoveFromScreenState, fromScreen, false);

  // To a console and back: a quick pan.
  const kGuiActionList panToScreen(turnTo(0.75f, cMainMenuScreenTilt), moveTo(0.75f, cMainMenuScreenPoint),
                                   cue(cPanSound));
  kGuiTimeline toControls;
  toControls.addActionList(0.0f, kGuiActionList(turnTo(0.75f, cMainMenuScreenTilt),
                                                moveTo(0.75f, kVectorF3(-22.5f, 56.5f, 36.5f)), cue(cPanSound)));
  toControls.addActionList(0.3f, kGuiActionList(setEventEnabled(cOptionsSlide, true), setEnabled(cOptionsSlide, true)));
  cam->insertState(cMoveToControlsState, toControls, false);

  kGuiTimeline fromConsole;
  fromConsole.addActionList(0.0f, panToScreen);
  fromConsole.addActionList(0.3f, kGuiActionList(setEventEnabled(screen, true), fire(cListenForCheatsEvent)));
  cam->insertState(cMoveFromControlsState, fromConsole, false);

  kGuiTimeline toExtras;
  toExtras.addActionList(0.0f, kGuiActionList(turnTo(0.75f, cMainMenuScreenTilt),
                                              moveTo(0.75f, kVectorF3(22.5f, 56.5f, 36.5f)), cue(cPanSound)));
  toExtras.addActionList(0.3f,
                         kGuiActionList(setEventEnabled(cExtrasSlide, true), fire(cUnlockExtrasEvent),
                                        enter(cClassicButton, cInitialState), enter(cFirstFMVButton, cInitialState)));
  cam->insertState(cMoveToExtrasState, toExtras, false);
  cam->insertState(cMoveFromExtrasState, fromConsole, false);

  kGuiTimeline toWindow;
  toWindow.addActionList(
      0.0f, kGuiActionList(turnTo(0.75f, 0.0f), moveTo(0.75f, kVectorF3(8.0f, 60.0f, 48.0f)), cue(cPanSound)));
  toWindow.addActionList(0.25f, kGuiActionList(setEnabled(cLevelSelectModel, true)));
  toWindow.addActionList(
      0.8f, kGuiActionList(kGuiActivateSlideAction(cChapterSelectSlide, cResetState, false, true, true, true, false)));
  cam->insertState(cMoveToWindowState, toWindow, false);

  kGuiTimeline fromWindow;
  fromWindow.addActionList(0.0f, panToScreen);
  fromWindow.addActionList(0.75f, kGuiActionList(setEventEnabled(screen, true), fire(cListenForCheatsEvent)));
  cam->insertState(cMoveFromWindowState, fromWindow, false);

  // Closer to the window, keeping its orientation.
  cam->insertState(cMoveToLevelState, at0(kGuiActionList(moveTo(0.75f, kVectorF3(15.0f, 65.0f, 47.0f)))), false);
}
