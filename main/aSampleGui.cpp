#include "main/aSampleGui.h"

#include <cstring>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/os/os.h"

namespace {

class aSampleGuiSystem : public kABCTemporalSystem {
 public:
  aSampleGuiSystem() : m_presentation(kToken("sampleMenu"), kCameraParams(), kLightDesc()) {
    kGuiSlide* title = m_presentation.createSlide(false, kToken("titleSlide"));
    kGuiSlide* options = m_presentation.createSlide(false, kToken("optionsSlide"));
    kGuiGroup* group = m_presentation.createGroup(kToken());
    kGuiPickable* pointer = m_presentation.createPickable(kToken());
    kGuiLayer* layer = m_presentation.createLayer(kToken());
    if (title == nullptr || options == nullptr || group == nullptr || pointer == nullptr || layer == nullptr) return;
    group->addChild(pointer);
    group->addChild(layer);
    title->addChild(group);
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
  }
  ~aSampleGuiSystem() override {
    m_presentation.depopulateAssets();
    OSReport("gui: %s ticked %u times\n", m_presentation.getName().str(), m_ticks);
  }

  bool tick(float dt) override {
    m_presentation.tick(dt);
    ++m_ticks;
    return false;
  }

 private:
  kGuiPresentation m_presentation;
  u32 m_ticks = 0;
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
