#include <gtest/gtest.h>

#include <functional>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

using namespace enemytest;

class ThrowableEnemyTest : public ThrowableAndBossFixture {
 protected:
  TestThrowable& build(const char* kind = "Throwable") {
    populate({{kind, "thrown", kVectorF3(0, 0, 0)}, {"Holder", "holder", kVectorF3(0, -1, 0)}});
    auto* t = get<TestThrowable>("thrown");
    EXPECT_NE(t, nullptr) << TestThrowableArchetype::lastError;
    return *t;
  }
  Holder& holder() { return *get<Holder>("holder"); }
  static void setCanBePickedUp(kGameObject& object, bool on) {
    kMessageVariantArray args;
    args.add(kMessageVariant(on));
    EXPECT_TRUE(object.processMessage(kToken("se_setCanBePickedUp"), args));
  }
};

TEST_F(ThrowableEnemyTest, PickUpIsRefusedUntilTheMachineAllowsItAndOnceDead) {
  TestThrowable& t = build();
  Holder& h = holder();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool allowed;
  } steps[] = {
      {"fresh", [] {}, false},
      {"allowed by the machine", [&] { setCanBePickedUp(t, true); }, true},
      {"the holder cannot carry", [&] { h.canPickUp = false; }, false},
      {"the holder can again", [&] { h.canPickUp = true; }, true},
      {"disallowed", [&] { setCanBePickedUp(t, false); }, false},
      {"a full reset disables it again", [&] { setCanBePickedUp(t, true); t.processResetMessage(false); }, false},
      {"a partial reset keeps it", [&] { setCanBePickedUp(t, true); t.processResetMessage(true); }, true},
      {"dead, whatever the flag", [&] { t.sufferDeath(0); }, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(t.shouldAllowAction(h), s.allowed) << s.what;
  }
  EXPECT_FALSE(t.isAutomaticallyActioned());
  EXPECT_EQ(t.getCollisionInstance(), nullptr);
}

// Its animations are the enemy's own: the flight does not listen to them to show the enemy.
TEST_F(ThrowableEnemyTest, TheFlightLeavesTheEnemysLookAlone) {
  build();
  EXPECT_EQ(prop.getListeners().getCount(), 0);
}

TEST_F(ThrowableEnemyTest, AnswersTheThrowableInterfacesByName) {
  TestThrowable& t = build();
  kGameObject& object = t;
  EXPECT_EQ(object.getInterface<aiThrowableObject>("aiThrowableObject"), static_cast<aiThrowableObject*>(&t));
  EXPECT_EQ(object.getInterface<aiActionable>("aiActionable"), static_cast<aiActionable*>(&t));
  EXPECT_EQ(object.getInterface<aiProjectileComponent>("aiProjectileComponent"),
            static_cast<aiProjectileComponent*>(&t));
  EXPECT_NE(object.getInterface<aiEnemy>("aiEnemy"), nullptr);
  EXPECT_EQ(object.getThunk("aiNothing"), -1);
  EXPECT_EQ(t.requiresTwoHands(), false);
  const kVectorF3 drop = t.getLightDropVelocity();
  EXPECT_FLOAT_EQ(drop.z, 2.0f);
  EXPECT_FLOAT_EQ(t.getRigidAttachmentOffset().getTranslate().y, 0.5f);
}

// The carrying protocol with a holder that is a game object and with one that is not.
TEST_F(ThrowableEnemyTest, PickUpThrowAndDropBookkeeping) {
  TestThrowable& t = build();
  Holder& h = holder();
  setCanBePickedUp(t, true);
  t.onAction(h);
  ASSERT_EQ(h.begun.size(), 1u);
  EXPECT_EQ(h.begun[0], static_cast<aiThrowableObject*>(&t));
  EXPECT_EQ(t.events("STARTED_BEING_PICKED_UP"), 1);

  t.hasBeenPickedUp(h);
  EXPECT_EQ(t.getThrowableComponent().getHolder(), static_cast<aiThrowableObjectHandler*>(&h));
  EXPECT_TRUE(t.isCollisionIgnored(h));

  // Thrown along +x: the holder lets go at once, the enemy flies facing its throw.
  t.hasBeenThrown(h.getID(), kVectorF3(10, 0, 0));
  EXPECT_FALSE(t.isCollisionIgnored(h));
  ASSERT_EQ(h.dropped.size(), 1u);
  EXPECT_TRUE(h.droppedFlags[0]);
  EXPECT_EQ(t.getThrowableComponent().getHolder(), nullptr);
  EXPECT_TRUE(t.getThrowableComponent().isInFlight());
  EXPECT_EQ(t.getThrowableComponent().getProjectileComponent().getCreatorID(), h.getID());
  const kVectorF3 facing = t.getRotation().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
  EXPECT_FALSE(t.shouldAllowAction(h)) << "not while it flies";
  EXPECT_TRUE(t.getThrowableComponent().getActionableComponent().canBeActioned());
  // The landing reaches the machine.
  t.onProjectileLand(kVectorF3(), kVectorF3(0, 0, 1));
  EXPECT_EQ(t.events("PROJECTILE_LANDED"), 1);

  // Picked up again and set down: the ignorance ends, nothing flies.
  t.getThrowableComponent().getProjectileComponent().stopProjectile();
  t.hasBeenPickedUp(h);
  EXPECT_TRUE(t.isCollisionIgnored(h));
  t.hasBeenDropped();
  EXPECT_FALSE(t.isCollisionIgnored(h));
  t.hasBeenThrown(h.getID(), kVectorF3());
  EXPECT_FALSE(t.getThrowableComponent().isInFlight());

  // A holder that is no game object: no ignorance to keep, the throw still flies.
  LooseHolder loose;
  t.hasBeenPickedUp(loose);
  t.hasBeenThrown(7, kVectorF3(0, -5, 0));
  EXPECT_EQ(loose.drops, 1);
  EXPECT_TRUE(t.getThrowableComponent().isInFlight());
}

// Held or flying, the body must not snap back onto the ground below it (it kept a carried enemy
// on the floor under the hero's hands and ended its throw at once): it keeps to the ground again
// once it lands, is dropped or set down, is pushed back inside its constraint, or is reset.
TEST_F(ThrowableEnemyTest, TheBodyLeavesTheGroundWhileHeldOrFlying) {
  TestThrowable& t = build();
  Holder& h = holder();
  ASSERT_NE(t.getBody(), nullptr);
  const auto tracks = [&] { return t.getBody()->tracksGround(); };
  EXPECT_TRUE(tracks());
  struct Case {
    const char* what;
    std::function<void()> release;
  };
  const Case cases[] = {
      {"landing after a throw",
       [&] {
         t.hasBeenThrown(h.getID(), kVectorF3(0, -6, 4));
         EXPECT_FALSE(tracks()) << "in flight";
         t.onProjectileLand(kVectorF3(), kVectorF3(0, 0, 1));
       }},
      {"a drop", [&] { t.hasBeenDropped(); }},
      {"set down", [&] { t.hasBeenThrown(h.getID(), kVectorF3()); }},
      {"pushed back inside its constraint", [&] { t.onTransformRepositionedInsideConstraints(); }},
      {"a full reset", [&] { t.processResetMessage(false); }},
  };
  for (const Case& c : cases) {
    t.getThrowableComponent().getProjectileComponent().stopProjectile();
    t.hasBeenPickedUp(h);
    EXPECT_FALSE(tracks()) << c.what << ": held";
    c.release();
    EXPECT_TRUE(tracks()) << c.what;
  }
}

// Every way the enemy is taken out of a holder's hands: it is forgotten; a push back tells
// the holder, with the flag false, while a back-track (of which a full reset is part) does
// not: the holder's own reset lets go.
TEST_F(ThrowableEnemyTest, ForcedDropsTellTheHolder) {
  struct Case {
    const char* what;
    std::function<void(TestThrowable&)> act;
    bool told;
  } cases[] = {
      {"pushed back inside its constraint", [](TestThrowable& t) { t.onTransformRepositionedInsideConstraints(); },
       true},
      {"a back-track", [](TestThrowable& t) { t.onLevelProgressionBackTrackInitialiseState(); }, false},
      {"a full reset", [](TestThrowable& t) { t.processResetMessage(false); }, false},
  };
  TestThrowable& t = build();
  Holder& h = holder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.dropped.clear();
    h.droppedFlags.clear();
    t.hasBeenPickedUp(h);
    t.getStateEngine()->setVariable(kToken("isBeingCarried"), true);
    c.act(t);
    ASSERT_EQ(h.dropped.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_FALSE(h.droppedFlags[0]);
    }
    EXPECT_EQ(t.getThrowableComponent().getHolder(), nullptr);
    // Only a push back says the enemy is no longer carried.
    if (std::string(c.what) == "pushed back inside its constraint") {
      EXPECT_FALSE(t.variableB("isBeingCarried"));
    }
  }
  // A partial reset leaves the holder alone.
  h.dropped.clear();
  t.hasBeenPickedUp(h);
  t.processResetMessage(true);
  EXPECT_TRUE(h.dropped.empty());
}

// A back-track forgets the flight and restores the pick-up flag recorded at the checkpoint.
TEST_F(ThrowableEnemyTest, ABackTrackRestoresTheCheckpointsPickUp) {
  TestThrowable& t = build();
  Holder& h = holder();
  setCanBePickedUp(t, true);
  t.onLevelProgressionAdvance();
  setCanBePickedUp(t, false);
  t.hasBeenPickedUp(h);
  t.hasBeenThrown(h.getID(), kVectorF3(0, -3, 0));
  ASSERT_TRUE(t.getThrowableComponent().isInFlight());
  t.onLevelProgressionBackTrackInitialiseState();
  t.onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_FALSE(t.getThrowableComponent().isInFlight());
  EXPECT_TRUE(t.getThrowableComponent().getActionableComponent().canBeActioned());
  EXPECT_TRUE(t.shouldAllowAction(h));
}

TEST_F(ThrowableEnemyTest, DestroyingACarriedEnemyMakesTheHolderLetGo) {
  TestThrowable& t = build();
  Holder& h = holder();
  t.hasBeenPickedUp(h);
  aiThrowableObject* carried = &t;
  manager.destroyGameObject(t);
  flushDestroyed();
  ASSERT_EQ(h.dropped.size(), 1u);
  EXPECT_EQ(h.dropped[0], carried);
  EXPECT_FALSE(h.droppedFlags[0]);
}

// The holder is in the object manager's reference table while it carries: a holder that goes
// first is forgotten, and the enemy's own end tells nobody.
TEST_F(ThrowableEnemyTest, AHolderThatGoesFirstIsForgotten) {
  TestThrowable& t = build();
  Holder& h = holder();
  t.hasBeenPickedUp(h);
  t.moveToAttachmentPoint(1.0f);
  manager.destroyGameObject(h);
  flushDestroyed();
  EXPECT_EQ(t.getThrowableComponent().getHolder(), nullptr);
  EXPECT_FALSE(t.getThrowableComponent().isBlending());
  kTransform next;
  EXPECT_FALSE(t.getThrowableComponent().tick(0.1f, next));
  manager.destroyGameObject(t);
  flushDestroyed();
  EXPECT_EQ(manager.getGameObject(kToken("thrown")), nullptr);
}

// The component glides the enemy into the holder's attachment point over the time asked,
// following the holder, and stops there.
TEST_F(ThrowableEnemyTest, TheComponentBlendsIntoTheAttachmentPoint) {
  TestThrowable& t = build();
  Holder& h = holder();
  t.hasBeenPickedUp(h);
  t.moveToAttachmentPoint(0.5f);
  EXPECT_TRUE(t.getThrowableComponent().isBlending());
  kTransform next = t.getTransform();
  ASSERT_TRUE(t.getThrowableComponent().tick(0.25f, next));
  EXPECT_NEAR(next.getTranslate().y, -0.5f, 1e-5f);
  EXPECT_NEAR(next.getTranslate().z, 1.0f, 1e-5f);
  // The holder steps aside; the rest of the glide aims where it is now.
  h.setPosition(kVectorF3(2, -1, 0));
  ASSERT_TRUE(t.getThrowableComponent().tick(0.25f, next));
  EXPECT_NEAR(next.getTranslate().x, 2.0f, 1e-5f);
  EXPECT_NEAR(next.getTranslate().z, 2.0f, 1e-5f);
  EXPECT_FALSE(t.getThrowableComponent().isBlending());
  EXPECT_FALSE(t.getThrowableComponent().tick(0.25f, next));
  // A glide of no time moves nothing; a drop of the holder ends a glide.
  t.moveToAttachmentPoint(0.0f);
  EXPECT_FALSE(t.getThrowableComponent().tick(0.01f, next));
  t.moveToAttachmentPoint(1.0f);
  t.getThrowableComponent().forceHolderToDrop(true);
  EXPECT_FALSE(t.getThrowableComponent().tick(0.25f, next));
  // The enemy's own tick takes the glide's transforms.
  t.hasBeenPickedUp(h);
  t.moveToAttachmentPoint(1.0f / 60.0f);
  t.tick(1.0f / 60.0f);
  EXPECT_NEAR(t.getPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(t.getPosition().z, 2.0f, 1e-4f);
}

// Thrown, the enemy flies along its velocity under the projectile component.
TEST_F(ThrowableEnemyTest, AThrownEnemyFlies) {
  TestThrowable& t = build();
  Holder& h = holder();
  h.setPosition(kVectorF3(0, 50, 0));
  t.hasBeenPickedUp(h);
  t.hasBeenThrown(h.getID(), kVectorF3(0, -6, 0));
  for (int i = 0; i < 10; ++i) t.tick(0.05f);
  EXPECT_LT(t.getPosition().y, -1.0f);
  // A time-out ends it as a projectile would end.
  t.doProjectileTimeOut();
  EXPECT_TRUE(t.isDestroyed());
}

TEST_F(ThrowableEnemyTest, MissingThrowableItemsNameTheFirst) {
  for (const char* key : {"actionBounds", "collidesWithWorldMask", "requiresTwoHands", "lightDropVelocity"}) {
    SCOPED_TRACE(key);
    std::string items = throwableItems();
    const size_t at = items.find(std::string(" ") + key + " =");
    ASSERT_NE(at, std::string::npos);
    const size_t start = items.rfind('\n', at) + 1;
    items.erase(start, items.find('\n', at) + 1 - start);
    owner.add((std::string("Broken") + key).c_str(), kindDDF("TestThrowable", items).c_str());
    populate({{(std::string("Broken") + key).c_str(), "broken", kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken("broken")), nullptr);
    EXPECT_EQ(TestThrowableArchetype::lastError, std::string("Could not get item: ") + key);
  }
}

}  // namespace
