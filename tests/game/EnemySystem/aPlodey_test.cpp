#include <gtest/gtest.h>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

using namespace enemytest;

s32 plodeyMask(const char* type) { return aDamageMask::getMaskFromToken(kToken(type)).toS32(); }

class PlodeyTest : public ThrowableAndBossFixture {
 protected:
  TestPlodey& build() {
    owner.add("Pillar", "inherits Thing;\noverride string typeName = \"Target\";\n"
                        "override string[] objectMask = {\"Wall\"};\noverride float activationRadius = 1000.0;\n");
    populate({{"Plodey", "plodey", kVectorF3(0, 0, 0)},
              {"Holder", "holder", kVectorF3(0, -1, 0)},
              {"Pillar", "pillar", kVectorF3(0, -6, 0)},
              {"Dummy", "crate", kVectorF3(0, -6, 0)},
              {"Boom", "loaded", kVectorF3(500, 0, 0)}});
    auto* p = get<TestPlodey>("plodey");
    EXPECT_NE(p, nullptr) << TestPlodeyArchetype::lastError;
    return *p;
  }
  Holder& holder() { return *get<Holder>("holder"); }
  size_t booms() { return countOf("Boom") - 1; }  // the one placed to load the kind
  // A collision instance of the collider categories, listened to by the object.
  kCollisionInstance* instanceOf(const char* category, kABCCollisionListener* listener) {
    return colltest::placeSphere(world.collision(), kVectorF3(0, -6, 0), 0.5f,
                                 kObjectMask::getMaskFromToken(kToken(category)).toMask(), 0u, listener);
  }
  bool explodeAsked(TestPlodey& p) { return p.variableB("canDoAttackExplode"); }
  void clearAsk(TestPlodey& p) { p.getStateEngine()->setVariable(kToken("canDoAttackExplode"), false); }
};

TEST_F(PlodeyTest, ReadsItsKindAndStartsActionableWithItsWanderTime) {
  TestPlodey& p = build();
  const aPlodeyArchetype* kind = p.getPlodeyArchetype();
  ASSERT_NE(kind, nullptr);
  EXPECT_FLOAT_EQ(kind->getExplodeCountDownTime(), 2.0f);
  EXPECT_TRUE(kind->getExplodeOnImpactWithObjectMasks().intersects(kObjectMask::getMaskFromToken(kToken("Player"))));
  EXPECT_FLOAT_EQ(p.variableF("wanderTime"), 3.5f);
  EXPECT_TRUE(p.getThrowableComponent().getActionableComponent().canBeActioned());
  EXPECT_TRUE(p.shouldAllowAction(holder()));
  p.getStateEngine()->setVariable(kToken("wanderTime"), 0.0f);
  p.se_setCanBePickedUp(false);
  p.processResetMessage(true);
  EXPECT_FLOAT_EQ(p.variableF("wanderTime"), 3.5f);
  EXPECT_TRUE(p.getThrowableComponent().getActionableComponent().canBeActioned());
}

TEST_F(PlodeyTest, MissingItemsNameTheFirstOne) {
  for (const char* key : {"explodeOnImpactWithObjectMasks", "explodeOnImpactCollisionRadius", "explosionEffectToSpawn"}) {
    SCOPED_TRACE(key);
    std::string items = plodeyItems();
    const size_t at = items.find(std::string(" ") + key + " =");
    const size_t start = items.rfind('\n', at) + 1;
    items.erase(start, items.find('\n', at) + 1 - start);
    const std::string name = std::string("Broken") + key;
    owner.add(name.c_str(), kindDDF("TestPlodey", throwableItems() + items).c_str());
    populate({{name.c_str(), "broken", kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken("broken")), nullptr);
    EXPECT_EQ(TestPlodeyArchetype::lastError, std::string("Could not get item: ") + key);
  }
}

// The blink: each second of the count-down starts opaque and turns faint every other tenth.
TEST_F(PlodeyTest, BlinksByTenthsAndAsksToExplodeWhenTimeIsUp) {
  const struct {
    float left;
    u8 alpha;
  } alphas[] = {{2.0f, 255}, {1.95f, 255}, {0.95f, 255}, {0.85f, 77}, {0.75f, 255}, {0.05f, 77}, {0.25f, 77}, {0.15f, 255}};
  for (const auto& a : alphas) EXPECT_EQ(aPlodey::blinkAlpha(a.left), a.alpha) << a.left;

  TestPlodey& p = build();
  p.se_startExplosionCountDown();
  EXPECT_TRUE(p.isCountingDown());
  EXPECT_FALSE(p.variableB("startAttackExplodeTimer"));
  const struct {
    float dt;
    u8 alpha;
    bool asked;
  } ticks[] = {{1.05f, 255, false}, {0.1f, 77, false}, {0.1f, 255, false}, {0.7f, 77, false}, {0.1f, 255, true}};
  for (const auto& t : ticks) {
    p.tick(t.dt);
    EXPECT_EQ(p.getVisualsComponent().getAlpha(), t.alpha) << "left " << p.getExplodeCountDown();
    EXPECT_EQ(explodeAsked(p), t.asked) << "left " << p.getExplodeCountDown();
  }
  EXPECT_FALSE(p.isCountingDown());
  // Nothing more happens on later ticks.
  p.getVisualsComponent().setAlpha(10);
  p.tick(0.1f);
  EXPECT_EQ(p.getVisualsComponent().getAlpha(), 10);
}

TEST_F(PlodeyTest, ACountDownStartsOnceAndNeverAfterTheExplosion) {
  TestPlodey& p = build();
  p.se_startExplosionCountDown();
  p.tick(0.5f);
  p.getStateEngine()->setVariable(kToken("startAttackExplodeTimer"), true);
  p.se_startExplosionCountDown();
  EXPECT_NEAR(p.getExplodeCountDown(), 1.5f, 1e-5f) << "the running count-down is kept";
  EXPECT_TRUE(p.variableB("startAttackExplodeTimer")) << "and the variable is not touched";
  p.se_performExplosionAttack();
  p.se_startExplosionCountDown();
  EXPECT_FALSE(p.isCountingDown());
  EXPECT_TRUE(p.variableB("startAttackExplodeTimer"));
}

TEST_F(PlodeyTest, HitsTriggerOnlyWithTheirDamageTypesAndNeverFromItself) {
  TestPlodey& p = build();
  const struct {
    const char* what;
    bool self;
    const char* type;
    bool asked;
  } hits[] = {
      {"its own fire", true, "Fire", false},
      {"another's fire", false, "Fire", true},
      {"another's ice", false, "Ice", false},
  };
  for (const auto& h : hits) {
    clearAsk(p);
    kMessageVariantArray args;
    args.add(kMessageVariant(h.self ? p.getID() : holder().getID()));
    args.add(kMessageVariant(plodeyMask(h.type)));
    args.add(kMessageVariant(kVectorF3(0, 1, 0)));
    args.add(kMessageVariant(1.0f));
    args.add(kMessageVariant(s32(0)));
    args.add(kMessageVariant(false));
    EXPECT_TRUE(p.processMessage(kToken("bc_plodeyHit"), args));
    EXPECT_EQ(explodeAsked(p), h.asked) << h.what;
  }
}

// Thrown into an object of an explode-on-impact category it asks, with or without a count-down.
TEST_F(PlodeyTest, ImpactsWithExplodeCategoriesTriggerWithoutACountDown) {
  TestPlodey& p = build();
  Target* crate = get<Target>("crate");
  Target* pillar = get<Target>("pillar");
  ASSERT_TRUE(crate != nullptr && pillar != nullptr);
  kCollisionInstance* onCrate = instanceOf("Wall", crate);
  kCollisionInstance* onPillar = instanceOf("Wall", pillar);
  kCollisionInstance* bare = instanceOf("Wall", nullptr);
  ASSERT_TRUE(onCrate != nullptr && onPillar != nullptr && bare != nullptr);
  p.onProjectileImpact(*bare, kVectorF3(), kVectorF3(0, 1, 0));
  EXPECT_FALSE(explodeAsked(p)) << "no object behind it";
  p.onProjectileImpact(*onPillar, kVectorF3(), kVectorF3(0, 1, 0));
  EXPECT_FALSE(explodeAsked(p)) << "an object of another category";
  p.onProjectileImpact(*onCrate, kVectorF3(), kVectorF3(0, 1, 0));
  EXPECT_TRUE(explodeAsked(p));
  EXPECT_FALSE(p.isCountingDown());
}

// A contact triggers only while the count-down runs and the Plodey flies, from something other
// than itself that is not of a don't-explode category.
TEST_F(PlodeyTest, ContactsTriggerOnlyInFlightDuringTheCountDown) {
  TestPlodey& p = build();
  Holder& h = holder();
  kCollisionInstance* wall = instanceOf("Wall", nullptr);
  kCollisionInstance* floor = instanceOf("Floor", nullptr);
  kCollisionInstance* own = p.getExplodeOnImpactInstance();
  ASSERT_TRUE(wall != nullptr && floor != nullptr && own != nullptr);
  const kContactData contact;
  const auto touch = [&](kCollisionInstance& other, kABCCollisionListener* listener) {
    clearAsk(p);
    p.onCollide(*own, other, listener, contact);
    return explodeAsked(p);
  };
  EXPECT_FALSE(touch(*wall, nullptr)) << "no count-down, not flying";
  p.se_startExplosionCountDown();
  p.hasBeenPickedUp(h);
  EXPECT_TRUE(p.variableB("isBeingCarried"));
  EXPECT_FALSE(p.isConstraintEnabled()) << "carried anywhere";
  EXPECT_FALSE(touch(*wall, nullptr)) << "carried";
  p.hasBeenThrown(h.getID(), kVectorF3(0, -8, 0));
  EXPECT_EQ(p.events("THROWN"), 1);
  EXPECT_FALSE(p.variableB("isBeingCarried"));
  EXPECT_TRUE(touch(*wall, nullptr));
  EXPECT_FALSE(touch(*floor, nullptr)) << "a don't-explode category";
  EXPECT_FALSE(touch(*wall, &p)) << "itself";
}

TEST_F(PlodeyTest, AZeroVelocityThrowIsNoThrow) {
  TestPlodey& p = build();
  p.hasBeenPickedUp(holder());
  p.hasBeenThrown(holder().getID(), kVectorF3());
  EXPECT_EQ(p.events("THROWN"), 0);
  EXPECT_FALSE(p.variableB("isBeingCarried"));
  EXPECT_FALSE(p.getThrowableComponent().isInFlight());
}

TEST_F(PlodeyTest, ExplodesOnceUntilAFullReset) {
  TestPlodey& p = build();
  Holder& h = holder();
  p.se_startExplosionCountDown();
  p.hasBeenPickedUp(h);
  p.se_performExplosionAttack();
  EXPECT_TRUE(p.hasExploded());
  EXPECT_TRUE(p.isDead());
  EXPECT_FALSE(p.isCountingDown());
  EXPECT_FLOAT_EQ(p.getExplodeCountDown(), 0.0f);
  EXPECT_EQ(booms(), 1u);
  ASSERT_EQ(h.dropped.size(), 1u);
  EXPECT_TRUE(h.droppedFlags[0]);
  EXPECT_FALSE(p.getThrowableComponent().isInFlight());
  // Later triggers only ask; no second explosion.
  p.se_performExplosionAttack();
  p.sufferDamage(h.getID(), aDamageMask::getMaskFromToken(kToken("Fire")), kVectorF3(0, 1, 0), 100.0f, 0, false);
  EXPECT_EQ(booms(), 1u);
  EXPECT_FALSE(p.isDestroyed()) << "a placed Plodey waits for a reset";
  // A partial reset keeps the explosion; a full one allows the next.
  p.processResetMessage(true);
  EXPECT_TRUE(p.hasExploded());
  p.processResetMessage(false);
  EXPECT_FALSE(p.hasExploded());
  p.se_performExplosionAttack();
  EXPECT_EQ(booms(), 2u);
}

TEST_F(PlodeyTest, ALethalHitExplodesAtOnceAndASpawnedPlodeyGoes) {
  TestPlodey& p = build();
  p.sufferDamage(holder().getID(), aDamageMask::getMaskFromToken(kToken("Ice")), kVectorF3(0, 1, 0), 5.0f, 0, false);
  EXPECT_FALSE(p.hasExploded()) << "not lethal";
  p.setCreator(holder().getID());
  p.sufferDamage(holder().getID(), aDamageMask::getMaskFromToken(kToken("Ice")), kVectorF3(0, 1, 0), 50.0f, 0, false);
  EXPECT_TRUE(p.hasExploded());
  EXPECT_EQ(booms(), 1u);
  EXPECT_TRUE(p.isDestroyed());
}

TEST_F(PlodeyTest, ASpawnedPlodeyGoesWithItsDeactivation) {
  TestPlodey& p = build();
  p.onDeactivate();
  EXPECT_FALSE(p.isDestroyed());
  p.setCreator(holder().getID());
  p.onDeactivate();
  EXPECT_TRUE(p.isDestroyed());
}

// The explode-on-impact sphere follows the Plodey, offset along its turned axes, unscaled.
TEST_F(PlodeyTest, TheSphereFollowsAndIsRemovedWithThePlodey) {
  TestPlodey& p = build();
  kCollisionInstance* sphere = p.getExplodeOnImpactInstance();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getListener(), static_cast<kABCCollisionListener*>(&p));
  EXPECT_EQ(static_cast<u32>(sphere->getColliderMask()), 0u);
  const kQuatF4 quarter = aMathsUtil::alignQuaternion(kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  p.onFinalizeTransform(kTransform(kVectorF3(3, 4, 5), quarter, 2.0f));
  world.flushSceneDatabase();
  EXPECT_NEAR(sphere->getPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(sphere->getPosition().y, 4.0f, 1e-4f);
  EXPECT_NEAR(sphere->getPosition().z, 5.0f, 1e-4f);
  manager.destroyGameObject(p);
  flushDestroyed();
  world.flushSceneDatabase();
  EXPECT_EQ(get<TestPlodey>("plodey"), nullptr);
}

}  // namespace
