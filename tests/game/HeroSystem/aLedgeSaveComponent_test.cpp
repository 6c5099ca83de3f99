// The ledge save over a floor block, with the event reaching a running state machine.
#include "game/HeroSystem/aLedgeSaveComponent.h"

#include <gtest/gtest.h>

#include "engine/framework/StateSystem/kStateEngine.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

using travtest::bit;

// The floor's top is z = 0 over x and y -2..2.
class LedgeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    loaded = statetest::loadDefinition(statetest::machine(
        "", "<State name=\"Walk\" type=\"classic\"><EventBasedActions><Action ifEvent=\"LEDGE_SAVE\" sendMessage=\"saved()\"/>"
            "</EventBasedActions><StateTransitions><StateTransition ifEvent=\"STOP\" transitionTo=\"Walk\"/>"
            "</StateTransitions></State>",
        "Walk"));
    ASSERT_NE(loaded.definition, nullptr) << loaded.report;
    engine.reset(new (kMemorySystem::getDefaultHeap()) kStateEngine(*loaded.definition, owner));
    engine->tick(0.1f);
    owner.take();
    kString error;
    ASSERT_TRUE(save.initialise(world.record.placed(), world.level, error)) << error.str();
    save.enabled = true;
  }
  // The impulse after the save, and whether the state machine heard of it.
  std::pair<std::string, bool> move(const kVectorF3& position, const kVectorF3& impulse) {
    kVectorF3 out = impulse;
    save.handleLedgeSave(position, out, *engine);
    engine->tick(0.1f);
    const std::vector<std::string> trace = owner.take();
    return {travtest::text(out), trace == std::vector<std::string>{"saved()"}};
  }

  statetest::Loaded loaded;
  statetest::RecordingOwner owner;
  std::unique_ptr<kStateEngine> engine;
  travtest::tTraversalWorld world;
  aLedgeSaveComponent save;
};

TEST_F(LedgeSave, CancelsAMoveWithNoGroundAhead) {
  const u32 floor = bit("Floor");
  struct {
    const char* name;
    u32 ground;
    kVectorF3 position;
    kVectorF3 impulse;
    std::string after;
    bool saved;
  } const cases[] = {
      {"ground ahead", floor, kVectorF3(1.5f, 0, 0.5f), kVectorF3(-3, 0, 0), "(-3.00,0.00,0.00)", false},
      {"edge ahead", floor, kVectorF3(1.5f, 0, 0.5f), kVectorF3(3, 0, 0), "(0.00,0.00,0.00)", true},
      {"standing on ground", floor, kVectorF3(1.5f, 0, 0.5f), kVectorF3(), "(0.00,0.00,0.00)", false},
      {"standing off ground", floor, kVectorF3(3, 0, 0.5f), kVectorF3(), "(0.00,0.00,0.00)", true},
      {"ground too far below", floor, kVectorF3(-1.5f, 0, 2.5f), kVectorF3(0.5f, 0, 0), "(0.00,0.00,0.00)", true},
      {"ignored ground", floor | bit("Hazard"), kVectorF3(1.5f, 0, 0.5f), kVectorF3(-3, 0, 0), "(0.00,0.00,0.00)", true},
      {"ground of another kind", bit("Wall"), kVectorF3(1.5f, 0, 0.5f), kVectorF3(-3, 0, 0), "(0.00,0.00,0.00)", true},
  };
  for (const auto& c : cases) {
    world.box(kVectorF3(0, 0, -1), kVectorF3(2, 2, 1), c.ground);
    EXPECT_EQ(move(c.position, c.impulse), std::make_pair(c.after, c.saved)) << c.name;
    EXPECT_EQ(move(c.position, c.impulse), std::make_pair(c.after, c.saved)) << c.name << ", every frame";
    world.clearBoxes();
  }
}

// What the hero's controller asks before it runs the hero: would a move that way leave the
// ground? Only while the save is on.
TEST_F(LedgeSave, TellsWhetherAMoveLeadsOverAnEdge) {
  world.box(kVectorF3(0, 0, -1), kVectorF3(2, 2, 1), bit("Floor"));
  struct {
    const char* name;
    bool enabled;
    kVectorF3 direction;
    bool overEdge;
  } const cases[] = {
      {"ground ahead", true, kVectorF3(-1, 0, 0), false},
      {"edge ahead", true, kVectorF3(1, 0, 0), true},
      {"edge ahead, any length", true, kVectorF3(0.2f, 0, 0), true},
      {"standing on ground", true, kVectorF3(), false},
      {"save off", false, kVectorF3(1, 0, 0), false},
  };
  for (const auto& c : cases) {
    save.enabled = c.enabled;
    EXPECT_EQ(save.leadsOverEdge(kVectorF3(1.5f, 0, 0.5f), c.direction), c.overEdge) << c.name;
  }
  aLedgeSaveComponent worldless;
  worldless.enabled = true;
  EXPECT_FALSE(worldless.leadsOverEdge(kVectorF3(3, 0, 0.5f), kVectorF3(1, 0, 0))) << "no world to ask";
}

TEST_F(LedgeSave, OffOrResetTheHeroWalksOffAnyEdge) {
  save.enabled = false;
  EXPECT_EQ(move(kVectorF3(5, 0, 0.5f), kVectorF3(3, 0, 0)), std::make_pair(std::string("(3.00,0.00,0.00)"), false));
  save.enabled = true;
  save.processResetMessage(false);
  EXPECT_FALSE(save.enabled);
}

TEST_F(LedgeSave, EachMissingItemFailsInitialising) {
  for (const std::string& item :
       travtest::itemNames("detectLedgeOverCollisionMask", "climbableWallSurfaceMask")) {
    travtest::tTraversalWorld missing(travtest::itemsWith(item));
    aLedgeSaveComponent component;
    kString error;
    EXPECT_FALSE(component.initialise(missing.record.placed(), missing.level, error)) << item;
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + item);
  }
  // A number where a list belongs counts as missing.
  travtest::tTraversalWorld mistyped(
      travtest::itemsWith("detectLedgeOverIgnoreMask", "float detectLedgeOverIgnoreMask = 1.0;\n"));
  kString error;
  EXPECT_FALSE(aLedgeSaveComponent().initialise(mistyped.record.placed(), mistyped.level, error));
  EXPECT_STREQ(error.str(), "Could not get item: detectLedgeOverIgnoreMask");
}

}  // namespace
