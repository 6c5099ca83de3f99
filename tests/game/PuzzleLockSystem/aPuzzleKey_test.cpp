#include <gtest/gtest.h>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "tests/game/ThrowableSystem/ThrowableTestSupport.h"

namespace {

using throwtest::CarryingHero;
using throwtest::expectAt;
using throwtest::tLog;

class PuzzleKeyPits : public throwtest::ThrowableFixture {
 protected:
  void SetUp() override {
    ThrowableFixture::SetUp();
    kind("Key", throwtest::keyKind("aPuzzleKey", "Brass", true), realActor);
    kind("KeyNeo", throwtest::keyKind("aPuzzleKeyNeo", "Brass", false), &fakeProps);
    // A kind the back-track takes away, as a spawner's keys may be.
    kind("SpawnedKey",
         throwtest::keyKind("aPuzzleKeyNeo", "Brass", false) +
             "override bool destroyGameObjectOnLevelProgressionBackTrack = true;\n",
         &fakeProps);
  }
  template <class T>
  T* activeKey(const char* kindName, const char* name, const kTransform& where) {
    T* key = make<T>(kindName, name, where);
    if (key != nullptr && !key->isActive()) key->onActivate();
    return key;
  }
  bool sphereEnabled(const aPuzzleKey& key) {
    return key.getPitSphere() != nullptr &&
           (properties(*key.getPitSphere()) & kInstance::ePropertyCollisionEnabled) != 0;
  }
  static void carry(CarryingHero& hero, aPuzzleKey& key) {
    key.onAction(hero);
    key.hasBeenPickedUp(hero);
  }
  const kToken pit{"message_enteredPit"};
  const kMessageVariantArray fell{7, -1, false};
};

// A pit would keep a key for ever: one nobody carries comes back where it was placed (or where
// the last checkpoint found it), out of flight and free to be picked up, for either kind.
TEST_F(PuzzleKeyPits, APitSendsAFreeKeyBack) {
  CarryingHero* h = hero();
  aPuzzleKey* plain = activeKey<aPuzzleKey>("Key", "key", objtest::at(3.0f, 4.0f, 5.0f));
  aPuzzleKey* neo = activeKey<aPuzzleKeyNeo>("KeyNeo", "neo", objtest::at(3.0f, 4.0f, 5.0f));
  ASSERT_TRUE(plain != nullptr && neo != nullptr && h != nullptr) << lastError;

  for (aPuzzleKey* key : {plain, neo}) {
    SCOPED_TRACE(key->getName().str());
    const auto cases = throwtest::pitCases(*key, [&] {
      carry(*h, *key);
      key->hasBeenThrown(h->getID(), kVectorF3(0, 10, 0));
    });
    for (const throwtest::tPitCase& c : cases) {
      SCOPED_TRACE(c.what);
      c.before();
      EXPECT_TRUE(key->processMessage(pit, fell));
      expectAt(key->getPosition(), c.back, c.what, 0.0f);
      EXPECT_FALSE(key->getThrowableComponent().isInFlight());
      EXPECT_TRUE(key->getThrowableComponent().getActionableComponent().canBeActioned());
      EXPECT_EQ(h->heldKeyType(), "none");
      h->take();
    }
  }
}

// Carried into a pit, a key stays in the hands and its holder keeps its type.
TEST_F(PuzzleKeyPits, ACarriedKeyStaysInTheHands) {
  CarryingHero* h = hero();
  aPuzzleKey* key = activeKey<aPuzzleKey>("Key", "key", objtest::at(3.0f, 4.0f, 5.0f));
  ASSERT_TRUE(key != nullptr && h != nullptr) << lastError;
  carry(*h, *key);
  key->setPosition(kVectorF3(2, 2, 2));
  h->take();
  EXPECT_TRUE(key->processMessage(pit, fell));
  expectAt(key->getPosition(), kVectorF3(2, 2, 2), "carried", 0.0f);
  EXPECT_EQ(key->getThrowableComponent().getHolder(), static_cast<aiThrowableObjectHandler*>(h));
  EXPECT_EQ(h->heldKeyType(), "Brass");
  EXPECT_EQ(h->take(), tLog{});
}

// A kind the back-track destroys is destroyed by the pit too, its holders told once.
TEST_F(PuzzleKeyPits, AKeyTheBackTrackDestroysGoes) {
  CarryingHero* h = hero();
  aPuzzleKey* key = activeKey<aPuzzleKeyNeo>("SpawnedKey", "spawned", objtest::at(3.0f, 4.0f, 5.0f));
  ASSERT_TRUE(key != nullptr && h != nullptr) << lastError;
  carry(*h, *key);
  key->hasBeenThrown(h->getID(), kVectorF3(0, 10, 0));
  h->take();
  EXPECT_TRUE(key->processMessage(pit, fell));
  EXPECT_TRUE(key->isDestroyed());
  flush();
  EXPECT_FALSE(alive("spawned"));
  EXPECT_EQ(h->take(), tLog{});
}

// A pit hears a key only while it flies: its sphere, of the kind's object mask, is on from the
// throw until it lands or a pit sends it back; the key's own flight passes it by.
TEST_F(PuzzleKeyPits, TheKeyIsASphereWhileItFlies) {
  CarryingHero* h = hero();
  aPuzzleKey* key = activeKey<aPuzzleKey>("Key", "key", objtest::at(3.0f, 4.0f, 5.0f));
  ASSERT_TRUE(key != nullptr && h != nullptr) << lastError;
  ASSERT_NE(key->getPitSphere(), nullptr);
  EXPECT_EQ(key->getPitSphere()->getListener(), static_cast<kABCCollisionListener*>(key));
  EXPECT_EQ(key->getInterface<kABCCollisionListener>("kABCCollisionListener"),
            static_cast<kABCCollisionListener*>(key));
  EXPECT_EQ(static_cast<u32>(key->getPitSphere()->getColliderMask()), key->getObjectMask().toMask());
  EXPECT_EQ(static_cast<u32>(key->getPitSphere()->getCollidesWithMask()), 0u);

  struct tStep {
    const char* what;
    std::function<void()> act;
    bool on;
  };
  const tStep steps[] = {
      {"resting", [] {}, false},
      {"carried", [&] { carry(*h, *key); }, false},
      {"thrown", [&] { key->hasBeenThrown(h->getID(), kVectorF3(0, 10, 0)); }, true},
      {"landed", [&] { key->getThrowableComponent().getProjectileComponent().stopProjectile(); }, false},
      {"thrown again", [&] {
         carry(*h, *key);
         key->hasBeenThrown(h->getID(), kVectorF3(0, 10, 0));
       },
       true},
      {"in a pit", [&] { key->processMessage(pit, fell); }, false},
  };
  for (const tStep& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    key->tick(0.0f);
    EXPECT_EQ(key->isPitSphereOn(), s.on);
    EXPECT_EQ(sphereEnabled(*key), s.on);
  }
}

}  // namespace
