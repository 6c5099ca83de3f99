#include <gtest/gtest.h>

#include <cmath>

#include "game/ThrowableSystem/aThrowableComponent.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

void expectNear(const kVectorF3& got, const kVectorF3& want, const char* what, float margin = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, margin) << what;
  EXPECT_NEAR(got.y, want.y, margin) << what;
  EXPECT_NEAR(got.z, want.z, margin) << what;
}

TEST(ThrowableComponentMaths, FacingRotationTurnsTheForwardAxisOntoTheThrowOverTheGround) {
  const float r = 1.0f / std::sqrt(2.0f);
  struct Case {
    const char* what;
    kVectorF3 velocity;
    kQuatF4 want;
  } cases[] = {
      {"straight up: identity", kVectorF3(0, 0, 7), kQuatF4(0, 0, 0, 1)},
      {"no velocity: identity", kVectorF3(), kQuatF4(0, 0, 0, 1)},
      {"along forward: identity", kVectorF3(0, -3, 2), kQuatF4(0, 0, 0, 1)},
      {"straight back: half turn about z", kVectorF3(0, 1, 0), kQuatF4(0, 0, 1, 0)},
      {"along +x: quarter turn", kVectorF3(5, 0, -1), kQuatF4(0, 0, r, r)},
  };
  for (const Case& c : cases) {
    const kQuatF4 q = aThrowableComponent::facingRotation(c.velocity);
    EXPECT_NEAR(q.x, c.want.x, 1e-5f) << c.what;
    EXPECT_NEAR(q.y, c.want.y, 1e-5f) << c.what;
    EXPECT_NEAR(q.z, c.want.z, 1e-5f) << c.what;
    EXPECT_NEAR(q.w, c.want.w, 1e-5f) << c.what;
  }
  // The forward axis ends on the flat throw direction.
  const kVectorF3 v(3, 4, 9);
  expectNear(aThrowableComponent::facingRotation(v).rotated(kVectorF3(0, -1, 0)), kVectorF3(0.6f, 0.8f, 0), "aligned");
  // Another up axis takes its own component out.
  expectNear(aThrowableComponent::facingRotation(kVectorF3(2, 0, 0), kVectorF3(1, 0, 0)).rotated(kVectorF3(0, -1, 0)),
             kVectorF3(0, -1, 0), "all along that up axis");
}

TEST(ThrowableComponentMaths, PickUpPoints) {
  const kVectorF3 half(aThrowableComponent::PICKUP_HALF_SIZE);
  kTransform object;
  object.setTranslate(kVectorF3(10, 0, 0));
  struct Case {
    const char* what;
    kVectorF3 from;
    float standOff;
    kVectorF3 want;
  } cases[] = {
      // The aim point is the object's foot (10, 0, -2.45); the column spans x 7.55..12.45.
      {"outside: the column's near side", kVectorF3(0, 0, -2.45f), 0.0f, kVectorF3(7.55f, 0, -2.45f)},
      {"outside, backed off", kVectorF3(0, 0, -2.45f), 1.0f, kVectorF3(6.55f, 0, -2.45f)},
      {"inside: the caller's point", kVectorF3(11, 1, 0), 0.0f, kVectorF3(11, 1, 0)},
      {"inside, backed off along the aim", kVectorF3(10, 2, -2.45f), 0.5f, kVectorF3(10, 2.5f, -2.45f)},
      {"at the aim point: the caller's point", kVectorF3(10, 0, -2.45f), 3.0f, kVectorF3(10, 0, -2.45f)},
      // Far above the column top (z 102.45 + 0) looking down at the foot: it still enters from above.
      {"from high above", kVectorF3(10, 0, 500), 0.0f, kVectorF3(10, 0, 102.45f)},
  };
  for (const Case& c : cases)
    expectNear(aThrowableComponent::columnPickUpPoint(c.from, object, half, c.standOff), c.want, c.what, 1e-3f);
  // An upside-down object: its foot is above it, and the column is the same world box.
  kTransform tilted;
  tilted.setTranslate(kVectorF3(0, 0, 0));
  tilted.setRotate(kQuatF4(1, 0, 0, 0));
  const kVectorF3 from(50, 0, 0);
  const kVectorF3 got = aThrowableComponent::columnPickUpPoint(from, tilted, half, 0.0f);
  EXPECT_NEAR(got.x, 2.45f, 1e-3f) << "entered on its side";
  // A one-handed object (no two-handed foundation) answers the point it was given.
  aThrowableComponent oneHanded;
  expectNear(oneHanded.getPickUpPoint(kVectorF3(4, 5, 6), object), kVectorF3(4, 5, 6), "one hand");
}

// The glide closes in on a point that moves each tick and lands exactly on it, never beyond.
TEST(ThrowableComponentMaths, TheGlideLandsExactlyOnAMovingPoint) {
  aThrowableComponent component;
  enemytest::LooseHolder holder;  // its attachment point moves between ticks
  kTransform at;
  at.setTranslate(kVectorF3(0, 0, 0));
  // Without a holder nothing moves.
  component.moveToAttachmentPoint(1.0f);
  EXPECT_FALSE(component.tick(0.1f, at));
  component.hasBeenPickedUp(holder);
  // A glide of no time moves nothing.
  component.moveToAttachmentPoint(0.0f);
  EXPECT_FALSE(component.tick(0.1f, at));

  component.moveToAttachmentPoint(1.0f);
  holder.point = kVectorF3(4, 0, 0);
  ASSERT_TRUE(component.tick(0.5f, at));
  expectNear(at.getTranslate(), kVectorF3(2, 0, 0), "half way from where it was");
  holder.point = kVectorF3(4, 8, 0);
  ASSERT_TRUE(component.tick(0.25f, at));
  // A quarter of the time is left: three quarters of the way from where it is to the new point.
  expectNear(at.getTranslate(), kVectorF3(3.5f, 6, 0), "toward the new point");
  holder.point = kVectorF3(-1, 2, 3);
  ASSERT_TRUE(component.tick(5.0f, at));
  expectNear(at.getTranslate(), kVectorF3(-1, 2, 3), "a long frame lands on the point", 0.0f);
  EXPECT_FALSE(component.isBlending());
  EXPECT_FALSE(component.tick(0.1f, at));
  // A forced drop ends the glide and tells the holder nothing without an owner to name.
  component.moveToAttachmentPoint(1.0f);
  component.forceHolderToDrop(false);
  EXPECT_EQ(component.getHolder(), nullptr);
  EXPECT_FALSE(component.tick(0.1f, at));
}

// With the enemy that embeds it: a second forced drop is ignored; an actor without a throw
// handler may pick it up unless it flies.
class ThrowableComponentTest : public enemytest::ThrowableAndBossFixture {};

TEST_F(ThrowableComponentTest, ForcedDropsOnceAndPermission) {
  populate({{"Throwable", "thrown", kVectorF3(0, 0, 0)}, {"Holder", "holder", kVectorF3(0, -1, 0)},
            {"Boom", "bystander", kVectorF3(0, 3, 0)}});
  auto* t = get<enemytest::TestThrowable>("thrown");
  auto* h = get<enemytest::Holder>("holder");
  kGameObject* bystander = manager.getGameObject(kToken("bystander"));
  ASSERT_TRUE(t != nullptr && h != nullptr && bystander != nullptr);
  aThrowableComponent& c = t->getThrowableComponent();
  struct Step {
    const char* what;
    kGameObject* actor;
    bool allowed;
  } before[] = {{"a holder that can carry", h, true}, {"no throw handler", bystander, true}};
  for (const Step& s : before) EXPECT_EQ(c.shouldAllowAction(*s.actor), s.allowed) << s.what;
  h->canPickUp = false;
  EXPECT_FALSE(c.shouldAllowAction(*h)) << "a holder that cannot carry";
  h->canPickUp = true;

  c.hasBeenPickedUp(*h);
  c.forceHolderToDrop(true);
  c.forceHolderToDrop(false);
  ASSERT_EQ(h->dropped.size(), 1u);
  EXPECT_TRUE(h->droppedFlags[0]);

  // Thrown: the holder is told with true, and nobody may pick it up while it flies.
  c.hasBeenPickedUp(*h);
  c.hasBeenThrown(h->getID(), kVectorF3(0, -4, 0));
  ASSERT_EQ(h->dropped.size(), 2u);
  EXPECT_TRUE(h->droppedFlags[1]);
  EXPECT_EQ(c.getHolder(), nullptr);
  EXPECT_FALSE(c.shouldAllowAction(*h));
  EXPECT_FALSE(c.shouldAllowAction(*bystander)) << "not even without a handler";
  // A drop changes nothing in the component.
  c.getProjectileComponent().stopProjectile();
  c.hasBeenPickedUp(*h);
  c.hasBeenDropped();
  EXPECT_EQ(c.getHolder(), static_cast<aiThrowableObjectHandler*>(h));
}

// A back-track returns the object to free without calling the holder: the holder's own
// back-track lets go of it. The glide, the flight and the watch on the holder end with it.
TEST_F(ThrowableComponentTest, ClearingTheStateForgetsTheHolderWithoutTellingIt) {
  populate({{"Throwable", "thrown", kVectorF3(0, 0, 0)}, {"Holder", "holder", kVectorF3(0, -1, 0)},
            {"Holder", "next", kVectorF3(0, 2, 0)}});
  auto* t = get<enemytest::TestThrowable>("thrown");
  auto* h = get<enemytest::Holder>("holder");
  auto* next = get<enemytest::Holder>("next");
  ASSERT_TRUE(t != nullptr && h != nullptr && next != nullptr);
  aThrowableComponent& c = t->getThrowableComponent();
  c.hasBeenPickedUp(*h);
  c.moveToAttachmentPoint(1.0f);
  c.getProjectileComponent().fireProjectile(kVectorF3(0, -1, 0));
  c.clearCurrentState();
  EXPECT_TRUE(h->dropped.empty());
  EXPECT_EQ(c.getHolder(), nullptr);
  EXPECT_FALSE(c.isBlending());
  EXPECT_FALSE(c.isInFlight());
  // The holder then sets it down as its reset does: nobody is told twice, or at all.
  c.hasBeenThrown(h->getID(), kVectorF3());
  EXPECT_TRUE(h->dropped.empty());
  c.getProjectileComponent().stopProjectile();
  // No longer watched: the old holder's end is nothing to it, and a new holder is told.
  manager.destroyGameObject(*h);
  flushDestroyed();
  c.hasBeenPickedUp(*next);
  c.forceHolderToDrop(false);
  EXPECT_EQ(next->dropped.size(), 1u);
}

}  // namespace
