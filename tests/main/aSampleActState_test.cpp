// The development sequence's sample state starts the act named on the command line through
// the game manager's services below it, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PresentationStates/aiGameManagerServices.h"
#include "main/aSampleActState.h"
#include "tests/game/GameEngine/GameStateScript.h"

namespace {

// A state below the sample state that serves the game manager and records the levels asked.
class ServicesState : public gamestate_test::ScriptedState, public aiGameManagerServices {
 public:
  ServicesState(std::vector<std::string>& log, bool loads) : ScriptedState(log, "SERVICES", false), loads(loads) {}
  bool shouldProceedToNextLevel() const override { return false; }
  bool loadLevel(const kToken& level, aGameEngine&) override {
    asked.push_back(level.str());
    return loads;
  }
  bool loadNextSequentialLevel(aGameEngine&) override { return false; }
  bool isLastLevel() override { return true; }
  void resetLastLevelPlayed() override {}
  bool wasLastLevelCompleted() const override { return false; }
  bool shouldSaveAfterLastLevelPlayed() const override { return false; }
  bool pushSavePrompt(aGameEngine&) override { return false; }

  bool loads;
  std::vector<std::string> asked;
};

struct ActCase {
  const char* name;
  const char* act;
  bool services;  // a serving state lies below
  bool loads;     // it starts the level
  std::vector<std::string> asked;
  const char* actAfter;
};

const ActCase kActCases[] = {
    {"TheActStarts", "Sample", true, true, {"Sample"}, ""},
    {"NoActNothingStarts", "", true, true, {}, ""},
    {"AnUnknownLevelStaysForced", "Nowhere", true, false, {"Nowhere"}, "Nowhere"},
    {"NoServicesBelow", "Sample", false, true, {}, "Sample"},
};

class SampleActTest : public ::testing::TestWithParam<ActCase> {};

TEST_P(SampleActTest, FirstFocus) {
  const ActCase& c = GetParam();
  std::vector<std::string> log;
  aGameEngine engine;
  ServicesState* services = nullptr;
  if (c.services) {
    services = new (kMemorySystem::getDefaultHeap()) ServicesState(log, c.loads);
    engine.pushState(services);
  }
  engine.pushState(new (kMemorySystem::getDefaultHeap()) aSampleActState());
  engine.setForcedActRef(kToken(c.act));
  ::testing::internal::CaptureStderr();
  engine.tick(0.0f);
  ::testing::internal::GetCapturedStderr();
  if (services != nullptr) {
    EXPECT_EQ(services->asked, c.asked);
  }
  EXPECT_EQ(engine.getForcedActRef(), kToken(c.actAfter));
  engine.release();
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleActTest, ::testing::ValuesIn(kActCases),
                         [](const ::testing::TestParamInfo<ActCase>& info) { return std::string(info.param.name); });

TEST(SampleActState, AnActThatDidNotStartIsTriedAgainAtTheNextFocusOnly) {
  std::vector<std::string> log;
  aGameEngine engine;
  auto* services = new (kMemorySystem::getDefaultHeap()) ServicesState(log, false);
  engine.pushState(services);
  aSampleActState* sample = new (kMemorySystem::getDefaultHeap()) aSampleActState();
  engine.pushState(sample);
  engine.setForcedActRef(kToken("Sample"));
  ::testing::internal::CaptureStderr();
  engine.tick(0.0f);
  engine.tick(0.0f);  // no new focus, no new try
  EXPECT_EQ(services->asked, (std::vector<std::string>{"Sample"}));

  // A state comes and goes above: the sample state's next focus starts the act.
  services->loads = true;
  for (int round = 0; round < 2; ++round) {
    auto* above = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "ABOVE", false);
    engine.pushState(above);
    engine.tick(0.0f);
    engine.popState(*above);
    engine.tick(0.0f);
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(services->asked, (std::vector<std::string>{"Sample", "Sample"}));
  EXPECT_TRUE(engine.getForcedActRef().isEmpty());
  EXPECT_EQ(engine.getCurrentState(), sample);
  engine.release();
}

}  // namespace
