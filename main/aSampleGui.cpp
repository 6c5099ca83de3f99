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
#include "platform/os/os.h"

namespace {

// One video frame per tick, so the printed fade reads the same on every run.
constexpr float cSampleGuiFrame = 1.0f / 60.0f;
// The fade's mid-point, in frames: half of its second.
constexpr u32 cSampleGuiHalfFade = 30;
// The frame in which the run asks for the options, once the fade and the status are done.
constexpr u32 cSampleGuiShowOptions = 120;

const kToken cSampleGuiButtonPressedEvent{"sampleButtonPressed"};

// Hears the event the title slide's handler fires once it has switched the options on, and
// the one the sample button fires when pressed.
class aSampleGuiListener : public kiGuiEventListener {
 public:
  explicit aSampleGuiListener(const kGuiPresentation& presentation) : m_presentation(presentation) {}
  void onEvent(const kGuiEvent& event) override {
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

class aSampleGuiSystem : public kABCTemporalSystem {
 public:
  aSampleGuiSystem() : m_presentation(kToken("sampleMenu"), kCameraParams(), kLightDesc()), m_listener(m_presentation) {
    kGuiSlide* title = m_presentation.createSlide(false, kToken("titleSlide"));
    kGuiSlide* options = m_presentation.createSlide(false, kToken("optionsSlide"));
    kGuiGroup* group = m_presentation.createGroup(kToken());
    kGuiPickable* pointer = m_presentation.createPickable(kToken());
    kGuiLayer* layer = m_presentation.createLayer(kToken());
    if (title == nullptr || options == nullptr || group == nullptr || pointer == nullptr || layer == nullptr) return;
    group->addChild(pointer);
    group->addChild(layer);
    title->addChild(group);
    if (!buildFade(*group) || !buildOptionRow(*options) || !buildWidgets(*title)) return;
    buildShowOptions(*title, *options);
    // Only the start slide is switched on by activation.
    for (kGuiSlide* slide : {title, options}) {
      slide->setEnabled(false);
      slide->setVisible(false);
      slide->setEventEnabled(false);
    }
    std::string names;
    for (const auto& entry : m_presentation.getObjects()) names += std::string(" ") + entry.key().str();
    OSReport("gui: %s objects:%s\n", m_presentation.getName().str(), names.c_str());
    m_presentation.populateAssets();
    m_presentation.activate();
    for (const auto& entry : m_presentation.getSlides()) {
      const kGuiSlide* slide = entry.data();
      OSReport("gui: slide %s is %s\n", slide->getName().str(), slide->isVisible() && slide->isEnabled() ? "on" : "off");
    }
    OSReport("gui: start slide %s\n", m_presentation.getFirstSlideName().str());
    reportOptionRow();
    // The group enters its fading state at once, as a screen's own action would make it.
    m_presentation.performAction(group->getName(), kGuiSetStateAction(group->getName(), kToken("fadeIn"), true, true, true),
                                 kGuiNamedArgs(), false);
    OSReport("gui: %s enters %s; %s alpha %s\n", group->getName().str(), group->getCurrentStateName().str(),
             m_pBanner->getName().str(), m_pBanner->getProperty(kGuiProperties::alpha(), 0).str());
  }
  ~aSampleGuiSystem() override {
    m_presentation.depopulateAssets();
    OSReport("gui: %s ticked %u times\n", m_presentation.getName().str(), m_ticks);
  }

  bool tick(float) override {
    firePointerEvents();
    m_presentation.tick(cSampleGuiFrame);
    m_presentation.render();
    ++m_ticks;
    reportWidgets();
    if (m_ticks == cSampleGuiShowOptions) {
      OSReport("gui: the run fires %s\n", cSampleGuiShowOptionsEvent.str());
      m_presentation.fireEvent(kGuiEvent(cSampleGuiShowOptionsEvent, kGuiNamedArgs()));
    }
    if (m_pBanner == nullptr || m_pStatus == nullptr) return false;
    // The fade starts in the frame its state's first entry runs, the first one here.
    const bool fading = m_pBanner->isInterpolating(kGuiProperties::alpha());
    if (fading && m_ticks == cSampleGuiHalfFade)
      OSReport("gui: %s alpha %s half-way through the fade\n", m_pBanner->getName().str(),
               m_pBanner->getProperty(kGuiProperties::alpha(), 0).str());
    if (m_fading && !fading)
      OSReport("gui: %s alpha %s at the end of the fade\n", m_pBanner->getName().str(),
               m_pBanner->getProperty(kGuiProperties::alpha(), 0).str());
    m_fading = fading;
    if (!m_statusShown && m_pStatus->isVisible()) {
      m_statusShown = true;
      OSReport("gui: %s visible %s after the fade\n", m_pStatus->getName().str(),
               m_pStatus->getProperty(kGuiProperties::visible(), 0).str());
    }
    return false;
  }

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

  // The title slide's initial state answers the run's event: it switches the options slide
  // on and tells the run's listener which slide that was.
  void buildShowOptions(kGuiSlide& title, const kGuiSlide& options) {
    kGuiActionList show(kGuiActivateSlideAction(options.getName(), false, true, true, true, false));
    show.addAction(kGuiFireEventAction(cSampleGuiOptionsShownEvent,
                                       kGuiNamedArgs(kGuiParams::slide(), kString(options.getName()))));
    kGuiTimeline waiting;
    waiting.addEventHandler(kGuiEventHandler(cSampleGuiShowOptionsEvent, show));
    title.insertState(kToken("waiting"), waiting, true);
    m_presentation.registerEventListener(cSampleGuiOptionsShownEvent, &m_listener);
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

  // The options slide starts switched off, so its row is laid out here, once.
  void reportOptionRow() {
    if (m_pOptionRow == nullptr) return;
    m_pOptionRow->layout(kVectorF3(0.0f, 0.0f, 0.0f));
    for (u32 i = 0; i < m_pOptionRow->getChildCount(); ++i) {
      const kGuiObject* option = m_pOptionRow->getChildAt(i);
      OSReport("gui: %s cell %s at x %s, half-width %s\n", m_pOptionRow->getName().str(), option->getName().str(),
               option->getProperty(kGuiProperties::localTranslateX(), 0).str(),
               kGuiStringConverter::toString<float>(option->getComputedCellSize().x).str());
    }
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
    m_presentation.registerEventListener(cSampleGuiButtonPressedEvent, &m_listener);

    m_pLamp->setLocalTranslate(kVectorF3(6.0f, 20.0f, -4.0f));
    m_pLamp->setExtentsCalculation(kGuiRenderable::eExtentsOnce);
    slide.addChild(m_pLamp);
    return true;
  }

  // Until the screens map menu input, the run fires the pointer of controller 0 as "cursor"
  // every frame (no position while it is off the screen) and "press" accept on A.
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
    m_presentation.fireEvent(kGuiEvent(kGuiCursorEvent::name(), args));
    if (controller->isButtonPressed(eButtonRemoteA)) m_presentation.fireEvent(kGuiPressAcceptEvent(0));
  }

  // The font, the label's box, focus changes and the lamp's extents, each once they happen.
  void reportWidgets() {
    if (m_pLabel == nullptr || m_pButton == nullptr || m_pLamp == nullptr) return;
    kGuiTextData& font = m_pLabel->getFont();
    if (!m_fontReported && font.isLoaded()) {
      m_fontReported = true;
      OSReport("gui: font %s has %u glyphs\n", kGuiStringConverter::toString<kTokenPath>(font.getTemplatePath()).str(),
               font.getCharacterCount());
    }
    if (!m_labelReported && m_pLabel->getModel().isValid()) {
      m_labelReported = true;
      OSReport("gui: sampleLabel box %s x %s\n", kGuiStringConverter::toString<float>(m_pLabel->getBoxHalfWidth()).str(),
               kGuiStringConverter::toString<float>(m_pLabel->getBoxHalfHeight()).str());
    }
    const bool focused = m_pButton->isFocused(0);
    if (focused != m_buttonFocused) {
      m_buttonFocused = focused;
      OSReport("gui: sampleButton %s focus\n", focused ? "gains" : "loses");
    }
    // An active presentation no longer polls its assets: the lamp is asked here until its
    // model is made.
    if (m_pLamp->getModel() == nullptr) m_pLamp->isPopulated();
    if (!m_lampPlaying && m_pLamp->getModel() != nullptr) {
      m_lampPlaying = true;
      m_presentation.performAction(m_pLamp->getName(),
                                   kGuiPlayAnimationAction(m_pLamp->getName(), kToken("glow"), true, true, false, 1.0f),
                                   kGuiNamedArgs(), false);
    }
    if (m_lampPlaying && !m_lampReported && m_pLamp->isExtentsComputed()) {
      m_lampReported = true;
      const kVectorF3& e = m_pLamp->getExtents();
      OSReport("gui: sampleLamp extents %s %s %s\n", kGuiStringConverter::toString<float>(e.x).str(),
               kGuiStringConverter::toString<float>(e.y).str(), kGuiStringConverter::toString<float>(e.z).str());
    }
  }

  const kToken cSampleGuiShowOptionsEvent{"showOptions"};
  const kToken cSampleGuiOptionsShownEvent{"optionsShown"};

  kGuiPresentation m_presentation;
  aSampleGuiListener m_listener;
  kGuiGroup* m_pBanner = nullptr;
  kGuiGroup* m_pStatus = nullptr;
  kGuiLayout* m_pOptionRow = nullptr;
  kGuiText* m_pLabel = nullptr;
  kGuiInputButton* m_pButton = nullptr;
  kGuiModel* m_pLamp = nullptr;
  bool m_fontReported = false;
  bool m_labelReported = false;
  bool m_buttonFocused = false;
  bool m_lampPlaying = false;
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
