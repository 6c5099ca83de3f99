#include "main/aSampleGui.h"

#include <cstring>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/Presentations/aBasePresentation.h"
#include "platform/os/os.h"

namespace {

// One video frame per tick, so the printed fade reads the same on every run.
constexpr float cSampleGuiFrame = 1.0f / 60.0f;
// The fade's mid-point, in frames: half of its second.
constexpr u32 cSampleGuiHalfFade = 30;
// The frame in which the run asks for the options, once the fade and the status are done.
constexpr u32 cSampleGuiShowOptions = 120;

const kToken cSampleGuiButtonPressedEvent{"sampleButtonPressed"};
const kToken cSampleGuiFadeInEvent{"fadeInEvent"};
const kToken cSampleGuiShowOptionsEvent{"showOptions"};
const kToken cSampleGuiOptionsShownEvent{"optionsShown"};

// Hears the event the title slide's handler fires once it has switched the options on, the
// one the sample button fires when pressed, and the move and press events that the screen's
// menu input mapping fires.
class aSampleGuiListener : public kiGuiEventListener {
 public:
  explicit aSampleGuiListener(const kGuiPresentation& presentation) : m_presentation(presentation) {}
  void onEvent(const kGuiEvent& event) override {
    if (event.getName() == kGuiMoveEvent::name() || event.getName() == kGuiPressEvent::name()) {
      const kGuiNamedArgs& args = event.getEventArguments();
      const kToken& what = event.getName() == kGuiMoveEvent::name() ? kGuiParams::direction() : kGuiParams::button();
      const kString* value = args.findText(what);
      const kString* channel = args.findText(kGuiParams::channel());
      OSReport("gui: the run hears %s %s %s on channel %s\n", event.getName().str(), what.str(),
               value != nullptr ? value->str() : "-", channel != nullptr ? channel->str() : "-");
      return;
    }
    if (event.getName() == cSampleGuiButtonPressedEvent) {
      // The run answers the button by rewriting the label.
      kGuiObject* label = m_presentation.findObject(kToken("sampleLabel"));
      OSReport("gui: sampleButton pressed; the run rewrites sampleLabel\n");
      if (label != nullptr) label->setStringProperty(kGuiProperties::string(), kString("Pressed. Thank you!"), 0);
      return;
    }
    const kString* name = event.getEventArguments().findText(kGuiParams::slide());
    const kGuiSlide* slide = name != nullptr ? m_presentation.findSlide(kToken(*name)) : nullptr;
    OSReport("gui: listener hears %s; slide %s is %s\n", event.getName().str(), name != nullptr ? name->str() : "-",
             slide != nullptr && slide->isVisible() && slide->isEnabled() ? "on" : "off");
  }

 private:
  const kGuiPresentation& m_presentation;
};

// The sample's screen: built in code by createPresentation, with the base's menu input
// mapping turning remote input into move and press events.
class aSampleGuiScreen : public aBasePresentation {
 public:
  aSampleGuiScreen() : aBasePresentation(kToken("sampleMenu"), kCameraParams(), true) {}

  bool createPresentation() override {
    kGuiSlide* title = m_presentation.createSlide(false, kToken("titleSlide"));
    kGuiSlide* options = m_presentation.createSlide(false, kToken("optionsSlide"));
    m_pFadeGroup = m_presentation.createGroup(kToken());
    kGuiPickable* pointer = m_presentation.createPickable(kToken());
    kGuiLayer* layer = m_presentation.createLayer(kToken());
    if (title == nullptr || options == nullptr || m_pFadeGroup == nullptr || pointer == nullptr || layer == nullptr)
      return false;
    m_pFadeGroup->addChild(pointer);
    m_pFadeGroup->addChild(layer);
    title->addChild(m_pFadeGroup);
    if (!buildFade(*m_pFadeGroup) || !buildOptionRow(*options) || !buildWidgets(*title)) return false;
    buildTitleHandlers(*title, *options, *m_pFadeGroup);
    // Only the start slide is switched on by activation.
    for (kGuiSlide* slide : {title, options}) {
      slide->setEnabled(false);
      slide->setVisible(false);
      slide->setEventEnabled(false);
    }
    return true;
  }

  using aBasePresentation::getPresentation;
  kGuiGroup* getFadeGroup() const { return m_pFadeGroup; }
  kGuiGroup* getBanner() const { return m_pBanner; }
  kGuiGroup* getStatus() const { return m_pStatus; }
  kGuiLayout* getOptionRow() const { return m_pOptionRow; }
  kGuiText* getLabel() const { return m_pLabel; }
  kGuiInputButton* getButton() const { return m_pButton; }
  kGuiModel* getLamp() const { return m_pLamp; }

 private:
  // A banner that the group's "fadeIn" state fades in over one second along a Bezier curve,
  // and a status line that the state shows once the fade is over.
  bool buildFade(kGuiGroup& group) {
    m_pBanner = m_presentation.createGroup(kToken("banner"));
    m_pStatus = m_presentation.createGroup(kToken("status"));
    if (m_pBanner == nullptr || m_pStatus == nullptr) return false;
    group.addChild(m_pBanner);
    group.addChild(m_pStatus);
    m_pBanner->setAlpha(0.0f);
    m_pStatus->setVisible(false);
    kGuiTimeline fade(kGuiTimeline::cMaximumDuration);
    fade.addActionList(0.0f, kGuiActionList(kGuiInterpolatePropertyToAction<float>(
                                 m_pBanner->getName(), kGuiProperties::alpha(), 1.0f, 1.0f,
                                 kGuiActions::interpolatePropertyToDefaultY1(),
                                 kGuiActions::interpolatePropertyToDefaultY2(), true)));
    fade.addActionList(1.25f, kGuiActionList(kGuiSetPropertyAction<bool>(m_pStatus->getName(), kGuiProperties::visible(),
                                                                        true, 0, kGuiActions::setPropertyDefaultScalar())));
    group.insertState(kToken("fadeIn"), fade, false);
    return true;
  }

  // The title slide's initial state answers the run's two events: the first puts the fading
  // group into its "fadeIn" state; the second switches the options slide on and tells the
  // run's listener which slide that was.
  static void buildTitleHandlers(kGuiSlide& title, const kGuiSlide& options, const kGuiGroup& group) {
    kGuiActionList show(kGuiActivateSlideAction(options.getName(), false, true, true, true, false));
    show.addAction(kGuiFireEventAction(cSampleGuiOptionsShownEvent,
                                       kGuiNamedArgs(kGuiParams::slide(), kString(options.getName()))));
    kGuiTimeline waiting;
    waiting.addEventHandler(kGuiEventHandler(
        cSampleGuiFadeInEvent, kGuiActionList(kGuiSetStateAction(group.getName(), kToken("fadeIn"), true, true, true))));
    waiting.addEventHandler(kGuiEventHandler(cSampleGuiShowOptionsEvent, show));
    title.insertState(kToken("waiting"), waiting, true);
  }

  // Three options side by side, each in a cell two units wide.
  bool buildOptionRow(kGuiSlide& slide) {
    m_pOptionRow = m_presentation.createLayout(0, kToken("optionRow"));
    if (m_pOptionRow == nullptr) return false;
    slide.addChild(m_pOptionRow);
    for (const char* name : {"option0", "option1", "option2"}) {
      kGuiPickable* option = m_presentation.createPickable(kToken(name));
      if (option == nullptr) return false;
      option->setPickExtents(kVectorF3(1.5f, 0.5f, 0.5f));
      option->setCellSize(kGuiSize(kGuiAbsolute(2.0f), kGuiActual(), kGuiActual()));
      m_pOptionRow->addChild(option);
    }
    return true;
  }

  // A label wrapped to fixed extents, a button with a text child and a pickable, and a model
  // of the sample lamp playing "glow". Texts glow white through their emissive tint with a
  // black ambient one, so lights do not change them; the button's text turns yellow while
  // the button has focus.
  bool buildWidgets(kGuiSlide& slide) {
    const kTokenPath texture(kString("UI/FONT.NIF"));
    const kTokenPath font(kString("UI/FONT.xml"));
    m_pLabel = m_presentation.createText(texture, font, kToken("sampleLabel"));
    m_pButton = m_presentation.createInputButton(kToken("sampleButton"));
    kGuiText* caption = m_presentation.createText(texture, font, kToken("sampleButtonText"));
    kGuiPickable* pick = m_presentation.createPickable(kToken("sampleButtonPick"));
    m_pLamp = m_presentation.createModel(kAnimationTemplate(kTokenPath(kString("GAMEDATA/ACTORS/Lamp.xml"))),
                                         kToken("sampleLamp"));
    if (m_pLabel == nullptr || m_pButton == nullptr || caption == nullptr || pick == nullptr || m_pLamp == nullptr)
      return false;
    for (kGuiText* text : {m_pLabel, caption}) {
      text->setTintEmissive(kColour(1.0f, 1.0f, 1.0f, 1.0f));
      text->setTintAmbient(kColour(0.0f, 0.0f, 0.0f, 1.0f));
      text->setTextSize(1.0f);
    }
    m_pLabel->setLocalTranslate(kVectorF3(0.0f, 20.0f, 5.0f));
    m_pLabel->setExtentsCalculation(kGuiRenderable::eExtentsManual);
    m_pLabel->setExtents(kVectorF3(7.0f, 0.5f, 1.0f));
    m_pLabel->setString(kString("Point at the button below, then press A."));
    slide.addChild(m_pLabel);

    m_pButton->setLocalTranslate(kVectorF3(0.0f, 20.0f, -2.0f));
    caption->setString(kString("Press"));
    pick->setPickExtents(kVectorF3(2.0f, 0.5f, 0.8f));
    m_pButton->addChild(caption);
    m_pButton->addChild(pick);
    slide.addChild(m_pButton);
    // The caption follows the button's focus states, which the button passes down.
    kGuiTimeline yellow(kGuiTimeline::cMaximumDuration);
    yellow.addActionList(0.0f, kGuiActionList(kGuiSetPropertyAction<kColour>(
                                   kGuiAction::cTargetSelf, kGuiProperties::tintEmissive(), kColour(1.0f, 1.0f, 0.0f, 1.0f),
                                   0, kGuiActions::setPropertyDefaultScalar())));
    kGuiTimeline white(kGuiTimeline::cMaximumDuration);
    white.addActionList(0.0f, kGuiActionList(kGuiSetPropertyAction<kColour>(
                                  kGuiAction::cTargetSelf, kGuiProperties::tintEmissive(), kColour(1.0f, 1.0f, 1.0f, 1.0f),
                                  0, kGuiActions::setPropertyDefaultScalar())));
    caption->insertState(kGuiInputObject::cFocusingState, yellow, false);
    caption->insertState(kGuiInputObject::cDefocusingState, white, false);
    // "pressed" keeps its way back to "refocused" and also fires the run's event.
    const kGuiTimeline* pressedDefault = m_pButton->getTimeline(kGuiInputButton::cPressedState);
    if (pressedDefault != nullptr) {
      kGuiTimeline pressed = *pressedDefault;
      pressed.addActionList(0.0f, kGuiActionList(kGuiFireEventAction(cSampleGuiButtonPressedEvent, kGuiNamedArgs())));
      m_pButton->insertState(kGuiInputButton::cPressedState, pressed, false);
    }

    m_pLamp->setLocalTranslate(kVectorF3(6.0f, 20.0f, -4.0f));
    m_pLamp->setExtentsCalculation(kGuiRenderable::eExtentsOnce);
    kGuiTimeline glowing(kGuiTimeline::cMaximumDuration);
    glowing.addActionList(0.0f, kGuiActionList(kGuiPlayAnimationAction(kGuiAction::cTargetSelf, kToken("glow"), true,
                                                                       true, false, 1.0f)));
    m_pLamp->insertState(kToken("glowing"), glowing, true);
    slide.addChild(m_pLamp);
    return true;
  }

  kGuiGroup* m_pFadeGroup = nullptr;
  kGuiGroup* m_pBanner = nullptr;
  kGuiGroup* m_pStatus = nullptr;
  kGuiLayout* m_pOptionRow = nullptr;
  kGuiText* m_pLabel = nullptr;
  kGuiInputButton* m_pButton = nullptr;
  kGuiModel* m_pLamp = nullptr;
};

// The sample screen's owner: it builds and loads the screen, activates it once its assets
// are in and fires its set-up event, then ticks and renders it one video frame at a time.
class aSampleGuiSystem : public kABCTemporalSystem {
 public:
  aSampleGuiSystem() : m_listener(m_screen.getPresentation()) {
    for (const kToken* event : {&cSampleGuiOptionsShownEvent, &cSampleGuiButtonPressedEvent, &kGuiMoveEvent::name(),
                                &kGuiPressEvent::name()})
      m_screen.registerEventListener(*event, &m_listener);
    m_screen.createPresentation();
    std::string names;
    for (const auto& entry : m_screen.getPresentation().getObjects()) names += std::string(" ") + entry.key().str();
    OSReport("gui: %s objects:%s\n", m_screen.getPresentation().getName().str(), names.c_str());
    m_screen.loadPresentation();
  }
  ~aSampleGuiSystem() override {
    m_screen.unloadPresentation();
    OSReport("gui: %s ticked %u times\n", m_screen.getPresentation().getName().str(), m_ticks);
  }

  bool tick(float) override {
    if (!m_screen.isActive()) {
      if (!m_screen.isPresentationLoaded()) return false;
      activate();
    }
    firePointerEvents();
    m_screen.tick(cSampleGuiFrame);
    m_screen.render();
    ++m_ticks;
    reportWidgets();
    if (m_ticks == cSampleGuiShowOptions) {
      OSReport("gui: the run fires %s\n", cSampleGuiShowOptionsEvent.str());
      m_screen.fireEvent(kGuiEvent(cSampleGuiShowOptionsEvent, kGuiNamedArgs()));
    }
    kGuiGroup* banner = m_screen.getBanner();
    kGuiGroup* status = m_screen.getStatus();
    if (banner == nullptr || status == nullptr) return false;
    // The fade starts in the frame its state's first entry runs, the first one here.
    const bool fading = banner->isInterpolating(kGuiProperties::alpha());
    if (fading && m_ticks == cSampleGuiHalfFade)
      OSReport("gui: %s alpha %s half-way through the fade\n", banner->getName().str(),
               banner->getProperty(kGuiProperties::alpha(), 0).str());
    if (m_fading && !fading)
      OSReport("gui: %s alpha %s at the end of the fade\n", banner->getName().str(),
               banner->getProperty(kGuiProperties::alpha(), 0).str());
    m_fading = fading;
    if (!m_statusShown && status->isVisible()) {
      m_statusShown = true;
      OSReport("gui: %s visible %s after the fade\n", status->getName().str(),
               status->getProperty(kGuiProperties::visible(), 0).str());
    }
    return false;
  }

 private:
  // The first frame the screen is loaded: activation, then the set-up event that starts the
  // fade.
  void activate() {
    m_screen.activate();
    const kGuiPresentation& presentation = m_screen.getPresentation();
    for (const auto& entry : presentation.getSlides()) {
      const kGuiSlide* slide = entry.data();
      OSReport("gui: slide %s is %s\n", slide->getName().str(), slide->isVisible() && slide->isEnabled() ? "on" : "off");
    }
    OSReport("gui: start slide %s\n", presentation.getFirstSlideName().str());
    reportOptionRow();
    m_screen.fireEvent(kGuiEvent(cSampleGuiFadeInEvent, kGuiNamedArgs()));
    const kGuiGroup* group = m_screen.getFadeGroup();
    const kGuiGroup* banner = m_screen.getBanner();
    if (group != nullptr && banner != nullptr)
      OSReport("gui: %s enters %s; %s alpha %s\n", group->getName().str(), group->getCurrentStateName().str(),
               banner->getName().str(), banner->getProperty(kGuiProperties::alpha(), 0).str());
  }

  // The options slide starts switched off, so its row is laid out here, once.
  void reportOptionRow() {
    kGuiLayout* row = m_screen.getOptionRow();
    if (row == nullptr) return;
    row->layout(kVectorF3(0.0f, 0.0f, 0.0f));
    for (u32 i = 0; i < row->getChildCount(); ++i) {
      const kGuiObject* option = row->getChildAt(i);
      OSReport("gui: %s cell %s at x %s, half-width %s\n", row->getName().str(), option->getName().str(),
               option->getProperty(kGuiProperties::localTranslateX(), 0).str(),
               kGuiStringConverter::toString<float>(option->getComputedCellSize().x).str());
    }
  }

  // Until the screens have their pointer cursor, the run fires the pointer of controller 0
  // as "cursor" every frame (no position while it is off the screen).
  void firePointerEvents() {
    kInputSystem* input = kInputSystem::get();
    kInputController* controller = input != nullptr ? input->getController(0) : nullptr;
    if (controller == nullptr) return;
    if (!controller->isPointerEnabled()) controller->enablePointer();
    kGuiNamedArgs args;
    if (controller->isButtonDown(eButtonRemotePointer)) {
      args.setArgumentValue(kGuiParams::screenX(), controller->getAnalogAxisValue(eAxisPointerX));
      args.setArgumentValue(kGuiParams::screenY(), -controller->getAnalogAxisValue(eAxisPointerY));
    }
    args.setArgumentValue(kGuiParams::channel(), 0u);
    m_screen.fireEvent(kGuiEvent(kGuiCursorEvent::name(), args));
  }

  // The font, the label's box, focus changes and the lamp's extents, each once they happen.
  void reportWidgets() {
    kGuiText* label = m_screen.getLabel();
    kGuiInputButton* button = m_screen.getButton();
    kGuiModel* lamp = m_screen.getLamp();
    if (label == nullptr || button == nullptr || lamp == nullptr) return;
    kGuiTextData& font = label->getFont();
    if (!m_fontReported && font.isLoaded()) {
      m_fontReported = true;
      OSReport("gui: font %s has %u glyphs\n", kGuiStringConverter::toString<kTokenPath>(font.getTemplatePath()).str(),
               font.getCharacterCount());
    }
    if (!m_labelReported && label->getModel().isValid()) {
      m_labelReported = true;
      OSReport("gui: sampleLabel box %s x %s\n", kGuiStringConverter::toString<float>(label->getBoxHalfWidth()).str(),
               kGuiStringConverter::toString<float>(label->getBoxHalfHeight()).str());
    }
    const bool focused = button->isFocused(0);
    if (focused != m_buttonFocused) {
      m_buttonFocused = focused;
      OSReport("gui: sampleButton %s focus\n", focused ? "gains" : "loses");
    }
    if (!m_lampReported && lamp->getModel() != nullptr && lamp->isExtentsComputed()) {
      m_lampReported = true;
      const kVectorF3& e = lamp->getExtents();
      OSReport("gui: sampleLamp extents %s %s %s\n", kGuiStringConverter::toString<float>(e.x).str(),
               kGuiStringConverter::toString<float>(e.y).str(), kGuiStringConverter::toString<float>(e.z).str());
    }
  }

  aSampleGuiScreen m_screen;
  aSampleGuiListener m_listener;
  bool m_fontReported = false;
  bool m_labelReported = false;
  bool m_buttonFocused = false;
  bool m_lampReported = false;
  u32 m_ticks = 0;
  bool m_fading = false;
  bool m_statusShown = false;
};

aSampleGuiSystem* s_sampleGui = nullptr;

void destroySampleGui() {
  if (s_sampleGui == nullptr) return;
  if (kApplication* application = kApplication::get()) application->getSystems().removeTemporalSystem(*s_sampleGui);
  delete s_sampleGui;
  s_sampleGui = nullptr;
}

}  // namespace

void sampleGuiLifecycle(const char* step, void*) {
  if (std::strcmp(step, "create kSoundSystem") == 0) {
    kApplication* application = kApplication::get();
    if (application == nullptr || s_sampleGui != nullptr) return;
    s_sampleGui = new (kMemorySystem::getDefaultHeap()) aSampleGuiSystem();
    if (s_sampleGui != nullptr) application->getSystems().registerTemporalSystem(*s_sampleGui, -1);
  } else if (std::strcmp(step, "delete kSoundSystem") == 0) {
    destroySampleGui();
  }
}
