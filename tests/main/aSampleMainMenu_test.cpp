// The sample main menu state's side of the menu's events: the arcade level's name built from
// the world and mode choices, and printed at launch.
#include "main/aSampleMainMenu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "game/Presentations/aMainMenuPresentation.h"

namespace {

using Menu = aMainMenuPresentation;

// The state hears the events in order; what it prints comes back.
std::string heard(std::initializer_list<std::pair<const kToken*, const char*>> events) {
  aSampleMainMenuState state;
  ::testing::internal::CaptureStderr();
  for (const auto& event : events) {
    kGuiNamedArgs args;
    if (event.second != nullptr) args.setText(kGuiParams::propertyValue(), kString(event.second));
    state.onMenuEvent(kGuiEvent(*event.first, args));
  }
  return ::testing::internal::GetCapturedStderr();
}

TEST(SampleMainMenu, BuildsTheArcadeLevelsName) {
  const kToken* world = &Menu::cArcadeWorldSelectEvent;
  const kToken* mode = &Menu::cArcadeModeSelectEvent;
  const kToken* launch = &Menu::cLaunchArcadeEvent;
  // Cave, classic, back, back, cloud, time attack: the world resets the name and the mode
  // replaces its third character.
  EXPECT_EQ(heard({{world, "F1"}, {mode, "C"}, {world, "F2"}, {mode, "T"}, {launch, nullptr}}),
            "menu: the arcade level would be F2T_SP\n");
  // Classic, back, survival on the same world.
  EXPECT_EQ(heard({{world, "F1"}, {mode, "C"}, {mode, "S"}, {launch, nullptr}}),
            "menu: the arcade level would be F1S_SP\n");
  // A mode longer than one letter changes nothing.
  EXPECT_EQ(heard({{world, "F2"}, {mode, "CS"}, {launch, nullptr}}), "menu: the arcade level would be F2_SP\n");
  EXPECT_EQ(heard({{world, "F2"}, {mode, "C"}, {mode, ""}, {launch, nullptr}}),
            "menu: the arcade level would be F2C_SP\n");
}

TEST(SampleMainMenu, ModeLetterReplacesOrAppends) {
  const struct {
    const char* name;
    const char* mode;
    const char* result;
  } cases[] = {{"F1", "C", "F1C"}, {"F1C", "T", "F1T"}, {"F1C", "TT", "F1C"}, {"", "S", "S"}, {"F1CS", "T", "F1CST"}};
  for (const auto& c : cases)
    EXPECT_STREQ(sampleArcadeMode(kString(c.name), kString(c.mode)).str(), c.result) << c.name << " " << c.mode;
}

TEST(SampleMainMenu, SecondPlayerWishIsPrintedAndCancelledOnce) {
  EXPECT_EQ(heard({{&Menu::cDeactivateSecondPlayerEvent, nullptr},
                   {&Menu::cActivateSecondPlayerEvent, nullptr},
                   {&Menu::cDeactivateSecondPlayerEvent, nullptr},
                   {&Menu::cDeactivateSecondPlayerEvent, nullptr}}),
            "menu: a second player is wanted\nmenu: no second player\n");
}

}  // namespace
