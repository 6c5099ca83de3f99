// The scripted controller's path walks and animation requests, the computer controller's
// path lookup, and the control manager's switch into and out of scripted control with the
// one-tick lags.
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
typedef std::vector<std::string> tTrace;

// What one scripted tick asked for, as text: commands, variable changes, facing, ratio.
std::string describe(const aControllerCommandStructure& c) {
  using namespace aControllerCommandVariableChange;
  std::string out;
  for (s32 i = 0; i < c.getCommands().getCount(); ++i) {
    const aControllerCommandStructure::tCommand& command = c.getCommands()[i];
    out += std::string(command.name.str()) + "(";
    for (s32 a = 0; a < command.arguments.getCount(); ++a)
      out += (a > 0 ? "," : "") + statetest::argumentText(command.arguments[a]);
    out += ") ";
  }
  for (s32 i = 0; i < c.getVariableChanges().getCount(); ++i) {
    const aiVariableChanger* changer = c.getVariableChanges()[i];
    if (auto* t = dynamic_cast<const atVariableChanger<kToken>*>(changer))
      out += std::string(t->variableName.str()) + "='" + t->value.str() + "' ";
    else if (auto* f = dynamic_cast<const atVariableChanger<float>*>(changer))
      out += std::string(f->variableName.str()) + "=" + statetest::argumentText(kMessageVariant(f->value)) + " ";
  }
  if (c.hasFaceDirectionRequest()) {
    char text[64];
    std::snprintf(text, sizeof text, "face(%g,%g) ", static_cast<double>(c.getFaceDirection().x),
                  static_cast<double>(c.getFaceDirection().y));
    out += text;
  }
  if (c.hasMoveSpeedRatioRequest()) out += "ratio=" + statetest::argumentText(kMessageVariant(c.getMoveSpeedRatio()));
  return out;
}

class ScriptedFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    avatar = spawn();
    ASSERT_NE(avatar, nullptr) << avatartest::TestAvatarArchetype::lastError;
    aControllerCommandStructure commands;
    kString error;
    ASSERT_TRUE(scripted.initialise(commands, error));
    scripted.onPostCreate(manager, level, nullptr, *avatar, 0.5f);
  }
  // A walker goes back to its path before the level's objects go.
  void TearDown() override {
    scripted.releasePatrolPath();
    AvatarFixture::TearDown();
  }
  // One scripted tick with the character at x along the route.
  std::string tickAt(float x) {
    aControllerCommandStructure commands;
    scripted.tick(1.0f / 60.0f, objtest::at(x), commands);
    return describe(commands);
  }

  TestAvatar* avatar = nullptr;
  aScriptedAvatarController scripted;
};

TEST_F(ScriptedFixture, PathWalkBroadcastsEachWaypointAndEndsTheTickAfterTheEnd) {
  scripted.followPatrolPath(kToken("route"), 0, 2, true, 0.8f);
  EXPECT_FALSE(scripted.isActive());
  const tTrace walk = {tickAt(0.0f), tickAt(0.0f), tickAt(10.0f), tickAt(20.0f), tickAt(20.0f), tickAt(20.0f)};
  EXPECT_EQ(walk, (tTrace{
                      "face(0,0) ratio=0.8f",
                      "message_broadcast('onPathWaypointReached',0) face(10,0) ratio=0.8f",
                      "message_broadcast('onPathWaypointReached',1) face(10,0) ratio=0.8f",
                      // The end waypoint is reached: nothing more, not even a ratio.
                      "",
                      "message_broadcast('onPathComplete') ratio=0f",
                      "",
                  }));
  EXPECT_FALSE(scripted.isActive());
  EXPECT_FALSE(scripted.pathIsValid());
}

TEST_F(ScriptedFixture, WalkWhoseStartIsItsEndEndsAtOnceWithoutAStep) {
  scripted.followPatrolPath(kToken("route"), 1, 1, true, 0.5f);
  EXPECT_EQ(tickAt(0.0f), "ratio=0f");
  EXPECT_TRUE(scripted.isActive());
  EXPECT_EQ(tickAt(0.0f), "message_broadcast('onPathComplete') ratio=0f");
  EXPECT_FALSE(scripted.isActive());
}

TEST_F(ScriptedFixture, BackwardWalkStepsDownTheWaypoints) {
  scripted.followPatrolPath(kToken("route"), 3, 1, false, 0.5f);
  EXPECT_EQ(tickAt(30.0f), "face(0,0) ratio=0.5f");
  EXPECT_EQ(tickAt(30.0f), "message_broadcast('onPathWaypointReached',3) face(-10,0) ratio=0.5f");
  EXPECT_EQ(tickAt(20.0f), "message_broadcast('onPathWaypointReached',2) face(-10,0) ratio=0.5f");
  EXPECT_EQ(tickAt(10.0f), "");
}

TEST_F(ScriptedFixture, AnimationRequestsReplaceEachOtherAndEndOneTickAfterAnEnd) {
  scripted.playAnimation(kToken("wave"), 2.0f);
  scripted.playAnimation(kToken("bow"), 0.5f);
  EXPECT_EQ(tickAt(0.0f), "scriptedAnimationToPlay='bow' scriptedAnimationPlaySpeed=0.5f ratio=0f");
  EXPECT_TRUE(scripted.isActive());
  EXPECT_EQ(tickAt(0.0f), "");
  scripted.onAnimationEnd(kToken("anything"));
  EXPECT_TRUE(scripted.isActive());
  EXPECT_EQ(tickAt(0.0f), "scriptedAnimationToPlay='' scriptedAnimationPlaySpeed=1f ratio=0f");
  EXPECT_FALSE(scripted.isActive());
}

TEST_F(ScriptedFixture, AnimationDuringAWalkAnnouncesTheWalkEndFirst) {
  scripted.followPatrolPath(kToken("route"), 0, 3, true, 0.5f);
  tickAt(0.0f);
  // An animation end heard while walking changes nothing.
  scripted.onAnimationEnd(kToken("idle"));
  EXPECT_EQ(tickAt(0.0f), "message_broadcast('onPathWaypointReached',0) face(10,0) ratio=0.5f");
  scripted.playAnimation(kToken("wave"), 1.0f);
  EXPECT_EQ(tickAt(5.0f),
            "message_broadcast('onPathComplete') scriptedAnimationToPlay='wave' scriptedAnimationPlaySpeed=1f ratio=0f");
  EXPECT_FALSE(scripted.pathIsValid());
  EXPECT_EQ(scripted.getCurrentAction(), aScriptedAvatarController::ACTION_ANIMATION);
}

TEST_F(ScriptedFixture, ResetEndsAWalkSilentlyAndKeepsThePath) {
  scripted.followPatrolPath(kToken("route"), 0, 3, true, 0.5f);
  tickAt(0.0f);
  aControllerCommandStructure commands;
  scripted.processResetMessage(false, commands);
  EXPECT_EQ(describe(commands), "");
  EXPECT_FALSE(scripted.isActive());
  EXPECT_TRUE(scripted.pathIsValid());
  EXPECT_EQ(tickAt(0.0f), "");
}

TEST_F(ScriptedFixture, WalkOnAPathThatCannotBeSetRequestsNothingUntilReplaced) {
  scripted.followPatrolPath(kToken("hero"), 0, 3, true, 0.5f);
  EXPECT_EQ(tickAt(0.0f), "ratio=0f");
  EXPECT_EQ(scripted.getCurrentAction(), aScriptedAvatarController::ACTION_PATH);
  EXPECT_EQ(tickAt(0.0f), "");
  scripted.playAnimation(kToken("wave"), 1.0f);
  EXPECT_EQ(tickAt(0.0f), "message_broadcast('onPathComplete') scriptedAnimationToPlay='wave' scriptedAnimationPlaySpeed=1f ratio=0f");
}

TEST_F(ScriptedFixture, OnlyPathObjectsCanBePatrolled) {
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {{"route", true}, {"", false}, {"nobody", false}, {"hero", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(scripted.setPatrolPath(kToken("route")));
    EXPECT_EQ(scripted.setPatrolPath(kToken(c.name)), c.accepted);
    EXPECT_EQ(scripted.pathIsValid(), c.accepted);
    EXPECT_EQ(scripted.getPatrolPath() != nullptr, c.accepted);
  }
}

TEST_F(ScriptedFixture, ComputerControllerAdvancesOnArrivalOnly) {
  aComputerAvatarController computer;
  computer.onPostCreate(manager, level, nullptr, *avatar, 0.5f);
  ASSERT_TRUE(computer.setPatrolPath(kToken("route")));
  aControllerCommandStructure commands;
  computer.tick(0.1f, objtest::at(3.0f), commands);
  EXPECT_EQ(computer.getPatrolIterator()->getCurrentWaypoint(), 0);
  computer.tick(0.1f, objtest::at(0.2f), commands);
  EXPECT_EQ(computer.getPatrolIterator()->getCurrentWaypoint(), 1);
  EXPECT_EQ(describe(commands), "");
  computer.releasePatrolPath();
  EXPECT_FALSE(computer.pathIsValid());
}

// ---- the control manager's choice of controller --------------------------------------------

class SwitchFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    avatar = spawn();
    ASSERT_NE(avatar, nullptr) << avatartest::TestAvatarArchetype::lastError;
    activate();
    avatar->controller()->onTick = [](aControllerCommandStructure& c) { c.setMoveSpeedRatio(0.6f); };
  }
  // Which controller drove the tick: "normal" or "scripted".
  std::string tick() {
    avatar->trace.clear();
    avatar->tick(1.0f / 60.0f);
    for (const std::string& line : avatar->trace)
      if (line.rfind("controller", 0) == 0) return "normal";
    return "scripted";
  }
  aControlManager& control() { return avatar->getControlManager(); }

  TestAvatar* avatar = nullptr;
};

TEST_F(SwitchFixture, ScriptedSequenceHoldsTheCharacterStillUntilItEnds) {
  EXPECT_EQ(tick(), "normal");
  EXPECT_FLOAT_EQ(control().getCurrentMoveSpeedRatio(), 0.6f);
  const int resets = avatar->controller()->resets;
  avatar->onScriptedSequenceStart();
  EXPECT_TRUE(avatar->variableB("scriptedSequence"));
  EXPECT_EQ(tick(), "scripted");
  EXPECT_FLOAT_EQ(control().getCurrentMoveSpeedRatio(), 0.0f);
  EXPECT_FALSE(avatar->variableB("moving"));
  EXPECT_EQ(tick(), "scripted");
  avatar->onScriptedSequenceEnd();
  EXPECT_EQ(tick(), "normal");
  EXPECT_FLOAT_EQ(control().getCurrentMoveSpeedRatio(), 0.6f);
  // The sequence's two partial resets and the hand-back each reset the normal controller.
  EXPECT_EQ(avatar->controller()->resets - resets, 3);
}

TEST_F(SwitchFixture, ScriptRequestsOutsideASequenceWaitForTheScriptedController) {
  EXPECT_EQ(tick(), "normal");
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(kToken("wave")));
  arguments.add(kMessageVariant(1.5f));
  avatar->processMessage(kToken("playAnimation"), arguments);
  // Only the scripted controller's own tick takes a request up.
  EXPECT_EQ(tick(), "normal");
  EXPECT_EQ(avatar->getScriptedController()->getRequestedAction(), aScriptedAvatarController::ACTION_ANIMATION);
  avatar->onScriptedSequenceStart();
  // The sequence's reset dropped the request.
  EXPECT_EQ(avatar->getScriptedController()->getRequestedAction(), aScriptedAvatarController::ACTION_NONE);
}

TEST_F(SwitchFixture, ScriptedAnimationEndsOneTickAfterItsEndIsHeard) {
  aScriptedAvatarController* scripted = avatar->getScriptedController();
  avatar->onScriptedSequenceStart();
  scripted->playAnimation(kToken("wave"), 1.0f);
  EXPECT_EQ(tick(), "scripted");
  EXPECT_EQ(avatar->variableT("scriptedAnimationToPlay"), "wave");
  scripted->onAnimationEnd(kToken("wave"));
  EXPECT_TRUE(scripted->isActive());
  EXPECT_EQ(avatar->variableT("scriptedAnimationToPlay"), "wave");
  EXPECT_EQ(tick(), "scripted");
  EXPECT_FALSE(scripted->isActive());
  EXPECT_EQ(avatar->variableT("scriptedAnimationToPlay"), "");
  // The sequence still holds the character.
  EXPECT_EQ(tick(), "scripted");
  avatar->onScriptedSequenceEnd();
  EXPECT_EQ(tick(), "normal");
}

}  // namespace
