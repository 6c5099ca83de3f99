// Projectile flight: gravity and one-tick impulses, the sweep's start overlap against its
// earliest hit, rays for projectiles without radius, owner and creator passed through, hits
// with their statistics, pass-through sets, contact tags, death, bounce and landing at their
// edges, the bounce-sound cooldown, trails, life with its warning, and deaths as misses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"

namespace {

using namespace projtest;

class ProjectileFlightTest : public ProjectileFixture {
 protected:
  void SetUp() override {
    ProjectileFixture::SetUp();
    owner.add("Bouncer", "inherits Bolt;\noverride float bounce = 0.5;\n");
    owner.add("Ray", "inherits Bolt;\noverride float radius = 0.0;\n");
    owner.add("Heavy", "inherits Bolt;\noverride float gravity = 10.0;\n");
    owner.add("Piercing", "inherits Bolt;\noverride string[] passThroughMask = {\"Avatar\"};\n");
    owner.add("Tagged", "inherits Bolt;\noverride bool checkForContactTags = true;\noverride float bounce = 0.5;\n");
    owner.add("Pushy", "inherits Bolt;\noverride float proceduralKnockBackDurationFactor = 0.5;\n"
                       "override float proceduralKnockBackSpeedScale = 2.0;\n");
    owner.add("Brief", "inherits Bolt;\noverride float life = 0.375;\noverride bool useWarningAnimation = true;\n"
                       "float warningAnimationTime = 0.2;\nstring warningAnimation = \"blink\";\n");
    owner.add("Fleeting", "inherits Bolt;\noverride float life = 0.3;\noverride bool dieAtEndOfAnimation = true;\n"
                          "override bool activatesOnTimeout = true;\noverride string collisionEffect = \"Flash\";\n");
    owner.add("Trailing", "inherits Bolt;\noverride string trailEffect = \"Flash\";\noverride float trailFrequency = 0.0;\n"
                          "override string flashEffect = \"Flash\";\n");
    owner.add("Noisy", "inherits Bouncer;\noverride string soundCueNameBounce = \"boing\";\n");
  }
  // A wall across the flight: its face at y = -4.
  kCollisionInstance* wall() {
    kCollisionInstance* made = colltest::placeBox(world.collision(), kVectorF3(0.0f, -5.0f, 0.0f),
                                                  kVectorF3(5.0f, 1.0f, 5.0f), bitOf("Wall"));
    world.flushSceneDatabase();
    return made;
  }
  // A sphere of the target's, carrying its categories.
  kCollisionInstance* body(Target& who, const kVectorF3& centre, float radius, const char* category = "Avatar") {
    kCollisionInstance* made = colltest::placeSphere(world.collision(), centre, radius, bitOf(category), 0u,
                                                     static_cast<kABCCollisionListener*>(&who));
    world.flushSceneDatabase();
    return made;
  }
  TestProjectile* fire(const char* kind = "Bolt", s32 creator = 999) {
    TestProjectile* bolt = spawn(kind);
    EXPECT_NE(bolt, nullptr) << TestProjectileArchetype::lastError;
    if (bolt == nullptr) return nullptr;
    bolt->setCreator(creator);
    bolt->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
    return bolt;
  }
};

TEST_F(ProjectileFlightTest, GravityPullsAndAnImpulseActsForOneTick) {
  begin();
  TestProjectile* bolt = fire("Heavy");
  bolt->getProjectileComponent().addImpulse(kVectorF3(5.0f, 0.0f, 0.0f));
  bolt->tick(0.1f);
  // Moved by (velocity - g dt + impulse) dt; the stored velocity keeps no impulse.
  EXPECT_NEAR(bolt->getPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(bolt->getPosition().y, -1.0f, 1e-5f);
  EXPECT_NEAR(bolt->getPosition().z, -0.1f, 1e-5f);
  const kVectorF3 v = bolt->getProjectileComponent().getVelocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_NEAR(v.z, -1.0f, 1e-5f);
  bolt->tick(0.1f);
  EXPECT_NEAR(bolt->getPosition().x, 0.5f, 1e-5f);
}

TEST_F(ProjectileFlightTest, AtAWallAPlainBoltDiesAndABouncerReflects) {
  begin();
  wall();
  struct tCase {
    const char* kind;
    bool dies;
    float leavingY;
  };
  const tCase cases[] = {{"Bolt", true, 0.0f}, {"Bouncer", false, 5.0f}};
  for (const tCase& c : cases) {
    TestProjectile* bolt = fire(c.kind);
    int ticks = 0;
    while (bolt->impacts.empty() && ticks < 10) {
      bolt->tick(0.1f);
      ++ticks;
    }
    ASSERT_EQ(bolt->impacts.size(), 1u) << c.kind;
    // The sphere's surface meets the face at y = -4: its centre stops 0.5 short, plus the offset.
    EXPECT_NEAR(bolt->impacts[0].y, -3.5f + aProjectileComponent::CONTACT_OFFSET, 1e-3f) << c.kind;
    EXPECT_EQ(bolt->isDestroyed(), c.dies) << c.kind;
    EXPECT_EQ(bolt->getProjectileComponent().isLaunched(), !c.dies) << c.kind;
    if (c.dies) {
      EXPECT_NEAR(bolt->getPosition().y, -3.0f, 1e-4f);  // stays where the contact left it
    } else {
      EXPECT_NEAR(bolt->getProjectileComponent().getVelocity().y, c.leavingY, 1e-3f);
      EXPECT_NEAR(bolt->getPosition().y, bolt->impacts[0].y, 1e-4f);  // placed at the bounce point
    }
  }
}

TEST_F(ProjectileFlightTest, AnOverlapAtTheStartWinsOverTheEarliestSweepHit) {
  begin({{"foe", objtest::at(0.0f)}});
  wall();
  body(*target("foe"), kVectorF3(0.0f, 0.2f, 0.0f), 0.5f);
  TestProjectile* bolt = fire("Bouncer");
  bolt->tick(0.5f);  // the sweep would reach the wall too
  ASSERT_EQ(target("foe")->messages.size(), 1u);
  EXPECT_EQ(target("foe")->messages[0].rfind("message_hit(999,", 0), 0u);
  ASSERT_EQ(bolt->impacts.size(), 1u);
  // One unit plus the depth along the normal (away from the sphere: -Y).
  EXPECT_LT(bolt->impacts[0].y, -1.0f);
}

TEST_F(ProjectileFlightTest, HitsCarryTheShotAndReportToTheStatistics) {
  begin({{"foe", objtest::at(0.0f, -3.0f)}, {"npc", objtest::at(0.0f, -3.0f)}});
  struct tCase {
    const char* kind;
    const char* victim;
    bool npc;
    std::vector<std::string> messages;
    std::vector<std::string> collided;
  };
  Target* npc = target("npc");
  npc->npc = true;
  npc->diesOnHit = true;
  const tCase cases[] = {
      {"Bolt", "foe", false, {"message_hit(999,1,(0,-1,0),3f,'')"}, {}},
      {"Ray", "foe", false, {"message_hit(999,1,(0,-1,0),3f,'')"}, {}},
      {"Pushy", "foe", false, {"message_hit(999,1,(0,-1,0),3f,'')", "message_slideBack(0.5f,2f,(0,-1,0))"}, {}},
      {"Bolt", "npc", true, {"message_hit(999,1,(0,-1,0),3f,'')"}, {":999,-1,true,true"}},
  };
  for (const tCase& c : cases) {
    Target* victim = target(c.victim);
    victim->messages.clear();
    kCollisionInstance* sphere = body(*victim, kVectorF3(0.0f, -3.0f, 0.0f), 1.0f);
    TestProjectile* bolt = fire(c.kind);
    // The damage mask is the foundation's first damage type's bit; print it as the test knows it.
    const std::string mask = std::to_string(static_cast<s32>(bolt->getProjectileComponent().getDamageMask()));
    for (int i = 0; i < 5 && victim->messages.empty(); ++i) bolt->tick(0.1f);
    std::vector<std::string> expected = c.messages;
    for (std::string& m : expected) {
      const size_t at = m.find(",1,");
      if (at != std::string::npos) m.replace(at, 3, "," + mask + ",");
    }
    EXPECT_EQ(victim->messages, expected) << c.kind << " on " << c.victim;
    EXPECT_TRUE(bolt->isDestroyed()) << c.kind;
    std::vector<std::string> collided = events("gameplayStatistics_projectileCollided");
    if (!c.collided.empty()) {
      ASSERT_FALSE(collided.empty());
      EXPECT_EQ(collided[0], std::to_string(bolt->getID()) + c.collided[0]);
    } else {
      EXPECT_TRUE(collided.empty()) << c.kind;
    }
    sphere->setListener(nullptr);
    delete sphere;
  }
}

TEST_F(ProjectileFlightTest, TheCreatorIsFlownThrough) {
  begin({{"shooter", objtest::at(0.0f, -2.0f)}});
  Target* shooter = target("shooter");
  body(*shooter, kVectorF3(0.0f, -2.0f, 0.0f), 1.0f);
  TestProjectile* bolt = fire("Bouncer", shooter->getID());
  for (int i = 0; i < 4; ++i) bolt->tick(0.1f);
  EXPECT_TRUE(shooter->messages.empty());
  EXPECT_TRUE(bolt->impacts.empty());
  EXPECT_NEAR(bolt->getPosition().y, -4.0f, 1e-4f);
  EXPECT_NEAR(bolt->getProjectileComponent().getVelocity().y, -10.0f, 1e-4f);
}

TEST_F(ProjectileFlightTest, APassThroughCategoryIsHitOnceAndFlownThrough) {
  begin({{"foe", objtest::at(0.0f, -2.0f)}});
  Target* foe = target("foe");
  body(*foe, kVectorF3(0.0f, -2.0f, 0.0f), 1.0f);
  TestProjectile* bolt = fire("Piercing");
  for (int i = 0; i < 5; ++i) bolt->tick(0.1f);
  EXPECT_EQ(foe->messages.size(), 1u);
  EXPECT_EQ(bolt->impacts.size(), 1u);
  EXPECT_FALSE(bolt->isDestroyed());
  EXPECT_NEAR(bolt->getPosition().y, -5.0f, 1e-4f);
  EXPECT_EQ(bolt->getProjectileComponent().getContactedCount(), 1);
  // A reset forgets the instances passed.
  bolt->getProjectileComponent().processResetMessage();
  EXPECT_EQ(bolt->getProjectileComponent().getContactedCount(), 0);
}

TEST_F(ProjectileFlightTest, ContactTagsGateHitsButNotBounces) {
  begin({{"foe", objtest::at(0.0f, -2.0f)}});
  Target* foe = target("foe");
  body(*foe, kVectorF3(0.0f, -2.0f, 0.0f), 1.0f);
  TestProjectile* bolt = fire("Tagged");
  aProjectileComponent& flight = bolt->getProjectileComponent();
  EXPECT_FALSE(flight.isContactActive());
  for (int i = 0; i < 3; ++i) bolt->tick(0.1f);
  EXPECT_TRUE(foe->messages.empty());
  EXPECT_TRUE(bolt->impacts.empty());
  EXPECT_GT(flight.getVelocity().y, 0.0f);  // bounced all the same
  flight.onAnimationTag(kToken("fly"), kToken("CONTACTON"), 0.0f);
  EXPECT_TRUE(flight.isContactActive());
  flight.setVelocity(kVectorF3(0.0f, -10.0f, 0.0f));
  for (int i = 0; i < 3 && foe->messages.empty(); ++i) bolt->tick(0.1f);
  EXPECT_EQ(foe->messages.size(), 1u);
  flight.onAnimationTag(kToken("fly"), kToken("OTHER"), 0.0f);
  EXPECT_TRUE(flight.isContactActive());
  flight.onAnimationTag(kToken("fly"), kToken("CONTACTOFF"), 0.0f);
  EXPECT_FALSE(flight.isContactActive());
}

TEST_F(ProjectileFlightTest, ABounceLandsOnlyWhenSlowUpwardAndLaterallyBelowFour) {
  owner.add("Lander", "inherits Bolt;\noverride float bounce = 1.0;\n");
  owner.add("NoLand", "inherits Lander;\noverride string[] noLandingMask = {\"Floor\"};\n");
  begin();
  kCollisionInstance* floor = colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -10.0f),
                                                 kVectorF3(50.0f, 50.0f, 1.0f), bitOf("Floor"));
  world.flushSceneDatabase();
  struct tCase {
    const char* kind;
    kVectorF3 incoming;  // reflected off the floor with bounce 1: z flips
    bool lands;
  };
  const tCase cases[] = {
      {"Lander", kVectorF3(3.0f, 0.0f, -5.0f), true},   {"Lander", kVectorF3(3.0f, 0.0f, 0.0f), false},
      {"Lander", kVectorF3(4.0f, 0.0f, -5.0f), false},  {"Lander", kVectorF3(0.0f, 0.0f, -16.0f), false},
      {"Lander", kVectorF3(0.0f, 0.0f, -15.9f), true},  {"NoLand", kVectorF3(3.0f, 0.0f, -5.0f), false},
  };
  for (const tCase& c : cases) {
    TestProjectile* bolt = fire(c.kind);
    aProjectileComponent& flight = bolt->getProjectileComponent();
    flight.setVelocity(c.incoming);
    flight.processBounce(0.1f, floor, kVectorF3(1.0f, 2.0f, -9.0f), kVectorF3(0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(bolt->landings, c.lands ? 1 : 0) << c.kind << " " << c.incoming.x << "," << c.incoming.z;
    EXPECT_EQ(flight.isLaunched(), !c.lands);
    EXPECT_NEAR(flight.getVelocity().z, -c.incoming.z, 1e-5f);
    EXPECT_NEAR(bolt->getPosition().z, -9.0f, 1e-5f);
  }
}

// A thrown object without a bounce survives its impact and stops dead where it met something;
// it lands only on a surface facing up that is not in the no-landing mask. A shot without a
// bounce still dies there.
TEST_F(ProjectileFlightTest, AThrownObjectWithoutABounceStopsAndLandsOnGround) {
  owner.add("NoLandBolt", "inherits Bolt;\noverride string[] noLandingMask = {\"Floor\"};\n");
  begin();
  kCollisionInstance* floor = colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -10.0f),
                                                 kVectorF3(50.0f, 50.0f, 1.0f), bitOf("Floor"));
  world.flushSceneDatabase();
  struct tCase {
    const char* what;
    const char* kind;
    kVectorF3 normal;
    bool lands;
  };
  const tCase cases[] = {
      {"a floor", "Bolt", kVectorF3(0.0f, 0.0f, 1.0f), true},
      {"a slope", "Bolt", kVectorF3(0.6f, 0.0f, 0.8f), true},
      {"a wall", "Bolt", kVectorF3(1.0f, 0.0f, 0.0f), false},
      {"a ceiling", "Bolt", kVectorF3(0.0f, 0.0f, -1.0f), false},
      {"a floor it may not land on", "NoLandBolt", kVectorF3(0.0f, 0.0f, 1.0f), false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestProjectile* bolt = fire(c.kind);
    aProjectileComponent& flight = bolt->getProjectileComponent();
    flight.thrownObject = true;
    flight.setVelocity(kVectorF3(3.0f, 0.0f, -5.0f));
    flight.shouldDoImpactEffect(*floor, kVectorF3(), c.normal);
    EXPECT_FALSE(bolt->isDestroyed());
    flight.processBounce(0.1f, floor, kVectorF3(1.0f, 2.0f, -9.0f), c.normal, 0.0f);
    EXPECT_EQ(bolt->landings, c.lands ? 1 : 0);
    EXPECT_EQ(flight.isLaunched(), !c.lands);
    EXPECT_EQ(flight.getVelocity().squaredLength(), 0.0f);
    EXPECT_NEAR(bolt->getPosition().z, -9.0f, 1e-5f);
  }
  TestProjectile* shot = fire();
  shot->getProjectileComponent().shouldDoImpactEffect(*floor, kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(shot->isDestroyed());
}

TEST_F(ProjectileFlightTest, TheBounceSoundWaitsForItsCooldown) {
  begin();
  kCollisionInstance* w = wall();
  TestProjectile* bolt = fire("Noisy");
  aProjectileComponent& flight = bolt->getProjectileComponent();
  ASSERT_NE(flight.getAudioComponent(), nullptr);
  flight.processBounce(0.1f, w, kVectorF3(0.0f, -3.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(flight.getBounceSoundCooldown(), 0.25f);
  bolt->tick(0.1f);
  EXPECT_NEAR(flight.getBounceSoundCooldown(), 0.15f, 1e-5f);
  flight.processBounce(0.1f, w, kVectorF3(0.0f, -3.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), 0.0f);
  EXPECT_NEAR(flight.getBounceSoundCooldown(), 0.15f, 1e-5f);  // not played again
  bolt->tick(0.2f);
  flight.processBounce(0.1f, w, kVectorF3(0.0f, -3.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(flight.getBounceSoundCooldown(), 0.25f);
}

TEST_F(ProjectileFlightTest, LifeCountsDownWithOneWarningThenAMiss) {
  begin();
  TestProjectile* bolt = fire("Brief");
  aProjectileComponent& flight = bolt->getProjectileComponent();
  bolt->tick(0.125f);
  EXPECT_FALSE(flight.hasPlayedWarning());
  const s32 queued = bolt->instance->getQueuedCount();
  bolt->tick(0.125f);
  EXPECT_TRUE(flight.hasPlayedWarning());
  EXPECT_EQ(bolt->instance->getQueuedCount(), queued + 1);
  EXPECT_FALSE(bolt->isDestroyed());
  bolt->tick(0.125f);
  EXPECT_TRUE(bolt->isDestroyed());
  EXPECT_EQ(bolt->instance->getQueuedCount(), queued + 1);  // once per shot
  EXPECT_EQ(events("gameplayStatistics_projectileMissed"),
            std::vector<std::string>{std::to_string(bolt->getID()) + ":999,-1"});
  // Life 0 never times out.
  TestProjectile* endless = fire();
  for (int i = 0; i < 50; ++i) endless->tick(0.1f);
  EXPECT_FALSE(endless->isDestroyed());
}

TEST_F(ProjectileFlightTest, TheEndOfAnAnimationIsOneMissWithTheTimeOutEffect) {
  begin();
  const s32 before = manager.getRegisteredCount();
  TestProjectile* bolt = fire("Fleeting");
  bolt->getProjectileComponent().onAnimationEnd(kToken("fly"));
  EXPECT_TRUE(bolt->isDestroyed());
  EXPECT_EQ(manager.getRegisteredCount(), before + 2);  // the projectile and its effect
  for (int i = 0; i < 5; ++i) bolt->tick(0.1f);           // its time-out comes too
  EXPECT_EQ(events("gameplayStatistics_projectileMissed").size(), 1u);
  EXPECT_EQ(manager.getRegisteredCount(), before + 2);
}

TEST_F(ProjectileFlightTest, TrailsEveryTickAtFrequencyZeroAndAFlashAtFiring) {
  begin();
  const s32 before = manager.getRegisteredCount();
  TestProjectile* bolt = fire("Trailing");
  EXPECT_EQ(manager.getRegisteredCount(), before + 2);  // the projectile and its flash
  bolt->tick(0.1f);
  bolt->tick(0.1f);
  EXPECT_EQ(manager.getRegisteredCount(), before + 4);
  bolt->tick(0.0f);  // a tick of no length leaves none
  EXPECT_EQ(manager.getRegisteredCount(), before + 4);
  EXPECT_EQ(bolt->getProjectileComponent().getTrailNodeIndex(), aProjectileComponent::NO_TRAIL_NODE);
}

TEST_F(ProjectileFlightTest, ATimeOutRequestIsAMiss) {
  begin();
  TestProjectile* bolt = fire();
  aiProjectileComponent* callbacks = bolt->getInterface<aiProjectileComponent>("aiProjectileComponent");
  ASSERT_NE(callbacks, nullptr);
  EXPECT_EQ(bolt->getInterface<kABCCollisionListener>("kABCCollisionListener"), nullptr);
  callbacks->doProjectileTimeOut();
  EXPECT_TRUE(bolt->isDestroyed());
  EXPECT_EQ(events("gameplayStatistics_projectileMissed").size(), 1u);
}

TEST_F(ProjectileFlightTest, ALandedShotRidesAMovingSolidAndFallsWhenItsCollisionGoes) {
  owner.add("Lander", "inherits Bolt;\noverride float bounce = 1.0;\noverride float gravity = 10.0;\n");
  owner.add("Platform", targetDDF("MovingSolid"));
  begin({{"lift", objtest::at(0.0f, 0.0f, -1.0f)}}, {"Platform"});
  Target* lift = target("lift");
  kCollisionInstance* deck = colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -1.0f),
                                                kVectorF3(5.0f, 5.0f, 1.0f), bitOf("MovingSolid"), 0u,
                                                static_cast<kABCCollisionListener*>(lift));
  world.flushSceneDatabase();
  TestProjectile* bolt = fire("Lander");
  aProjectileComponent& flight = bolt->getProjectileComponent();
  flight.setVelocity(kVectorF3(1.0f, 0.0f, -3.0f));
  flight.processBounce(0.1f, deck, kVectorF3(0.0f, 0.0f, 0.3f), kVectorF3(0.0f, 0.0f, 1.0f), 0.1f);
  ASSERT_EQ(bolt->landings, 1);
  EXPECT_EQ(bolt->getAttachee(), lift);
  EXPECT_EQ(flight.getLandedObject(), lift);
  // It rides the platform.
  lift->setPosition(kVectorF3(4.0f, 0.0f, -1.0f));
  step();
  EXPECT_NEAR(bolt->getPosition().x, 4.0f, 1e-4f);
  bolt->tick(0.1f);
  EXPECT_FALSE(flight.isLaunched());
  // The platform's collision goes: the shot falls on with the velocity it landed with.
  deck->setEnabled(false);
  world.flushSceneDatabase();
  bolt->tick(0.1f);
  EXPECT_TRUE(flight.isLaunched());
  EXPECT_EQ(bolt->getAttachee(), nullptr);
  const float x = bolt->getPosition().x;
  bolt->tick(0.1f);
  EXPECT_EQ(flight.getLandedObject(), nullptr);
  EXPECT_NEAR(bolt->getPosition().x, x + 0.1f, 1e-4f);  // on its way again
}

TEST_F(ProjectileFlightTest, AnOwnerWithoutTheCallbackInterfaceIsFlownWithoutCallbacks) {
  begin({{"thing", objtest::at(0.0f)}});
  wall();
  manager.loadArchetype(kToken("Bouncer"));
  const auto* archetype = dynamic_cast<const aProjectileBaseArchetype*>(manager.loadArchetype(kToken("Bouncer")));
  ASSERT_NE(archetype, nullptr);
  kGameObjectRecord* record = place("Bouncer", "record", 500);
  kAnimatedInstance* instance =
      new (kMemorySystem::getDefaultHeap()) kAnimatedInstance(plainElement(), kTransform(), 1.0f, 0u);
  instances().emplace_back(instance);
  Target* thing = target("thing");
  kString error;
  {
    aProjectileComponent flight;
    ASSERT_TRUE(flight.initialise(*thing, *record, archetype->getProjectileFoundationComponent(), *instance, error))
        << error.str();
    flight.fireProjectile(kVectorF3(0.0f, -10.0f, 0.0f));
    for (int i = 0; i < 6; ++i) flight.tick(0.1f);  // bounces off the wall with nobody to tell
    EXPECT_GT(flight.getVelocity().y, 0.0f);
  }
  EXPECT_TRUE(instance->getListeners().isEmpty());
}

}  // namespace
