#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>

#include "engine/core/External/kSystem.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/ThrowableSystem/ThrowableTestSupport.h"

namespace {

using throwtest::CarryingHero;
using throwtest::tLog;

using throwtest::expectAt;
using throwtest::expectQuat;

kQuatF4 aboutZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

class ThrowableProps : public throwtest::ThrowableFixture {
 protected:
  aThrowablePropSmall* small(const char* name = "crate", const kTransform& at = objtest::at(0.0f)) {
    if (!m_crate) kind("Crate", throwtest::smallPropKind(), &fakeProps);
    m_crate = true;
    return make<aThrowablePropSmall>("Crate", name, at);
  }
  aThrowablePropLarge* large(const char* name = "urn", const kTransform& at = objtest::at(0.0f)) {
    if (!m_urn) kind("Urn", throwtest::changed(throwtest::largePropKind(), {{"radius", "float radius = 0.5;"}}), realProp);
    m_urn = true;
    return make<aThrowablePropLarge>("Urn", name, at);
  }
  bool m_crate = false;
  bool m_urn = false;
  proptest::FakeProp& lastFake() { return fakeProps.instances.back(); }
};

// Every item the kinds read is required, with its own text; a large prop without a box is
// refused by name.
TEST_F(ThrowableProps, ArchetypeItemsAndTheirFailures) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"no element item", throwtest::changed(throwtest::smallPropKind(), {{"propElement", ""}}),
       "Could not get item: propElement"},
      {"no element at all", throwtest::smallPropKind(), aThrowableObjectArchetype::ERROR_NO_PROP_ELEMENT},
      {"heavy", throwtest::changed(throwtest::smallPropKind(), {{"isHeavy", ""}}), "Could not get item: isHeavy"},
      {"delay", throwtest::changed(throwtest::smallPropKind(), {{"impactNotificationDelay", ""}}),
       "Could not get item: impactNotificationDelay"},
      {"offset", throwtest::changed(throwtest::smallPropKind(), {{"rigidAttachmentOffsetPosition", ""}}),
       "Could not get item: rigidAttachmentOffsetPosition"},
      {"a prop item", throwtest::changed(throwtest::smallPropKind(), {{"landsOnMask", ""}}),
       "Could not get item: landsOnMask"},
      {"idle thrown", throwtest::changed(throwtest::smallPropKind(), {{"animIdleThrown", ""}}),
       "Could not get item: animIdleThrown"},
      {"held", throwtest::changed(throwtest::smallPropKind(), {{"animHeld", ""}}), "Could not get item: animHeld"},
      {"throw", throwtest::changed(throwtest::smallPropKind(), {{"animThrow", ""}}), "Could not get item: animThrow"},
      {"large without a box",
       throwtest::changed(throwtest::largePropKind(), {{"hasCollision", "bool hasCollision = false;"}}),
       "The large throwable prop Kind9 has no collision box: its pick-up point and its landing are measured on it."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Kind" + std::to_string(n++);
    owner.add(name.c_str(), c.text.c_str());
    if (std::string(c.what) != "no element item" && std::string(c.what) != "no element at all")
      give(name.c_str(), "propElement", kDDFVariant(static_cast<kElement*>(&fakeProps)));
    EXPECT_EQ(make<kGameObject>(name.c_str(), (name + "o").c_str()), nullptr);
    EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
  }
}

// A creation that fails at any step leaves nothing behind and tells nobody anything.
TEST_F(ThrowableProps, AFailedCreationReleasesOnlyWhatWasMade) {
  kind("Crate", throwtest::smallPropKind(), &fakeProps);
  m_crate = true;
  CarryingHero* h = hero();
  ASSERT_NE(h, nullptr);
  struct Case {
    const char* what;
    bool refuse;
    const char* item;  // a placed value of the wrong kind
    const char* error;
  } cases[] = {
      {"no prop instance", true, nullptr, aThrowableObject::ERROR_PROP_INSTANCE},
      {"the actionable part", false, "actionBounds", "Could not get item: actionBounds"},
      {"the projectile part", false, "useWarningAnimation", "Could not get item: useWarningAnimation"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakeProps.refuse = c.refuse;
    ThrowableFixture::tValues values;
    if (c.item != nullptr) values[c.item] = kDDFVariant(kToken("wrong"));
    EXPECT_EQ(make<kGameObject>("Crate", ("c" + std::to_string(n++)).c_str(), objtest::at(0.0f), values), nullptr);
    EXPECT_EQ(lastError, c.error);
  }
  fakeProps.refuse = false;
  EXPECT_EQ(h->take(), tLog{});
}

// Who may pick up what, kind by kind: the objects ask only the handler, the key also refuses
// a carrying actor, and the component's kinds refuse while flying.
TEST_F(ThrowableProps, PermissionPerKind) {
  kind("Crate", throwtest::smallPropKind(), &fakeProps);
  m_crate = true;
  kind("Key", throwtest::keyKind("aPuzzleKey", "Brass", true), realActor);
  kind("KeyNeo", throwtest::keyKind("aPuzzleKeyNeo", "Brass", false), &fakeProps);
  aiActionable* kinds[3] = {make<aThrowablePropSmall>("Crate", "crate"), make<aPuzzleKey>("Key", "key"),
                            make<aPuzzleKeyNeo>("KeyNeo", "keyNeo")};
  ASSERT_TRUE(kinds[0] != nullptr && kinds[1] != nullptr && kinds[2] != nullptr) << lastError;
  CarryingHero* h = hero();
  aThrowablePropSmall other;  // something else in the hero's hands
  struct Case {
    const char* what;
    bool handler;
    bool canPickUp;
    bool carrying;
    bool flying;
    bool allowed[3];  // crate, key, Neo key
  } cases[] = {
      {"a handler that can carry", true, true, false, false, {true, true, true}},
      {"a handler that cannot", true, false, false, false, {false, false, false}},
      {"already carrying", true, true, true, false, {true, false, true}},
      {"no handler", false, true, false, false, {false, true, true}},
      {"the object flies", true, true, false, true, {true, false, false}},
  };
  for (const Case& c : cases) {
    h->handler = c.handler;
    h->canPickUp = c.canPickUp;
    h->held = c.carrying ? &other : nullptr;
    auto* crate = static_cast<aThrowablePropSmall*>(kinds[0]);
    auto* key = static_cast<aPuzzleKey*>(kinds[1]);
    auto* neo = static_cast<aPuzzleKeyNeo*>(kinds[2]);
    for (aProjectileComponent* p : {&crate->getProjectileComponent(), &key->getThrowableComponent().getProjectileComponent(),
                                    &neo->getThrowableComponent().getProjectileComponent()}) {
      if (c.flying) p->fireProjectile(kVectorF3(0, -1, 0));
      else p->stopProjectile();
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kinds[k]->shouldAllowAction(*h), c.allowed[k]) << c.what << " kind " << k;
  }
  h->held = nullptr;
  // A prop with another standing on it stays where it is until that one goes.
  h->handler = true;
  h->canPickUp = true;
  auto* crate = static_cast<aThrowablePropSmall*>(kinds[0]);
  crate->getProjectileComponent().stopProjectile();
  aThrowablePropSmall* top = make<aThrowablePropSmall>("Crate", "top");
  ASSERT_NE(top, nullptr);
  crate->supportedPropAdded(*top);
  EXPECT_FALSE(crate->shouldAllowAction(*h));
  crate->supportedPropRemoved(*top);
  EXPECT_TRUE(crate->shouldAllowAction(*h));
}

TEST_F(ThrowableProps, PickUpPoints) {
  aThrowablePropLarge* urn = large();
  aThrowablePropSmall* crate = small("crate", objtest::at(20.0f));
  ASSERT_TRUE(urn != nullptr && crate != nullptr) << lastError;
  EXPECT_TRUE(urn->requiresTwoHands());
  EXPECT_FALSE(crate->requiresTwoHands());
  // The urn's box is (1, 2, 3) at the origin: its foot is at z -3, its column spans x -1..1.
  const float r = 1.0f / std::sqrt(1.25f);
  struct Case {
    const char* what;
    kVectorF3 from;
    float standOff;
    kVectorF3 want;
  } cases[] = {
      {"outside: the near side", kVectorF3(10, 0, -3), 0.0f, kVectorF3(1, 0, -3)},
      {"outside, backed off by the stand-off", kVectorF3(10, 0, -3), 0.5f, kVectorF3(1.5f, 0, -3)},
      {"inside: moved back along the aim", kVectorF3(0.5f, 1, -3), 0.5f,
       kVectorF3(0.5f + 0.25f * r, 1 + 0.5f * r, -3)},
      {"at the aim point: where it stands", kVectorF3(0, 0, -3), 0.5f, kVectorF3(0, 0, -3)},
  };
  for (const Case& c : cases) expectAt(urn->getPickUpPoint(c.from, c.standOff), c.want, c.what, 1e-3f);
  expectAt(crate->getPickUpPoint(kVectorF3(3, 4, 5), 1.0f), kVectorF3(), "one-handed: never asked");

  // A long slab tipped so that its column has no height: its foot lies outside the column,
  // and a ray from the side that never crosses the column's plane inside it misses.
  kind("Slab", throwtest::changed(throwtest::largePropKind(), {{"extents", "vector extents = (1000, 1, 1);"}}),
       realProp);
  const float half = 0.5f * std::atan2(101.0f, 1000.0f);
  kTransform tipped = objtest::at(0.0f);
  tipped.setRotate(kQuatF4(0, std::sin(half), 0, std::cos(half)));
  aThrowablePropLarge* slab = make<aThrowablePropLarge>("Slab", "slab", tipped);
  ASSERT_NE(slab, nullptr) << lastError;
  const kVectorF3 foot = tipped.getRotate().rotated(kVectorF3(0, 0, -1));
  const kVectorF3 from = foot + kVectorF3(0, 500, -1);
  expectAt(slab->getPickUpPoint(from, 0.5f), from, "a miss: where it stands", 0.0f);
}

// The large prop closes in on a point that moves each tick and lands exactly on it; nothing
// moves without time or without a holder.
TEST_F(ThrowableProps, TheLargePropGlidesOntoAMovingPoint) {
  aThrowablePropLarge* urn = large();
  aThrowablePropLarge* loose = large("loose", objtest::at(9.0f));
  CarryingHero* h = hero();
  ASSERT_TRUE(urn != nullptr && loose != nullptr && h != nullptr) << lastError;
  loose->moveToAttachmentPoint(1.0f);
  loose->tick(0.5f);
  expectAt(loose->getPosition(), kVectorF3(9, 0, 0), "no holder");

  urn->onAction(*h);
  urn->moveToAttachmentPoint(0.0f);
  urn->tick(0.5f);
  expectAt(urn->getPosition(), kVectorF3(), "no time");
  urn->moveToAttachmentPoint(1.0f);
  h->point = kVectorF3(4, 0, 0);
  urn->tick(0.5f);
  expectAt(urn->getPosition(), kVectorF3(2, 0, 0), "half way");
  h->point = kVectorF3(4, 8, 0);
  urn->tick(0.25f);
  expectAt(urn->getPosition(), kVectorF3(3.5f, 6, 0), "toward the new point");
  h->point = kVectorF3(-1, 2, 3);
  urn->tick(5.0f);
  expectAt(urn->getPosition(), kVectorF3(-1, 2, 3), "a long frame lands on it", 0.0f);
  EXPECT_FALSE(urn->isBlending());
  // A back-track forgets a glide.
  urn->moveToAttachmentPoint(2.0f);
  urn->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(urn->getMoveRemaining(), 0.0f);
  EXPECT_EQ(urn->getMoveDuration(), 0.0f);
}

// Pick-up, throw and drop as the holder hears them, with the broadcasts a listener gets.
TEST_F(ThrowableProps, CarryingThrowingAndDroppingInOrder) {
  aThrowablePropSmall* crate = small();
  CarryingHero* h = hero();
  kGameObject* script = make<kGameObject>("Thing", "script");
  ASSERT_TRUE(crate != nullptr && h != nullptr && script != nullptr) << lastError;
  proptest::tLog heard;
  for (const char* m : {"onObjectPickup", "onObjectThrow"}) proptest::listen(*crate, *script, heard, m);
  ASSERT_TRUE(crate->shouldBroadcast());

  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  EXPECT_EQ(h->take(), (tLog{"begin", "ignore(listener)"}));
  EXPECT_EQ(h->ignored, static_cast<kABCCollisionListener*>(crate));
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eHeld);
  EXPECT_FALSE(crate->getActionableComponent().canBeActioned());
  EXPECT_EQ(heard, (proptest::tLog{"onObjectPickup object"}));

  crate->hasBeenThrown(h->getID(), kVectorF3(0, 1, 0));
  EXPECT_EQ(h->take(), tLog{"ignore(null)"});
  EXPECT_EQ(crate->getHolder(), nullptr);
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eThrown);
  EXPECT_EQ(crate->getProjectileComponent().getCreatorID(), h->getID());
  EXPECT_TRUE(crate->getProjectileComponent().isLaunched());
  EXPECT_EQ(heard, (proptest::tLog{"onObjectPickup object", "onObjectThrow"}));
  // Landed, it can be picked up again; it stays thrown until a back-track.
  crate->onProjectileLand(kVectorF3(), kVectorF3(0, 0, 1));
  EXPECT_TRUE(crate->getActionableComponent().canBeActioned());
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eThrown);
  crate->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eResting);

  // A drop: the holder stops ignoring it; no message, the carry state stays.
  heard.clear();
  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  h->take();
  heard.clear();
  crate->hasBeenDropped();
  EXPECT_EQ(h->take(), tLog{"ignore(null)"});
  EXPECT_EQ(crate->getHolder(), nullptr);
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eHeld);
  EXPECT_EQ(heard, proptest::tLog{});

  // Destroyed in the hands: the holder lets go once, and stops ignoring a dead listener.
  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  h->take();
  manager.destroyGameObject(*crate);
  flush();
  EXPECT_EQ(h->take(), (tLog{"ignore(null)", "forcedDrop(false)"}));
  EXPECT_EQ(h->ignored, nullptr);
}

// The holder is watched: one destroyed while it carries reads as none, so nothing the prop
// does afterwards reaches it, and the large prop's glide stops where it is.
TEST_F(ThrowableProps, AHolderThatGoesFirstIsForgotten) {
  struct Case {
    const char* what;
    std::function<void(aThrowableProp&)> after;
  } cases[] = {
      {"thrown", [](aThrowableProp& p) { p.hasBeenThrown(1, kVectorF3(0, -1, 0)); }},
      {"dropped", [](aThrowableProp& p) { p.hasBeenDropped(); }},
      {"pushed back by its constraint", [](aThrowableProp& p) { p.onTransformRepositionedInsideConstraints(); }},
      {"back-tracked", [](aThrowableProp& p) { p.onLevelProgressionBackTrackInitialiseState(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = std::to_string(n++);
    CarryingHero* h = hero(("hero" + tag).c_str());
    aThrowablePropSmall* crate = small(("crate" + tag).c_str());
    aThrowablePropLarge* urn = large(("urn" + tag).c_str(), objtest::at(9.0f));
    ASSERT_TRUE(h != nullptr && crate != nullptr && urn != nullptr) << lastError;
    for (aThrowableProp* p : {static_cast<aThrowableProp*>(crate), static_cast<aThrowableProp*>(urn)}) {
      p->onAction(*h);
      p->hasBeenPickedUp(*h);
    }
    urn->moveToAttachmentPoint(1.0f);
    h->point = kVectorF3(4, 0, 0);
    manager.destroyGameObject(*h);
    flush();
    for (aThrowableProp* p : {static_cast<aThrowableProp*>(crate), static_cast<aThrowableProp*>(urn)}) {
      EXPECT_EQ(p->getHolder(), nullptr);
      p->tick(0.5f);
      c.after(*p);
    }
    expectAt(urn->getPosition(), kVectorF3(9, 0, 0), "no glide without a holder");
    flush();
  }
}

TEST_F(ThrowableProps, WithoutListenersNothingIsBroadcast) {
  aThrowablePropSmall* crate = small();
  CarryingHero* h = hero();
  ASSERT_TRUE(crate != nullptr && h != nullptr);
  EXPECT_FALSE(crate->shouldBroadcast());
  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  crate->hasBeenThrown(h->getID(), kVectorF3(1, 0, 0));
  EXPECT_EQ(h->take(), (tLog{"begin", "ignore(listener)", "ignore(null)"}));
}

// Facing its flight: turned from its forward axis onto the throw and each bounce.
TEST_F(ThrowableProps, TheSmallPropFacesItsFlight) {
  aThrowablePropSmall* crate = small();
  ASSERT_TRUE(crate != nullptr && crate->getCollisionInstance() != nullptr);
  const float r = 1.0f / std::sqrt(2.0f);
  struct Case {
    const char* what;
    kVectorF3 velocity;
    kQuatF4 want;
  } cases[] = {
      {"straight up", kVectorF3(0, 0, 5), kQuatF4()},
      {"straight back", kVectorF3(0, 3, 1), kQuatF4(0, 0, 1, 0)},
      {"along +x", kVectorF3(2, 0, 1), kQuatF4(0, 0, r, r)},
  };
  for (const Case& c : cases) {
    crate->hasBeenThrown(1, c.velocity);
    expectQuat(crate->getRotation(), c.want, c.what);
    crate->setRotation(kQuatF4(1, 0, 0, 0));
    crate->getProjectileComponent().setVelocity(c.velocity);
    crate->onProjectileImpact(*crate->getCollisionInstance(), kVectorF3(), kVectorF3());
    expectQuat(crate->getRotation(), c.want, c.what);
  }
}

// Held, thrown and after-throw animations; empty names play nothing.
TEST_F(ThrowableProps, TheSmallPropsAnimations) {
  CarryingHero* h = hero();
  aThrowablePropSmall* crate = small();
  ASSERT_TRUE(crate != nullptr && h != nullptr);
  proptest::FakeProp& prop = lastFake();
  prop.take();
  crate->hasBeenPickedUp(*h);
  EXPECT_EQ(prop.take(), (proptest::tPlays{"held + loop"}));
  crate->hasBeenThrown(h->getID(), kVectorF3(0, -1, 0));
  EXPECT_EQ(prop.take(), (proptest::tPlays{"throw +"}));
  prop.finishAll();
  EXPECT_EQ(prop.take(), (proptest::tPlays{"idleThrown + loop"}));

  kind("Quiet", throwtest::changed(throwtest::smallPropKind(), {{"animIdleThrown", "string animIdleThrown = \"\";"},
                                                                {"animHeld", "string animHeld = \"\";"},
                                                                {"animThrow", "string animThrow = \"\";"}}),
       &fakeProps);
  kGameObject* script = make<kGameObject>("Thing", "script");
  auto* quiet = make<aThrowablePropSmall>("Quiet", "quiet");
  ASSERT_TRUE(quiet != nullptr && script != nullptr) << lastError;
  proptest::FakeProp& still = lastFake();
  const s32 listeners = still.getListeners().getCount();
  still.take();
  proptest::tLog heard;
  proptest::listen(*quiet, *script, heard, "onObjectPickup");
  quiet->hasBeenPickedUp(*h);
  quiet->hasBeenThrown(h->getID(), kVectorF3(0, -1, 0));
  EXPECT_EQ(still.take(), proptest::tPlays{});
  EXPECT_EQ(heard, (proptest::tLog{"onObjectPickup object"}));
  // Without a throw animation it does not listen to its prop at all.
  EXPECT_EQ(listeners + 1, prop.getListeners().getCount());
}

// Thrown, the large prop turns about the vertical only; landed, it settles its box's foot on
// the surface along the up axis, solid again and casting its shadow.
TEST_F(ThrowableProps, TheLargePropLevelsAndSettles) {
  CarryingHero* h = hero();
  aThrowablePropLarge* urn = large();
  ASSERT_TRUE(urn != nullptr && h != nullptr) << lastError;
  kInstance& model = *urn->getPropInstance();
  const u32 shadow = aThrowablePropLarge::PROPERTY_SHADOW;

  expectQuat(aThrowablePropLarge::levelled(aboutZ(0.7f)), aboutZ(0.7f), "upright: its heading");
  const kQuatF4 tilted = aboutZ(1.2f) * kQuatF4(std::sin(0.3f), 0, 0, std::cos(0.3f));
  const kQuatF4 level = aThrowablePropLarge::levelled(tilted);
  EXPECT_NEAR(level.x, 0.0f, 1e-6f);
  EXPECT_NEAR(level.y, 0.0f, 1e-6f);
  expectAt(level.rotated(kVectorF3(0, 0, 1)), kVectorF3(0, 0, 1), "upright again");
  expectQuat(aThrowablePropLarge::levelled(aboutZ(3.14159265f)), kQuatF4(0, 0, 1, 0), "facing back");

  urn->onAction(*h);
  urn->hasBeenPickedUp(*h);
  EXPECT_FALSE(properties(model) & shadow) << "no shadow while carried";
  urn->setRotation(tilted);
  urn->moveToAttachmentPoint(1.0f);
  urn->hasBeenThrown(h->getID(), kVectorF3(0, -3, 2));
  expectQuat(urn->getRotation(), level, "levelled before it flies");
  EXPECT_FALSE(urn->isBlending());
  EXPECT_TRUE(properties(model) & shadow);
  EXPECT_EQ(h->take(), (tLog{"begin", "ignore(listener)", "ignore(null)"}));

  // On a slope the move is still along up: the box's half height less the flight radius.
  urn->setPosition(kVectorF3(4, 5, 6));
  urn->getPropComponent().disableCollisions();
  urn->onProjectileLand(kVectorF3(4, 5, 3), kVectorF3(0.6f, 0, 0.8f));
  expectAt(urn->getPosition(), kVectorF3(4, 5, 6 + 3 - 0.5f), "settled");
  EXPECT_EQ(urn->getCarryState(), aThrowableProp::eResting);
  EXPECT_TRUE(properties(model) & shadow);
  EXPECT_TRUE(urn->getActionableComponent().canBeActioned());
  kCollisionInstance* solid = urn->getCollisionInstance();
  ASSERT_NE(solid, nullptr);
  EXPECT_TRUE(properties(*solid) & kInstance::ePropertyCollisionEnabled);
}

// A throwable without a bounce lands where its throw first meets a floor, for each kind, and
// reports it; a wall stops it dead without landing, and it lands on the floor below.
TEST_F(ThrowableProps, AThrowWithoutABounceLandsOnTheFloor) {
  kind("Key", throwtest::keyKind("aPuzzleKey", "Brass", true), realActor);
  const u32 floorBit = kObjectMask::getMaskFromToken(kToken("Floor")).toMask();
  const u32 wallBit = kObjectMask::getMaskFromToken(kToken("Wall")).toMask();
  // Floor top at z -9, wall face at x 10.
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(0, 0, -10), kVectorF3(50, 50, 1), floorBit), nullptr);
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(11, 0, 0), kVectorF3(1, 50, 50), wallBit), nullptr);
  world.flushSceneDatabase();
  CarryingHero* h = hero();
  ASSERT_NE(h, nullptr);
  struct Case {
    const char* what;
    kGameObject* object;
    aProjectileComponent* flight;
    float radius;
    float restZ;  // where it comes to rest on the floor
    std::function<bool()> landed;  // what the object shows once told of its landing
  };
  aThrowablePropSmall* crate = small();
  aThrowablePropLarge* urn = large();
  aPuzzleKey* key = make<aPuzzleKey>("Key", "key");
  ASSERT_TRUE(crate != nullptr && urn != nullptr && key != nullptr) << lastError;
  const Case cases[] = {
      {"small prop", crate, &crate->getProjectileComponent(), 0.0f, -9.0f,
       [&] { return crate->getActionableComponent().canBeActioned(); }},
      // Settled: its box's half height (3) less its radius above the contact.
      {"large prop", urn, &urn->getProjectileComponent(), 0.5f, -9.0f + 0.5f + 2.5f,
       [&] { return urn->getActionableComponent().canBeActioned() && urn->getCarryState() == aThrowableProp::eResting; }},
      {"key", key, &key->getThrowableComponent().getProjectileComponent(), 0.0f, -9.0f,
       [&] { return key->shouldAllowAction(*h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aiThrowableObject* throwable = c.object->getInterface<aiThrowableObject>("aiThrowableObject");
    ASSERT_NE(throwable, nullptr);
    auto flyFor = [&](int ticks) {
      for (int i = 0; i < ticks && c.flight->isLaunched(); ++i) c.object->tick(0.1f);
    };
    c.object->setPosition(kVectorF3(0, 0, 0));
    throwable->hasBeenPickedUp(*h);
    throwable->hasBeenThrown(h->getID(), kVectorF3(0, 0, -20));
    ASSERT_TRUE(c.flight->isLaunched());
    flyFor(20);
    flush();
    ASSERT_TRUE(alive(c.object->getName().str())) << "not destroyed by its impact";
    EXPECT_FALSE(c.flight->isLaunched());
    EXPECT_TRUE(c.landed());
    EXPECT_NEAR(c.object->getPosition().z, c.restZ, 0.05f);

    // Thrown at the wall: stopped at its face, still falling, then landing on the floor.
    c.object->setPosition(kVectorF3(0, 0, 0));
    throwable->hasBeenPickedUp(*h);
    throwable->hasBeenThrown(h->getID(), kVectorF3(20, 0, 0));
    flyFor(20);
    flush();
    ASSERT_TRUE(alive(c.object->getName().str()));
    EXPECT_TRUE(c.flight->isLaunched()) << "a wall is no ground";
    expectAt(c.flight->getVelocity(), kVectorF3(), "stopped dead");
    EXPECT_NEAR(c.object->getPosition().x, 10.0f - c.radius, 0.05f);
    c.flight->setVelocity(kVectorF3(0, 0, -20));
    flyFor(20);
    EXPECT_FALSE(c.flight->isLaunched());
    EXPECT_TRUE(c.landed());
  }
}

// Shots launched by an attacker: straight along its forward axis at accuracy 1, otherwise
// turned about its own vertical by at most 0.4 × (1 − accuracy), the same for the same seed.
TEST_F(ThrowableProps, ModifiedShotsSpreadWithinTheirBound) {
  aThrowablePropSmall* crate = small();
  ASSERT_NE(crate, nullptr);
  crate->onActivate();
  const kQuatF4 start = aboutZ(0.5f);
  auto fire = [&](float accuracy) {
    crate->setRotation(start);
    kMessageVariantArray args;
    for (float f : {accuracy, 7.0f, 10.0f, 3.0f}) args.add(kMessageVariant(f));
    for (s32 l : {4, 8, 16}) args.add(kMessageVariant(l));
    crate->processMessage(aThrowableObject::MESSAGE_FIRE_MODIFIED_PROJECTILE, args);
  };
  const kVectorF3 forward = start.rotated(kVectorF3(0, -1, 0));
  fire(1.0f);
  expectAt(crate->getProjectileComponent().getVelocity(), forward * 10.0f, "accuracy 1: straight");
  expectQuat(crate->getRotation(), start, "accuracy 1: not turned");
  EXPECT_EQ(crate->getProjectileComponent().getDamage(), 7.0f);
  EXPECT_EQ(crate->getProjectileComponent().getLife(), 3.0f);
  EXPECT_EQ(crate->getProjectileComponent().getDamageMask(), 4u);
  EXPECT_EQ(crate->getProjectileComponent().collidesWithAvatarMask, 8u);
  EXPECT_EQ(crate->getProjectileComponent().immuneMask, 16u);

  for (float accuracy : {0.0f, 0.5f}) {
    float widest = 0.0f;
    for (u32 seed = 1; seed < 200; ++seed) {
      kSystem::srand(seed);
      fire(accuracy);
      const kVectorF3 v = crate->getProjectileComponent().getVelocity() * 0.1f;
      EXPECT_NEAR(v.z, 0.0f, 1e-5f);
      const float angle = std::atan2(forward.x * v.y - forward.y * v.x, forward.dot(v));
      widest = std::max(widest, std::fabs(angle));
      EXPECT_LE(std::fabs(angle), 0.4f * (1.0f - accuracy) + 1e-5f) << "seed " << seed;
      // It turns with its shot: its forward axis is the shot's direction.
      expectAt(crate->getRotation().rotated(kVectorF3(0, -1, 0)), v, "faces the shot");
    }
    EXPECT_GT(widest, 0.35f * (1.0f - accuracy)) << "the draws reach near the bound";
    kSystem::srand(42);
    const kQuatF4 a = aThrowableObject::spreadRotation(accuracy);
    kSystem::srand(42);
    expectQuat(aThrowableObject::spreadRotation(accuracy), a, "the same seed, the same shot");
  }
  kSystem::srand(1);
}

// Conveyors move it by exactly their offset, held or not; a constraint pushing a carried prop
// back takes it from the level, a resting one stays.
TEST_F(ThrowableProps, ConveyingAndConstraints) {
  CarryingHero* h = hero();
  aThrowablePropSmall* crate = small();
  aThrowablePropSmall* resting = small("resting", objtest::at(30.0f));
  ASSERT_TRUE(crate != nullptr && resting != nullptr && h != nullptr);
  aiConveyable* conveyable = crate->getInterface<aiConveyable>("aiConveyable");
  ASSERT_NE(conveyable, nullptr);
  EXPECT_TRUE(conveyable->canBeGroundConveyed());
  conveyable->convey(kVectorF3(1, 2, 3));
  expectAt(crate->getPosition(), kVectorF3(1, 2, 3), "resting", 0.0f);
  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  conveyable->convey(kVectorF3(-0.5f, 0, 0.25f));
  expectAt(crate->getPosition(), kVectorF3(0.5f, 2, 3.25f), "held", 0.0f);
  h->take();

  resting->onTransformRepositionedInsideConstraints();
  EXPECT_FALSE(resting->isDestroyed());
  crate->onTransformRepositionedInsideConstraints();
  EXPECT_TRUE(crate->isDestroyed());
  EXPECT_EQ(h->take(), (tLog{"ignore(null)", "forcedDrop(false)"}));
  flush();
  EXPECT_FALSE(alive("crate"));
  EXPECT_EQ(h->take(), tLog{}) << "told once";

  // Spawned: the creator is its projectile's, the radius its activation radius.
  aiSpawnedChild* child = resting->getInterface<aiSpawnedChild>("aiSpawnedChild");
  ASSERT_NE(child, nullptr);
  child->setCreator(77);
  child->overrideActivationRadius(12.5f);
  EXPECT_EQ(resting->getProjectileComponent().getCreatorID(), 77);
  EXPECT_EQ(resting->getActivationRadius(), 12.5f);
}

// A pit would keep what falls into it for ever: a prop nobody carries comes back where it was
// placed (or where the last checkpoint found it), out of flight and free to be picked up; a
// carried one is left to its holder.
TEST_F(ThrowableProps, APitSendsAFreePropBackAndLeavesACarriedOne) {
  const kToken pit("message_enteredPit");
  const kMessageVariantArray fell(7, -1, false);
  CarryingHero* h = hero();
  aThrowablePropSmall* crate = small("crate", objtest::at(3.0f, 4.0f, 5.0f));
  ASSERT_TRUE(crate != nullptr && h != nullptr) << lastError;
  if (!crate->isActive()) crate->onActivate();

  const auto cases = throwtest::pitCases(*crate, [&] {
    crate->onAction(*h);
    crate->hasBeenPickedUp(*h);
    crate->hasBeenThrown(h->getID(), kVectorF3(0, 10, 0));
  });
  for (const throwtest::tPitCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    EXPECT_TRUE(crate->processMessage(pit, fell));
    expectAt(crate->getPosition(), c.back, c.what, 0.0f);
    EXPECT_FALSE(crate->getProjectileComponent().isLaunched());
    EXPECT_EQ(crate->getCarryState(), aThrowableProp::eResting);
    EXPECT_TRUE(crate->getActionableComponent().canBeActioned());
    h->take();
  }

  // Carried into a pit it stays in the hands.
  crate->onAction(*h);
  crate->hasBeenPickedUp(*h);
  crate->setPosition(kVectorF3(2, 2, 2));
  h->take();
  EXPECT_TRUE(crate->processMessage(pit, fell));
  expectAt(crate->getPosition(), kVectorF3(2, 2, 2), "carried", 0.0f);
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eHeld);
  EXPECT_EQ(h->take(), tLog{});
}

TEST_F(ThrowableProps, InterfacesByName) {
  aThrowablePropSmall* crate = small();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->getThunk("aiActionable"), crate->getThunk("aiThrowableObject"));
  for (const char* name : {"aiActionable", "aiProjectileComponent", "aiConveyable", "aiSpawnedChild",
                           "aiStackableProp", "kABCCollisionListener", "kiEventListener"})
    EXPECT_GE(crate->getThunk(name), 0) << name;
  EXPECT_EQ(crate->getThunk("aiPuzzleKey"), -1);
  EXPECT_EQ(crate->getCollisionInstance(), crate->getPropComponent().getCollisionInstance());
}

// A throwable is its own projectile's listener: the projectile callbacks reached through the
// throwable interface are those the object answers "aiProjectileComponent" with, for each kind.
TEST_F(ThrowableProps, TheThrowableInterfaceCarriesTheProjectileCallbacks) {
  static_assert(std::is_base_of_v<aiProjectileComponent, aiThrowableObject>);
  kind("Key", throwtest::keyKind("aPuzzleKey", "Brass", true), realActor);
  const kObjectMask world = kObjectMask::getMaskFromToken(kToken("Wall")) | kObjectMask::getMaskFromToken(kToken("Floor"));
  for (kGameObject* object : {static_cast<kGameObject*>(small()), static_cast<kGameObject*>(large()),
                              static_cast<kGameObject*>(make<aPuzzleKey>("Key", "key"))}) {
    ASSERT_NE(object, nullptr) << lastError;
    SCOPED_TRACE(object->getName().str());
    aiThrowableObject* throwable = object->getInterface<aiThrowableObject>("aiThrowableObject");
    aiProjectileComponent* projectile = object->getInterface<aiProjectileComponent>("aiProjectileComponent");
    ASSERT_NE(throwable, nullptr);
    EXPECT_EQ(static_cast<aiProjectileComponent*>(throwable), projectile);
    EXPECT_EQ(&throwable->getCollidesWithWorldMask(), &projectile->getCollidesWithWorldMask());
    EXPECT_EQ(throwable->getCollidesWithWorldMask().toMask(), world.toMask());
  }
}

}  // namespace
