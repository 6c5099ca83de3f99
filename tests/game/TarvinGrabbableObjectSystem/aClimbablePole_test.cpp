#include "game/TarvinGrabbableObjectSystem/aClimbablePole.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "tests/game/TarvinGrabbableObjectSystem/ClimbableTestSupport.h"

namespace {

using climbtest::expectNear;

const char* const kPoleItems =
    "inherits Thing;\noverride string typeName = \"aClimbablePole\";\n"
    "float playerSweepSphereRadius = 1.0;\nstring[] playerSweepSphereCollisionMask = {\"Wall\"};\n"
    "child element[] visualElements = {};\nvector poleBounds = (1, 1, 10);\n"
    "float playerDetectionCollisionWidth = 4.0;\nfloat solidCollisionWidth = 1.0;\n";

class ClimbablePoleFixture : public climbtest::ClimbFixture {
 protected:
  void SetUp() override {
    climbtest::ClimbFixture::SetUp();
    owner.add("Pole", kPoleItems);
  }
  void TearDown() override {
    if (pole != nullptr) pole->del();
    delete archetype;
    climbtest::ClimbFixture::TearDown();
  }

  // The pole, with poleBounds given as an instance value when set.
  aClimbablePole* make(const kTransform& at = objtest::at(0.0f), const kVectorF3* bounds = nullptr,
                       const char* drop = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("Pole"), errors);
    archetype = new (kMemorySystem::getDefaultHeap()) aClimbablePoleArchetype();
    if (!archetype->initialise(*record, manager, level, error)) return nullptr;
    kGameObjectRecord* placed = place("Pole", "pole", 1, at);
    if (bounds != nullptr) setInstanceValue(placed, "poleBounds", kDDFVariant(*bounds));
    if (drop != nullptr) setInstanceValue(placed, drop, kDDFVariant(s32(0)));
    pole = static_cast<aClimbablePole*>(archetype->instantiateGameObject(*placed, error));
    return pole;
  }

  // A hero at the transform touches the detection box.
  climbtest::GrabbingHero* touch(const kTransform& at, bool accepts = true) {
    kCollisionInstance* sphere = nullptr;
    climbtest::GrabbingHero* hero = touching<climbtest::GrabbingHero>(at, sphere);
    hero->accepts = accepts;
    pole->onCollide(*pole->getDetectionBox(), *sphere, hero, kContactData());
    return hero;
  }

  aClimbablePoleArchetype* archetype = nullptr;
  aClimbablePole* pole = nullptr;
  kString error;
};

TEST_F(ClimbablePoleFixture, MakesADetectionBoxAndASolidWallAlongThePole) {
  ASSERT_NE(make(objtest::at(5.0f)), nullptr) << error.str();
  EXPECT_EQ(pole->getPoleLength(), 20.0f);
  EXPECT_GE(pole->getThunk("aiClimbablePole"), 0);
  EXPECT_GE(pole->getThunk("kABCCollisionListener"), 0);
  EXPECT_GE(pole->getThunk("kiEventListener"), 0);
  EXPECT_EQ(pole->getThunk("aiClimbableRail"), -1);
  const u32 player = kObjectMask::getMaskFromToken(kToken("Player")).toMask();
  struct tBox {
    kCollisionInstance* instance;
    kVectorF3 extents;
    u32 collider;
  };
  const tBox boxes[] = {
      {pole->getDetectionBox(), kVectorF3(2, 2, 10), 0u},
      {pole->getSolidBox(), kVectorF3(0.5f, 0.5f, 10), kObjectMask::getMaskFromToken(kToken("Wall")).toMask()}};
  for (const tBox& b : boxes) {
    ASSERT_NE(b.instance, nullptr);
    expectNear(static_cast<const kCollisionBox*>(b.instance->getElement())->getExtents(), b.extents, "extents");
    expectNear(b.instance->getPosition(), kVectorF3(5, 0, 0), "at the pole");
    EXPECT_EQ(static_cast<u32>(b.instance->getColliderMask()), b.collider);
    EXPECT_EQ(static_cast<u32>(b.instance->getCollidesWithMask()), player);
    EXPECT_EQ(b.instance->getListener(), static_cast<kABCCollisionListener*>(pole));
  }
}

TEST_F(ClimbablePoleFixture, AVisualElementThatMakesCollisionLeavesNothingBehind) {
  kString errors;
  kArchetypeRecord* record = records->loadArchetype(kToken("Pole"), errors);
  archetype = new (kMemorySystem::getDefaultHeap()) aClimbablePoleArchetype();
  ASSERT_TRUE(archetype->initialise(*record, manager, level, error)) << error.str();
  kGameObjectRecord* placed = place("Pole", "pole", 1);
  ktArray<kChildElement> visuals;
  visuals.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(50, 50, 50), 0u, 0u), objtest::at(0.0f)));
  setInstanceValue(placed, "visualElements", kDDFVariant(visuals));
  pole = static_cast<aClimbablePole*>(archetype->instantiateGameObject(*placed, error));
  ASSERT_NE(pole, nullptr) << error.str();
  EXPECT_EQ(pole->getVisualInstances().getCount(), 0);
  EXPECT_EQ(pole->getActivationRadius(), 10.0f);
}

TEST_F(ClimbablePoleFixture, BoundsMustBeTallestAndItemsPresent) {
  struct tCase {
    kVectorF3 bounds;
    const char* drop;
    const char* error;  // null: made
  };
  const tCase cases[] = {
      {kVectorF3(1, 1, 1), nullptr, nullptr},
      {kVectorF3(2, 1, 1), nullptr,
       "The z-bound on this pole (pole) is not the largest, check the poleBounds value.\n"},
      {kVectorF3(1, 1.5f, 1), nullptr,
       "The z-bound on this pole (pole) is not the largest, check the poleBounds value.\n"},
      {kVectorF3(1, 1, 10), "solidCollisionWidth", "Could not get item: solidCollisionWidth"},
      {kVectorF3(1, 1, 10), "visualElements", "Could not get item: visualElements"},
  };
  for (const tCase& c : cases) {
    error = "";
    aClimbablePole* made = make(objtest::at(0.0f), &c.bounds, c.drop);
    if (c.error == nullptr) {
      EXPECT_NE(made, nullptr) << error.str();
    } else {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(std::string(error.str()), c.error);
    }
    if (pole != nullptr) pole->del();
    pole = nullptr;
    delete archetype;
    archetype = nullptr;
  }
}

TEST_F(ClimbablePoleFixture, ArchetypeNeedsCollisionAndSweepItems) {
  kString errors;
  kArchetypeRecord* record = records->loadArchetype(kToken("Pole"), errors);
  level.world = nullptr;
  aClimbablePoleArchetype bare;
  EXPECT_FALSE(bare.initialise(*record, manager, level, error));
  EXPECT_EQ(std::string(error.str()), "Failed to obtain handle to collision component.");
  level.world = &world;
  owner.add("Unswept", "inherits Thing;\n");
  kArchetypeRecord* unswept = records->loadArchetype(kToken("Unswept"), errors);
  aClimbablePoleArchetype other;
  error = "";
  EXPECT_FALSE(other.initialise(*unswept, manager, level, error));
  EXPECT_EQ(std::string(error.str()), "Could not get item: playerSweepSphereRadius");
}

TEST_F(ClimbablePoleFixture, GrabsClampTheHoldToTheClimbableStretch) {
  struct tCase {
    float z;
    float held;
  };
  // Length 20: from -10 up to 3, seven below the top.
  const tCase cases[] = {{15.0f, 3.0f}, {-15.0f, -10.0f}, {1.0f, 1.0f}};
  ASSERT_NE(make(objtest::at(10.0f)), nullptr) << error.str();
  for (const tCase& c : cases) {
    climbtest::GrabbingHero* hero = touch(objtest::at(12.0f, 0.5f, c.z));
    ASSERT_EQ(hero->grabs.size(), 1u) << c.z;
    EXPECT_EQ(hero->grabs[0], pole);
    expectNear(pole->getPlayerLocalOffset(), kVectorF3(2.0f, 0.5f, c.held), "offset");
    EXPECT_EQ(pole->getGrabHandler(), static_cast<aiTarvinGrabbableObjectHandler*>(hero));
    EXPECT_EQ(pole->inHandStandPosition(), c.held == 3.0f);
    // The player stands 1.8 off the offset along its own +Y.
    expectNear(pole->getPlayerWorldTransform().getTranslate(), kVectorF3(12.0f, 2.3f, c.held), "world");
  }
}

TEST_F(ClimbablePoleFixture, GrabTakesTheHerosRotationRelativeToThePole) {
  const kQuatF4 quarter = kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0));
  ASSERT_NE(make(kTransform(kVectorF3(0, 0, 0), quarter, 1.0f)), nullptr) << error.str();
  touch(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
  // The player's world rotation is its own again.
  expectNear(pole->getPlayerWorldTransform().getRotate().rotated(kVectorF3(1, 0, 0)), kVectorF3(1, 0, 0), "rotation");
  expectNear(pole->getPlayerWorldTransform().getTranslate(), kVectorF3(0, 1.8f, 0), "stand-off");
}

TEST_F(ClimbablePoleFixture, TheArchetypeMaySizeTheStandOffForItsFigure) {
  struct tCase {
    const char* item;  // the archetype's stand-off line, or none
    bool made;
    float standOff;
    const char* message;
  };
  const tCase cases[] = {
      {"", true, 1.8f, ""},
      {"float playerStandOff = 0.35;\n", true, 0.35f, ""},
      {"float playerStandOff = 0.0;\n", true, 0.0f, ""},
      {"float playerStandOff = -0.5;\n", false, 0.0f, "The pole's playerStandOff must not be negative."},
      {"int playerStandOff = 1;\n", false, 0.0f, "Could not get item: playerStandOff"},
  };
  int n = 0;
  for (const tCase& c : cases) {
    const std::string name = "Sized" + std::to_string(n++);
    owner.add(name.c_str(), (std::string(kPoleItems) + c.item).c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name.c_str()), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    aClimbablePoleArchetype sized;
    error = "";
    ASSERT_EQ(sized.initialise(*record, manager, level, error), c.made) << c.item;
    if (!c.made) {
      EXPECT_EQ(std::string(error.str()), c.message);
      continue;
    }
    aClimbablePole* held = static_cast<aClimbablePole*>(sized.instantiateGameObject(*place(name.c_str(), "sized", 1, objtest::at(0.0f)), error));
    ASSERT_NE(held, nullptr) << error.str();
    kCollisionInstance* sphere = nullptr;
    climbtest::GrabbingHero* hero = touching<climbtest::GrabbingHero>(objtest::at(0.0f, 0.0f, 2.0f), sphere);
    held->onCollide(*held->getDetectionBox(), *sphere, hero, kContactData());
    // Held on the axis, the player stands the stand-off along its own +Y, at any height.
    expectNear(held->getPlayerWorldTransform().getTranslate(), kVectorF3(0, c.standOff, 2.0f), c.item);
    held->movePlayerAlongPole(-1.0f);
    expectNear(held->getPlayerWorldTransform().getTranslate(), kVectorF3(0, c.standOff, 1.0f), c.item);
    held->del();
  }
}

TEST_F(ClimbablePoleFixture, RefusedOrForeignContactsChangeNothing) {
  ASSERT_NE(make(), nullptr) << error.str();
  climbtest::GrabbingHero* refusing = touch(objtest::at(1.0f, 0.0f, 2.0f), false);
  EXPECT_TRUE(refusing->grabs.empty());
  kCollisionInstance* sphere = nullptr;
  climbtest::Bystander* bystander = touching<climbtest::Bystander>(objtest::at(1.0f, 0.0f, 2.0f), sphere);
  pole->onCollide(*pole->getDetectionBox(), *sphere, bystander, kContactData());
  climbtest::GrabbingHero* solidOnly = nullptr;
  solidOnly = touching<climbtest::GrabbingHero>(objtest::at(1.0f, 0.0f, 2.0f), sphere);
  pole->onCollide(*pole->getSolidBox(), *sphere, solidOnly, kContactData());
  EXPECT_TRUE(solidOnly->grabs.empty());
  expectNear(pole->getPlayerLocalOffset(), kVectorF3(0, 0, 0), "offset");
  EXPECT_EQ(pole->getGrabHandler(), nullptr);
}

TEST_F(ClimbablePoleFixture, ABlockedBodyIsNotOfferedTheGrabButKeepsItsPlace) {
  ASSERT_NE(make(), nullptr) << error.str();
  // The sweep sphere sits 1.8 off the pole and 4 above the hold.
  wall(kVectorF3(0, 1.8f, 6.0f), kVectorF3(0.5f, 0.5f, 0.5f));
  climbtest::GrabbingHero* hero = touch(objtest::at(0.0f, 0.0f, 2.0f));
  EXPECT_TRUE(hero->grabs.empty());
  expectNear(pole->getPlayerLocalOffset(), kVectorF3(0, 0, 2), "offset kept");
  EXPECT_EQ(pole->getGrabHandler(), static_cast<aiTarvinGrabbableObjectHandler*>(hero));
}

TEST_F(ClimbablePoleFixture, ClimbsStopAtTheEndsOfTheStretch) {
  ASSERT_NE(make(), nullptr) << error.str();
  touch(objtest::at(0.0f, 0.0f, 50.0f));
  struct tStep {
    float distance;
    bool moved;
    float z;
  };
  const tStep steps[] = {{1.0f, false, 3.0f},    {-1.0f, true, 2.0f},    {5.0f, true, 3.0f},
                         {-40.0f, true, -10.0f}, {-1.0f, false, -10.0f}, {0.5f, true, -9.5f}};
  for (const tStep& s : steps) {
    EXPECT_EQ(pole->movePlayerAlongPole(s.distance), s.moved) << s.distance;
    EXPECT_EQ(pole->getPlayerLocalOffset().z, s.z) << s.distance;
    EXPECT_EQ(pole->inHandStandPosition(), s.z == 3.0f);
  }
  // A wall above the player stops the climb and changes nothing.
  wall(kVectorF3(0, 1.8f, 0.0f), kVectorF3(2.0f, 2.0f, 0.5f));
  EXPECT_FALSE(pole->movePlayerAlongPole(12.0f));
  EXPECT_EQ(pole->getPlayerLocalOffset().z, -9.5f);
}

TEST_F(ClimbablePoleFixture, AShortPoleClimbsNowhere) {
  const kVectorF3 bounds(1, 1, 2);
  ASSERT_NE(make(objtest::at(0.0f), &bounds), nullptr) << error.str();
  EXPECT_EQ(pole->getTop(), pole->getBottom());
  touch(objtest::at(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(pole->getPlayerLocalOffset().z, -2.0f);
  EXPECT_FALSE(pole->movePlayerAlongPole(1.0f));
  EXPECT_FALSE(pole->movePlayerAlongPole(-1.0f));
  EXPECT_TRUE(pole->inHandStandPosition());
}

TEST_F(ClimbablePoleFixture, TurnsCircleTheAxisAndTicksPullTheHoldIn) {
  ASSERT_NE(make(), nullptr) << error.str();
  touch(objtest::at(1.0f, 0.0f, 0.0f));
  pole->rotatePlayerAroundPole(kMath::K_HALF_PI);
  expectNear(pole->getPlayerWorldTransform().getTranslate(), kVectorF3(1.0f - 1.8f, 0, 0), "quarter turn");
  pole->tick(0.025f);
  expectNear(pole->getPlayerLocalOffset(), kVectorF3(0.5f, 0, 0), "half way in");
  pole->tick(0.05f);
  expectNear(pole->getPlayerLocalOffset(), kVectorF3(0, 0, 0), "on the axis");
  expectNear(pole->getPlayerWorldTransform().getTranslate(), kVectorF3(-1.8f, 0, 0), "world follows");
}

TEST_F(ClimbablePoleFixture, LettingGoReleasesTheIgnoreListenerAfterATickWithoutSolidContact) {
  ASSERT_NE(make(), nullptr) << error.str();
  climbtest::GrabbingHero* hero = touch(objtest::at(0.0f));
  kABCCollisionListener* own = pole;
  hero->setTarvinGrabbableIgnoreListener(own);
  pole->onStopGrabbingPole();
  kCollisionInstance* sphere = nullptr;
  touching<climbtest::Bystander>(objtest::at(0.0f), sphere);
  pole->onCollide(*pole->getSolidBox(), *sphere, nullptr, kContactData());
  pole->tick(0.0f);
  EXPECT_EQ(hero->ignored, own) << "still inside the solid box";
  pole->tick(0.0f);
  EXPECT_EQ(hero->ignored, nullptr);
  EXPECT_EQ(pole->getGrabHandler(), nullptr);
  EXPECT_FALSE(pole->hasStoppedGrabbing());

  // A hero that ignores something else keeps it; the pole still forgets the hero.
  climbtest::GrabbingHero* other = touch(objtest::at(0.0f));
  colltest::tListener elsewhere;
  other->setTarvinGrabbableIgnoreListener(&elsewhere);
  pole->onStopGrabbingPole();
  pole->tick(0.0f);
  EXPECT_EQ(other->ignored, static_cast<kABCCollisionListener*>(&elsewhere));
  EXPECT_EQ(pole->getGrabHandler(), nullptr);
}

}  // namespace
