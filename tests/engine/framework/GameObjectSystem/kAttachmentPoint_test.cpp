#include "engine/framework/GameObjectSystem/kAttachmentPoint.h"

#include <cmath>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

using namespace objtest;

namespace {

// An animated instance outside any world: the test says whether it is live and lends it a model.
class tLooseInstance : public kAnimatedInstance {
 public:
  ~tLooseInstance() override { m_pModel = nullptr; }
  void setLive(bool live) {
    if (live)
      m_flags.setFlag(eFlagActive);
    else
      m_flags.clearFlag(eFlagActive);
  }
  void lendModel(kAnimatedModel* model) { m_pModel = model; }
};

kQuatF4 turn(float degrees, const kVectorF3& axis) {
  const float half = degrees * 3.14159265f / 360.0f;
  const float s = std::sin(half);
  return kQuatF4(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

void expectNear(const kVectorF3& actual, const kVectorF3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A host H at the origin and an object X at (2, 0, 0), loaded and idle.
class Attachments : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    load({place("Thing", "H", 1, at(0.0f)), place("Thing", "X", 2, at(2.0f))});
    update({});
    h = find("H");
    x = find("X");
  }
  kTransform offset(float x_, float y_, float z_) { return at(x_, y_, z_); }

  TestThing* h = nullptr;
  TestThing* x = nullptr;
};

TEST_F(Attachments, InObjectSpaceTheObjectGoesWithItsHost) {
  ASSERT_TRUE(x->attachToObjectSpace(*h, kToken("NONE"), false));
  EXPECT_EQ(x->getAttachee(), h);
  ASSERT_EQ(h->getAttachments().getCount(), 1);
  EXPECT_EQ(h->getAttachments()[0].object, x);
  EXPECT_EQ(h->attaches, 1);

  h->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(3.0f, 0.0f, 0.0f), "translated");

  h->setRotation(turn(90.0f, kVectorF3(0.0f, 0.0f, 1.0f)));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(1.0f, 2.0f, 0.0f), "carried around the host's origin");
}

TEST_F(Attachments, AnOwnMoveAddsToTheHostsMove) {
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  manager.updatePositions();
  x->requestMove(x->getPosition() + kVectorF3(0.0f, 1.0f, 0.0f));
  h->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(3.0f, 1.0f, 0.0f), "own move plus the host's");
}


// A host's move carries what hangs from it only while something does: after the last
// object leaves, the host moves alone; attached again, the object follows again.
TEST_F(Attachments, AHostCarriesOnlyWhatHangsFromItNow) {
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  manager.updatePositions();
  x->detach();
  h->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(h->getPosition(), kVectorF3(1.0f, 0.0f, 0.0f), "the host moved");
  expectNear(x->getPosition(), kVectorF3(2.0f, 0.0f, 0.0f), "the detached object stayed");

  x->attachToObjectSpace(*h, kToken("NONE"), false);
  manager.updatePositions();
  h->requestMove(kVectorF3(2.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(3.0f, 0.0f, 0.0f), "attached again, it follows");
}
TEST_F(Attachments, RigidlyTheOffsetWins) {
  x->attachRigidlyToObject(*h, kToken("NONE"), offset(0.0f, 0.0f, 2.0f), false);
  h->setRotation(turn(90.0f, kVectorF3(1.0f, 0.0f, 0.0f)));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(0.0f, -2.0f, 0.0f), "along the point's Z axis");

  x->requestMove(kVectorF3(50.0f, 50.0f, 50.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(0.0f, -2.0f, 0.0f), "its own move overwritten");

  x->changeRigidAttachmentTransform(offset(0.0f, 0.0f, 5.0f));
  x->flagTransformModified(false);
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(0.0f, -5.0f, 0.0f), "the new offset");
}

TEST_F(Attachments, ChangingTheOffsetMakesAnObjectSpaceLinkRigid) {
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  x->changeRigidAttachmentTransform(offset(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(x->getAttachmentPoint()->isRigid());
  h->requestMove(kVectorF3(4.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(4.0f, 1.0f, 0.0f), "rigid");
}

TEST_F(Attachments, DefaultStandsForTheHostsDefaultBone) {
  tLooseInstance instance;
  instance.setLive(true);
  h->setAttachmentPointInstance(&instance, kToken("NONE"));
  x->attachToObjectSpace(*h, kToken("DEFAULT"), false);
  EXPECT_EQ(x->getAttachmentPoint()->getBoneName(), kToken("NONE"));
  EXPECT_EQ(x->getAttachmentPoint()->getInstance(), nullptr);
  EXPECT_TRUE(x->getAttachmentPoint()->isPointValid());
  h->requestMove(kVectorF3(0.0f, 3.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(2.0f, 3.0f, 0.0f), "on the host's origin");
  x->detach();
  h->setAttachmentPointInstance(nullptr, kToken("NONE"));
}

TEST_F(Attachments, UprightKeepsTheObjectsZAxisUp) {
  x->attachToObjectSpace(*h, kToken("NONE"), true);
  h->setRotation(turn(180.0f, kVectorF3(1.0f, 0.0f, 0.0f)));
  manager.updatePositions();
  expectNear(x->getRotation().rotated(kVectorF3::getUnitZ()), kVectorF3::getUnitZ(), "upright");
  expectNear(x->getPosition(), kVectorF3(2.0f, 0.0f, 0.0f), "position follows the roll");
}

TEST_F(Attachments, IgnoringTheAttachmentScaleKeepsTheObjectsOwn) {
  owner.add("Unscaled", "inherits Thing;\noverride bool ignoreAttachmentScale = true;\n");
  kGameObject* keeper = manager.createGameObjectWithName(kToken("Thing"), at(0.0f, 2.0f), kToken("Plain"));
  ASSERT_NE(keeper, nullptr);
  ASSERT_NE(manager.loadArchetype(kToken("Unscaled")), nullptr);
  kGameObject* own = manager.createGameObject(kToken("Unscaled"), at(0.0f, -2.0f));
  ASSERT_NE(own, nullptr);
  keeper->attachToObjectSpace(*h, kToken("NONE"), false);
  own->attachToObjectSpace(*h, kToken("NONE"), false);
  own->setScale(3.0f);
  h->setScale(2.0f);
  manager.updatePositions();
  EXPECT_FLOAT_EQ(keeper->getTransform().getScale(), 2.0f);
  EXPECT_FLOAT_EQ(own->getTransform().getScale(), 3.0f);
  expectNear(keeper->getPosition(), kVectorF3(0.0f, 4.0f, 0.0f), "scaled offset");
}

TEST_F(Attachments, TheHostIsFinalisedFirstAndEachOnlyOnce) {
  h->log = &log;
  x->log = &log;
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  x->requestMove(kVectorF3(2.0f, 1.0f, 0.0f));
  h->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  manager.updatePositions();
  EXPECT_EQ(log, (std::vector<std::string>{"final H", "final X"}));
}

TEST_F(Attachments, LinksThatWouldCloseACycleAreRefused) {
  TestThing* c = static_cast<TestThing*>(manager.createGameObjectWithName(kToken("Thing"), at(5.0f), kToken("C")));
  EXPECT_FALSE(x->attachToObjectSpace(*x, kToken("NONE"), false));
  EXPECT_EQ(x->getAttachee(), nullptr);
  ASSERT_TRUE(x->attachToObjectSpace(*h, kToken("NONE"), false));
  EXPECT_FALSE(h->attachRigidlyToObject(*x, kToken("NONE"), offset(0.0f, 0.0f, 0.0f), false));
  ASSERT_TRUE(c->attachToObjectSpace(*x, kToken("NONE"), false));
  EXPECT_FALSE(h->attachToObjectSpace(*c, kToken("NONE"), false));
  EXPECT_EQ(h->getAttachee(), nullptr);
  // The chain still moves as one.
  h->setPosition(kVectorF3(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(c->isTeleportPending());
  manager.updatePositions();
  expectNear(c->getPosition(), kVectorF3(5.0f, 0.0f, 1.0f), "end of the chain");
  // Re-attaching to another host replaces the old link.
  ASSERT_TRUE(c->attachToObjectSpace(*h, kToken("NONE"), false));
  EXPECT_EQ(x->getAttachments().getCount(), 0);
  EXPECT_EQ(h->getAttachments().getCount(), 2);
}

TEST_F(Attachments, CreatesAnObjectAttachedToItself) {
  EXPECT_EQ(h->createAttachment(kToken("Unknown"), kToken("NONE"), false, offset(0.0f, 0.0f, 1.0f)), nullptr);
  EXPECT_EQ(h->getAttachments().getCount(), 0);
  h->setPosition(kVectorF3(1.0f, 1.0f, 0.0f));
  manager.updatePositions();
  kGameObject* made = h->createAttachment(kToken("Thing"), kToken("NONE"), false, offset(0.0f, 0.0f, 1.0f));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getAttachee(), h);
  EXPECT_TRUE(made->getAttachmentPoint()->isRigid());
  expectNear(made->getPosition(), kVectorF3(1.0f, 1.0f, 1.0f), "placed at the offset");
  EXPECT_EQ(manager.getGameObject(made->getID()), made);
}

TEST_F(Attachments, DetachingTellsTheHost) {
  TestThing* c = static_cast<TestThing*>(manager.createGameObjectWithName(kToken("Thing"), at(5.0f), kToken("C")));
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  c->attachToObjectSpace(*h, kToken("NONE"), false);
  x->detach();
  EXPECT_EQ(x->getAttachee(), nullptr);
  EXPECT_EQ(h->detaches, 1);
  ASSERT_EQ(h->getAttachments().getCount(), 1);
  EXPECT_EQ(h->getAttachments()[0].object, c);
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  h->detachAttachments();
  EXPECT_EQ(h->getAttachments().getCount(), 0);
  EXPECT_EQ(x->getAttachee(), nullptr);
  EXPECT_EQ(c->getAttachee(), nullptr);

  // A host that goes takes its links with it.
  x->attachToObjectSpace(*h, kToken("NONE"), false);
  manager.destroyGameObject(*h);
  update({});
  EXPECT_EQ(x->getAttachee(), nullptr);
  // And an attached object that goes leaves its host's list.
  x->attachToObjectSpace(*c, kToken("NONE"), false);
  manager.destroyGameObject(*x);
  update({});
  EXPECT_EQ(c->getAttachments().getCount(), 0);
}

// A real animated model: a hand 1 unit above the root, raised along y by 2 over its clip.
class AnimatedAttachments : public Attachments {
 protected:
  void SetUp() override {
    Attachments::SetUp();
    ASSERT_NO_FATAL_FAILURE(playing.start("bone root -1 0 0 0\nbone hand 0 0 0 1\n"
                                          "clip wave 2\npos hand 0 0 0 1\npos hand 2 0 2 1\n",
                                          "m.kmf", "wave"));
  }
  void TearDown() override {
    playing.stop();
    Attachments::TearDown();
  }
  // The host shows the playing model through a live instance and offers its hand bone.
  void showOnHost(tLooseInstance& instance) {
    instance.lendModel(model.get());
    instance.setLive(true);
    instance.setPropertyMask(0x800u);
    h->setAttachmentPointInstance(&instance, kToken("hand"));
  }

  qvtest::PlayingModel playing;
  std::unique_ptr<kAnimatedModel>& model = playing.model;
  kAnimatedModel::tListeners listeners;
};

TEST_F(AnimatedAttachments, FollowsABoneOfTheHostsAnimatedInstance) {
  tLooseInstance instance;
  showOnHost(instance);

  x->attachRigidlyToObject(*h, kToken("DEFAULT"), offset(0.0f, 0.0f, 0.0f), false);
  EXPECT_EQ(x->getAttachmentPoint()->getBoneIndex(), 1u);
  h->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(1.0f, 0.0f, 1.0f), "on the hand");

  // The animation moves the bone: the host's tick nudges what hangs on it.
  model->update(2.0f, listeners);
  h->tick(0.0f);
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(1.0f, 2.0f, 1.0f), "the hand moved");

  // A bone the model lacks, or an instance that is not live: the object stays where it is.
  TestThing* c = static_cast<TestThing*>(manager.createGameObjectWithName(kToken("Thing"), at(7.0f), kToken("C")));
  c->attachToObjectSpace(*h, kToken("tail"), false);
  EXPECT_FALSE(c->getAttachmentPoint()->isPointValid());
  EXPECT_EQ(c->getAttachmentPoint()->getBoneIndex(), 255u);
  h->requestMove(kVectorF3(3.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(c->getPosition(), kVectorF3(7.0f, 0.0f, 0.0f), "no such bone");
  expectNear(x->getPosition(), kVectorF3(3.0f, 2.0f, 1.0f), "on the hand of the moved host");
  instance.setLive(false);
  h->requestMove(kVectorF3(4.0f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(3.0f, 2.0f, 1.0f), "instance not live");
  h->detachAttachments();
  h->setAttachmentPointInstance(nullptr, kToken("NONE"));
}

// A rider with a body (a character standing on a slow platform) follows the bone in every
// frame, even when the bone's step is shorter than a sweep takes; its own move still adds.
TEST_F(AnimatedAttachments, ABodyRidesTheBoneByStepsTooShortToSweep) {
  tLooseInstance instance;
  showOnHost(instance);
  WallBody* body = static_cast<WallBody*>(x->createBody());
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(x->attachToObjectSpace(*h, kToken("DEFAULT"), false));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(2.0f, 0.0f, 0.0f), "where it stood");

  // The hand rises along y by a unit a second: 1/120 of a unit a frame.
  for (int frame = 1; frame <= 12; ++frame) {
    model->update(static_cast<float>(frame) / 120.0f, listeners);
    h->tick(0.0f);
    manager.updatePositions();
    expectNear(x->getPosition(), kVectorF3(2.0f, static_cast<float>(frame) / 120.0f, 0.0f), "within the frame");
  }
  expectNear(body->getPosition(), x->getPosition(), "the body went with it");

  model->update(13.0f / 120.0f, listeners);
  h->tick(0.0f);
  x->requestMove(x->getPosition() + kVectorF3(0.5f, 0.0f, 0.0f));
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(2.5f, 13.0f / 120.0f, 0.0f), "its own move and the carry");

  // Its host still: it stays.
  x->requestMove(x->getPosition());
  manager.updatePositions();
  expectNear(x->getPosition(), kVectorF3(2.5f, 13.0f / 120.0f, 0.0f), "standing");
  h->detachAttachments();
  h->setAttachmentPointInstance(nullptr, kToken("NONE"));
}

class AttachmentData : public ObjectFixture {};

TEST_F(AttachmentData, PlacementDataAttachesAfterEveryObjectExists) {
  kGameObjectRecord* rider = place("Thing", "Rider", 1, at(0.0f, 1.0f));
  setInstanceValue(rider, "attacheeName", kDDFVariant(kToken("Cart")));
  kGameObjectRecord* stray = place("Thing", "Stray", 2);
  setInstanceValue(stray, "attacheeName", kDDFVariant(kToken("Nobody")));
  kGameObjectRecord* cart = place("Thing", "Cart", 3, at(0.0f));
  keResult postCreate = eResultFailed;
  EXPECT_EQ(load({rider, stray, cart}, &postCreate), eResultSucceeded);
  EXPECT_EQ(postCreate, eResultSucceeded);
  EXPECT_EQ(find("Rider")->getAttachee(), find("Cart"));
  EXPECT_EQ(find("Stray")->getAttachee(), nullptr);
}

TEST_F(Attachments, ABackTrackThatResetsTheTransformDetaches) {
  owner.add("Resetter", "inherits Thing;\noverride bool resetInitialTransformOnLevelProgressionBackTrack = true;\n");
  ASSERT_NE(manager.loadArchetype(kToken("Resetter")), nullptr);
  kGameObject* r = manager.createGameObject(kToken("Resetter"), at(0.0f, 0.0f, 3.0f));
  r->attachToObjectSpace(*h, kToken("NONE"), false);
  manager.onLevelProgressionBacktrack();
  EXPECT_EQ(r->getAttachee(), nullptr);
  EXPECT_EQ(h->getAttachments().getCount(), 0);
}

}  // namespace
