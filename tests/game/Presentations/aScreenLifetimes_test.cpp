// Each of these screens is built for one use and destroyed after it: building, showing and
// destroying one leaves the heap where it was, every time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/Presentations/aInGamePresentation.h"
#include "game/Presentations/aLoadScreenPresentation.h"
#include "game/Presentations/aPromptPresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/Presentations/aStatsPresentation.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

namespace {

class ScreenLifetimeTest : public screentest::ScreenRig {
 protected:
  void fire(aBasePresentation& screen, const char* event, const char* argument = "propertyValue",
            const char* value = "") {
    kGuiNamedArgs args;
    args.setText(kToken(argument), kString(value));
    screen.fireEvent(kGuiEvent(kToken(event), args));
  }
  // Builds, loads, shows for two seconds with the events its owner fires, then destroys.
  void cycle(const std::function<std::unique_ptr<aBasePresentation>()>& make,
             const std::function<void(aBasePresentation&)>& show) {
    std::unique_ptr<aBasePresentation> screen = make();
    screen->registerEventListener(kToken("resumeEvent"), &listener);
    screen->createPresentation();
    screen->loadPresentation();
    screen->activate();
    show(*screen);
    for (int i = 0; i < 120; ++i) {
      input.sample(screentest::buttons(i == 60 ? u32(KPAD_BUTTON_A) : 0u), screentest::buttons(0));
      screen->tick(1.0f / 60.0f);
      screen->render();
    }
    screen->unloadPresentation();
    screen.reset();
    taken();
    renderer->clear();
  }
};

}  // namespace

TEST_F(ScreenLifetimeTest, BuildingShowingAndDestroyingLeavesTheHeapAsItWas) {
  input.controllers().activateController(0);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<aBasePresentation>()> make;
    std::function<void(aBasePresentation&)> show;
  };
  const Case cases[] = {
      {"prompt", [] { return std::make_unique<aPromptPresentation>(); },
       [this](aBasePresentation& s) {
         fire(s, "titleEvent", "propertyValue", "Quit?");
         fire(s, "bodyEvent", "propertyValue", "Sure?");
         fire(s, "okEvent", "propertyValue", "OK");
         fire(s, "cancelEvent", "propertyValue", "Cancel");
         fire(s, "focusEvent");
       }},
      {"saveAndLoad", [] { return std::make_unique<aSaveAndLoadPresentation>(); },
       [this](aBasePresentation& s) {
         fire(s, "focusEvent");
         fire(s, "file1SetTextEvent", "propertyValue", "Chapter 1");
         fire(s, "waitEvent");
         fire(s, "fileEvent");
         fire(s, "hintEvent", "propertyValue", "Choose");
       }},
      {"loadScreen", [] { return std::make_unique<aLoadScreenPresentation>(); },
       [this](aBasePresentation& s) {
         fire(s, "tipEvent", "propertyValue", "A tip");
         fire(s, "loadEvent", "propertyValue", "0.5");
       }},
      {"ingame",
       [] {
         auto menu = std::make_unique<aInGamePresentation>();
         menu->initialise(2, false);
         return menu;
       },
       [this](aBasePresentation& s) {
         fire(s, "playerSetEvent", "propertyValue", "Player 2");
         fire(s, "musicSetEvent", "music", "0.5");
         fire(s, "invertXSetEvent", "invertX", "onState");
         fire(s, "focusEvent");
       }},
      {"stats",
       [] {
         auto stats = std::make_unique<aStatsPresentation>();
         stats->initialize(aStatsPresentation::eStatsArcadeCoop);
         return stats;
       },
       [this](aBasePresentation& s) {
         fire(s, "statsEvent", "score1Param", "0000000100");
         fire(s, "musicEvent", "enabled", "true");
       }},
  };
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  for (const Case& c : cases) {
    cycle(c.make, c.show);  // first use of statics and caches
    const s32 level = heap.getAllocationBytes();
    for (int i = 0; i < 3; ++i) {
      cycle(c.make, c.show);
      EXPECT_EQ(heap.getAllocationBytes(), level) << c.name << ", cycle " << i;
    }
  }
}
