// The flying player's controller: which input actions become which commands, the stick's
// dead zone per axis, and nothing at all without a usable pad.
#include "game/FlyingLevelSystem/aPlayerSkarrowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/ControllerSystem/aiController.h"
#include "tests/support/IdleController.h"

namespace {

// A pad whose triggered actions and axis values the test sets.
class ScriptedSkarrowPad : public testsupport::tIdleController {
 public:
  bool isInputTriggered(const kToken& action) const override {
    asked.push_back(action.str());
    return triggered.count(action.str()) != 0;
  }
  float getInputValue(const kToken& action) const override {
    auto it = values.find(action.str());
    return it == values.end() ? 0.0f : it->second;
  }

  std::set<std::string> triggered;
  std::map<std::string, float> values;
  mutable std::vector<std::string> asked;
};

class SkarrowController : public ::testing::Test {
 protected:
  void SetUp() override { controller.assignController(&pad); }
  // One controller tick; the commands it added, by name.
  std::vector<std::string> tick() {
    commands = std::make_unique<aControllerCommandStructure>();
    controller.tick(0.1f, kTransform(), *commands);
    std::vector<std::string> names;
    for (s32 i = 0; i < commands->getCommands().getCount(); ++i) names.push_back(commands->getCommands()[i].name.str());
    return names;
  }
  void stick(float h, float v) {
    pad.values["PLAYER_MOVEMENT_HORIZONTAL_AXIS"] = h;
    pad.values["PLAYER_MOVEMENT_VERTICAL_AXIS"] = v;
  }
  ScriptedSkarrowPad pad;
  aPlayerSkarrowController controller;
  std::unique_ptr<aControllerCommandStructure> commands;
};

TEST_F(SkarrowController, StickDeadZoneAppliesToEachAxisAlone) {
  struct tCase {
    float h, v;
    bool command;
    kVectorF3 force;
  };
  const tCase cases[] = {
      {0.005f, -0.5f, true, kVectorF3(0.0f, -0.5f, 0.0f)},
      {0.5f, 0.009f, true, kVectorF3(0.5f, 0.0f, 0.0f)},
      {0.009f, -0.009f, false, kVectorF3()},
      {0.0f, 0.0f, false, kVectorF3()},
      {0.01f, -0.01f, true, kVectorF3(0.01f, -0.01f, 0.0f)},
      {-1.0f, 1.0f, true, kVectorF3(-1.0f, 1.0f, 0.0f)},
  };
  for (const tCase& c : cases) {
    stick(c.h, c.v);
    const std::vector<std::string> names = tick();
    if (!c.command) {
      EXPECT_TRUE(names.empty()) << c.h << "," << c.v;
      continue;
    }
    ASSERT_EQ(names, std::vector<std::string>{"controller_setForce"}) << c.h << "," << c.v;
    const kMessageVariantArray& args = commands->getCommands()[0].arguments;
    ASSERT_EQ(args.getCount(), 1);
    ASSERT_TRUE(args[0].isType<kVectorF3>());
    EXPECT_EQ(args[0].get<kVectorF3>(), c.force) << c.h << "," << c.v;
  }
}

TEST_F(SkarrowController, ButtonsGiveOneFireCommandAndBothBashesLeftFirst) {
  struct tCase {
    std::set<std::string> triggered;
    std::vector<std::string> commands;
  };
  const tCase cases[] = {
      {{"SKARROW_FIRE1"}, {"controller_firingWeapon"}},
      {{"SKARROW_FIRE2"}, {"controller_firingWeapon"}},
      {{"SKARROW_FIRE1", "SKARROW_FIRE2"}, {"controller_firingWeapon"}},
      {{"SKARROW_BASH_RIGHT1", "SKARROW_BASH_LEFT1"}, {"controller_bashLeft", "controller_bashRight"}},
      {{"SKARROW_FIRE2", "SKARROW_BASH_RIGHT1"}, {"controller_firingWeapon", "controller_bashRight"}},
      {{}, {}},
  };
  for (const tCase& c : cases) {
    pad.triggered = c.triggered;
    EXPECT_EQ(tick(), c.commands);
  }
  pad.triggered = {"SKARROW_FIRE1"};
  tick();
  const kMessageVariantArray& args = commands->getCommands()[0].arguments;
  ASSERT_EQ(args.getCount(), 1);
  ASSERT_TRUE(args[0].isType<bool>());
  EXPECT_TRUE(args[0].get<bool>());
}

TEST_F(SkarrowController, SecondFireActionIsOnlyAskedWhenTheFirstIsNotTriggered) {
  pad.triggered = {"SKARROW_FIRE1"};
  tick();
  EXPECT_EQ(std::count(pad.asked.begin(), pad.asked.end(), "SKARROW_FIRE2"), 0);
  pad.asked.clear();
  pad.triggered = {};
  tick();
  EXPECT_EQ(std::count(pad.asked.begin(), pad.asked.end(), "SKARROW_FIRE2"), 1);
}

TEST_F(SkarrowController, NoCommandsWithoutAUsablePad) {
  pad.triggered = {"SKARROW_FIRE1", "SKARROW_BASH_LEFT1", "SKARROW_BASH_RIGHT1"};
  stick(1.0f, 1.0f);
  controller.setGamePadAccessExclusion(true);
  EXPECT_TRUE(tick().empty());
  controller.setGamePadAccessExclusion(false);
  EXPECT_EQ(tick().size(), 4u);
  controller.relinquishController();
  EXPECT_TRUE(tick().empty());
}

}  // namespace
