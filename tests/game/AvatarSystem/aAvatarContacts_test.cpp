// A character's contacts and ground: pushes by weight, ignored and dead characters,
// collided-object events and the moving-platform exception, riding what it stands on, the
// first ground seek, the zero-time machine tick on landing and turning with a platform.
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

class ContactFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    owner.add("Heavy", "inherits Character;\n");
    owner.add("Lift", "inherits Character;\noverride string[] objectMask = {\"MovingSolid\"};\n");
    owner.add("Seeker", "inherits Character;\noverride bool seekGroundOnFirstActivation = true;\n");
  }
  TestAvatar* make(const char* name, const char* kind) {
    load({place(kind, name, nextId++)});
    return static_cast<TestAvatar*>(manager.getGameObject(kToken(name)));
  }
  static aAvatarArchetype& kindOf(aAvatar& avatar) {
    return const_cast<aAvatarArchetype&>(*avatar.getAvatarArchetype());
  }
  // other touches avatar along normal, overlapping by depth.
  static void touch(aAvatar& avatar, aAvatar* other, const kVectorF3& normal, float depth) {
    kCollisionInstance own;
    kCollisionInstance theirs;
    kContactData contact;
    contact.setNormal(kUnitVectorF3(normal));
    contact.setDepth(depth);
    avatar.onCollide(own, theirs, other, contact);
  }
  s32 events(aAvatar& avatar, const char* name) {
    return avatar.getStateEngine()->getWorkingData()->eventOccurranceCount(kToken(name));
  }
};

TEST_F(ContactFixture, CharactersPushEachOtherByWeight) {
  TestAvatar* a = spawn("a");
  TestAvatar* b = make("b", "Heavy");
  ASSERT_NE(a, nullptr) << TestAvatarArchetype::lastError;
  ASSERT_NE(b, nullptr) << TestAvatarArchetype::lastError;
  activate();
  struct Case {
    s32 own;
    s32 other;
    float factor;
  };
  const Case cases[] = {{1, 1, 0.5f}, {1, 2, 1.0f}, {2, 1, 0.0f}};
  for (const Case& c : cases) {
    kindOf(*a).weight = c.own;
    kindOf(*b).weight = c.other;
    a->setPosition(kVectorF3(0.0f, 0.0f, 0.0f));
    // The normal's vertical part is dropped before it pushes.
    touch(*a, b, kVectorF3(0.6f, 0.0f, 0.8f), 0.4f);
    EXPECT_NEAR(a->getPosition().x, 0.4f * c.factor, 1e-5f) << c.own << " vs " << c.other;
    EXPECT_FLOAT_EQ(a->getPosition().z, 0.0f);
    EXPECT_EQ(a->getMovementComponent().getPendingPushCount(), 1) << "recorded whatever the weights";
    a->tick(0.0f);  // the impulse step uses and empties the pushes
  }
}

TEST_F(ContactFixture, UnpushableIgnoredAndSelfContactsDoNothing) {
  TestAvatar* a = spawn("a");
  TestAvatar* b = make("b", "Heavy");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  activate();
  kindOf(*a).collidedObjectEvents.addTail(aAvatarArchetype::tCollidedObjectEvent{kToken("Wall"), kToken("BUMP")});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
    bool pushed;
    bool event;
  };
  const Case cases[] = {
      {"not pushable", [&] { a->se_allowToBePushedByAvatars(false); }, [&] { a->se_allowToBePushedByAvatars(true); },
       false, true},
      {"ignored", [&] { a->addGameObjectCollisionIgnorance(*b); }, [&] { a->removeGameObjectCollisionIgnorance(*b); },
       false, false},
      {"pushable", [] {}, [] {}, true, true},
  };
  for (const Case& c : cases) {
    c.arrange();
    a->setPosition(kVectorF3(0.0f, 0.0f, 0.0f));
    const s32 before = events(*a, "BUMP");
    touch(*a, b, kVectorF3(1.0f, 0.0f, 0.0f), 0.2f);
    EXPECT_EQ(a->getPosition().x != 0.0f, c.pushed) << c.what;
    EXPECT_EQ(a->getMovementComponent().getPendingPushCount(), c.pushed ? 1 : 0) << c.what;
    EXPECT_EQ(events(*a, "BUMP") - before, c.event ? 1 : 0) << c.what;
    c.undo();
    a->tick(0.0f);
  }
  // Contacts with itself or with no object are dropped.
  a->setPosition(kVectorF3(0.0f, 0.0f, 0.0f));
  touch(*a, a, kVectorF3(1.0f, 0.0f, 0.0f), 0.2f);
  touch(*a, nullptr, kVectorF3(1.0f, 0.0f, 0.0f), 0.2f);
  EXPECT_FLOAT_EQ(a->getPosition().x, 0.0f);
  // The dead are not pushed.
  a->script_dealDamage(nullptr, 100.0f, 0, kVectorF3(0.0f, 0.0f, 0.0f), kToken());
  ASSERT_TRUE(a->isDead());
  touch(*a, b, kVectorF3(1.0f, 0.0f, 0.0f), 0.2f);
  EXPECT_FLOAT_EQ(a->getPosition().x, 0.0f);
  EXPECT_EQ(a->getMovementComponent().getPendingPushCount(), 0);
}

TEST_F(ContactFixture, RidingAMovingSolidRaisesNoEventFromIt) {
  TestAvatar* a = spawn("a");
  TestAvatar* lift = make("lift", "Lift");
  TestAvatar* other = make("other", "Lift");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(other, nullptr);
  activate();
  kindOf(*a).collidedObjectEvents.addTail(
      aAvatarArchetype::tCollidedObjectEvent{kToken("MovingSolid"), kToken("COLLIDED_WITH_MOVINGSOLID")});
  a->se_allowToBePushedByAvatars(false);

  a->onGroundObjectChange(lift);
  ASSERT_EQ(a->getAttachee(), lift) << "rides what it stands on";
  touch(*a, lift, kVectorF3(0.0f, 0.0f, 1.0f), 0.1f);
  EXPECT_EQ(events(*a, "COLLIDED_WITH_MOVINGSOLID"), 0);
  touch(*a, other, kVectorF3(1.0f, 0.0f, 0.0f), 0.1f);
  EXPECT_EQ(events(*a, "COLLIDED_WITH_MOVINGSOLID"), 1);

  a->onGroundObjectChange(nullptr);
  EXPECT_EQ(a->getAttachee(), nullptr) << "no ground object: detached";
}

TEST_F(ContactFixture, TheFirstGroundSeekPlacesTheCharacterAndStartsAirborne) {
  TestAvatar* seeker = make("seeker", "Seeker");
  ASSERT_NE(seeker, nullptr) << TestAvatarArchetype::lastError;
  ASSERT_FALSE(seeker->isInitialGroundSeekDone());
  kDynamicsBody* body = seeker->getBody();
  ASSERT_NE(body, nullptr);
  body->setHoverHeight(0.5f);
  body->setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), false, 3.0f, nullptr);
  seeker->setPosition(kVectorF3(0.0f, 0.0f, 10.0f));
  seeker->processResetMessage(true);
  EXPECT_FALSE(seeker->variableB("airborne")) << "untouched before the first seek";

  seeker->onFinalizeTransform(seeker->getTransform());
  EXPECT_TRUE(seeker->isInitialGroundSeekDone());
  EXPECT_NEAR(seeker->getPosition().z, 10.0f - (3.0f - 0.5f), 1e-5f) << "down onto the ground less the hover";
  EXPECT_TRUE(seeker->variableB("airborne"));

  // Later finalisations only move it when asked, and not at all without ground.
  seeker->onFinalizeTransform(seeker->getTransform());
  EXPECT_NEAR(seeker->getPosition().z, 7.5f, 1e-5f);
  body->setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), false, kMath::K_FLOAT_MAX, nullptr);
  seeker->se_seekAndPlaceOnGround();
  seeker->onFinalizeTransform(seeker->getTransform());
  EXPECT_NEAR(seeker->getPosition().z, 7.5f, 1e-5f);
  EXPECT_FALSE(seeker->isSeekGroundRequested()) << "the request is used up";
}

TEST_F(ContactFixture, WithoutSeekingTheCharacterStaysAndAirborneFollowsContact) {
  TestAvatar* a = spawn("a");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->isInitialGroundSeekDone());
  a->setPosition(kVectorF3(0.0f, 0.0f, 4.0f));
  a->getBody()->setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), false, 2.0f, nullptr);
  a->processResetMessage(true);
  EXPECT_TRUE(a->variableB("airborne"));
  a->onFinalizeTransform(a->getTransform());
  EXPECT_FLOAT_EQ(a->getPosition().z, 4.0f);
}

TEST_F(ContactFixture, LandingTicksTheMachineInTheSameFrame) {
  TestAvatar* a = spawn("a");
  ASSERT_NE(a, nullptr);
  activate();
  a->tick(0.1f);
  ASSERT_EQ(a->state(), "Idle");
  kDynamicsBody* body = a->getBody();
  body->setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), false, 2.0f, nullptr);
  a->onFinalizeTransform(a->getTransform());
  ASSERT_TRUE(a->variableB("airborne"));
  a->getStateEngine()->setEvent(kToken("GO"));
  body->setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), true, 0.0f, nullptr);
  a->onFinalizeTransform(a->getTransform());
  EXPECT_FALSE(a->variableB("airborne"));
  EXPECT_EQ(a->state(), "Busy") << "the zero-time tick ran within the finalisation";
}

TEST_F(ContactFixture, APendingTurnFollowsATurningPlatform) {
  TestAvatar* a = spawn("a");
  ASSERT_NE(a, nullptr);
  a->getMovementComponent().turnToFace(kVectorF3(0.0f, -1.0f, 0.0f), false);
  const kTransform before;
  kTransform after;
  after.setRotate(aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), kVectorF3(1.0f, 0.0f, 0.0f)));
  a->onAttachmentMovement(before, after);
  const kVectorF3 facing = a->getMovementComponent().getTargetRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
  EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
}

}  // namespace
