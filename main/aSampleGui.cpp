#include "main/aSampleGui.h"

#include <cstring>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/os/os.h"

namespace {

// One video frame per tick, so the printed fade reads the same on every run.
constexpr float cSampleGuiFrame = 1.0f / 60.0f;
// The fade's mid-point, in frames: half of its second.
constexpr u32 cSampleGuiHalfFade = 30;
// The frame in which the run asks for the options, once the fade and the status are done.
constexpr u32 cSampleGuiShowOptions = 120;

// Hears the event the title slide's handler fires once it has switched the options on.
class aSampleGuiListener : public kiGuiEventListener {
 public:
  explicit aSampleGuiListener(const kGuiPresentation& presentation) : m_presentation(presentation) {}
  void onEvent(const kGuiEvent& event) override {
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
    if (!buildFade(*group) || !buildOptionRow(*options)) return;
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
    m_presentation.tick(cSampleGuiFrame);
    m_presentation.render();
    ++m_ticks;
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

  const kToken cSampleGuiShowOptionsEvent{"showOptions"};
  const kToken cSampleGuiOptionsShownEvent{"optionsShown"};

  kGuiPresentation m_presentation;
  aSampleGuiListener m_listener;
  kGuiGroup* m_pBanner = nullptr;
  kGuiGroup* m_pStatus = nullptr;
  kGuiLayout* m_pOptionRow = nullptr;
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
