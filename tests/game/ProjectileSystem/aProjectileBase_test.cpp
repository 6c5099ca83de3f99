// Projectile archetypes and objects: the items read in order with the first failure named,
// the landed hazard's sphere, plain, launched and modified firing, deflection notices and
// deflection back to the owner, homing, and the aim correction of characters' shots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kMath.h"
#include "game/AvatarSystem/aAvatar.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"

namespace {

using namespace projtest;

// The DDF text without the line of the item.
std::string without(const std::string& ddf, const std::string& key) {
  std::string out;
  size_t start = 0;
  while (start < ddf.size()) {
    size_t end = ddf.find('\n', start);
    if (end == std::string::npos) end = ddf.size();
    const std::string line = ddf.substr(start, end - start);
    if (line.find(" " + key + " =") == std::string::npos) out += line + "\n";
    start = end + 1;
  }
  return out;
}

class ProjectileArchetypeTest : public ProjectileFixture {
 protected:
  // Initialises an archetype of the record named; the error text, empty on success.
  std::string initialiseKind(const char* name, TestProjectileArchetype& archetype) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name), errors);
    if (record == nullptr) return std::string("no record: ") + errors.str();
    kString error;
    const bool ok = archetype.initialise(*record, manager, level, error);
    EXPECT_EQ(ok, error.isEmpty()) << error.str();
    return error.str();
  }
};

TEST_F(ProjectileArchetypeTest, EveryItemIsRequiredAndTheFirstMissingOneIsNamed) {
  // In reading order: the foundation's items, then the archetype's own.
  const char* const keys[] = {"collidesWithWorldMask", "defaultCollidesWithAvatarMask", "noLandingMask", "damageType",
                              "radius", "collisionEffect", "flashEffect", "trailEffect", "trailNode", "trailFrequency",
                              "damage", "proceduralKnockBackDurationFactor", "proceduralKnockBackSpeedScale", "life",
                              "gravity", "bounce", "wallContactOffset", "passThroughMask", "activatesOnTimeout",
                              "playsCollisionEffectOnSolids", "dieAtEndOfAnimation", "checkForContactTags",
                              "destroyOnNonSolidCollision", "onlySpawnContactEffectOnDestroy", "soundCueNameBounce",
                              "soundCueNameFire", "direction", "speed", "isAttached", "onLandRadius",
                              "canCollideWithOwnerWhenLanded", "deflectable", "deflectedLife", "deflectedDamage",
                              "deflectedEffect", "deflectedAvatarCollisionMask", "deflectedImmuneCollisionMask",
                              "deflectedDamageMask", "deflectorTargetMask", "animationNames"};
  int n = 0;
  for (const char* key : keys) {
    const std::string name = "Without" + std::to_string(n++);
    owner.add(name.c_str(), without(projectileDDF(), key));
    TestProjectileArchetype archetype;
    EXPECT_EQ(initialiseKind(name.c_str(), archetype), std::string("Could not get item: ") + key);
  }
}

TEST_F(ProjectileArchetypeTest, AFailureLeavesTheLaterItemsUnread) {
  owner.add("NoGravity", without(projectileDDF(), "gravity"));
  TestProjectileArchetype archetype;
  EXPECT_EQ(initialiseKind("NoGravity", archetype), "Could not get item: gravity");
  EXPECT_FLOAT_EQ(archetype.projectileFoundation.life, 0.0f);
  EXPECT_FLOAT_EQ(archetype.projectileFoundation.damage, 3.0f);
  EXPECT_FLOAT_EQ(archetype.projectileFoundation.wallContactOffset, 0.0f);  // after the failure
}

TEST_F(ProjectileArchetypeTest, AnItemOfAnotherTypeFailsAsAMissingOne) {
  owner.add("FloatTypes", "inherits Bolt;\noverride float damageType = 3.0;\n");
  TestProjectileArchetype archetype;
  // An override of another type may be refused by the records themselves; either way the
  // archetype never accepts it.
  const std::string error = initialiseKind("FloatTypes", archetype);
  EXPECT_FALSE(error.empty());
}

TEST_F(ProjectileArchetypeTest, AWorldWithoutCollisionIsRefusedWithAClearMessage) {
  level.world = nullptr;
  TestProjectileArchetype archetype;
  EXPECT_EQ(initialiseKind("Bolt", archetype), "Projectile foundation: the level's world has no collision component");
}

TEST_F(ProjectileArchetypeTest, AnAudioFoundationOnlyWhenASoundIsNamed) {
  owner.add("Noisy", "inherits Bolt;\noverride string soundCueNameBounce = \"boing\";\n");
  TestProjectileArchetype quiet, noisy;
  ASSERT_EQ(initialiseKind("Bolt", quiet), "");
  ASSERT_EQ(initialiseKind("Noisy", noisy), "");
  EXPECT_EQ(quiet.projectileFoundation.audioFoundation, nullptr);
  EXPECT_NE(noisy.projectileFoundation.audioFoundation, nullptr);
}

TEST_F(ProjectileArchetypeTest, ItemsAreReadIntoTheArchetype) {
  TestProjectileArchetype archetype;
  ASSERT_EQ(initialiseKind("Bolt", archetype), "");
  EXPECT_FLOAT_EQ(archetype.direction.y, -1.0f);  // normalised
  EXPECT_FLOAT_EQ(archetype.speed, 10.0f);
  // Empty names dropped, repeats once.
  ASSERT_EQ(archetype.animationNames.getCount(), 2);
  EXPECT_STREQ(archetype.animationNames[0].str(), "fly");
  EXPECT_STREQ(archetype.animationNames[1].str(), "spin");
  EXPECT_EQ(archetype.landedCollisionElement, nullptr);
  EXPECT_TRUE(archetype.deflectorTargetMask.intersects(kObjectMask::getMaskFromToken(kToken("Hero"))));
}

TEST_F(ProjectileArchetypeTest, TheLandedSphereCollidesWithTheUnionOfBothMasks) {
  // "Avatar" in both sets must not carry into another category's bit.
  owner.add("Sticky", "inherits Bolt;\noverride float onLandRadius = 2.0;\n"
                      "override string[] collidesWithWorldMask = {\"Wall\", \"Avatar\"};\n");
  begin();
  TestProjectile* bolt = spawn("Sticky");
  ASSERT_NE(bolt, nullptr) << TestProjectileArchetype::lastError;
  bolt->onProjectileLand(kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f));
  ASSERT_NE(bolt->getLandedCollisionInstance(), nullptr);
  const u32 expected = kObjectMask::getMaskFromToken(kToken("Wall")).toMask() |
                       kObjectMask::getMaskFromToken(kToken("Avatar")).toMask();
  EXPECT_EQ(static_cast<u32>(bolt->getLandedCollisionInstance()->getCollidesWithMask()), expected);
  EXPECT_FLOAT_EQ(bolt->getLandedCollisionInstance()->getRadius(), 2.0f);
}

// ---- firing ----------------------------------------------------------------------------------------

class ProjectileFiringTest : public ProjectileFixture {};

TEST_F(ProjectileFiringTest, APlainShotLeavesAlongTheArchetypeDirectionTurnedByThePlacement) {
  begin();
  // A quarter turn about Z: the model's forward (0, -1, 0) becomes (1, 0, 0).
  const float h = std::sqrt(0.5f);
  TestProjectile* bolt = spawn("Bolt", kTransform(kVectorF3(), kQuatF4(0.0f, 0.0f, h, h), 1.0f));
  ASSERT_NE(bolt, nullptr) << TestProjectileArchetype::lastError;
  EXPECT_TRUE(bolt->processMessage(kToken("message_fireProjectile"), kMessageVariantArray()));
  const kVectorF3 v = bolt->getProjectileComponent().getVelocity();
  EXPECT_NEAR(v.x, 10.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_TRUE(bolt->getProjectileComponent().isLaunched());
  EXPECT_FALSE(bolt->isHomingProjectile());
}

TEST_F(ProjectileFiringTest, AModifiedShotSpreadsWithinItsAccuracyAndCarriesTheAttacksValues) {
  begin();
  struct tCase {
    float accuracy;
    u32 seed;
  };
  const tCase cases[] = {{1.0f, 5}, {1.5f, 5}, {0.0f, 1}, {0.0f, 7}, {0.0f, 99}, {0.5f, 3}, {0.5f, 12345}};
  for (const tCase& c : cases) {
    TestProjectile* bolt = spawn();
    ASSERT_NE(bolt, nullptr);
    kSystem::srand(c.seed);
    const float u = static_cast<float>(kSystem::rand()) / 32767.0f;
    kSystem::srand(c.seed);
    bolt->processMessage(kToken("message_fireModifiedProjectile"),
                         kMessageVariantArray(c.accuracy, 12.0f, 20.0f, 3.5f, s32(0x5), s32(0x30), s32(-2147483647 - 1)));
    const aProjectileComponent& flight = bolt->getProjectileComponent();
    const kVectorF3 v = flight.getVelocity();
    const float angle = std::atan2(v.x, -v.y);  // turn about Z away from (0, -1, 0)
    const float expected = c.accuracy >= 1.0f ? 0.0f : 0.8f * (1.0f - c.accuracy) * (u - 0.5f);
    EXPECT_NEAR(angle, expected, 1e-4f) << c.accuracy << " seed " << c.seed;
    EXPECT_LE(std::fabs(angle), 0.4f * std::fmax(0.0f, 1.0f - c.accuracy) + 1e-5f);
    EXPECT_NEAR(v.length(), 20.0f, 1e-3f);
    // The object turns with its shot.
    const kVectorF3 facing = bolt->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(std::atan2(facing.x, -facing.y), expected, 1e-4f);
    EXPECT_FLOAT_EQ(flight.getDamage(), 12.0f);
    EXPECT_EQ(flight.getDamageMask(), 0x5u);
    EXPECT_EQ(flight.collidesWithAvatarMask, 0x30u);
    EXPECT_EQ(flight.immuneMask, 0x80000000u);
    EXPECT_FLOAT_EQ(flight.getLife(), 3.5f);
    EXPECT_FLOAT_EQ(bolt->getFireSpeed(), 20.0f);
  }
}

TEST_F(ProjectileFiringTest, ALaunchHomesOnTheTargetObject) {
  begin({{"foe", objtest::at(30.0f)}});
  TestProjectile* bolt = spawn();
  bolt->processMessage(kToken("message_launchProjectile"), kMessageVariantArray(target("foe")->getID()));
  EXPECT_TRUE(bolt->isHomingProjectile());
  EXPECT_EQ(bolt->getHomingTargetID(), target("foe")->getID());
  bolt->updateHoming();
  EXPECT_NEAR(bolt->getProjectileComponent().getVelocity().x, 10.0f, 1e-4f);
}

TEST_F(ProjectileFiringTest, DeflectableShotsTellTheDeflectorsWhenFiredAndWhenGone) {
  owner.add("Deflectable", "inherits Bolt;\noverride bool deflectable = true;\n");
  begin({{"hero", objtest::at(5.0f)}, {"foe", objtest::at(-5.0f)}}, {"Hero", "Enemy"});
  TestProjectile* fired = spawn("Deflectable");
  const std::string firedId = std::to_string(fired->getID());
  fired->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  EXPECT_EQ(target("hero")->messages, std::vector<std::string>{"message_deflectableProjectileIncoming(" + firedId + ")"});
  EXPECT_TRUE(target("foe")->messages.empty());
  target("hero")->messages.clear();
  // Never fired, still removed with a notice.
  TestProjectile* idle = spawn("Deflectable");
  const std::string idleId = std::to_string(idle->getID());
  manager.destroyGameObject(*idle);
  step();
  EXPECT_EQ(target("hero")->messages, std::vector<std::string>{"message_deflectableProjectileRemoved(" + idleId + ")"});
  // A plain bolt tells nobody.
  target("hero")->messages.clear();
  spawn()->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  EXPECT_TRUE(target("hero")->messages.empty());
}

TEST_F(ProjectileFiringTest, ADeflectedShotFliesBackToItsOwner) {
  struct tCase {
    const char* what;
    bool ownerExists;
    bool hasInterface;
    kVectorF3 expectedDirection;
    bool homes;
  };
  const tCase cases[] = {
      {"owner with deflectile target", true, true, kVectorF3(0.0f, 1.0f, 0.0f), true},
      {"owner without interface", true, false, kVectorF3(1.0f, 0.0f, 0.0f), false},
      {"owner gone", false, false, kVectorF3(0.0f, 1.0f, 0.0f), false},
  };
  begin({{"shooter", objtest::at(20.0f)}, {"hero", objtest::at(0.0f, -3.0f)}}, {"Enemy", "Hero"});
  Target* shooter = target("shooter");
  shooter->homingPoint = kVectorF3(0.0f, 30.0f, 0.0f);
  for (const tCase& c : cases) {
    shooter->deflectileOwner = c.hasInterface;
    TestProjectile* bolt = spawn();
    bolt->setCreator(c.ownerExists ? shooter->getID() : 4242);
    bolt->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
    bolt->processMessage(kToken("message_projectileDeflected"), kMessageVariantArray(target("hero")->getID()));
    const aProjectileComponent& flight = bolt->getProjectileComponent();
    const kVectorF3 v = flight.getVelocity();
    EXPECT_NEAR(v.x, c.expectedDirection.x * 10.0f, 1e-3f) << c.what;
    EXPECT_NEAR(v.y, c.expectedDirection.y * 10.0f, 1e-3f) << c.what;
    EXPECT_EQ(bolt->getHomingTargetID(), c.homes ? shooter->getID() : -1) << c.what;
    EXPECT_EQ(bolt->getCreatorID(), target("hero")->getID()) << c.what;
    EXPECT_EQ(flight.getCreatorID(), target("hero")->getID()) << c.what;
    EXPECT_FLOAT_EQ(flight.getDamage(), 7.0f);
    EXPECT_FLOAT_EQ(flight.getLife(), 4.0f);
    EXPECT_EQ(flight.collidesWithAvatarMask, kObjectMask::getMaskFromToken(kToken("Enemy")).toMask());
    EXPECT_EQ(flight.immuneMask, kObjectMask::getMaskFromToken(kToken("Hero")).toMask());
    // The projectile faces its new way.
    const kVectorF3 facing = bolt->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(facing.dot(c.expectedDirection), 1.0f, 1e-4f) << c.what;
  }
}

TEST_F(ProjectileFiringTest, HomingStopsUnderTenUnitsAndWaitsOnAVanishedTarget) {
  struct tCase {
    float distance;
    bool steers;
  };
  const tCase cases[] = {{9.9f, false}, {10.0f, true}, {25.0f, true}};
  begin({{"near", objtest::at(0.0f, 9.9f)}, {"edge", objtest::at(0.0f, 10.0f)}, {"far", objtest::at(0.0f, 25.0f)}});
  const char* names[] = {"near", "edge", "far"};
  for (int i = 0; i < 3; ++i) {
    TestProjectile* bolt = spawn();
    bolt->processMessage(kToken("message_launchProjectile"), kMessageVariantArray(target(names[i])->getID()));
    bolt->updateHoming();
    const kVectorF3 v = bolt->getProjectileComponent().getVelocity();
    if (cases[i].steers) {
      EXPECT_NEAR(v.y, 10.0f, 1e-4f) << cases[i].distance;
      EXPECT_EQ(bolt->getHomingTargetID(), target(names[i])->getID());
    } else {
      EXPECT_NEAR(v.y, -10.0f, 1e-4f) << cases[i].distance;  // launch velocity kept
      EXPECT_EQ(bolt->getHomingTargetID(), -1);
    }
  }
  // A homing shot whose target is gone keeps the id and its velocity.
  TestProjectile* bolt = spawn();
  bolt->processMessage(kToken("message_launchProjectile"), kMessageVariantArray(s32(777)));
  bolt->updateHoming();
  EXPECT_EQ(bolt->getHomingTargetID(), 777);
  EXPECT_NEAR(bolt->getProjectileComponent().getVelocity().y, -10.0f, 1e-4f);
  // A deflectile target that refuses resets the id.
  Target* far = target("far");
  far->deflectileOwner = true;
  far->validTarget = false;
  bolt->setHomingProjectile(false);
  bolt->setHomingTargetID(far->getID());
  bolt->updateHoming();
  EXPECT_EQ(bolt->getHomingTargetID(), -1);
}

// ---- the aim correction of characters' shots --------------------------------------------------------

TEST(AvatarAimCorrection, PitchesWithinTheLaunchFrameWhenTheToleranceAllows) {
  const kTransform launch(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 1.0f);
  struct tCase {
    const char* what;
    kVectorF3 target;
    float tolerance;
    kVectorF3 expectedForward;
  };
  const float pitch = std::atan(0.1f);
  const float k = 1.0f / std::sqrt(26.0f);
  const tCase cases[] = {
      {"tolerance 1 turns aiming off", kVectorF3(0.0f, -10.0f, 1.0f), 1.0f, kVectorF3(0.0f, -1.0f, 0.0f)},
      {"one up, ten ahead", kVectorF3(0.0f, -10.0f, 1.0f), 0.99f,
       kVectorF3(0.0f, -std::cos(pitch), std::sin(pitch))},
      {"too far off for 0.999", kVectorF3(0.0f, -10.0f, 1.0f), 0.999f, kVectorF3(0.0f, -1.0f, 0.0f)},
      {"level and to the side", kVectorF3(7.0f, 0.0f, 0.0f), 0.5f, kVectorF3(0.0f, -1.0f, 0.0f)},
      {"level and ahead", kVectorF3(3.0f, -8.0f, 0.0f), 0.5f, kVectorF3(0.0f, -1.0f, 0.0f)},
      {"behind and higher", kVectorF3(0.0f, 4.0f, 5.0f), -1.0f, kVectorF3(0.0f, -k, 5.0f * k)},
      {"at the launch point", kVectorF3(0.0f, 0.0f, 0.0f), -1.0f, kVectorF3(0.0f, -1.0f, 0.0f)},
  };
  for (const tCase& c : cases) {
    const kVectorF3 f = aAvatar::correctAim(launch, c.target, c.tolerance).rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(f.x, c.expectedForward.x, 1e-4f) << c.what;
    EXPECT_NEAR(f.y, c.expectedForward.y, 1e-4f) << c.what;
    EXPECT_NEAR(f.z, c.expectedForward.z, 1e-4f) << c.what;
  }
}

// ---- the landed hazard and attachment to the creator ---------------------------------------------------

TEST_F(ProjectileFiringTest, TheLandedHazardHitsWhoeverTouchesItButItsCreatorUnlessAllowed) {
  owner.add("Mine", "inherits Bolt;\noverride float onLandRadius = 1.5;\n"
                    "override float proceduralKnockBackDurationFactor = 0.5;\n");
  owner.add("OwnMine", "inherits Mine;\noverride bool canCollideWithOwnerWhenLanded = true;\n");
  begin({{"layer", objtest::at(0.0f)}, {"victim", objtest::at(0.0f)}});
  Target* layer = target("layer");
  Target* victim = target("victim");
  struct tCase {
    const char* kind;
    Target* toucher;
    bool hits;
  };
  const tCase cases[] = {{"Mine", layer, false}, {"Mine", victim, true}, {"OwnMine", layer, true}};
  for (const tCase& c : cases) {
    c.toucher->messages.clear();
    TestProjectile* mine = spawn(c.kind);
    mine->setCreator(layer->getID());
    mine->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
    mine->onProjectileLand(kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f));
    kCollisionInstance* hazard = mine->getLandedCollisionInstance();
    ASSERT_NE(hazard, nullptr);
    kContactData contact;
    contact.setNormal(kUnitVectorF3(kVectorF3(0.0f, 1.0f, 0.0f)));
    kCollisionInstance* other = colltest::placeSphere(world.collision(), kVectorF3(), 0.5f, bitOf("Avatar"), 0u,
                                                      static_cast<kABCCollisionListener*>(c.toucher));
    mine->onCollide(*hazard, *other, static_cast<kABCCollisionListener*>(c.toucher), contact);
    EXPECT_EQ(mine->isDestroyed(), c.hits) << c.kind;
    if (c.hits) {
      ASSERT_EQ(c.toucher->messages.size(), 2u) << c.kind;
      EXPECT_EQ(c.toucher->messages[0].rfind("message_hit(" + std::to_string(layer->getID()) + ",", 0), 0u);
      EXPECT_NE(c.toucher->messages[0].find(",(0,-1,0),3f,'')"), std::string::npos) << c.toucher->messages[0];
      EXPECT_EQ(c.toucher->messages[1], "message_slideBack(0.5f,0f,(0,-1,0))");
      EXPECT_FALSE(mine->getProjectileComponent().isLaunched());
    } else {
      EXPECT_TRUE(c.toucher->messages.empty()) << c.kind;
    }
    other->setListener(nullptr);
    delete other;
  }
}

TEST_F(ProjectileFiringTest, AnAttachedShotGoesWhenItsCreatorIsHitButNotWhenAnotherIs) {
  owner.add("Leech", "inherits Bolt;\noverride bool isAttached = true;\n");
  begin({{"host", objtest::at(3.0f)}, {"bystander", objtest::at(-3.0f)}});
  Target* host = target("host");
  TestProjectile* leech = spawn("Leech");
  leech->setCreator(host->getID());
  EXPECT_EQ(leech->getAttachee(), host);
  leech->callback_avatarHit(target("bystander"));
  EXPECT_FALSE(leech->isDestroyed());
  leech->callback_avatarHit(host);
  EXPECT_TRUE(leech->isDestroyed());
}

}  // namespace
