#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/NPCSystem/aNPCController.h"
#include "game/PathSystem/aPath.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/SenseSystem/SenseTestSupport.h"


namespace {

typedef std::vector<std::string> tLines;

// What one tick asked for, one line each: "var name=value", "event NAME", "cmd name(arg)",
// "face x,y,z".
tLines describe(const aControllerCommandStructure& commands) {
  using namespace aControllerCommandVariableChange;
  tLines lines;
  char text[160];
  for (const kToken& e : commands.getEvents()) lines.push_back(std::string("event ") + e.str());
  for (const aiVariableChanger* c : commands.getVariableChanges()) {
    if (auto* b = dynamic_cast<const atVariableChanger<bool>*>(c))
      std::snprintf(text, sizeof text, "var %s=%s", b->variableName.str(), b->value ? "true" : "false");
    else if (auto* f = dynamic_cast<const atVariableChanger<float>*>(c))
      std::snprintf(text, sizeof text, "var %s=%g", f->variableName.str(), static_cast<double>(f->value));
    else if (auto* t = dynamic_cast<const atVariableChanger<kToken>*>(c))
      std::snprintf(text, sizeof text, "var %s=%s", t->variableName.str(), t->value.str());
    else
      std::snprintf(text, sizeof text, "var ?");
    lines.push_back(text);
  }
  for (const aControllerCommandStructure::tCommand& c : commands.getCommands()) {
    std::string line = std::string("cmd ") + c.name.str() + "(";
    for (s32 i = 0; i < c.arguments.getCount(); ++i) {
      const kMessageVariant& a = c.arguments[i];
      if (a.isType<bool>()) line += a.get<bool>() ? "true" : "false";
      if (a.isType<kVectorF3>()) {
        const kVectorF3& v = a.get<kVectorF3>();
        std::snprintf(text, sizeof text, "%g,%g,%g", static_cast<double>(v.x), static_cast<double>(v.y),
                      static_cast<double>(v.z));
        line += text;
      }
    }
    lines.push_back(line + ")");
  }
  if (commands.hasFaceDirectionRequest()) {
    const kVectorF3& v = commands.getFaceDirection();
    std::snprintf(text, sizeof text, "face %g,%g,%g%s", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z), commands.isFaceInstantly() ? " at once" : "");
    lines.push_back(text);
  }
  return lines;
}

bool has(const tLines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

std::string joined(const tLines& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Every item a guard reads, but the one named.
std::string guardDDF(const std::string& without) {
  const char* const items[][2] = {
      {"driftSpeed", "float driftSpeed = 2.0;"},
      {"followsPathForwardsInitially", "bool followsPathForwardsInitially = true;"},
      {"startWaypoint", "int startWaypoint = 0;"},
      {"patrolPath", "string patrolPath = \"route\";"},
      {"sightSenseShape", "string sightSenseShape = \"segment\";"},
      {"sightSenseFOVH", "float sightSenseFOVH = 90.0;"},
      {"sightSenseFOVV", "float sightSenseFOVV = 90.0;"},
      {"sightSenseRange", "float sightSenseRange = 10.0;"},
      {"sightSenseOffset", "vector sightSenseOffset = (0, 0, 0);"},
      {"sightSenseObjectMask", "string[] sightSenseObjectMask = {\"Player\"};"},
      {"sightSenseObstructionMask", "string[] sightSenseObstructionMask = {};"},
      {"sightSenseObstructionIgnoreMask", "string[] sightSenseObstructionIgnoreMask = {};"},
      {"notificationTimeOut", "float notificationTimeOut = 0.5;"},
      {"usesAvoidanceComponent", "bool usesAvoidanceComponent = false;"},
  };
  std::string ddf = "inherits Thing;\n";
  for (const auto& item : items)
    if (without != item[0]) ddf += std::string(item[1]) + "\n";
  return ddf;
}

class NPCControllerTest : public sensetest::SenseFixture {
 protected:
  void SetUp() override {
    sensetest::SenseFixture::SetUp();
    registerFactory_aPathArchetype();
    registerFactory_aPhysicalConstraintArchetype();
    aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
    level.world = &world;
    owner.add("Route", "inherits Thing;\noverride string typeName = \"aPath\";\n"
                       "override float activationRadius = 1000.0;\n"
                       "bool pathIsCircular = false;\nvector waypointDistanceTolerance = (0.5, 0.5, 0.5);\n"
                       "vector[] waypointPositions = {(0, 0, 0), (10, 0, 0), (10, 10, 0)};\n"
                       "float[] waypointDelays = {0, 0.25, 0};\n");
    owner.add("Arena", "inherits Thing;\noverride string typeName = \"aPhysicalConstraint\";\nvector extents = (20, 20, 5);\n");
    owner.add("Guard", guardDDF("").c_str());
  }
  void TearDown() override {
    delete controller;
    controller = nullptr;
    aSenseSystem::destroy();
    sensetest::SenseFixture::TearDown();
  }
  // The guard at the origin facing -Y (its front), the hero far away, the route and arena.
  void build(const char* guardKind = "Guard", bool withArena = false) {
    std::vector<kGameObjectRecord*> placed{put("Hero", "hero", kVectorF3(0, -100, 0)), put("Route", "route", kVectorF3())};
    if (withArena) placed.push_back(put("Arena", "arena", kVectorF3()));
    guardRecord = put(guardKind, "guard", kVectorF3());
    placed.push_back(guardRecord);
    // The records go once the objects are made: the controller reads its record first.
    controller = new (kMemorySystem::getDefaultHeap()) aNPCController();
    aControllerCommandStructure first;
    kString error;
    initialised = controller->initialise(*guardRecord, first, error);
    initError = error.str();
    firstLines = describe(first);
    populate(placed);
    if (!initialised) return;
    controller->onPostCreate(manager, level, &world.collision(), listener, 0.5f);
    if (withArena)
      controller->setConstraint(manager.getGameObject(kToken("arena"))->getInterface<kiConstraint>("kiConstraint"));
  }
  kGameObjectRecord* put(const char* kind, const char* name, const kVectorF3& at) {
    return place(kind, name, nextId++, kTransform(at, kQuatF4(), 1.0f));
  }
  // One frame: the sense pass, then the controller's tick with the guard at position.
  tLines frame(const kVectorF3& position = kVectorF3(), float dt = 0.1f) {
    aSenseSystem::get()->tick(dt);
    aControllerCommandStructure commands;
    controller->tick(dt, kTransform(position, kQuatF4(), 1.0f), commands);
    return describe(commands);
  }
  void moveHero(const kVectorF3& to) { thing("hero")->setPosition(to); }

  colltest::tCollisionWorld world;
  colltest::tListener listener;
  aNPCController* controller = nullptr;
  kGameObjectRecord* guardRecord = nullptr;
  bool initialised = false;
  std::string initError;
  tLines firstLines;
};

TEST_F(NPCControllerTest, ResetSendsTheDefaults) {
  build();
  ASSERT_TRUE(initialised) << initError;
  for (const char* line : {"var awareOfPlayer=false", "var targetDistanceFromMe=3.40282e+38", "var none=none",
                           "var player=player", "var awayFromPlayer=awayFromPlayer", "var nextWaypoint=nextWaypoint",
                           "var randomDirection=randomDirection", "var codeSetTarget=codeSetTarget",
                           "var notification=notification", "var targetInConstraints=true",
                           "var notificationInConstraints=true", "var avoidingObstruction=false",
                           "var activeNotificationAvailable=false"})
    EXPECT_TRUE(has(firstLines, line)) << line << "\n" << joined(firstLines);
  EXPECT_TRUE(controller->pathIsValid());
  EXPECT_EQ(controller->getThunk("aiObstacleAvoider") >= 0, true);
  EXPECT_EQ(controller->getThunk("aiPlayer"), -1);
}

TEST_F(NPCControllerTest, MissingKeysFailTheCreation) {
  for (const char* key : {"driftSpeed", "followsPathForwardsInitially", "startWaypoint", "patrolPath",
                          "sightSenseShape", "sightSenseFOVH", "sightSenseFOVV", "sightSenseRange", "sightSenseOffset",
                          "sightSenseObjectMask", "sightSenseObstructionMask", "sightSenseObstructionIgnoreMask",
                          "notificationTimeOut", "usesAvoidanceComponent"}) {
    const std::string ddf = guardDDF(key);
    const std::string kind = std::string("Broken_") + key;
    owner.add(kind.c_str(), ddf.c_str());
    delete controller;
    controller = new (kMemorySystem::getDefaultHeap()) aNPCController();
    aControllerCommandStructure commands;
    kString error;
    EXPECT_FALSE(controller->initialise(*put(kind.c_str(), kind.c_str(), kVectorF3()), commands, error)) << key;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + key);
  }
}

TEST_F(NPCControllerTest, AwarenessGainedAndLost) {
  build();
  ASSERT_TRUE(initialised) << initError;
  frame();  // places the sensors
  moveHero(kVectorF3(0, -6, 0));
  tLines lines = frame();
  EXPECT_TRUE(has(lines, "var awareOfPlayer=true")) << joined(lines);
  EXPECT_TRUE(has(lines, "var targetDistanceFromMe=6")) << joined(lines);
  EXPECT_TRUE(has(lines, "var targetXYDistanceFromMe=6")) << joined(lines);
  EXPECT_TRUE(has(lines, "var targetZDistanceFromMe=0")) << joined(lines);
  EXPECT_TRUE(has(lines, "cmd controller_playLoopingSound(true)")) << joined(lines);
  EXPECT_TRUE(controller->isAwareOfPlayer());
  // Changes under 0.1 send nothing; larger ones send the distances.
  moveHero(kVectorF3(0, -6.05f, 0));
  lines = frame();
  EXPECT_FALSE(has(lines, "var targetDistanceFromMe=6.05")) << joined(lines);
  moveHero(kVectorF3(0, -7, 0));
  lines = frame();
  EXPECT_TRUE(has(lines, "var targetDistanceFromMe=7")) << joined(lines);
  // Facing the player: the front (-Y) points at it.
  controller->setFocus(aNPCController::PLAYER_STRING, true);
  lines = frame();
  EXPECT_TRUE(has(lines, "face 0,-7,0 at once")) << joined(lines);
  lines = frame();
  EXPECT_TRUE(has(lines, "face 0,-7,0")) << joined(lines);
  // Out of sight: lost, with a "playerLastSeen" notice at the last seen point.
  moveHero(kVectorF3(0, 50, 0));
  lines = frame();
  EXPECT_TRUE(has(lines, "var awareOfPlayer=false")) << joined(lines);
  EXPECT_TRUE(has(lines, "cmd controller_playLoopingSound(false)")) << joined(lines);
  EXPECT_TRUE(has(lines, "var targetDistanceFromMe=3.40282e+38")) << joined(lines);
  EXPECT_TRUE(has(lines, "var activeNotificationAvailable=true")) << joined(lines);
  EXPECT_TRUE(has(lines, "var activeNotificationType=playerLastSeen")) << joined(lines);
  EXPECT_FLOAT_EQ(controller->getActiveNotification().getSourcePosition().y, -7.0f);
  EXPECT_EQ(controller->getActiveNotification().getSenseType(), aNPCNotification::SIGHT_SENSE_TYPE);
  // It runs out after notificationTimeOut seconds.
  frame();
  frame();
  frame();
  lines = frame();
  EXPECT_TRUE(has(lines, "var activeNotificationAvailable=false")) << joined(lines);
}

TEST_F(NPCControllerTest, BehindTheGuardAndDeadPlayersAreNotSeen) {
  build();
  ASSERT_TRUE(initialised) << initError;
  frame();
  moveHero(kVectorF3(0, 6, 0));  // behind: the guard looks along -Y
  EXPECT_FALSE(has(frame(), "var awareOfPlayer=true"));
  moveHero(kVectorF3(0, -6, 0));
  thing("hero")->dead = true;
  EXPECT_FALSE(has(frame(), "var awareOfPlayer=true"));
  thing("hero")->dead = false;
  EXPECT_TRUE(has(frame(), "var awareOfPlayer=true"));
  // The owner's death: lost on the next tick and sight switched off.
  controller->ownerDied();
  tLines lines = frame();
  EXPECT_TRUE(has(lines, "var awareOfPlayer=false")) << joined(lines);
  lines = frame();
  EXPECT_FALSE(has(lines, "var awareOfPlayer=true")) << joined(lines);
  // A reset switches sight on again.
  aControllerCommandStructure commands;
  controller->processResetMessage(true, commands);
  frame();
  EXPECT_TRUE(controller->isAwareOfPlayer());
}

TEST_F(NPCControllerTest, WalksItsPathWithDelaysAndDrift) {
  build();
  ASSERT_TRUE(initialised) << initError;
  // At waypoint 0: the base advances to 1 on this tick.
  tLines lines = frame(kVectorF3(0, 0, 0));
  EXPECT_TRUE(has(lines, "var nextWaypointAvailable=true")) << joined(lines);
  EXPECT_TRUE(has(lines, "event WAYPOINT_REACHED")) << joined(lines);
  controller->setFocus(aNPCController::NEXT_WAYPOINT_STRING, false);
  lines = frame(kVectorF3(5, 0, 0));
  EXPECT_TRUE(has(lines, "face 5,0,0")) << joined(lines);
  // Reaching waypoint 1 starts its 0.25 s departure delay.
  lines = frame(kVectorF3(10, 0, 0));
  EXPECT_TRUE(has(lines, "event WAYPOINT_REACHED")) << joined(lines);
  lines = frame(kVectorF3(10, 0.1f, 0));
  EXPECT_TRUE(has(lines, "var waypointDepartureDelayed=true")) << joined(lines);
  frame(kVectorF3(10, 0.2f, 0));
  lines = frame(kVectorF3(10, 0.3f, 0));
  EXPECT_TRUE(has(lines, "var waypointDepartureDelayed=false")) << joined(lines);
  // Drifting pushes towards the next waypoint (10, 10) at driftSpeed.
  controller->driftToNextWaypoint(true);
  lines = frame(kVectorF3(10, 5, 0));
  EXPECT_TRUE(has(lines, "cmd controller_setForce(0,2,0)")) << joined(lines);
  // Standing at the destination without advancing stops the drift.
  EXPECT_TRUE(controller->isDrifting());
  aControllerCommandStructure commands;
  controller->processResetMessage(true, commands);
  controller->driftToNextWaypoint(true);
  ASSERT_TRUE(controller->isDrifting());
}

TEST_F(NPCControllerTest, HearingPriorities) {
  build();
  ASSERT_TRUE(initialised) << initError;
  const kAuralNotification generic(10.0f, kVectorF3(1, 0, 0), aNPCNotification::GENERIC_NOTIFICATION_TYPE, 5.0f);
  const kAuralNotification player(10.0f, kVectorF3(2, 0, 0), aNPCNotification::PLAYER_NOTIFICATION_TYPE, 5.0f);
  struct tStep {
    const kAuralNotification* heard;
    bool accepted;
    const char* activeType;
  };
  const tStep steps[] = {
      {&generic, true, "generic"},
      {&player, true, "player"},    // a player notice replaces a generic one
      {&generic, false, "player"},  // not the other way round
      {&player, true, "player"},
  };
  for (const tStep& s : steps) {
    EXPECT_EQ(controller->handleAuralNotification(*s.heard, 1.0f), s.accepted) << s.activeType;
    EXPECT_EQ(std::string(controller->getActiveNotification().getNotificationType().str()), s.activeType);
    EXPECT_EQ(controller->getActiveNotification().getSenseType(), aNPCNotification::AURAL_SENSE_TYPE);
  }
  // Nothing heard replaces what was seen.
  frame();
  moveHero(kVectorF3(0, -6, 0));
  frame();
  controller->clearNotifications();
  moveHero(kVectorF3(0, 60, 0));
  frame();
  ASSERT_EQ(controller->getActiveNotification().getNotificationType(), aNPCNotification::PLAYER_LAST_SEEN_NOTIFICATION_TYPE);
  EXPECT_FALSE(controller->handleAuralNotification(player, 1.0f));
  // The notification focus measures the horizontal distance only.
  controller->clearNotifications();
  EXPECT_TRUE(controller->handleAuralNotification(kAuralNotification(10.0f, kVectorF3(3, 4, 9), aNPCNotification::GENERIC_NOTIFICATION_TYPE, 5.0f), 1.0f));
  controller->setFocus(aNPCController::NOTIFICATION_STRING, false);
  frame();  // the target is chosen at the end of this tick
  tLines lines = frame();
  EXPECT_TRUE(has(lines, "var targetDistanceFromMe=5")) << joined(lines);
}

TEST_F(NPCControllerTest, FocusTargets) {
  build();
  ASSERT_TRUE(initialised) << initError;
  frame();
  moveHero(kVectorF3(3, -6, 0));
  frame();
  struct tCase {
    const kToken* focus;
    kVectorF3 target;
  };
  controller->codeSetTargetPosition = kVectorF3(7, 7, 7);
  const tCase cases[] = {
      {&aNPCController::PLAYER_STRING, kVectorF3(3, -6, 0)},
      // The player mirrored through the guard.
      {&aNPCController::AWAY_FROM_PLAYER_STRING, kVectorF3(-3, 6, 0)},
      {&aNPCController::CODE_SET_TARGET_STRING, kVectorF3(7, 7, 7)},
      // Unknown focus names keep the previous target.
      {&aNPCController::NONE_STRING, kVectorF3(7, 7, 7)},
  };
  for (const tCase& c : cases) {
    controller->setFocus(*c.focus, false);
    frame();
    EXPECT_FLOAT_EQ(controller->getTargetPosition().x, c.target.x) << c.focus->str();
    EXPECT_FLOAT_EQ(controller->getTargetPosition().y, c.target.y) << c.focus->str();
    EXPECT_FLOAT_EQ(controller->getTargetPosition().z, c.target.z) << c.focus->str();
  }
  controller->setFocus(aNPCController::RANDOM_DIRECTION_STRING, false);
  frame();
  EXPECT_NEAR(controller->getRandomDirection().length(), 1.0f, 1e-5f);
  EXPECT_NEAR((controller->getTargetPosition() - controller->getRandomDirection() * 30.0f).length(), 0.0f, 1e-3f);
}

TEST_F(NPCControllerTest, FacingComparesRawAngles) {
  build();
  ASSERT_TRUE(initialised) << initError;
  struct tCase {
    const char* what;
    kQuatF4 rotation;  // of the guard
    kVectorF3 target;
    bool facing;
  };
  // A quarter turn about z (+90°) takes the front (-Y) to +X; a three-quarter turn takes it to -X.
  const float h = 0.70710678f;
  const tCase cases[] = {
      {"straight ahead", kQuatF4(), kVectorF3(0, -5, 0), true},
      {"to the side", kQuatF4(), kVectorF3(5, 0, 0), false},
      {"along +x", kQuatF4(0, 0, h, h), kVectorF3(5, 0, 0), true},
      // Front just above -pi, target just below +pi: the raw difference is near 2 pi.
      {"along -x across the seam", kQuatF4(0, 0, -h, h), kVectorF3(-5, -0.01f, 0), false},
  };
  controller->setFocus(aNPCController::CODE_SET_TARGET_STRING, false);
  bool last = false;
  for (const tCase& c : cases) {
    controller->codeSetTargetPosition = c.target;
    aControllerCommandStructure pick;
    controller->tick(0.1f, kTransform(kVectorF3(), c.rotation, 1.0f), pick);  // chooses the target
    aControllerCommandStructure commands;
    controller->tick(0.1f, kTransform(kVectorF3(), c.rotation, 1.0f), commands);
    tLines lines = describe(pick);
    const tLines more = describe(commands);
    lines.insert(lines.end(), more.begin(), more.end());
    if (c.facing != last) {
      EXPECT_TRUE(has(lines, std::string("var facing=") + (c.facing ? "true" : "false"))) << c.what << "\n" << joined(lines);
    }
    last = c.facing;
  }
}

TEST_F(NPCControllerTest, ConstraintVariables) {
  build("Guard", true);
  ASSERT_TRUE(initialised) << initError;
  // The constraint comes after the first reset; the first tick tests the last seen point.
  tLines lines = frame();
  EXPECT_TRUE(has(lines, "var targetInConstraints=true")) << joined(lines);
  EXPECT_TRUE(has(lines, "var notificationInConstraints=true")) << joined(lines);
  moveHero(kVectorF3(0, -6, 0));
  EXPECT_FALSE(has(frame(), "var targetInConstraints=true"));  // sent only on change
  // Heard from outside the arena.
  controller->handleAuralNotification(kAuralNotification(100.0f, kVectorF3(50, 0, 0), aNPCNotification::GENERIC_NOTIFICATION_TYPE, 5.0f), 1.0f);
  lines = frame();
  EXPECT_TRUE(has(lines, "var notificationInConstraints=false")) << joined(lines);
}

TEST_F(NPCControllerTest, RunsWithoutSenses) {
  aSenseSystem::destroy();
  build();
  ASSERT_TRUE(initialised) << initError;
  EXPECT_EQ(controller->getSenses(), nullptr);
  moveHero(kVectorF3(0, -6, 0));
  controller->ownerDied();
  controller->setSpecificSensorEnabled(aNPCController::SIGHT_SENSE, false);
  aControllerCommandStructure commands;
  controller->tick(0.1f, kTransform(), commands);
  controller->processResetMessage(false, commands);
  EXPECT_FALSE(controller->isAwareOfPlayer());
  delete controller;
  controller = nullptr;
  aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
}

// With avoidance the walker reports an obstruction, steers to the detour while avoiding and
// goes back to its target once the way is clear.
TEST_F(NPCControllerTest, AvoidingSteersToTheNewestDetourUntilTheWayIsClear) {
  owner.add("Walker", (guardDDF("usesAvoidanceComponent") + "bool usesAvoidanceComponent = true;\n").c_str());
  build("Walker");
  ASSERT_TRUE(initialised) << initError;
  const u32 wall = kObjectMask::getMaskFromToken(kToken("Wall")).toMask();
  kCollisionInstance* pillar = colltest::placeSphere(world.collision(), kVectorF3(0.5f, -4, 0), 1.0f, wall);
  world.flushSceneDatabase();
  controller->codeSetTargetPosition = kVectorF3(0, -20, 0);
  controller->setFocus(aNPCController::CODE_SET_TARGET_STRING, false);
  // A reset leaves 0.3 s to the first look ahead.
  int frames = 0;
  while (frames < 5 && !has(frame(), "event OBSTRUCTED")) ++frames;
  EXPECT_EQ(frames, 3);
  controller->startAvoidingObstruction();
  const tLines avoiding = frame();
  EXPECT_TRUE(has(avoiding, "var avoidingObstruction=true")) << joined(avoiding);
  bool leftOfThePillar = false;
  for (const std::string& line : avoiding)
    if (line.rfind("face -", 0) == 0) leftOfThePillar = true;
  EXPECT_TRUE(leftOfThePillar) << joined(avoiding);
  pillar->submitDestroyTransaction();
  world.flushSceneDatabase();
  const tLines clear = frame(kVectorF3(), 0.4f);
  EXPECT_TRUE(has(clear, "var avoidingObstruction=false")) << joined(clear);
  EXPECT_TRUE(has(clear, "face 0,-20,0")) << joined(clear);
}

}  // namespace
