#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "tests/game/ThrowableSystem/ThrowableTestSupport.h"

namespace {

using throwtest::CarryingHero;
using throwtest::tLog;

class PuzzleKeysAndLocks : public throwtest::ThrowableFixture {
 protected:
  void SetUp() override {
    ThrowableFixture::SetUp();
    kind("Key", throwtest::keyKind("aPuzzleKey", "Brass", true), realActor);
    kind("IronKey", throwtest::keyKind("aPuzzleKeyNeo", "Iron", false), &fakeProps);
    kind("KeyNeo", throwtest::keyKind("aPuzzleKeyNeo", "Brass", false), &fakeProps);
    owner.add("Lock", throwtest::lockKind().c_str());
    owner.add("LockNeo", throwtest::lockNeoKind().c_str());
    give("LockNeo", "lockedElements", kDDFVariant(pieces()));
    give("LockNeo", "unlockedElements", kDDFVariant(pieces()));
  }
  aPuzzleLock* lock(const char* name = "lock") {
    return make<aPuzzleLock>("Lock", name, objtest::at(0.0f),
                             {{"lockedElements", kDDFVariant(pieces())}, {"unlockedElements", kDDFVariant(pieces())}});
  }
  // The hero takes the key in hand as it does: the action, then the pick-up.
  static void carry(CarryingHero& hero, aPuzzleKey& key) {
    key.onAction(hero);
    key.hasBeenPickedUp(hero);
  }
  bool solid(aChildElementComponent& pieces) {
    return (properties(*pieces.getChildInstances()[0].instance) & kInstance::ePropertyCollisionEnabled) != 0;
  }
  // "locked" or "unlocked": which pieces are solid.
  std::string pieceState(aPuzzleLock& l) {
    const bool locked = solid(l.getLockedElements());
    const bool unlocked = solid(l.getUnlockedElements());
    return locked && !unlocked ? "locked" : unlocked && !locked ? "unlocked" : "mixed";
  }
};

TEST_F(PuzzleKeysAndLocks, ItemsAndTheirFailures) {
  struct Case {
    const char* what;
    std::string text;
    kElement* element;
    const char* error;
  } cases[] = {
      {"key type", throwtest::changed(throwtest::keyKind("aPuzzleKey", "Brass", true), {{"keyType", ""}}), realActor,
       "Could not get item: keyType"},
      {"texture", throwtest::keyKind("aPuzzleKey", "Brass", false), realActor, "Could not get item: textureName"},
      {"a throwable item", throwtest::changed(throwtest::keyKind("aPuzzleKey", "Brass", true), {{"requiresTwoHands", ""}}),
       realActor, "Could not get item: requiresTwoHands"},
      {"a key of a prop", throwtest::keyKind("aPuzzleKey", "Brass", true), &fakeProps,
       aPuzzleKeyArchetype::ERROR_NO_ELEMENT},
      {"a Neo key of an actor", throwtest::keyKind("aPuzzleKeyNeo", "Brass", false), realActor,
       aPuzzleKeyNeoArchetype::ERROR_NO_PROP_ELEMENT},
      {"the unlock cue", throwtest::changed(throwtest::lockKind(), {{"onUnlockSoundCueName", ""}}), nullptr,
       "Could not get item: onUnlockSoundCueName"},
      {"a Neo sound", throwtest::changed(throwtest::lockNeoKind(), {{"SOUND_unlockedStart", ""}}), nullptr,
       "Could not get item: SOUND_unlockedStart"},
      {"the Neo's key type", throwtest::changed(throwtest::lockNeoKind(), {{"keyTypeNeeded", ""}}), nullptr,
       "Could not get item: keyTypeNeeded"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Kind" + std::to_string(n++);
    kind(name.c_str(), c.text, c.element);
    EXPECT_EQ(make<kGameObject>(name.c_str(), (name + "o").c_str()), nullptr);
    EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
  }
  // A Neo key reads no texture.
  EXPECT_NE(make<aPuzzleKeyNeo>("KeyNeo", "neo"), nullptr) << lastError;
}

// A creation that fails at any step leaves nothing behind and tells nobody anything.
TEST_F(PuzzleKeysAndLocks, AFailedCreationReleasesOnlyWhatWasMade) {
  CarryingHero* h = hero();
  ASSERT_NE(h, nullptr);
  const ThrowableFixture::tValues lockPieces = {{"lockedElements", kDDFVariant(pieces())},
                                                {"unlockedElements", kDDFVariant(pieces())}};
  struct Case {
    const char* what;
    const char* kind;
    bool refuse;
    const char* item;  // a placed value of the wrong kind
    const char* error;
  } cases[] = {
      {"key: no instance", "KeyNeo", true, nullptr, aPuzzleKey::ERROR_INSTANCE},
      {"key: the actionable part", "Key", false, "actionBounds", "Could not get item: actionBounds"},
      {"key: the projectile part", "KeyNeo", false, "useWarningAnimation", "Could not get item: useWarningAnimation"},
      {"lock: its locked pieces", "Lock", false, "lockedElements", "Could not get item: lockedElements"},
      {"lock: its unlocked pieces", "Lock", false, "unlockedElements", "Could not get item: unlockedElements"},
      {"lock: the actionable part", "Lock", false, "actionBounds", "Could not get item: actionBounds"},
      {"lock: its event", "Lock", false, "onUnlockEvent", "Could not get item: onUnlockEvent"},
      {"lock: its key type", "Lock", false, "keyTypeNeeded", "Could not get item: keyTypeNeeded"},
      {"Neo lock: its event", "LockNeo", false, "onUnlockEvent", "Could not get item: onUnlockEvent"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakeProps.refuse = c.refuse;
    ThrowableFixture::tValues values = std::string(c.kind) == "Lock" ? lockPieces : ThrowableFixture::tValues{};
    if (c.item != nullptr) values[c.item] = kDDFVariant(s32(3));
    EXPECT_EQ(make<kGameObject>(c.kind, ("o" + std::to_string(n++)).c_str(), objtest::at(0.0f), values), nullptr);
    EXPECT_EQ(lastError, c.error);
  }
  fakeProps.refuse = false;
  EXPECT_EQ(h->take(), tLog{});
}

// The actor holds the key's type from the pick-up until the key is thrown, dropped or lost.
TEST_F(PuzzleKeysAndLocks, TheHolderKnowsTheKeyWhileItCarriesIt) {
  CarryingHero* h = hero();
  auto* key = make<aPuzzleKey>("Key", "key");
  ASSERT_TRUE(h != nullptr && key != nullptr) << lastError;
  EXPECT_EQ(h->heldKeyType(), "none");
  carry(*h, *key);
  EXPECT_EQ(h->take(), (tLog{"begin", "pickUpKey"}));
  EXPECT_EQ(h->heldKeyType(), "Brass");
  key->hasBeenThrown(h->getID(), kVectorF3(0, -2, 1));
  EXPECT_EQ(h->take(), (tLog{"forcedDrop(true)", "releaseKey"}));
  EXPECT_EQ(h->heldKeyType(), "none");
  EXPECT_EQ(key->getThrowableComponent().getProjectileComponent().getCreatorID(), h->getID());

  key->getThrowableComponent().getProjectileComponent().stopProjectile();
  carry(*h, *key);
  h->take();
  key->hasBeenDropped();
  EXPECT_EQ(h->take(), tLog{"releaseKey"});
  EXPECT_EQ(h->heldKeyType(), "none");
  // Back-tracked while carried: forgotten and actionable again; the holder hears only that the
  // key is released, its own back-track lets go of the throwable.
  carry(*h, *key);
  h->take();
  key->onLevelProgressionBackTrackInitialiseState();
  key->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(h->take(), (tLog{"releaseKey"}));
  EXPECT_EQ(key->getThrowableComponent().getHolder(), nullptr);
  EXPECT_TRUE(key->getThrowableComponent().getActionableComponent().canBeActioned());
  EXPECT_EQ(key->getThunk("aiPuzzleKey"), -1) << "handed to the holder, not answered by name";
}

TEST_F(PuzzleKeysAndLocks, KeysLookAndTurn) {
  owner.add("PlainKey", throwtest::keyKind("aPuzzleKey", "Brass", false) + "string textureName = \"\";\n");
  give("PlainKey", "propElement", kDDFVariant(static_cast<kElement*>(realActor)));
  auto* key = make<aPuzzleKey>("Key", "key");
  auto* plain = make<aPuzzleKey>("PlainKey", "plain");
  ASSERT_TRUE(key != nullptr && plain != nullptr) << lastError;
  EXPECT_EQ(static_cast<kActorInstance*>(key->getInstance())->getPendingTextureSwitchCount(), 1);
  EXPECT_EQ(static_cast<kActorInstance*>(plain->getInstance())->getPendingTextureSwitchCount(), 0);
  aProjectileComponent& flight = key->getThrowableComponent().getProjectileComponent();
  auto* wall = static_cast<kCollisionInstance*>(box->createInstance(objtest::at(0.0f)));
  ASSERT_NE(wall, nullptr);
  const struct {
    kVectorF3 velocity;
    kQuatF4 want;
  } bounces[] = {{kVectorF3(0, 0, 4), kQuatF4()}, {kVectorF3(0, 2, 1), kQuatF4(0, 0, 1, 0)}};
  for (const auto& b : bounces) {
    key->setRotation(kQuatF4(1, 0, 0, 0));
    flight.setVelocity(b.velocity);
    key->onProjectileImpact(*wall, kVectorF3(), kVectorF3());
    throwtest::expectQuat(key->getRotation(), b.want, "faces its bounce");
  }
}

// Pushed back by a constraint, a key goes whoever holds it; its holders let go.
TEST_F(PuzzleKeysAndLocks, AConstraintTakesAKeyAway) {
  CarryingHero* h = hero();
  auto* resting = make<aPuzzleKeyNeo>("KeyNeo", "resting");
  auto* held = make<aPuzzleKey>("Key", "held");
  ASSERT_TRUE(h != nullptr && resting != nullptr && held != nullptr) << lastError;
  resting->onTransformRepositionedInsideConstraints();
  carry(*h, *held);
  h->take();
  held->onTransformRepositionedInsideConstraints();
  EXPECT_TRUE(resting->isDestroyed());
  EXPECT_TRUE(held->isDestroyed());
  flush();
  EXPECT_FALSE(alive("resting"));
  EXPECT_FALSE(alive("held"));
  EXPECT_EQ(h->take(), (tLog{"forcedDrop(false)", "releaseKey"}));
}

// The right key opens the lock by itself, once; the key goes and the event starts.
TEST_F(PuzzleKeysAndLocks, TheLockOpensOnceForTheRightKey) {
  CarryingHero* h = hero();
  aPuzzleLock* l = lock();
  auto* key = make<aPuzzleKey>("Key", "key");
  auto* spare = make<aPuzzleKeyNeo>("KeyNeo", "spare");
  ASSERT_TRUE(h != nullptr && l != nullptr && key != nullptr && spare != nullptr) << lastError;
  EXPECT_TRUE(l->isAutomaticallyActioned());
  EXPECT_EQ(pieceState(*l), "locked");
  EXPECT_TRUE(properties(*l->getSoundInstance()) & kSoundInstance::PROPERTY_DEFAULT_3D);
  EXPECT_FALSE(l->shouldAllowAction(*h)) << "no key yet";
  carry(*h, *key);
  h->take();
  ASSERT_TRUE(l->shouldAllowAction(*h));
  l->onAction(*h);
  EXPECT_TRUE(l->isUnlocked());
  EXPECT_EQ(pieceState(*l), "unlocked");
  EXPECT_EQ(events.take(l->getID()), (std::vector<std::string>{"+AlcoveUnlocked()"}));
  EXPECT_TRUE(key->isDestroyed());
  EXPECT_EQ(h->take(), tLog{}) << "the plain lock sends nothing";
  flush();
  EXPECT_FALSE(alive("key"));
  EXPECT_EQ(h->take(), (tLog{"forcedDrop(false)", "releaseKey"}));

  // A second key of the type is neither wanted nor taken.
  carry(*h, *spare);
  h->take();
  EXPECT_FALSE(l->shouldAllowAction(*h));
  l->onAction(*h);
  EXPECT_FALSE(spare->isDestroyed());
  EXPECT_EQ(events.take(l->getID()), std::vector<std::string>{});
}

TEST_F(PuzzleKeysAndLocks, TheLockRefuses) {
  CarryingHero* h = hero();
  aPuzzleLock* l = lock();
  auto* iron = make<aPuzzleKeyNeo>("IronKey", "iron");
  auto* brass = make<aPuzzleKeyNeo>("KeyNeo", "brass");
  ASSERT_TRUE(h != nullptr && l != nullptr && iron != nullptr && brass != nullptr) << lastError;
  struct Case {
    const char* what;
    aPuzzleKey* key;
    bool keyHolder;
    bool allowed;
  } cases[] = {
      {"a key of another type", iron, true, false},
      {"an actor without a key holder", brass, false, false},
      {"the right key", brass, true, true},
  };
  for (const Case& c : cases) {
    h->keyHolder = c.keyHolder;
    h->key = nullptr;
    carry(*h, *c.key);
    EXPECT_EQ(l->shouldAllowAction(*h), c.allowed) << c.what;
    if (!c.allowed) {
      l->onAction(*h);
      EXPECT_FALSE(l->isUnlocked()) << c.what;
      EXPECT_FALSE(c.key->isDestroyed()) << c.what;
    }
  }
  // The right key's type, but nothing in the hands: nothing happens.
  h->held = nullptr;
  l->onAction(*h);
  EXPECT_FALSE(l->isUnlocked()) << "empty hands";
  EXPECT_EQ(events.take(l->getID()), std::vector<std::string>{});
}

// The Neo lock sets the key down, tells the actor to let go, and sounds its states.
TEST_F(PuzzleKeysAndLocks, TheNeoLockDetachesAndSoundsItsStates) {
  CarryingHero* h = hero();
  auto* l = make<aPuzzleLockNeo>("LockNeo", "neo");
  auto* key = make<aPuzzleKeyNeo>("KeyNeo", "key");
  ASSERT_TRUE(h != nullptr && l != nullptr && key != nullptr) << lastError;
  l->onActivate();
  EXPECT_EQ(l->getAudioComponent().getCurrentState(), aPuzzleLockNeoArchetype::SOUND_STATE_LOCKED);
  EXPECT_EQ(l->getKeyTypeNeeded(), kToken("Brass"));
  carry(*h, *key);
  h->take();
  ASSERT_TRUE(l->shouldAllowAction(*h));
  l->onAction(*h);
  EXPECT_EQ(h->take(), (tLog{"releaseKey", "message_detachThrowableObject"}));
  EXPECT_EQ(l->getAudioComponent().getCurrentState(), aPuzzleLockNeoArchetype::SOUND_STATE_UNLOCKED);
  EXPECT_EQ(pieceState(*l), "unlocked");
  EXPECT_EQ(events.take(l->getID()), (std::vector<std::string>{"+AlcoveUnlocked()"}));
  EXPECT_TRUE(key->isDestroyed());
  l->onDeactivate();
  l->onActivate();
  EXPECT_EQ(l->getAudioComponent().getCurrentState(), aPuzzleLockNeoArchetype::SOUND_STATE_UNLOCKED);
}

// Back-tracks to a checkpoint before and after the unlock.
TEST_F(PuzzleKeysAndLocks, BackTracksKeepTheUnlock) {
  CarryingHero* h = hero();
  aPuzzleLock* l = lock();
  auto* key = make<aPuzzleKeyNeo>("KeyNeo", "key");
  ASSERT_TRUE(h != nullptr && l != nullptr && key != nullptr) << lastError;
  auto backTrack = [&] {
    l->onLevelProgressionBackTrackInitialiseState();
    l->onLevelProgressionBackTrackPostInitialiseState();
  };
  l->onLevelProgressionAdvance();
  carry(*h, *key);
  l->onAction(*h);
  events.take(l->getID());
  backTrack();
  EXPECT_FALSE(l->isUnlocked());
  EXPECT_EQ(pieceState(*l), "locked");
  EXPECT_EQ(events.take(l->getID()), (std::vector<std::string>{"-AlcoveUnlocked"}));
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("AlcoveUnlocked")), 0);

  auto* again = make<aPuzzleKeyNeo>("KeyNeo", "again");
  ASSERT_NE(again, nullptr);
  h->key = nullptr;
  carry(*h, *again);
  l->onAction(*h);
  l->onLevelProgressionAdvance();
  events.take(l->getID());
  backTrack();
  EXPECT_TRUE(l->isUnlocked());
  EXPECT_EQ(pieceState(*l), "unlocked");
  EXPECT_EQ(events.take(l->getID()), (std::vector<std::string>{"-AlcoveUnlocked", "+AlcoveUnlocked()"}));
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("AlcoveUnlocked")), 1);
}

}  // namespace

namespace {

// The locks' cues, heard through banks that note each one-shot cue.
class PuzzleLockSounds : public PuzzleKeysAndLocks {
 protected:
  void SetUp() override {
    PuzzleKeysAndLocks::SetUp();
    banks = new proptest::CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"UNLOCK", "OPENED"}) banks->cues[cue] = &sound.rig()->grind;
  }
  proptest::CueNotingBanks* banks = nullptr;
};

TEST_F(PuzzleLockSounds, EachLockSoundsItsUnlockOnce) {
  CarryingHero* h = hero();
  aPuzzleLock* plain = lock();
  auto* neo = make<aPuzzleLockNeo>("LockNeo", "neo");
  auto* first = make<aPuzzleKeyNeo>("KeyNeo", "first");
  auto* second = make<aPuzzleKeyNeo>("KeyNeo", "second");
  ASSERT_TRUE(h != nullptr && plain != nullptr && neo != nullptr && first != nullptr && second != nullptr) << lastError;
  neo->onActivate();
  ASSERT_TRUE(soundtest::activateSounds(world));
  banks->take();
  carry(*h, *first);
  // Played straight on the lock's instance, its cue is looked up once.
  plain->onAction(*h);
  EXPECT_EQ(banks->played, (std::vector<std::string>{"UNLOCK"}));
  banks->played.clear();
  plain->onAction(*h);
  EXPECT_EQ(banks->played, std::vector<std::string>{}) << "once";
  h->key = nullptr;
  carry(*h, *second);
  neo->onAction(*h);
  EXPECT_EQ(banks->take(), (std::vector<std::string>{"OPENED"}));
}

}  // namespace
