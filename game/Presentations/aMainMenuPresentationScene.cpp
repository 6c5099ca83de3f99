// The main menu's frame: the title slide with its 3-D set, the main screen and the overlay.
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

namespace {

const kColour cMainMenuSceneBlack(0.0f, 0.0f, 0.0f, 1.0f);
const kColour cMainMenuSceneWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A console's loop: its animation driven by hand from start to end over 15 s, again and again.
kGuiTimeline mainMenuConsoleLoop(const kToken& animation) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiTimeline loop(15.0f);
  loop.addActionList(0.0f, kGuiActionList(playManually(self(), animation, true), setFraction(self(), 0.0f),
                                          fractionTo(self(), 15.0f, 1.0f)));
  loop.setTerminatingActionList(kGuiActionList(restart(self())));
  return loop;
}

// An overlay text: its size, place and tints, on the overlay's layer.
kGuiText* mainMenuOverlayText(kGuiPresentation& presentation, kGuiGroup& parent, const kToken& layer,
                              const kString& string, float size, const kVectorF3& at) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiText* text = createMenuText(presentation, string);
  if (text == nullptr) return nullptr;
  text->setTextSize(size);
  text->setLocalTranslate(at);
  text->setLayerName(layer);
  parent.addChild(text);
  return text;
}

}  // namespace

void aMainMenuPresentation::createShuttleSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiSlide* slide = m_presentation.createSlide(false, cShuttleSlide);
  if (slide == nullptr) return;

  // The title: the game waits for start and, once the save is chosen, presses accept here.
  kGuiTimeline wait;
  wait.addActionList(0.0f, kGuiActionList(fire(cDeactivateControllersEvent)));
  wait.addEventHandler(onPress(kGuiPressEvent::accept(),
                               kGuiActionList(enter(camera(), cMoveToScreenState), enterAlone(self(), cActiveState))));
  // Back from a level: straight to the main screen.
  kGuiActionList shortcut(setVisible(cStartText, false), setEnabled(cStartText, false), setVisible(cHintGroup, true),
                          set(camera(), kGuiProperties::localTranslate(), kVectorF3(0.0f, 56.8f, 40.0f)),
                          set(camera(), kGuiProperties::localRotate(), aboutX(-0.9424779f)),
                          setEventEnabled(cScreenSlide, true), enterAlone(self(), cActiveState));
  shortcut.addAction(fire(cListenForCheatsEvent));
  wait.addEventHandler(kGuiEventHandler(cMoveToScreenEvent, shortcut));
  slide->insertState(cWaitState, wait, true);
  slide->insertState(cActiveState, kGuiTimeline(), false);

  installBigModels(slide);
  installLevelSelectModels(slide);
  installLights(slide);
}

void aMainMenuPresentation::installBigModels(kGuiSlide* slide) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  // The background carries the handlers of the game's events for the menu's whole life.
  if (kGuiModel* background = p.createModel(guiTemplate(cBackgroundModelFilename, cBackgroundMeshFilename), kToken())) {
    kGuiTimeline handlers;
    createMusicEventHandlers(handlers);
    createUnlockEventHandlers(handlers);
    createResetEventHandlers(handlers);
    background->insertState(cActiveState, handlers, true);
    slide->addChild(background);
  }

  struct tConsole {
    const kTokenPath& model;
    const kTokenPath& mesh;
    const kToken& animation;
    const kTokenPath& file;
  };
  const tConsole consoles[] = {
      {cConsoleCenterModelFilename, cConsoleCenterMeshFilename, cConsoleCenterAnimationName,
       cConsoleCenterAnimationFilename},
      {cConsoleLeftModelFilename, cConsoleLeftMeshFilename, cConsoleLeftAnimationName, cConsoleLeftAnimationFilename},
      {cConsoleRightModelFilename, cConsoleRightMeshFilename, cConsoleRightAnimationName,
       cConsoleRightAnimationFilename},
      {cConsoleTopModelFilename, cConsoleTopMeshFilename, cConsoleTopAnimationName, cConsoleTopAnimationFilename}};
  for (const tConsole& console : consoles) {
    kGuiModel* model =
        p.createModel(guiTemplate(console.model, console.mesh, console.animation, console.file), kToken());
    if (model == nullptr) continue;
    model->insertState(cActiveState, mainMenuConsoleLoop(console.animation), true);
    slide->addChild(model);
  }

  // The horizons stand still.
  const kTokenPath* horizons[][2] = {{&cHorizon01ModelFilename, &cHorizon01MeshFilename},
                                     {&cHorizon02ModelFilename, &cHorizon02MeshFilename},
                                     {&cHorizon03ModelFilename, &cHorizon03MeshFilename}};
  for (const auto& horizon : horizons)
    if (kGuiModel* model = p.createModel(guiTemplate(*horizon[0], *horizon[1]), kToken())) slide->addChild(model);

  kGuiModel* doors =
      p.createModel(guiTemplate(cDoorsModelFilename, cDoorsMeshFilename, cDoorsAnimationName, cDoorsAnimationFilename),
                    cShuttleDoors);
  if (doors == nullptr) return;
  doors->insertState(cWaitState, kGuiTimeline(), true);
  doors->insertState(cOpenState,
                     at0(kGuiActionList(playManually(self(), cDoorsAnimationName, true), setFraction(self(), 0.0f),
                                        fractionTo(self(), 6.0f, 1.0f))),
                     false);
  // Fully open first, from wherever they are, then shut.
  kGuiTimeline close;
  close.addActionList(0.0f,
                      kGuiActionList(playManually(self(), cDoorsAnimationName, true), fractionTo(self(), 1.0f, 1.0f)));
  close.addActionList(2.5f, kGuiActionList(fractionTo(self(), 2.5f, 0.0f)));
  doors->insertState(cCloseState, close, false);
  slide->addChild(doors);
}

void aMainMenuPresentation::installLevelSelectModels(kGuiSlide* slide) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiModel* model =
      m_presentation.createModel(guiTemplate(cLevelSelectModelFilename, cLevelSelectMeshFilename,
                                             cLevelSelectInAnimationName, cLevelSelectInAnimationFilename,
                                             cLevelSelectRotateAnimationName, cLevelSelectRotateAnimationFilename),
                                 cLevelSelectModel);
  if (model == nullptr) return;
  model->setEnabled(false);
  model->insertState(
      cAnimateInState,
      at0(kGuiActionList(playManually(self(), cLevelSelectInAnimationName, false), fractionTo(self(), 1.0f, 1.0f))),
      true);
  // Leaving turns the model back from where it stands; it never restarts a clip.
  kGuiTimeline out(1.0f);
  out.addActionList(0.0f, kGuiActionList(playManually(self(), cLevelSelectRotateAnimationName, false),
                                         fractionTo(self(), 0.75f, 0.0f)));
  out.addActionList(0.2f, kGuiActionList(playManually(self(), cLevelSelectInAnimationName, false),
                                         setFraction(self(), 0.0f), fractionTo(self(), 0.8f, 0.0f)));
  out.setTerminatingActionList(kGuiActionList(setEnabled(self(), false), enter(self(), cAnimateInState)));
  model->insertState(cAnimateOutState, out, false);
  slide->addChild(model);
}

void aMainMenuPresentation::installLights(kGuiSlide* slide) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  // A point light of strength 0.55 reaches 275 units: (0.55 / 0.2 - 0) / 0.01.
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setStrength(0.55f);
  desc.setRadius(275.0f);
  kGuiLight* light = m_presentation.createLight(desc, kToken());
  if (light == nullptr) return;
  light->setLocalTranslate(kVectorF3(0.0f, -150.0f, 60.0f));
  light->addLayer(m_presentation.getDefaultLayer()->getName());
  slide->addChild(light);
}

void aMainMenuPresentation::createScreenSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiSlide* slide = p.createSlide(false, cScreenSlide);
  if (slide == nullptr) return;
  slide->setEventEnabled(false);
  slide->setEnabled(true);
  slide->setVisible(true);
  slide->setLocalTranslate(kVectorF3(0.5f, 64.0f, 30.0f));
  slide->setLocalScale(kVectorF3(0.8f, 0.8f, 0.8f));
  slide->setLocalRotate(aboutX(-1.115265f));

  kGuiTimeline active;
  active.addEventHandler(
      onPress(kGuiPressEvent::back(),
              kGuiActionList(setEventEnabled(cScreenSlide, false), setVisible(cHintGroup, false),
                             enter(camera(), cMoveFromScreenState), fire(cIgnoreCheatsEvent), cue(cBackSound))));
  slide->insertState(cActiveState, active, true);
  addPageLight(p, *slide);

  // Play starts a level and leaves the screen as it is; the others fly elsewhere. Play is made
  // focused: the reset enters its initial state, which sets focus from this flag a tick after
  // the reset has given play the focus, and play is the button the reset means to focus.
  const auto flyTo = [](const kToken& state) {
    return kGuiActionList(setEventEnabled(cScreenSlide, false), fire(cIgnoreCheatsEvent), enter(camera(), state));
  };
  struct tButton {
    const kToken& name;
    const kToken& label;
    kVectorF3 at;
    kGuiActionList actions;
    bool focused;
  };
  const tButton buttons[] = {
      {cPlayButton, MAIN_MENU_PLAY_BUTTON, kVectorF3(-2.5f, 0.0f, 2.0f),
       kGuiActionList(fire(cContinueEvent), fire(cIgnoreCheatsEvent)), true},
      {cMissionsButton, MAIN_MENU_MISSIONS_BUTTON, kVectorF3(2.4f, 0.0f, 2.0f), flyTo(cMoveToWindowState), false},
      {cOptionsButton, MAIN_MENU_OPTIONS_BUTTON, kVectorF3(-2.5f, 0.0f, -2.7f), flyTo(cMoveToControlsState), false},
      {cExtrasButton, MAIN_MENU_EXTRAS_BUTTON, kVectorF3(2.4f, 0.0f, -2.7f), flyTo(cMoveToExtrasState), false}};
  for (const tButton& entry : buttons) {
    kGuiInputButton* button = aWidgets::createSquareButton(p, getTranslationText(entry.label), entry.actions,
                                                           entry.focused, entry.name, true);
    if (button == nullptr) continue;
    button->setLocalTranslate(entry.at);
    slide->addChild(button);
  }
}

void aMainMenuPresentation::createHudSlide() {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiPresentation& p = m_presentation;
  kGuiSlide* slide = p.createSlide(false, cHudSlide);
  // Orthographic: 45 units high, Z from -22.5 to 22.5.
  const kCameraParams params(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kUnitVectorF3(kMathUnitZ), 1.0f,
                             100.0f, 45.0f, kRenderer::getParams().getAspectRatio(), kViewport::FULLSCREEN,
                             kCameraParams::PROJECTION_ORTHOGRAPHIC);
  kGuiCamera* cam = p.createCamera(params, kToken());
  kGuiLayer* layer = p.createLayer(kToken());
  kLightDesc desc;
  desc.setType(eLightAmbient);
  desc.setStrength(2.0f);
  kGuiLight* light = p.createLight(desc, kToken());
  kGuiGroup* start = p.createGroup(cStartText);
  kGuiGroup* hints = p.createGroup(cHintGroup);
  if (slide == nullptr || cam == nullptr || layer == nullptr || light == nullptr || start == nullptr ||
      hints == nullptr)
    return;
  slide->addChild(cam);
  // Nothing drawn earlier hides the overlay's texts.
  layer->setClearDepth(true);
  slide->addChild(layer);
  const kToken& overlay = layer->getName();
  light->setLocalTranslate(kVectorF3(0.0f, 0.0f, 0.0f));
  light->addLayer(overlay);
  slide->addChild(light);

  start->setLocalTranslate(kVectorF3(0.0f, 20.0f, -13.0f));
  kGuiTimeline pulse(2.0f);
  pulse.addActionList(0.0f, kGuiActionList(set(self(), kGuiProperties::alpha(), 1.0f),
                                           ease(self(), kGuiProperties::alpha(), 1.0f, 0.0f)));
  pulse.addActionList(1.0f, kGuiActionList(set(self(), kGuiProperties::alpha(), 0.0f),
                                           ease(self(), kGuiProperties::alpha(), 1.0f, 1.0f)));
  pulse.setTerminatingActionList(kGuiActionList(enter(self(), cPulseState)));
  start->insertState(cPulseState, pulse, true);
  slide->addChild(start);
  const kString pressStart(getTranslationText(MAIN_MENU_PRESS_START));
  if (kGuiText* text = mainMenuOverlayText(p, *start, overlay, pressStart, 3.0f, kVectorF3(0.0f, 0.0f, 0.0f))) {
    text->setTintEmissive(cMainMenuSceneWhite);
    text->setTintAmbient(cMainMenuSceneBlack);
    text->setTintDiffuse(cMainMenuSceneBlack);
    text->setTintSpecular(cMainMenuSceneBlack);
  }
  if (kGuiText* shadow = mainMenuOverlayText(p, *start, overlay, pressStart, 3.0f, kVectorF3(0.15f, 1.0f, -0.15f))) {
    shadow->setTintEmissive(cMainMenuSceneBlack);
    shadow->setTintAmbient(cMainMenuSceneBlack);
    shadow->setTintDiffuse(cMainMenuSceneBlack);
    shadow->setTintSpecular(cMainMenuSceneBlack);
  }

  hints->setVisible(false);
  slide->addChild(hints);
  const kString select = kString(getTranslationText(MAIN_MENU_SELECT)) + kString(" ") + kString(SELECT_BUTTON_TOKEN);
  const kString back = kString(BACK_BUTTON_TOKEN) + kString(" ") + kString(getTranslationText(MAIN_MENU_BACK));
  mainMenuOverlayText(p, *hints, overlay, select, 2.5f, kVectorF3(13.0f, 20.0f, -15.0f));
  if (kGuiText* shadow = mainMenuOverlayText(p, *hints, overlay, select, 2.5f, kVectorF3(13.1f, 20.5f, -15.1f)))
    shadow->setTintAmbient(cMainMenuSceneBlack);
  mainMenuOverlayText(p, *hints, overlay, back, 2.5f, kVectorF3(-13.0f, 20.0f, -15.0f));
  if (kGuiText* shadow = mainMenuOverlayText(p, *hints, overlay, back, 2.5f, kVectorF3(-12.9f, 20.5f, -15.1f)))
    shadow->setTintAmbient(cMainMenuSceneBlack);
}
