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
#include "game/Presentations/aInGamePresentation.h"
#include "game/Presentations/aPromptPresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/Presentations/aStatsPresentation.h"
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

// Prints every event the screen fires back: "gui: the state hears NAME arg=value ...", then
// lets the state act on it.
class aSampleGuiListener : public kiGuiEventListener {
 public:
  explicit aSampleGuiListener(aSampleScreensState& state) : m_state(state) {}
  void onEvent(const kGuiEvent& event) override {
    const std::string text = sampleEventArguments(event);
    OSReport("gui: the state hears %s%s\n", event.getName().str(), text.c_str());
    m_state.onHeard(event);
  }

 private:
  aSampleScreensState& m_state;
};

namespace {

// The pages in turn.
enum eSampleScreensPage : s32 {
  eSamplePageMenu = 0,
  eSamplePagePrompt,
  eSamplePageOkPrompt,
  eSamplePageLoad,
  eSamplePageInGame,
  eSamplePageStats,  // four of them, one per layout
  eSamplePageDone = eSamplePageStats + 4,
};

// What each page's owner listens to.
const kToken* const cSampleScreensPromptEvents[] = {&aPromptPresentation::cOkPressedEvent,
                                                    &aPromptPresentation::cCancelPressedEvent};
const kToken* const cSampleScreensLoadEvents[] = {
    &aSaveAndLoadPresentation::cOkPressedEvent, &aSaveAndLoadPresentation::cCancelPressedEvent,
    &aSaveAndLoadPresentation::cFile1PressedEvent, &aSaveAndLoadPresentation::cFile2PressedEvent,
    &aSaveAndLoadPresentation::cFile3PressedEvent};
const kToken* const cSampleScreensInGameEvents[] = {
    &aInGamePresentation::cResumeEvent,         &aInGamePresentation::cQuitEvent,
    &aInGamePresentation::cInvertXChangedEvent, &aInGamePresentation::cInvertYChangedEvent,
    &aInGamePresentation::cVibrateChangedEvent, &aInGamePresentation::cMusicChangedEvent,
    &aInGamePresentation::cEffectsChangedEvent};

// The load state's slots as it describes them.
const char* const cSampleScreensSlots[] = {"Chapter 1  12%", "Chapter 3  47%", "Empty"};
const kToken* const cSampleScreensSlotEvents[] = {&aSaveAndLoadPresentation::cFile1SetTextEvent,
                                                  &aSaveAndLoadPresentation::cFile2SetTextEvent,
                                                  &aSaveAndLoadPresentation::cFile3SetTextEvent};

// The results' sample values: story pages send the story arguments, arcade ones the arcade's.
struct tSampleStat {
  const kToken& argument;
  const char* value;
};
const tSampleStat cSampleStoryStats[] = {
    {aStatsPresentation::cDeathsParam, "2"},         {aStatsPresentation::cPitFallsParam, "1"},
    {aStatsPresentation::cEnemy1Param, "7/9"},       {aStatsPresentation::cTimeTakenParam, " 00 : 04 : 12"},
    {aStatsPresentation::cTimeGoalParam, " 00 : 05 : 00"}, {aStatsPresentation::cCollectsParam, "31/40"},
    {aStatsPresentation::cBananaParam, "false"},     {aStatsPresentation::cRankParam, "?"},
    {aStatsPresentation::cUnlockParam, "true"}};
const tSampleStat cSampleArcadeStats[] = {
    {aStatsPresentation::cScore1Param, "0000012500"}, {aStatsPresentation::cEnemy1Param, "18/20"},
    {aStatsPresentation::cAccuracy1Param, "64%"},     {aStatsPresentation::cScore2Param, "0000009800"},
    {aStatsPresentation::cEnemy2Param, "11/20"},      {aStatsPresentation::cAccuracy2Param, "48%"},
    {aStatsPresentation::cTimeTakenParam, " 00 : 02 : 30"}};

}  // namespace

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
  m_pListener = new (kMemorySystem::whatHeap(this)) aSampleGuiListener(*this);
  if (m_pListener == nullptr || !openPage()) return false;
  m_pScreen->setHandleInput(false);
  return true;
}

bool aSampleScreensState::openPage() {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  const kToken* const* events = nullptr;
  s32 count = 0;
  if (m_page == eSamplePageMenu) {
    static const kToken* const menuEvents[] = {&cSampleScreensPlayEvent,      &cSampleScreensOptionsEvent,
                                               &cSampleScreensVibrationEvent, &cSampleScreensMusicEvent,
                                               &cSampleScreensDialogEvent,    &kGuiMoveEvent::name(),
                                               &kGuiPressEvent::name()};
    m_pScreen = new (heap) aSampleGuiScreen();
    events = menuEvents;
    count = 7;
  } else if (m_page == eSamplePagePrompt || m_page == eSamplePageOkPrompt) {
    m_pScreen = new (heap) aPromptPresentation();
    events = cSampleScreensPromptEvents;
    count = 2;
  } else if (m_page == eSamplePageLoad) {
    m_pScreen = new (heap) aSaveAndLoadPresentation();
    events = cSampleScreensLoadEvents;
    count = 5;
  } else if (m_page == eSamplePageInGame) {
    aInGamePresentation* menu = new (heap) aInGamePresentation();
    if (menu != nullptr) menu->initialise(2, false);
    m_pScreen = menu;
    events = cSampleScreensInGameEvents;
    count = 7;
  } else if (m_page < eSamplePageDone) {
    aStatsPresentation* stats = new (heap) aStatsPresentation();
    if (stats != nullptr) stats->initialize(static_cast<aStatsPresentation::eStatsType>(m_page - eSamplePageStats));
    m_pScreen = stats;
  }
  if (m_pScreen == nullptr) return false;
  m_pageTime = 0.0f;
  m_leaveAt = -1.0f;
  // Every page follows the first active controller.
  m_pScreen->setControllerFilter(0);
  for (s32 i = 0; i < count; ++i) m_pScreen->registerEventListener(*events[i], m_pListener);
  m_pScreen->createPresentation();
  m_pScreen->loadPresentation();
  return true;
}

void aSampleScreensState::fire(const kToken& event, const kToken& argument, const kString& value) {
  kGuiNamedArgs args;
  if (!argument.isEmpty()) args.setText(argument, value);
  m_pScreen->fireEvent(kGuiEvent(event, args));
}

void aSampleScreensState::showDialog(const kToken& group, const kToken& title, const kString& body, const kToken& ok,
                                     const kToken& cancel) {
  const kToken& value = kGuiParams::propertyValue();
  if (!title.isEmpty()) fire(aSaveAndLoadPresentation::cTitleEvent, value, kString(getTranslationText(title)));
  if (!body.isEmpty()) fire(aSaveAndLoadPresentation::cBodyEvent, value, body);
  if (ok.isEmpty())
    fire(aSaveAndLoadPresentation::cHideOkEvent);
  else
    fire(aSaveAndLoadPresentation::cOkEvent, value, kString(getTranslationText(ok)));
  if (cancel.isEmpty())
    fire(aSaveAndLoadPresentation::cHideCancelEvent);
  else
    fire(aSaveAndLoadPresentation::cCancelEvent, value, kString(getTranslationText(cancel)));
  fire(group);
}

void aSampleScreensState::setUpPage() {
  const kToken& value = kGuiParams::propertyValue();
  if (m_page == eSamplePageMenu) {
    // The dialog button takes its label from the event that shows it.
    fire(cSampleScreensShowDialogEvent, value, kString(getTranslationText(OK_TEXT_OK)));
  } else if (m_page == eSamplePagePrompt || m_page == eSamplePageOkPrompt) {
    const bool both = m_page == eSamplePagePrompt;
    fire(aPromptPresentation::cTitleEvent, value,
         kString(getTranslationText(both ? INGAME_MENU_QUIT : SUCCESS_TITLE)));
    fire(aPromptPresentation::cBodyEvent, value,
         kString(getTranslationText(both ? CONTROLLER_DISCONNECT_QUIT_MESSAGE : TEMP_LOAD_SUCCESSFUL)));
    fire(aPromptPresentation::cOkEvent, value, kString(getTranslationText(both ? MAIN_MENU_BACK : OK_TEXT_OK)));
    if (both)
      fire(aPromptPresentation::cCancelEvent, value, kString(getTranslationText(INGAME_MENU_QUIT)));
    else
      fire(aPromptPresentation::cHideCancelEvent);
    fire(aPromptPresentation::cFocusEvent);
  } else if (m_page == eSamplePageLoad) {
    fire(aSaveAndLoadPresentation::cFocusEvent);
    for (s32 i = 0; i < 3; ++i) fire(*cSampleScreensSlotEvents[i], value, kString(cSampleScreensSlots[i]));
    showDialog(aSaveAndLoadPresentation::cFileEvent, LOAD_FILE_SLOT_SELECT_TITLE, kString(), kToken(), kToken());
    fire(aSaveAndLoadPresentation::cHintEvent, value,
         kString(getTranslationText(MAIN_MENU_SELECT)) + " " + kString(">"));
  } else if (m_page == eSamplePageInGame) {
    // Opened by the first player of two.
    fire(aInGamePresentation::cPlayerSetEvent, value, kString(getTranslationText(STATISTICS_ARCADE_PLAYER1)));
    fire(aInGamePresentation::cInvertXSetEvent, aInGamePresentation::cInvertX, kString("offState"));
    fire(aInGamePresentation::cInvertYSetEvent, aInGamePresentation::cInvertY, kString("offState"));
    fire(aInGamePresentation::cVibrateSetEvent, aInGamePresentation::cVibrate, kString("onState"));
    fire(aInGamePresentation::cMusicSetEvent, aInGamePresentation::cMusic, kString("0.5"));
    fire(aInGamePresentation::cEffectsSetEvent, aInGamePresentation::cEffects, kString("0.8"));
    fire(aInGamePresentation::cFocusEvent);
  } else {
    const s32 type = m_page - eSamplePageStats;
    kGuiNamedArgs args;
    if (type < aStatsPresentation::eStatsArcade)
      for (const tSampleStat& stat : cSampleStoryStats) args.setText(stat.argument, kString(stat.value));
    // The second player's values only with two players.
    for (s32 i = 0; type >= aStatsPresentation::eStatsArcade && i < 7; ++i)
      if (type == aStatsPresentation::eStatsArcadeCoop || i < 3 || i == 6)
        args.setText(cSampleArcadeStats[i].argument, kString(cSampleArcadeStats[i].value));
    m_pScreen->fireEvent(kGuiEvent(aStatsPresentation::cStatsEvent, args));
    fire(aStatsPresentation::cMusicEvent, kGuiParams::enabled(), kString("true"));
    m_leaveAt = 1.0f;
  }
}

void aSampleScreensState::onHeard(const kGuiEvent& event) {
  const kToken& name = event.getName();
  if (m_page == eSamplePageMenu && name == cSampleScreensDialogEvent) {
    m_leaveAt = m_pageTime + 1.0f;
  } else if (m_page == eSamplePagePrompt || m_page == eSamplePageOkPrompt) {
    // The prompt state fades its prompt out as it goes.
    fire(aPromptPresentation::cDefocusEvent);
    m_leaveAt = m_pageTime + 0.5f;
  } else if (m_page == eSamplePageLoad && name == aSaveAndLoadPresentation::cFile2PressedEvent) {
    showDialog(aSaveAndLoadPresentation::cPromptEvent, LOAD_SINGLE, kString(cSampleScreensSlots[1]), OK_TEXT_OK,
               CANCEL_TEXT_NO);
  } else if (m_page == eSamplePageLoad && name == aSaveAndLoadPresentation::cOkPressedEvent) {
    showDialog(aSaveAndLoadPresentation::cWaitEvent, LOADING_TITLE, kString(getTranslationText(INFO_LOADING)), kToken(),
               kToken());
    m_leaveAt = m_pageTime + 1.5f;
  } else if (m_page == eSamplePageInGame && name == aInGamePresentation::cResumeEvent) {
    m_leaveAt = m_pageTime;
  }
}

void aSampleScreensState::onFocus(aGameEngine&) {
  m_focused = true;
  // The screen follows the first active controller; with none yet, remote 0 becomes it, as the
  // title makes the remote that starts the game the player's.
  aControllerSystem* controllers = aControllerSystem::get();
  if (controllers != nullptr && controllers->getActiveControllerCount() == 0) controllers->activateController(0);
  if (kInputSystem* input = kInputSystem::get()) input->enablePointerOnAllControllers();
  if (m_pScreen != nullptr) m_pScreen->setHandleInput(m_page < eSamplePageStats);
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
  if (m_leaveAt >= 0.0f && m_pageTime >= m_leaveAt) {
    // The results' owner stops the music as it goes.
    if (m_page >= eSamplePageStats) fire(aStatsPresentation::cMusicEvent, kGuiParams::enabled(), kString("false"));
    m_pScreen->unloadPresentation();
    delete m_pScreen;
    m_pScreen = nullptr;
    ++m_page;
    if (m_page >= eSamplePageDone || !openPage()) return;
    // The results screen maps no input: its owner reads accept itself.
    m_pScreen->setHandleInput(m_focused && m_page < eSamplePageStats);
  }
  if (!m_pScreen->isActive()) {
    if (!m_pScreen->isPresentationLoaded()) return;
    m_pScreen->activate();
    OSReport("gui: %s is active\n", m_pScreen->getName().str());
    setUpPage();
  }
  m_pageTime += timeStep;
  m_pScreen->tick(timeStep);
}

void aSampleScreensState::render(const aGameEngine&) {
  renderEmptyFrame(false);
  if (m_pScreen != nullptr && m_pScreen->isActive()) m_pScreen->render();
}
