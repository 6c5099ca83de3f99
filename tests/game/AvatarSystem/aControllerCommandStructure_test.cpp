// Applying command structures to a character: the speed-ratio threshold, single-valued
// requests, teleports before timed moves, events before variables and commands last, the
// facing rotation, and what a structure owns.
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;

const kToken CHANGE("CHANGE_MOVESPEEDRATIO");

class CommandFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    avatar = spawn();
    ASSERT_NE(avatar, nullptr) << avatartest::TestAvatarArchetype::lastError;
  }
  aControlManager& control() { return avatar->getControlManager(); }
  s32 changes() const { return avatar->getStateEngine()->getWorkingData()->eventOccurranceCount(CHANGE); }
  void applyRatio(bool has, float ratio) {
    aControllerCommandStructure commands;
    if (has) commands.setMoveSpeedRatio(ratio);
    control().processCommands(commands);
  }

  TestAvatar* avatar = nullptr;
};

struct tRatioCase {
  const char* name;
  float current;      // reached first through a request
  bool hasRatio;      // the second request
  float ratio;
  bool raises;        // the second request reaches the state machine
  float expectedCurrent;
  bool expectedMoving;
};

TEST_F(CommandFixture, SpeedRatioChangesPassTheThresholdOrNothingHappens) {
  const tRatioCase cases[] = {
      {"empty at rest", 0.0f, false, 0.0f, false, 0.0f, false},
      {"empty while moving stops", 0.5f, false, 0.0f, true, 0.0f, false},
      {"tiny ratio is standing still", 0.0f, true, 0.005f, false, 0.0f, false},
      {"tiny ratio while moving stops", 0.5f, true, 0.005f, true, 0.0f, false},
      {"small change keeps the old ratio", 0.305f, true, 0.3f, false, 0.305f, true},
      {"start moving", 0.0f, true, 0.3f, true, 0.3f, true},
      {"change above the threshold", 0.3f, true, 0.315f, true, 0.315f, true},
  };
  for (const tRatioCase& c : cases) {
    SCOPED_TRACE(c.name);
    avatar->getStateEngine()->processResetMessage();
    control().processResetMessage(false);
    applyRatio(c.current > 0.0f, c.current);
    const s32 before = changes();
    applyRatio(c.hasRatio, c.ratio);
    EXPECT_EQ(changes() - before, c.raises ? 1 : 0);
    EXPECT_FLOAT_EQ(control().getCurrentMoveSpeedRatio(), c.expectedCurrent);
    if (c.raises) {
      EXPECT_FLOAT_EQ(avatar->variableF("moveSpeedRatio"), c.expectedCurrent);
      EXPECT_EQ(avatar->variableB("moving"), c.expectedMoving);
    }
  }
}

TEST_F(CommandFixture, SingleValuedRequestsKeepTheLastCall) {
  aControllerCommandStructure commands;
  commands.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), true);
  commands.turnToFace(kVectorF3(0.0f, 3.0f, 0.0f), false);
  commands.setMoveSpeedRatio(0.9f);
  commands.setMoveSpeedRatio(0.4f);
  commands.teleport(kVectorF3(1.0f, 1.0f, 0.0f));
  commands.teleport(kVectorF3(2.0f, 2.0f, 0.0f));
  control().processCommands(commands);
  EXPECT_FLOAT_EQ(control().getFacingDirection().y, 1.0f);
  EXPECT_FLOAT_EQ(control().getFacingDirection().x, 0.0f);
  EXPECT_FALSE(avatar->getMovementComponent().isSnapToTarget());
  EXPECT_FLOAT_EQ(control().getCurrentMoveSpeedRatio(), 0.4f);
  EXPECT_FLOAT_EQ(avatar->getPosition().x, 2.0f);
  EXPECT_TRUE(control().wasTeleportedThisTick());
}

TEST_F(CommandFixture, FacingIsRecordedNormalisedWithItsShortestArcRotation) {
  struct tCase {
    kVectorF3 direction;
    kVectorF3 facing;
    kQuatF4 rotation;
  } cases[] = {
      {kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4()},
      {kVectorF3(0.0f, -4.0f, 0.0f), kVectorF3(0.0f, -1.0f, 0.0f), kQuatF4()},
      {kVectorF3(0.0f, 2.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f)},
  };
  for (const tCase& c : cases) {
    aControllerCommandStructure commands;
    commands.turnToFace(c.direction, true);
    control().processCommands(commands);
    EXPECT_FLOAT_EQ(control().getFacingDirection().x, c.facing.x);
    EXPECT_FLOAT_EQ(control().getFacingDirection().y, c.facing.y);
    EXPECT_FLOAT_EQ(control().getFacingRotation().z, c.rotation.z);
    EXPECT_FLOAT_EQ(control().getFacingRotation().w, c.rotation.w);
  }
}

TEST_F(CommandFixture, TimedMoveStartsFromTheTeleportOfTheSameTick) {
  aControllerCommandStructure commands;
  commands.teleportOverTime(kVectorF3(4.0f, 20.0f, 0.0f), 4.0f);
  commands.teleport(kVectorF3(4.0f, 0.0f, 0.0f));
  control().processCommands(commands);
  EXPECT_FLOAT_EQ(avatar->getPosition().x, 4.0f);
  // The tick in which the controller moved the character adds no impulse of its own.
  avatar->doMovement(1.0f);
  EXPECT_FLOAT_EQ(avatar->getPosition().y, 0.0f);
  const float expected[] = {5.0f, 10.0f, 20.0f};  // the last tick lands on the end point
  for (float y : expected) {
    control().tick(0.0f);
    avatar->doMovement(1.0f);
    EXPECT_FLOAT_EQ(avatar->getPosition().y, y);
  }
  EXPECT_FLOAT_EQ(avatar->getPosition().x, 4.0f);
}

// A changer that notes how many POKE events the machine had when it ran.
class EventCountingChanger : public aControllerCommandVariableChange::aiVariableChanger {
 public:
  explicit EventCountingChanger(std::vector<s32>& seen, bool* destroyed = nullptr) : m_seen(seen), m_destroyed(destroyed) {}
  ~EventCountingChanger() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }
  void setVariable(kStateEngine& engine) const override {
    m_seen.push_back(engine.getWorkingData()->eventOccurranceCount(kToken("POKE")));
  }

 private:
  std::vector<s32>& m_seen;
  bool* m_destroyed;
};

TEST_F(CommandFixture, EventsComeBeforeVariablesAndCommandsLast) {
  std::vector<s32> seen;
  aControllerCommandStructure commands;
  kMessageVariantArray none;
  commands.addCommand(kToken("probe"), none);
  commands.addVariableChanger(new (kMemorySystem::getDefaultHeap()) EventCountingChanger(seen));
  commands.addVariableChange(kToken("mood"), static_cast<s32>(7));
  commands.addEvent(kToken("POKE"));
  commands.addEvent(kToken("POKE"));
  avatar->trace.clear();
  avatar->registerMessage(kToken("probe"), ktMessageFunc(*avatar, &TestAvatar::probe));
  control().processCommands(commands);
  // Both events, duplicates kept, were raised before the first variable change ran.
  EXPECT_EQ(seen, std::vector<s32>({2}));
  // The command saw the variable already set.
  EXPECT_EQ(avatar->probes, std::vector<s32>({7}));
}

TEST_F(CommandFixture, AStructureOwnsItsChangersAndCommandArguments) {
  std::vector<s32> seen;
  bool destroyed = false;
  kMessageVariant shared(kToken("held"));
  {
    aControllerCommandStructure commands;
    commands.addVariableChanger(new (kMemorySystem::getDefaultHeap()) EventCountingChanger(seen, &destroyed));
    kMessageVariantArray arguments;
    arguments.add(shared);
    commands.addCommand(kToken("unsent"), arguments);
    EXPECT_EQ(commands.getCommands().getCount(), 1);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(seen.empty());
}

TEST(CommandStructure, FreshStructureRequestsNothing) {
  aControllerCommandStructure commands;
  EXPECT_FALSE(commands.hasFaceDirectionRequest());
  EXPECT_FALSE(commands.hasMoveSpeedRatioRequest());
  EXPECT_FALSE(commands.hasTeleportRequest());
  EXPECT_FALSE(commands.hasTeleportOverTimeRequest());
  EXPECT_EQ(commands.getEvents().getCount() + commands.getVariableChanges().getCount() + commands.getCommands().getCount(), 0);
}

}  // namespace
