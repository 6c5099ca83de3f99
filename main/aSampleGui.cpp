#include "main/aSampleGui.h"

#include <string>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleScreensState::s_typeinfo = {"aSampleScreensState", &aXmlGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleScreensState)

void registerSampleScreens() { registerFactory_aSampleScreensState(); }

namespace {

// What the controls fire back, and the event that shows the dialog button with its label.
const kToken cSampleScreensPlayEvent("playPressed");
const kToken cSampleScreensOptionsEvent("optionsPressed");
const kToken cSampleScreensVibrationEvent("vibrationToggled");
const kToken cSampleScreensMusicEvent("musicChanged");
const kToken cSampleScreensShowDialogEvent("showDialog");
const kToken cSampleScreensDialogEvent("dialogPressed");
const kToken cSampleScreensPlayButton("playButton");
const kToken cSampleScreensOptionsButton("optionsButton");
const kToken cSampleScreensValue("value");

kGuiActionList sampleScreensFire(const kToken& event, const kToken& object = kToken(),
                                 const kToken& property = kToken()) {
  kGuiNamedArgs args;
  if (!object.isEmpty()) args.setArgumentValueToProperty(cSampleScreensValue, object, property);
  return kGuiActionList(kGuiFireEventAction(event, args));
}

}  // namespace

// The sample's menu screen, 20 units ahead of the default camera (about 22 units across).
class aSampleGuiScreen : public aBasePresentation {
 public:
  aSampleGuiScreen() : aBasePresentation(kToken("sampleMenu"), kCameraParams(), true) {}

  bool createPresentation() override {
    kGuiPresentation& p = m_presentation;
    kGuiSlide* slide = p.createSlide(false, kToken("sampleSlide"));
    kGuiInputButton* play = aWidgets::createSquareButton(p, getTranslationText(MAIN_MENU_PLAY_BUTTON),
                                                         sampleScreensFire(cSampleScreensPlayEvent), true,
                                                         cSampleScreensPlayButton, true);
    kGuiInputButton* options = aWidgets::createWideButton(p, getTranslationText(MAIN_MENU_OPTIONS_BUTTON),
                                                          sampleScreensFire(cSampleScreensOptionsEvent), false,
                                                          cSampleScreensOptionsButton, true);
    kGuiInputButton* vibration = aWidgets::createCheckButton(
        p, aWidgets::cVibrationButton, getTranslationText(MAIN_MENU_OPTIONS_VIBRATE),
        sampleScreensFire(cSampleScreensVibrationEvent, aWidgets::cVibrationButton, kGuiProperties::toggleState()),
        false);
    kGuiGroup* musicGroup = nullptr;
    kGuiSlider* music = aWidgets::createSliderButton(
        p, aWidgets::cMusicSlider, getTranslationText(MAIN_MENU_OPTIONS_MUSIC_VOLUME),
        sampleScreensFire(cSampleScreensMusicEvent, aWidgets::cMusicSlider, kGuiProperties::slider()), false,
        musicGroup);
    m_pDialog = aWidgets::createDialogButton(p, getTranslationText(MAIN_MENU_BACK), cSampleScreensShowDialogEvent,
                                             cSampleScreensDialogEvent, kToken(), false);
    if (slide == nullptr || play == nullptr || options == nullptr || vibration == nullptr || music == nullptr ||
        m_pDialog == nullptr)
      return false;
    for (kGuiObject* control : {static_cast<kGuiObject*>(play), static_cast<kGuiObject*>(options),
                                static_cast<kGuiObject*>(vibration), static_cast<kGuiObject*>(musicGroup),
                                static_cast<kGuiObject*>(m_pDialog)})
      slide->addChild(control);
    play->setLocalTranslate(kVectorF3(-5.0f, 20.0f, 4.0f));
    options->setLocalTranslate(kVectorF3(4.0f, 20.0f, 4.0f));
    vibration->setLocalTranslate(kVectorF3(-5.0f, 20.0f, -1.5f));
    musicGroup->setLocalTranslate(kVectorF3(5.0f, 20.0f, -1.0f));
    musicGroup->setLocalScale(kVectorF3(0.7f, 0.7f, 0.7f));
    // The prompt's measures are pixels: a thirtieth of them fits this screen.
    m_pDialog->setLocalTranslate(kVectorF3(0.0f, 20.0f, -6.0f));
    m_pDialog->setLocalScale(kVectorF3(0.03f, 0.03f, 0.03f));

    // Left and right between the buttons, down to the controls under them and back up.
    play->setNeighbourLink(1, options);
    options->setNeighbourLink(0, play);
    play->setNeighbourLink(3, vibration);
    vibration->setNeighbourLink(2, play);
    vibration->setNeighbourLink(1, music);
    options->setNeighbourLink(3, music);
    music->setNeighbourLink(2, options);
    music->setNeighbourLink(3, m_pDialog);
    vibration->setNeighbourLink(3, m_pDialog);
    m_pDialog->setNeighbourLink(2, vibration);
    return createCursorSlide();
  }

  using aBasePresentation::getPresentation;

 private:
  kGuiInputButton* m_pDialog = nullptr;
};

// Prints every event the screen fires back: "gui: the state hears NAME arg=value ...".
class aSampleGuiListener : public kiGuiEventListener {
 public:
  void onEvent(const kGuiEvent& event) override {
    const std::string text = sampleEventArguments(event);
    OSReport("gui: the state hears %s%s\n", event.getName().str(), text.c_str());
  }
};

aSampleScreensState::aSampleScreensState() = default;

aSampleScreensState::~aSampleScreensState() {
  if (m_pScreen != nullptr) {
    m_pScreen->unloadPresentation();
    delete m_pScreen;
  }
  delete m_pListener;
}

bool aSampleScreensState::initialise(const kXmlElement& entry) {
  if (!aXmlGameState::initialise(entry)) return false;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  m_pScreen = new (heap) aSampleGuiScreen();
  m_pListener = new (heap) aSampleGuiListener();
  if (m_pScreen == nullptr || m_pListener == nullptr) return false;
  m_pScreen->setControllerFilter(0);
  for (const kToken* event :
       {&cSampleScreensPlayEvent, &cSampleScreensOptionsEvent, &cSampleScreensVibrationEvent, &cSampleScreensMusicEvent,
        &cSampleScreensDialogEvent, &kGuiMoveEvent::name(), &kGuiPressEvent::name()})
    m_pScreen->registerEventListener(*event, m_pListener);
  m_pScreen->createPresentation();
  m_pScreen->loadPresentation();
  m_pScreen->setHandleInput(false);
  return true;
}

void aSampleScreensState::onFocus(aGameEngine&) {
  m_focused = true;
  // The screen follows the first active controller; with none yet, remote 0 becomes it, as the
  // title makes the remote that starts the game the player's.
  aControllerSystem* controllers = aControllerSystem::get();
  if (controllers != nullptr && controllers->getActiveControllerCount() == 0) controllers->activateController(0);
  if (kInputSystem* input = kInputSystem::get()) input->enablePointerOnAllControllers();
  if (m_pScreen != nullptr) m_pScreen->setHandleInput(true);
}

void aSampleScreensState::onDefocus(const aGameEngine&) {
  m_focused = false;
  if (kInputSystem* input = kInputSystem::get()) input->disablePointerOnAllControllers();
  if (m_pScreen == nullptr) return;
  m_pScreen->setHandleInput(false);
  m_pScreen->fireEvent(kGuiEvent(aBasePresentation::cHideCursorEvent, kGuiNamedArgs()));
}

void aSampleScreensState::tick(float timeStep, aGameEngine&) {
  if (m_pScreen == nullptr) return;
  if (!m_pScreen->isActive()) {
    if (!m_pScreen->isPresentationLoaded()) return;
    m_pScreen->activate();
    OSReport("gui: %s is active\n", m_pScreen->getName().str());
    // The dialog button takes its label from the event that shows it.
    m_pScreen->fireEvent(kGuiEvent(cSampleScreensShowDialogEvent,
                                   kGuiNamedArgs(kGuiParams::propertyValue(), kString(getTranslationText(OK_TEXT_OK)))));
  }
  m_pScreen->tick(timeStep);
}

void aSampleScreensState::render(const aGameEngine&) {
  renderEmptyFrame(false);
  if (m_pScreen != nullptr && m_pScreen->isActive()) m_pScreen->render();
}
