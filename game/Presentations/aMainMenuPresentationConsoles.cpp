// The pages on the two side consoles: options with its control and sound pages on the left;
// extras with media, concept art and the arcade steps on the right. Every page is a small
// slide with its own light that answers back while its input is on.
#include <cmath>

#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/Math/kMath.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

namespace {

const kVectorF3 cMainMenuLeftConsole(-22.5f, 64.5f, 26.3f);
const kVectorF3 cMainMenuRightConsole(22.5f, 64.5f, 26.3f);
const kVectorF3 cMainMenuTopLeft(-2.5f, 0.0f, 2.0f);
const kVectorF3 cMainMenuTopRight(2.4f, 0.0f, 2.0f);
const kVectorF3 cMainMenuBottomLeft(-2.5f, 0.0f, -2.7f);
const kVectorF3 cMainMenuBottomRight(2.4f, 0.0f, -2.7f);
const kVectorF3 cMainMenuTop(0.0f, 0.0f, 2.0f);
const kVectorF3 cMainMenuBottom(0.0f, 0.0f, -2.7f);

enum class tMainMenuSide { eLeft, eRight };
enum class tMainMenuLight { eBlack, eDefault, eNone };

// A console page: deaf to events until opened, tilted to face the console's viewpoint.
// Pages that start hidden also get their enabled flag; the others keep a new object's.
kGuiSlide* mainMenuConsolePage(kGuiPresentation& presentation, const kToken& name, tMainMenuSide side, bool visible,
                               bool enabled, tMainMenuLight light) {
  using namespace aMainMenuBuild;
  kGuiSlide* slide = presentation.createSlide(false, name);
  if (slide == nullptr) return nullptr;
  slide->setEventEnabled(false);
  if (!visible) {
    slide->setVisible(false);
    slide->setEnabled(enabled);
  }
  slide->setLocalTranslate(side == tMainMenuSide::eLeft ? cMainMenuLeftConsole : cMainMenuRightConsole);
  slide->setLocalScale(kVectorF3(0.8f, 0.8f, 0.8f));
  slide->setLocalRotate(aboutX(-kMath::K_PI / 3.0f));
  if (light != tMainMenuLight::eNone) addPageLight(presentation, *slide, light == tMainMenuLight::eBlack);
  return slide;
}

// The page's own state: back runs the actions.
void mainMenuArmBack(kGuiSlide& slide, const kGuiActionList& back, bool initial) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiTimeline active;
  active.addEventHandler(onPress(kGuiPressEvent::back(), back));
  slide.insertState(cActiveState, active, initial);
}

// Back to the page that opened this one.
kGuiActionList mainMenuBackTo(const kToken& from, const kToken& to) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  return kGuiActionList(closeSlide(from), openSlide(to), cue(cBackSound));
}

kGuiActionList mainMenuSwap(const kToken& from, const kToken& to) {
  using namespace aMainMenuBuild;
  return kGuiActionList(closeSlide(from), openSlide(to));
}

kGuiFireEventAction mainMenuFireValue(const kToken& event, const kToken& value) {
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::propertyValue(), value);
  return kGuiFireEventAction(event, args);
}

struct tMainMenuButton {
  const kToken& label;
  const kToken& name;
  kVectorF3 at;
  bool enabled;
  kGuiActionList actions;
};

// Push buttons start without focus and keep their focus moves; a locked one starts in its
// disabled state.
void mainMenuAddButtons(aMainMenuPresentation& menu, kGuiPresentation& presentation, kGuiSlide& slide, bool wide,
                        const tMainMenuButton* buttons, int count) {
  for (int i = 0; i < count; ++i) {
    const tMainMenuButton& b = buttons[i];
    const kToken label = menu.getTranslationText(b.label);
    kGuiInputButton* button = wide ? aWidgets::createWideButton(presentation, label, b.actions, false, b.name, true)
                                   : aWidgets::createSquareButton(presentation, label, b.actions, false, b.name, true);
    if (button == nullptr) continue;
    button->setLocalTranslate(b.at);
    if (!b.enabled) aWidgets::startLocked(*button);
    slide.addChild(button);
  }
}

}  // namespace

void aMainMenuPresentation::createOptionsSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cOptionsSlide, tMainMenuSide::eLeft, true, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  // The page stays on its console while the camera leaves.
  mainMenuArmBack(*slide,
                  kGuiActionList(setEventEnabled(cOptionsSlide, false), enter(camera(), cMoveFromControlsState),
                                 cue(cBackSound)),
                  true);
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_OPTIONS_SOUND_BUTTON, kToken(), cMainMenuTop, true, mainMenuSwap(cOptionsSlide, cSoundSlide)},
      {MAIN_MENU_OPTIONS_CONTROLS_BUTTON, kToken(), cMainMenuBottom, true, mainMenuSwap(cOptionsSlide, cControlSlide)},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, true, buttons, 2);
}

void aMainMenuPresentation::createControlSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cControlSlide, tMainMenuSide::eLeft, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cControlSlide, cOptionsSlide), true);
  const aScreenBuild::tOptionControl checks[] = {
      {cInvertXButton, MAIN_MENU_OPTIONS_INVERT_X, cInvertXChangedEvent, cInvertX, cMainMenuTopLeft},
      {cInvertYButton, MAIN_MENU_OPTIONS_INVERT_Y, cInvertYChangedEvent, cInvertY, cMainMenuTopRight},
      {cVibrationButton, MAIN_MENU_OPTIONS_VIBRATE, cVibrateChangedEvent, cVibrate, cMainMenuBottomLeft},
  };
  aScreenBuild::addOptionChecks(m_presentation, *this, *slide, checks, 3, 1.0f);
}

void aMainMenuPresentation::createSoundSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cSoundSlide, tMainMenuSide::eLeft, false, true, tMainMenuLight::eDefault);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cSoundSlide, cOptionsSlide), true);
  const aScreenBuild::tOptionControl sliders[] = {
      {cMusicSlider, MAIN_MENU_OPTIONS_MUSIC_VOLUME, cMusicChangedEvent, cMusic, kVectorF3(0.0f, -1.0f, 2.0f)},
      {cEffectsSlider, MAIN_MENU_OPTIONS_EFFECTS_VOLUME, cEffectsChangedEvent, cEffects,
       kVectorF3(0.0f, -1.0f, -2.7f)},
  };
  aScreenBuild::addOptionSliders(m_presentation, *this, *slide, sliders, 2, kGuiActionList(cue(cToggleSound)));
}

void aMainMenuPresentation::createExtrasSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cExtrasSlide, tMainMenuSide::eRight, true, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide,
                  kGuiActionList(setEventEnabled(cExtrasSlide, false), enter(camera(), cMoveFromExtrasState),
                                 cue(cBackSound)),
                  true);
  // A costume page restarts its carousel before it shows.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_EXTRAS_ARCADE_BUTTON, kToken(), cMainMenuTopLeft, true, mainMenuSwap(cExtrasSlide, cArcadeSlide)},
      {MAIN_MENU_EXTRAS_MEDIA_BUTTON, kToken(), cMainMenuTopRight, true, mainMenuSwap(cExtrasSlide, cMediaSlide)},
      {MAIN_MENU_EXTRAS_PELL_COSTUMES_BUTTON, kToken(), cMainMenuBottomLeft, true,
       kGuiActionList(closeSlide(cExtrasSlide), enter(cPellCostumeSlide, cResetState), openSlide(cPellCostumeSlide))},
      {MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUTTON, kToken(), cMainMenuBottomRight, true,
       kGuiActionList(closeSlide(cExtrasSlide), enter(cSorrelCostumeSlide, cResetState),
                      openSlide(cSorrelCostumeSlide))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, false, buttons, 4);
}

void aMainMenuPresentation::createMediaSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cMediaSlide, tMainMenuSide::eRight, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cMediaSlide, cExtrasSlide), true);
  // Named after the video tokens that unlock them.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_EXTRAS_MEDIA_CONCEPT_ART_BUTTON, cFMVTokens[0], cMainMenuTop, false,
       mainMenuSwap(cMediaSlide, cConceptSlide)},
      {MAIN_MENU_EXTRAS_MEDIA_CHARACTER_VIDEOS_BUTTON, cFMVTokens[4], cMainMenuBottom, false,
       kGuiActionList(closeSlide(cMediaSlide), enter(cEnemySlide, cResetState), openSlide(cEnemySlide))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, true, buttons, 2);
}

void aMainMenuPresentation::createConceptSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cConceptSlide, tMainMenuSide::eRight, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cConceptSlide, cMediaSlide), true);
  // The first video is always there; the game unlocks the others.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_1_BUTTON, cFirstFMVButton, cMainMenuTopLeft, true,
       kGuiActionList(mainMenuFireValue(cFMVEvent, cFMVFiles[0]))},
      {MAIN_MENU_EXTRAS_CONCEPT_ART_MORVESK_2_BUTTON, cFMVTokens[1], cMainMenuTopRight, false,
       kGuiActionList(mainMenuFireValue(cFMVEvent, cFMVFiles[1]))},
      {MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_1_BUTTON, cFMVTokens[2], cMainMenuBottomLeft, false,
       kGuiActionList(mainMenuFireValue(cFMVEvent, cFMVFiles[2]))},
      {MAIN_MENU_EXTRAS_CONCEPT_ART_HALCYRA_2_BUTTON, cFMVTokens[3], cMainMenuBottomRight, false,
       kGuiActionList(mainMenuFireValue(cFMVEvent, cFMVFiles[3]))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, false, buttons, 4);
}

// The arcade steps: world, mode, players; the game builds the level's name from the events.
void aMainMenuPresentation::createArcadeSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cArcadeSlide, tMainMenuSide::eRight, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cArcadeSlide, cExtrasSlide), true);
  // A world is locked until the game says it has a level, as the missions are.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_ARCADE_MISSION_SELECT_CAVE_BUTTON, cArcadeWorldButton[0], cMainMenuTop, false,
       kGuiActionList(closeSlide(cArcadeSlide), openSlide(cArcadeModeSlide),
                      mainMenuFireValue(cArcadeWorldSelectEvent, cArcadeWorldToken[0]))},
      {MAIN_MENU_ARCADE_MISSION_SELECT_CLOUD_BUTTON, cArcadeWorldButton[1], cMainMenuBottom, false,
       kGuiActionList(closeSlide(cArcadeSlide), openSlide(cArcadeModeSlide),
                      mainMenuFireValue(cArcadeWorldSelectEvent, cArcadeWorldToken[1]))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, true, buttons, 2);
}

void aMainMenuPresentation::createArcadeModeSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide = mainMenuConsolePage(m_presentation, cArcadeModeSlide, tMainMenuSide::eRight, false, false,
                                         tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide, mainMenuBackTo(cArcadeModeSlide, cArcadeSlide), true);
  const kToken classic("C");
  const kToken survival("S");
  const kToken timeAttack("T");
  // The mode goes to the game before the pages swap; the two mini-games wait for their unlock.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_ARCADE_MODE_SELECT_CLASSIC, cClassicButton, cMainMenuTopLeft, true,
       kGuiActionList(mainMenuFireValue(cArcadeModeSelectEvent, classic), closeSlide(cArcadeModeSlide),
                      openSlide(cPlayersSlide))},
      {MAIN_MENU_ARCADE_MODE_SELECT_SURVIVAL, cMiniGameToken[0], cMainMenuTopRight, false,
       kGuiActionList(mainMenuFireValue(cArcadeModeSelectEvent, survival), closeSlide(cArcadeModeSlide),
                      openSlide(cPlayersSlide))},
      {MAIN_MENU_ARCADE_MODE_SELECT_TIME_ATTACK, cMiniGameToken[1], cMainMenuBottomLeft, false,
       kGuiActionList(mainMenuFireValue(cArcadeModeSelectEvent, timeAttack), closeSlide(cArcadeModeSlide),
                      openSlide(cPlayersSlide))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, false, buttons, 3);
}

void aMainMenuPresentation::createPlayersSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cPlayersSlide, tMainMenuSide::eRight, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide,
                  kGuiActionList(closeSlide(cPlayersSlide), openSlide(cArcadeModeSlide),
                                 fire(cDeactivateSecondPlayerEvent), cue(cBackSound)),
                  true);
  // One player: the page stays until the game starts the level.
  const tMainMenuButton buttons[] = {
      {MAIN_MENU_ARCADE_PLAYERS_SELECT_ONE, kToken(), cMainMenuTop, true, kGuiActionList(fire(cLaunchArcadeEvent))},
      {MAIN_MENU_ARCADE_PLAYERS_SELECT_TWO, kToken(), cMainMenuBottom, true,
       kGuiActionList(fire(cActivateSecondPlayerEvent), closeSlide(cPlayersSlide), openSlide(cActivateSlide))},
  };
  mainMenuAddButtons(*this, m_presentation, *slide, true, buttons, 2);
}

void aMainMenuPresentation::createActivateSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide =
      mainMenuConsolePage(m_presentation, cActivateSlide, tMainMenuSide::eRight, false, true, tMainMenuLight::eNone);
  if (slide == nullptr) return;
  mainMenuArmBack(*slide,
                  kGuiActionList(closeSlide(cActivateSlide), openSlide(cPlayersSlide),
                                 fire(cDeactivateSecondPlayerEvent), cue(cBackSound)),
                  true);
  const struct {
    const kToken& text;
    kColour emissive;
    kVectorF3 at;
  } texts[] = {
      {MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PROMPT, cFocusedColour, kVectorF3(0.0f, 0.0f, 1.5f)},
      {MAIN_MENU_ARCADE_ACTIVATE_PLAYER_TWO_PRESS, kColour(1.0f, 1.0f, 1.0f, 1.0f), kVectorF3(0.0f, 0.0f, -1.5f)},
  };
  for (const auto& entry : texts) {
    kGuiText* text = createMenuText(m_presentation, kString(getTranslationText(entry.text)));
    if (text == nullptr) continue;
    text->setTextSize(1.0f);
    text->setTintEmissive(entry.emissive);
    text->setLocalTranslate(entry.at);
    slide->addChild(text);
  }
}

// The carousels: the character videos behind media, the two heroes' costumes behind extras.
void aMainMenuPresentation::createEnemySlide() {
  using namespace aMainMenuNames;
  const kToken labels[] = {MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_1_BUTTON, MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_2_BUTTON,
                           MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_3_BUTTON, MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_4_BUTTON,
                           MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_5_BUTTON, MAIN_MENU_EXTRAS_CHARACTER_VIDEOS_6_BUTTON};
  createCarouselSlide(cEnemySlide, cEnemyToggle, cFMVTokens + 4, labels, cFMVFiles + 4, true,
                      mainMenuBackTo(cEnemySlide, cMediaSlide));
}

void aMainMenuPresentation::createPellCostumeSlide() {
  using namespace aMainMenuNames;
  // The first and fifth labels name the suits by their look (space suit, training suit).
  const kToken labels[] = {MAIN_MENU_EXTRAS_PELL_COSTUMES_SPACE_SUIT_BUTTON,
                           MAIN_MENU_EXTRAS_PELL_COSTUMES_CIRCUS_BUTTON,
                           MAIN_MENU_EXTRAS_PELL_COSTUMES_MIME_BUTTON,
                           MAIN_MENU_EXTRAS_PELL_COSTUMES_PIRATE_BUTTON,
                           MAIN_MENU_EXTRAS_PELL_COSTUMES_TRAINING_SUIT_BUTTON,
                           MAIN_MENU_EXTRAS_PELL_COSTUMES_TUXEDO_BUTTON};
  createCarouselSlide(cPellCostumeSlide, cPellCostumeToggle, cPellUnlockCostumeToken, labels, cPellCostumeToken, false,
                      mainMenuBackTo(cPellCostumeSlide, cExtrasSlide));
}

void aMainMenuPresentation::createSorrelCostumeSlide() {
  using namespace aMainMenuNames;
  const kToken labels[] = {MAIN_MENU_EXTRAS_SORREL_COSTUMES_SPACE_SUIT_BUTTON,
                           MAIN_MENU_EXTRAS_SORREL_COSTUMES_AIR_FORCE_BUTTON,
                           MAIN_MENU_EXTRAS_SORREL_COSTUMES_BUMBLE_BEE_BUTTON,
                           MAIN_MENU_EXTRAS_SORREL_COSTUMES_TRAINING_SUIT_BUTTON,
                           MAIN_MENU_EXTRAS_SORREL_COSTUMES_NINJA_BUTTON,
                           MAIN_MENU_EXTRAS_SORREL_COSTUMES_SCOUT_BUTTON};
  createCarouselSlide(cSorrelCostumeSlide, cSorrelCostumeToggle, cSorrelUnlockCostumeToken, labels,
                      cSorrelCostumeToken, false, mainMenuBackTo(cSorrelCostumeSlide, cExtrasSlide));
}

void aMainMenuPresentation::createCarouselSlide(const kToken& name, const kToken& toggleName, const kToken* states,
                                                const kToken* labels, const kToken* values, bool videos,
                                                const kGuiActionList& back) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiSlide* slide = mainMenuConsolePage(p, name, tMainMenuSide::eRight, false, true, tMainMenuLight::eBlack);
  if (slide == nullptr) return;
  kGuiInputButton* left = aWidgets::createDecreaseButton(p, kGuiActionList(kGuiToggleAction(toggleName, true)));
  kGuiInputButton* right = aWidgets::createDecreaseButton(p, kGuiActionList(kGuiToggleAction(toggleName, false)));
  if (left == nullptr || right == nullptr) return;
  left->setLocalTranslate(kVectorF3(-2.0f, -0.2f, -2.7f));
  left->setLocalScale(kVectorF3(1.1f, 1.1f, 1.1f));
  slide->addChild(left);
  right->setLocalTranslate(kVectorF3(2.0f, -0.2f, -2.7f));
  right->setLocalScale(kVectorF3(1.1f, 1.1f, 1.1f));
  // Half a turn about Y points the decrease arrow the other way.
  right->setLocalRotate(kQuatF4(0.0f, std::sin(kMath::K_HALF_PI), 0.0f, std::cos(kMath::K_HALF_PI)));
  slide->addChild(right);

  kGuiInputButton* toggle = p.createInputButton(toggleName);
  if (toggle == nullptr) return;
  for (int i = 0; i < cCostumeCount; ++i) toggle->addToggleState(states[i], i == 0);
  slide->addChild(toggle);
  kGuiModel* highlight = p.createModel(guiTemplate(cWideButtonModelFilename, cWideButtonMeshFilename,
                                                   cWideButtonAnimationName, cWideButtonAnimationFilename),
                                       kToken());
  if (highlight == nullptr) return;
  highlight->setLocalScale(kVectorF3(0.037f, 0.037f, 0.037f));
  highlight->setLocalTranslate(kVectorF3(0.0f, 0.0f, 2.0f));
  makePulsingHighlight(*highlight);
  toggle->addChild(highlight);

  // Each opening restarts the entries, then arms back.
  kGuiActionList reset;
  for (int i = 0; i < cCostumeCount; ++i) {
    const kToken label = getTranslationText(labels[i]);
    kGuiInputButton* entry =
        videos ? createEnemyButton(label, states[i], toggle->getUntoggleState(), highlight->getName(), values[i], i == 0)
               : createCostumeButton(label, values[i], states[i], toggle->getUntoggleState(), highlight->getName(),
                                     i == 0);
    if (entry == nullptr) continue;
    toggle->addChild(entry);
    reset.addAction(restart(entry->getName()));
  }
  mainMenuArmBack(*slide, back, videos);
  reset.addAction(enter(self(), cActiveState));
  slide->insertState(cResetState, at0(reset), true);
}

kGuiInputButton* aMainMenuPresentation::createEnemyButton(const kToken& label, const kToken& showState,
                                                          const kToken& hideState, const kToken& highlight,
                                                          const kToken& video, bool first) {
  using namespace aMainMenuNames;
  return createCarouselEntry(label, showState, hideState, highlight,
                             kGuiActionList(mainMenuFireValue(cFMVEvent, video)), first);
}

kGuiInputButton* aMainMenuPresentation::createCostumeButton(const kToken& label, const kToken& costume,
                                                            const kToken& showState, const kToken& hideState,
                                                            const kToken& highlight, bool first) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  // A choice goes to the game first, then the menu returns to extras.
  kGuiActionList accept(mainMenuFireValue(cCostumeEvent, costume), closeSlide(cSorrelCostumeSlide),
                        closeSlide(cPellCostumeSlide), cue(cSelectSound), openSlide(cExtrasSlide));
  kGuiInputButton* button = createCarouselEntry(label, showState, hideState, highlight, accept, first);
  if (button == nullptr) return nullptr;
  if (auto* text = dynamic_cast<kGuiText*>(button->getChildAt(0))) {
    text->setExtentsCalculation(kGuiRenderable::eExtentsManual);
    text->setExtents(kVectorF3(4.0f, 0.01f, 2.0f));
  }
  return button;
}

kGuiInputButton* aMainMenuPresentation::createCarouselEntry(const kToken& label, const kToken& showState,
                                                            const kToken& hideState, const kToken& highlight,
                                                            const kGuiActionList& accept, bool first) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiInputButton* button = p.createInputButton(kToken());
  kGuiText* text = createMenuText(p, kString(label));
  kGuiPickable* pick = p.createPickable(kToken());
  if (button == nullptr || text == nullptr || pick == nullptr) return nullptr;
  button->setLocalScale(kVectorF3(1.0f, 1.0f, 1.0f));
  button->setLocalTranslate(kVectorF3(0.0f, 0.0f, 2.0f));
  button->setVisible(first);
  button->setEventEnabled(first);
  button->setFocused(false, 0);

  // Focus sets the highlight pulsing; only the focused entry takes accept.
  kGuiTimeline focused;
  focused.addActionList(
      0.0f, kGuiActionList(enter(highlight, kGuiInputButton::cFocusedState), cue(cFocusSound)));
  focused.addEventHandler(onPress(kGuiPressEvent::accept(), accept));
  button->insertState(kGuiInputButton::cFocusedState, focused, false);
  const kGuiTimeline* existing = button->getTimeline(kGuiInputButton::cDefocusedState);
  kGuiTimeline defocused = existing != nullptr ? *existing : kGuiTimeline();
  defocused.addActionList(0.0f, kGuiActionList(enter(highlight, kGuiInputButton::cDefocusedState)));
  button->insertState(kGuiInputButton::cDefocusedState, defocused, true);
  makeToggleEntry(*button, showState, hideState);

  text->setTextSize(1.0f);
  text->setLocalTranslate(kVectorF3(0.0f, -0.1f, 0.0f));
  const kColour black(0.0f, 0.0f, 0.0f, 1.0f);
  text->setTintAmbient(black);
  text->setTintDiffuse(black);
  text->setTintSpecular(black);
  text->setTintEmissive(first ? cFocusedColour : cDefocusedColour);
  makeFocusLabel(*text);
  button->addChild(text);
  pick->setPickExtents(kVectorF3(4.5f, 0.001f, 2.2f));
  button->addChild(pick);
  return button;
}
