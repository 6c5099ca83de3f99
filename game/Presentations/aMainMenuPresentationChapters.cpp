// The chapter select in front of the level-select window and the chapters' mission slides.
#include <cmath>
#include <initializer_list>

#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/Math/kMath.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

namespace {

// Every page of this part sits in front of the level-select window.
const kVectorF3 cMainMenuWindowPlace(17.056f, 83.5f, 47.771f);
const kColour cMainMenuChapterBlack(0.0f, 0.0f, 0.0f, 1.0f);
const float cMainMenuTitlePlateAlpha = 0.4f;

// A page that starts hidden, switched off and deaf to events.
kGuiSlide* mainMenuHiddenPage(kGuiPresentation& presentation, const kToken& name) {
  kGuiSlide* slide = presentation.createSlide(false, name);
  if (slide == nullptr) return nullptr;
  slide->setEventEnabled(false);
  slide->setEnabled(false);
  slide->setVisible(false);
  slide->setLocalTranslate(cMainMenuWindowPlace);
  return slide;
}

// A text of the pages: manual extents and black ambient, diffuse and specular.
kGuiText* mainMenuPageText(kGuiPresentation& presentation, const kString& string, const kVectorF3& extents,
                           const kVectorF3& at, const kColour& emissive) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiText* text = createMenuText(presentation, string);
  if (text == nullptr) return nullptr;
  text->setExtentsCalculation(kGuiRenderable::eExtentsManual);
  text->setExtents(extents);
  text->setLocalTranslate(at);
  text->setTintAmbient(cMainMenuChapterBlack);
  text->setTintDiffuse(cMainMenuChapterBlack);
  text->setTintSpecular(cMainMenuChapterBlack);
  text->setTintEmissive(emissive);
  return text;
}

// The level-select model turned to a chapter's place within 0.3 s, from where it stands: the
// clip is not restarted, so the model never snaps to its start first.
kGuiActionList mainMenuTurnToChapter(float position) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  return kGuiActionList(playManually(cLevelSelectModel, cLevelSelectRotateAnimationName, false),
                        fractionTo(cLevelSelectModel, 0.3f, position));
}

struct tMainMenuMission {
  const kString& label;
  const kToken& token;
  const kToken& button;
  kVectorF3 at;
  bool enabled;
};

struct tMainMenuMissionLayout {
  kVectorF3 titleExtents;
  kVectorF3 titleAt;
  const kTokenPath& backingModel;
  const kTokenPath& backingMesh;
  kVectorF3 backingAt;
};

}  // namespace

void aMainMenuPresentation::createChapterSelectSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiSlide* slide = mainMenuHiddenPage(p, cChapterSelectSlide);
  if (slide == nullptr) return;
  addPageLight(p, *slide);

  kGuiInputButton* left = aWidgets::createDecreaseButton(p, kGuiActionList(kGuiToggleAction(cChapterToggle, true)));
  kGuiInputButton* right = aWidgets::createDecreaseButton(p, kGuiActionList(kGuiToggleAction(cChapterToggle, false)));
  kGuiInputButton* toggle = p.createInputButton(cChapterToggle);
  kGuiModel* backing = p.createModel(guiTemplate(cWideButtonModelFilename, cWideButtonMeshFilename,
                                                 cWideButtonAnimationName, cWideButtonAnimationFilename),
                                     cChapterSelectBacking);
  if (left == nullptr || right == nullptr || toggle == nullptr || backing == nullptr) return;
  left->setLocalTranslate(kVectorF3(-3.9f, -4.0f, -2.7f));
  left->setLocalScale(kVectorF3(1.1f, 1.1f, 1.1f));
  slide->addChild(left);
  right->setLocalTranslate(kVectorF3(0.95f, -4.0f, -2.7f));
  right->setLocalScale(kVectorF3(1.1f, 1.1f, 1.1f));
  // Half a turn about Y points the decrease arrow the other way.
  right->setLocalRotate(kQuatF4(0.0f, std::sin(kMath::K_HALF_PI), 0.0f, std::cos(kMath::K_HALF_PI)));
  slide->addChild(right);

  // Chapter 3 has no place here: its missions cannot be chosen.
  toggle->addToggleState(cC1, true);
  for (const kToken* chapter : {&cC2, &cC4, &cC5, &cC6}) toggle->addToggleState(*chapter, false);
  slide->addChild(toggle);

  backing->setLocalScale(kVectorF3(0.04f, 0.04f, 0.04f));
  backing->setLocalTranslate(kVectorF3(0.0f, 0.0f, 2.0f));
  makePulsingHighlight(*backing);
  toggle->addChild(backing);

  struct tChapter {
    const kToken& label;
    const kToken& slide;
    const kToken& state;
    float position;
  };
  const tChapter chapters[] = {{MAIN_MENU_CHAPTER_SELECT_BEAST_BUTTON, cBeastSlide, cC1, 0.05f},
                               {MAIN_MENU_CHAPTER_SELECT_JUNGLE_BUTTON, cJungleSlide, cC2, 0.175f},
                               {MAIN_MENU_CHAPTER_SELECT_GARDEN_BUTTON, cGardenSlide, cC4, 0.65f},
                               {MAIN_MENU_CHAPTER_SELECT_CAVE_BUTTON, cCaveSlide, cC5, 0.85f},
                               {MAIN_MENU_CHAPTER_SELECT_PALACE_BUTTON, cPalaceSlide, cC6, 1.0f}};
  kGuiActionList reenter;
  for (const tChapter& chapter : chapters) {
    kGuiInputButton* button = createChapterButton(getTranslationText(chapter.label), chapter.slide, chapter.state,
                                                  toggle->getUntoggleState(), chapter.position, &chapter == chapters);
    if (button == nullptr) continue;
    toggle->addChild(button);
    reenter.addAction(restart(button->getName()));
  }

  kGuiTimeline active;
  active.addEventHandler(
      onPress(kGuiPressEvent::back(), kGuiActionList(enter(cLevelSelectModel, cAnimateOutState),
                                                     kGuiDeactivateSlideAction(cChapterSelectSlide, true, true, true),
                                                     enter(camera(), cMoveFromWindowState), cue(cBackSound))));
  slide->insertState(cActiveState, active, false);
  // Each visit: the chapter buttons re-enter their toggle states, then the back press is armed.
  reenter.addAction(enter(self(), cActiveState));
  slide->insertState(cResetState, at0(reenter), true);

  m_pChapterArrows[0] = left;
  m_pChapterArrows[1] = right;
  m_pChapterToggle = toggle;
  p.registerEventListener(cChapterUnlockEvent, this);
  updateChapterArrows();
}

void aMainMenuPresentation::onEvent(const kGuiEvent&) { updateChapterArrows(); }

void aMainMenuPresentation::updateChapterArrows() {
  if (m_pChapterToggle == nullptr) return;
  s32 open = 0;
  for (const kGuiInputButton::tToggleState& chapter : m_pChapterToggle->getToggleStates())
    if (chapter.enabled) ++open;
  // With one chapter open (or none) the arrows have nowhere to go.
  for (kGuiInputButton* arrow : m_pChapterArrows)
    if (arrow != nullptr) aWidgets::lockArrow(*arrow, open < 2);
}

kGuiInputButton* aMainMenuPresentation::createChapterButton(const kToken& label, const kToken& slide,
                                                            const kToken& toggleState, const kToken& untoggleState,
                                                            float position, bool shown) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiInputButton* button = p.createInputButton(kToken());
  kGuiText* text =
      mainMenuPageText(p, kString(label), kVectorF3(4.0f, 0.01f, 2.0f), kVectorF3(0.0f, -0.1f, 0.0f), cFocusedColour);
  kGuiPickable* pick = p.createPickable(kToken());
  if (button == nullptr || text == nullptr || pick == nullptr) return nullptr;
  button->setLocalScale(kVectorF3(1.2f, 1.2f, 1.2f));
  button->setLocalTranslate(kVectorF3(0.0f, 0.0f, 2.0f));
  button->setVisible(shown);
  button->setEventEnabled(shown);
  button->setFocused(false, 0);

  // Only a focused chapter button opens its chapter.
  kGuiTimeline focused;
  focused.addEventHandler(onPress(
      kGuiPressEvent::accept(),
      kGuiActionList(kGuiDeactivateSlideAction(cChapterSelectSlide, true, true, true),
                     kGuiActivateSlideAction(
                         slide, kGuiActions::activateSlideDefaultReinit(), kGuiActions::activateSlideDefaultVisible(),
                         kGuiActions::activateSlideDefaultEnabled(), kGuiActions::activateSlideDefaultEventEnabled(),
                         kGuiActions::activateSlideDefaultModal()),
                     enter(camera(), cMoveToLevelState), cue(cSelectSound))));
  kGuiActionList turn = mainMenuTurnToChapter(position);
  turn.addAction(enter(cChapterSelectBacking, kGuiInputButton::cFocusedState));
  turn.addAction(cue(cFocusSound));
  focused.addActionList(0.0f, turn);
  button->insertState(kGuiInputButton::cFocusedState, focused, false);

  const kGuiTimeline* existing = button->getTimeline(kGuiInputButton::cDefocusedState);
  kGuiTimeline defocused = existing != nullptr ? *existing : kGuiTimeline();
  kGuiActionList settle = mainMenuTurnToChapter(position);
  settle.addAction(enter(cChapterSelectBacking, kGuiInputButton::cDefocusedState));
  defocused.addActionList(0.0f, settle);
  button->insertState(kGuiInputButton::cDefocusedState, defocused, true);

  // The toggle hides every chapter button, then shows the current chapter's.
  makeToggleEntry(*button, toggleState, untoggleState);
  text->setTextSize(1.0f);
  makeFocusLabel(*text);
  button->addChild(text);
  pick->setPickExtents(kVectorF3(4.5f, 0.001f, 2.2f));
  button->addChild(pick);
  return button;
}

namespace {

void mainMenuMissionSlide(kGuiPresentation& presentation, const kToken& name, const kString& title,
                          const tMainMenuMissionLayout& layout, const tMainMenuMission* missions, int count) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide = mainMenuHiddenPage(presentation, name);
  if (slide == nullptr) return;
  kGuiTimeline active;
  active.addEventHandler(
      onPress(kGuiPressEvent::back(), kGuiActionList(kGuiDeactivateSlideAction(name, true, true, true),
                                                     enter(camera(), cMoveToWindowState), cue(cBackSound))));
  slide->insertState(cActiveState, active, true);

  addPageLight(presentation, *slide);
  if (kGuiText* text =
          mainMenuPageText(presentation, title, layout.titleExtents, layout.titleAt, kColour(1.0f, 1.0f, 1.0f, 1.0f)))
    slide->addChild(text);
  if (kGuiModel* backing = presentation.createModel(guiTemplate(layout.backingModel, layout.backingMesh), kToken())) {
    backing->setLocalScale(kVectorF3(0.037f, 0.037f, 0.037f));
    backing->setLocalTranslate(layout.backingAt);
    // The title's plate is no button: faded as a locked control is, it does not offer itself
    // as the way on.
    backing->setAlpha(cMainMenuTitlePlateAlpha);
    slide->addChild(backing);
  }
  for (int i = 0; i < count; ++i) {
    const tMainMenuMission& mission = missions[i];
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::propertyValue(), mission.token);
    kGuiInputButton* button = aWidgets::createSquareButton(
        presentation, kToken(mission.label),
        kGuiActionList(kGuiFireEventAction(aMainMenuPresentation::cLaunchMissionEvent, args)), false, mission.button,
        true);
    if (button == nullptr) continue;
    button->setEnabled(mission.enabled);
    button->setLocalTranslate(mission.at);
    slide->addChild(button);
  }
}

}  // namespace

void aMainMenuPresentation::createThreeMissionSlide(const kToken& slide, const kString& title, const kString& label1,
                                                    const kToken& token1, const kToken& button1, const kString& label2,
                                                    const kToken& token2, const kToken& button2, const kString& label3,
                                                    const kToken& token3, const kToken& button3) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  const tMainMenuMissionLayout layout{kVectorF3(2.0f, 0.01f, 2.0f), kVectorF3(2.4f, -0.2f, -2.7f),
                                      cSquareRedButtonModelFilename, cSquareRedButtonMeshFilename,
                                      kVectorF3(2.4f, 0.0f, -2.7f)};
  const tMainMenuMission missions[] = {{label1, token1, button1, kVectorF3(-2.5f, 0.0f, 2.2f), true},
                                       {label2, token2, button2, kVectorF3(2.4f, 0.0f, 2.2f), false},
                                       {label3, token3, button3, kVectorF3(-2.5f, 0.0f, -2.7f), false}};
  mainMenuMissionSlide(m_presentation, slide, title, layout, missions, 3);
}

void aMainMenuPresentation::createTwoMissionSlide(const kToken& slide, const kString& title, const kString& label1,
                                                  const kToken& token1, const kToken& button1, const kString& label2,
                                                  const kToken& token2, const kToken& button2) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  const tMainMenuMissionLayout layout{kVectorF3(4.0f, 0.01f, 2.0f), kVectorF3(0.0f, -0.1f, 2.2f),
                                      cWideRedButtonModelFilename, cWideRedButtonMeshFilename,
                                      kVectorF3(-0.03f, 0.0f, 2.2f)};
  const tMainMenuMission missions[] = {{label1, token1, button1, kVectorF3(-2.5f, 0.0f, -2.7f), false},
                                       {label2, token2, button2, kVectorF3(2.4f, 0.0f, -2.7f), false}};
  mainMenuMissionSlide(m_presentation, slide, title, layout, missions, 2);
}

void aMainMenuPresentation::createBeastMissionSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  createThreeMissionSlide(
      cBeastSlide, kString(getTranslationText(MAIN_MENU_CHAPTER_SELECT_BEAST_BUTTON)),
      kString(getTranslationText(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_1_BUTTON)), cMissionToken[0], cMissionButton[0],
      kString(getTranslationText(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_2_BUTTON)), cMissionToken[1], cMissionButton[1],
      kString(getTranslationText(MAIN_MENU_BEAST_CHAPTER_MISSION_SELECT_3_BUTTON)), cMissionToken[2],
      cMissionButton[2]);
}

void aMainMenuPresentation::createPalaceMissionSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  createThreeMissionSlide(cPalaceSlide, kString(getTranslationText(MAIN_MENU_CHAPTER_SELECT_PALACE_BUTTON)),
                          kString(getTranslationText(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_1_BUTTON)),
                          cMissionToken[11], cMissionButton[11],
                          kString(getTranslationText(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_2_BUTTON)),
                          cMissionToken[12], cMissionButton[12],
                          kString(getTranslationText(MAIN_MENU_PALACE_CHAPTER_MISSION_SELECT_3_BUTTON)),
                          cMissionToken[13], cMissionButton[13]);
}
