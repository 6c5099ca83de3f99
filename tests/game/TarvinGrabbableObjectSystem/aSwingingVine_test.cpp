#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/TarvinGrabbableObjectSystem/ClimbableTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/FakeProp.h"

namespace {

using climbtest::expectNear;

// Vines of an archetype that reads its settings but loads no prop element.
class BareVineArchetype : public aSwingingVineArchetype {
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    m_pCollisionComponent = level.getWorld()->getWorldComponent<kCollisionSystem>();
    return m_audioFoundation.initialise(level, error) && readSettings(record, error);
  }
};

// The vine's prop: posed by a model the test lends it, active from the start or when the test
// says.
typedef proptest::FakeProp VineProp;

// Bones 0 to 6; the spring bones start at 3.
const char* const kSpringModel =
    "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nbone top 1 0 0 0\nbone spring0 2 0 0 -10\n"
    "bone spring1 3 0 0 -10\nbone spring2 4 0 0 -10\nbone spring3 5 0 0 -10\nclip hang 2\npos root 0 0 0 0\n";
const char* const kPlainModel =
    "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nbone a 1 0 0 0\nbone b 2 0 0 -10\n"
    "bone c 3 0 0 -10\nbone d 4 0 0 -10\nbone e 5 0 0 -10\nclip hang 2\npos root 0 0 0 0\n";

// Heavy masses and no gravity: pushes given to the rope stay as they were for whole seconds.
const char* const kVineItems =
    "inherits Thing;\noverride string typeName = \"aSwingingVine\";\noverride int updateOrder = 0;\n"
    "string[] collidesWithMask = {\"Player\"};\nvector collisionBounds = (2, 2, 5);\nint springCount = 4;\n"
    "float springLength = 10.0;\nfloat rotationalAcceleration = 2.0;\nfloat maxRotationalVelocity = 3.0;\n"
    "float massesMass = 1000000.0;\nbool usesRopeDynamicsComponent = true;\nbool canBeRotatedByPlayer = true;\n"
    "float grabbingVelocityMagnitude = 0.5;\nfloat playerYOffsetFromBone = 1.5;\nvector simulationGravity = (0, 0, "
    "0);\n"
    "float maxVelocityForSoundScaling = 4.0;\nfloat velocityThresholdForDetectingSwingingHeights = 1.0;\n"
    "string soundCueSwingingLoop = \"GRIND\";\nstring soundCueSwingingHitHeights = \"SLIDE\";\n";

class VineFixture : public climbtest::ClimbFixture {
 protected:
  void SetUp() override {
    climbtest::ClimbFixture::SetUp();
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    sound.give(world);
    owner.add("Vine", kVineItems);
    owner.add("LongVine", "inherits Vine;\noverride int springCount = 6;\n");
    owner.add("RopelessVine", "inherits Vine;\noverride bool usesRopeDynamicsComponent = false;\n");
    owner.add("FixedVine", "inherits Vine;\noverride bool canBeRotatedByPlayer = false;\n");
    owner.add("UnscaledVine", "inherits Vine;\noverride float maxVelocityForSoundScaling = 0.0;\n");
    owner.add("MasslessVine", "inherits Vine;\noverride float massesMass = 0.0;\n");
    owner.add("NegativeVine", "inherits Vine;\noverride int springCount = -2;\n");
    // Light masses under gravity: the rope swings as the hero's pushes pump it.
    owner.add("HangingVine",
              "inherits Vine;\noverride float massesMass = 1.0;\noverride vector simulationGravity = (0, 0, -10);\n");
  }
  void TearDown() override {
    for (aSwingingVine* v : vines) v->del();
    for (aSwingingVineArchetype* a : archetypes) delete a;
    playing.stop();
    aAudioSystem::destroy();
    climbtest::ClimbFixture::TearDown();
  }

  bool makeArchetype(const char* kind) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind), errors);
    archetypes.push_back(new (kMemorySystem::getDefaultHeap()) BareVineArchetype());
    error = "";
    return archetypes.back()->initialise(*record, manager, level, error);
  }
  // A vine of the kind placed at the transform over a prop posed by the model text.
  aSwingingVine* make(const char* kind, const char* model = kSpringModel, const kTransform& at = objtest::at(0.0f),
                      bool active = true) {
    if (!makeArchetype(kind)) return nullptr;
    if (!playing.model) playing.start(model, "v.kmf", "hang");
    prop.lend(playing.model.get());
    prop.setActive(active);
    aSwingingVine* vine = new (kMemorySystem::getDefaultHeap()) aSwingingVine();
    vines.push_back(vine);
    if (!vine->initialiseWithProp(*place(kind, "vine", 1, at), *archetypes.back(), &prop, error)) return nullptr;
    soundtest::activateSounds(world);
    return vine;
  }
  // A hero at the position, turned so its back (-Y) points along back, touches the box.
  climbtest::GrabbingHero* grab(aSwingingVine& vine, kCollisionInstance* box, const kVectorF3& position,
                                const kVectorF3& back = kVectorF3(0, -1, 0)) {
    kCollisionInstance* sphere = nullptr;
    climbtest::GrabbingHero* hero = touching<climbtest::GrabbingHero>(
        kTransform(position, kQuatF4::aligned(kVectorF3(0, -1, 0), back.normalized()), 1.0f), sphere);
    vine.onCollide(*box, *sphere, hero, kContactData());
    return hero;
  }
  void setAllVelocities(aSwingingVine& vine, const kVectorF3& v) {
    for (s32 i = 0; i < vine.getRope()->getMassCount(); ++i) vine.getRope()->setMassVelocity(i, v);
  }

  soundtest::SoundSupply sound;
  qvtest::PlayingModel playing;
  VineProp prop;
  std::vector<aSwingingVine*> vines;
  std::vector<aSwingingVineArchetype*> archetypes;
  kString error;
};

TEST_F(VineFixture, ArchetypeRefusesMassesAndCountsTheRopeCannotTake) {
  struct tCase {
    const char* kind;
    const char* error;
  };
  const tCase cases[] = {{"MasslessVine", "Archetype MasslessVine: massesMass must be above 0."},
                         {"NegativeVine", "Archetype NegativeVine: springCount must not be negative."}};
  for (const tCase& c : cases) {
    EXPECT_FALSE(makeArchetype(c.kind));
    EXPECT_EQ(std::string(error.str()), c.error);
  }
  owner.add("Unfinished", "inherits Thing;\nstring[] collidesWithMask = {};\n");
  EXPECT_FALSE(makeArchetype("Unfinished"));
  EXPECT_EQ(std::string(error.str()), "Could not get item: collisionBounds");
}

TEST_F(VineFixture, BuildsOneRopeAndItsGrabBoxesOnTheFirstActiveTick) {
  aSwingingVine* vine = make("Vine", kSpringModel, objtest::at(0.0f, 0.0f, 100.0f), false);
  ASSERT_NE(vine, nullptr) << error.str();
  // Raised by L - N L / 2 so the rope's middle hangs where the vine was placed.
  expectNear(vine->getPosition(), kVectorF3(0, 0, 90), "creation offset");
  EXPECT_GE(vine->getThunk("aiSwingingVine"), 0);
  EXPECT_GE(vine->getThunk("kABCCollisionListener"), 0);
  vine->tick(1.0f / 60.0f);
  EXPECT_EQ(vine->getRope(), nullptr) << "nothing while the prop is inactive";
  prop.setActive(true);
  vine->tick(1.0f / 60.0f);
  aRopeDynamicsComponent* rope = vine->getRope();
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->getMassCount(), 5);
  EXPECT_EQ(vine->getFirstSpringBone(), 3);
  EXPECT_EQ(vine->getBoneTransforms().getCount(), 7);
  // Boxes for bones 3 to F + N - 2.
  EXPECT_EQ(vine->getGrabBoxCount(), 3);
  for (u32 bone = 0; bone < 7; ++bone) {
    kCollisionInstance* box = vine->getGrabBox(bone);
    EXPECT_EQ(box != nullptr, bone >= 3 && bone <= 5) << bone;
    if (box != nullptr) {
      EXPECT_EQ(box->getListener(), static_cast<kABCCollisionListener*>(vine));
    }
  }
  vine->tick(1.0f / 60.0f);
  EXPECT_EQ(vine->getRope(), rope);
}

TEST_F(VineFixture, SubStepsNeverExceedTheLimit) {
  struct tCase {
    float dt;
    s32 steps;
  };
  const tCase cases[] = {{0.0f, 1}, {0.0004f, 1}, {0.0005f, 2}, {0.001f, 3}, {1.0f / 60.0f, 34}, {0.1f, 201}};
  for (const tCase& c : cases) {
    EXPECT_EQ(aSwingingVine::subStepCount(c.dt), c.steps) << c.dt;
    EXPECT_LE(c.dt / static_cast<float>(c.steps), aSwingingVine::MAX_SUB_STEP) << c.dt;
  }
}

TEST_F(VineFixture, BonesArePosedFromTheMasses) {
  struct tCase {
    const char* kind;
    const char* model;
    s32 firstSpring;
    s32 boxes;
  };
  // Without a "spring" bone the rope still runs and the boxes cover bones 3 to N - 3.
  const tCase cases[] = {{"Vine", kSpringModel, 3, 3}, {"LongVine", kPlainModel, -1, 1}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    playing.stop();
    aSwingingVine* vine = make(c.kind, c.model);
    ASSERT_NE(vine, nullptr) << error.str();
    vine->tick(0.0f);
    EXPECT_EQ(vine->getFirstSpringBone(), c.firstSpring);
    EXPECT_EQ(vine->getGrabBoxCount(), c.boxes);
    // With dt 0 nothing moves: the chain hangs straight.
    aRopeDynamicsComponent* rope = vine->getRope();
    const s32 n = rope->getMassCount() - 1;
    for (s32 i = 0; i <= n; ++i)
      expectNear(rope->getMass(i)->getPosition(), kVectorF3(0, 0, -10.0f * static_cast<float>(i)), "at rest");
    rope->setMassVelocity(n, kVectorF3(100, 0, 0));
    vine->tick(0.01f);
    const s32 f = c.firstSpring;
    for (s32 i = 0; i <= n && i < vine->getBoneTransforms().getCount(); ++i) {
      const kTransform& entry = vine->getBoneTransforms()[i];
      expectNear(entry.getTranslate(), rope->getMass(i)->getPosition(), "translation");
      if (i == f) {
        const kVectorF3 up = (rope->getMass(i)->getPosition() - rope->getMass(i + 1)->getPosition()).normalized();
        expectNear(entry.getRotate().rotated(kVectorF3(0, 0, 1)), up, "first spring bone");
      } else if (i > f && i <= f + n && i > 0) {
        const kVectorF3 down = (rope->getMass(i)->getPosition() - rope->getMass(i - 1)->getPosition()).normalized();
        expectNear(entry.getRotate().rotated(kVectorF3(0, 0, -1)), down, "lower bone");
      }
    }
    // The lowest mass swung sideways: its bone leans.
    if (f == 3) {
      EXPECT_GT(vine->getBoneTransforms()[4].getRotate().rotated(kVectorF3(0, 0, -1)).x, 0.0f);
    }
  }
}

TEST_F(VineFixture, GrabsFaceTheNearerWayHoldAtTheBoxAndPushTheRope) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  struct tCase {
    kVectorF3 back;        // the hero's -Y
    float lowerVelocityY;  // of mass N - 1 before the grab
    kVectorF3 offset;      // expected
    float sign;
  };
  // The hero stands at (1, 2, -30): 30 below the vine's origin (raised z clamps to -5).
  const tCase cases[] = {{kVectorF3(0, -1, 0), 1.0f, kVectorF3(1, 2, -5), 1.0f},
                         {kVectorF3(0, 1, 0), -1.0f, kVectorF3(-1, -2, -5), -1.0f},
                         {kVectorF3(1, 0.1f, 0), 0.0f, kVectorF3(-1, -2, -5), -1.0f}};
  for (const tCase& c : cases) {
    vine->getRope()->setMassVelocity(3, kVectorF3(0, c.lowerVelocityY, 0));
    climbtest::GrabbingHero* hero = grab(*vine, vine->getGrabBox(4), kVectorF3(1, 2, -30), c.back);
    ASSERT_EQ(hero->grabs.size(), 1u);
    EXPECT_EQ(vine->getPlayerBone(), 4);
    expectNear(vine->getPlayerLocalOffset(), c.offset, "offset");
    expectNear(vine->getLocalForwardPlayerFacing(), c.sign > 0 ? kVectorF3(0, -1, 0) : kVectorF3(0, 1, 0), "facing");
    for (s32 i = 1; i <= 3; ++i)
      EXPECT_FLOAT_EQ(vine->getRope()->getMass(i)->getVelocity().y, c.sign * static_cast<float>(i) * 0.5f) << i;
    EXPECT_FALSE(vine->isSwingingForwardLatched());
  }
  // The player stands its Y offset from the bone along its own +Y.
  const kTransform local = vine->getLatestPlayerLocalTransform();
  expectNear(local.getTranslate(), kVectorF3(-1, -2 - 1.5f, -5), "local transform");
  // A box the vine does not own gives bone 255; pushes there find no mass.
  kCollisionInstance* stranger = colltest::placeBox(world.collision(), kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), 0u);
  grab(*vine, stranger, kVectorF3(0, 0, 0));
  EXPECT_EQ(vine->getPlayerBone(), aSwingingVine::NO_PLAYER_BONE);
  vine->applySwingingForce(kVectorF3(9, 9, 9));
  expectNear(vine->getLocalVelocityFromPlayerNode(), kVectorF3(0, 0, 0), "no node");
  climbtest::GrabbingHero* refusing = nullptr;
  kCollisionInstance* sphere = nullptr;
  refusing = touching<climbtest::GrabbingHero>(objtest::at(0.0f), sphere);
  refusing->accepts = false;
  vine->onCollide(*vine->getGrabBox(3), *sphere, refusing, kContactData());
  EXPECT_TRUE(refusing->grabs.empty());
  EXPECT_EQ(vine->getPlayerBone(), aSwingingVine::NO_PLAYER_BONE);
}

TEST_F(VineFixture, ARopelessVineIsSilentAndItsGrabPushesNothing) {
  aSwingingVine* vine = make("RopelessVine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->onActivate();
  vine->tick(1.0f / 60.0f);
  EXPECT_EQ(vine->getRope(), nullptr);
  EXPECT_EQ(soundtest::SoundRig::volumeOf(vine->getSwingingLoopHandle()), -80.0f);
  // Without a rope no spring bone is looked for: no box covers a bone.
  EXPECT_EQ(vine->getGrabBoxCount(), 0);
  climbtest::GrabbingHero* hero = grab(
      *vine, colltest::placeBox(world.collision(), kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), 0u), kVectorF3(0, 0, -20));
  EXPECT_EQ(hero->grabs.size(), 1u);
  vine->applySwingingForce(kVectorF3(1, 0, 0));
  EXPECT_FALSE(vine->isPlayerSwingingForwardOnVine(false));
}

TEST_F(VineFixture, PushesPumpTheSwingNoFurtherThanItsBound) {
  aSwingingVine* vine = make("HangingVine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  grab(*vine, vine->getGrabBox(4), kVectorF3(0, 0, -20));  // pushes go to mass 3
  aRopeDynamicsComponent* rope = vine->getRope();
  // Hanging straight the swing's energy is -10 x 10 x (1 + 2 + 3 + 4) = -1000; its bound, the
  // chain held out at the angle whose cosine is 0.8, is -800.
  ASSERT_FLOAT_EQ(rope->getSwingEnergyAt(aSwingingVine::MAX_SWING_ANGLE_COS), -800.0f);
  struct tCase {
    const char* swing;
    float before;  // the pushed mass's y velocity, the others at rest
    float push;
    float after;
  };
  const tCase cases[] = {
      {"well below the bound: the whole push", 0.0f, -5.0f, -5.0f},
      {"a push that would pass the bound: up to it", -10.0f, -25.0f, -20.0f},
      {"at the bound: none", -20.0f, -1.0f, -20.0f},
      {"over the bound: none", -30.0f, -1.0f, -30.0f},
      {"over the bound, against the swing: the whole push", -30.0f, 5.0f, -25.0f},
  };
  for (const tCase& c : cases) {
    setAllVelocities(*vine, kVectorF3(0, 0, 0));
    rope->setMassVelocity(3, kVectorF3(0, c.before, 0));
    vine->applySwingingForce(kVectorF3(0, c.push, 0));
    EXPECT_NEAR(rope->getMass(3)->getVelocity().y, c.after, 1e-3f) << c.swing;
  }
  // Without gravitation there is no top to swing over: the push is taken whole.
  aSwingingVine* floating = make("UnscaledVine");
  ASSERT_NE(floating, nullptr) << error.str();
  floating->tick(0.0f);
  grab(*floating, floating->getGrabBox(4), kVectorF3(0, 0, -20));
  floating->getRope()->setMassVelocity(3, kVectorF3(0, -300, 0));
  floating->applySwingingForce(kVectorF3(0, -1e-6f, 0));
  EXPECT_NEAR(floating->getRope()->getMass(3)->getVelocity().y, -301.0f, 1e-2f);
}

TEST_F(VineFixture, AHeroPumpingTheSwingNeverCarriesItOverTheTop) {
  aSwingingVine* vine = make("HangingVine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  climbtest::GrabbingHero* hero = grab(*vine, vine->getGrabBox(4), kVectorF3(0, 0, -20));
  vine->finishAttachingPlayerToVine(hero);
  // As the hero's stick held forward pumps it: a push along its facing whenever the swing
  // goes that way, 20 seconds at 60 frames a second.
  const float dt = 1.0f / 60.0f;
  float highest[5] = {};
  for (float& h : highest) h = -1000.0f;
  float widest = 0.0f;
  for (int frame = 0; frame < 1200; ++frame) {
    const bool forwards = vine->isPlayerSwingingForwardOnVine(false);
    vine->applySwingingForce(forwards ? vine->getLocalForwardPlayerFacing() * (800.0f * dt) : kVectorF3(0, 0, 0));
    vine->tick(dt);
    const aRopeDynamicsComponent& rope = *vine->getRope();
    for (s32 i = 1; i < 5; ++i) highest[i] = kMath::maximum(highest[i], rope.getMass(i)->getPosition().z);
    const kVectorF3 low = rope.getMass(rope.getMassCount() - 1)->getPosition();
    widest = kMath::maximum(widest, kMath::fabsf(low.y));
  }
  // Mass i hangs 10 i below the point the rope hangs from: none swings out as far as 60 degrees.
  for (s32 i = 1; i < 5; ++i) EXPECT_LT(highest[i], -5.0f * static_cast<float>(i)) << i;
  EXPECT_GT(widest, 15.0f) << "the pushes swing the rope well out";
  hero->detach();
}

TEST_F(VineFixture, RidersSlideAcrossBonesAndStopAtTheLowest) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  auto boxesEnabled = [&](bool enabled) {
    world.flushSceneDatabase();
    for (u32 bone = 3; bone <= 5; ++bone)
      EXPECT_EQ(vine->getGrabBox(bone)->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled), enabled)
          << bone;
  };
  boxesEnabled(true);
  // The vine hangs from 10 below where it was placed: the hold starts level with bone 3.
  climbtest::GrabbingHero* hero = grab(*vine, vine->getGrabBox(3), kVectorF3(0, 0, -10));
  vine->finishAttachingPlayerToVine(hero);
  EXPECT_EQ(vine->getAttachedPlayer(), hero);
  EXPECT_EQ(hero->getAttachee(), vine);
  boxesEnabled(false);
  struct tSlide {
    float dt;
    bool sliding;
    s32 bone;
    float z;
  };
  // Lowest holding bone: F + N - 1 = 6; the hold stops 5 below it.
  const tSlide slides[] = {{1.0f, true, 4, 4.0f}, {1.0f, true, 4, -2.0f},  {1.0f, true, 5, 2.0f},
                           {2.0f, true, 6, 0.0f}, {1.0f, false, 6, -5.0f}, {1.0f, false, 6, -5.0f}};
  for (const tSlide& s : slides) {
    EXPECT_EQ(vine->slideDownVine(s.dt, 6.0f), s.sliding) << s.bone;
    EXPECT_EQ(vine->getPlayerBone(), s.bone);
    EXPECT_FLOAT_EQ(vine->getPlayerLocalOffset().z, s.z);
  }
  EXPECT_EQ(vine->getAttachedPlayer(), hero) << "re-attached at each new bone";
  EXPECT_EQ(hero->getAttachee(), vine);
  boxesEnabled(false);
  hero->detach();
  EXPECT_EQ(vine->getAttachedPlayer(), nullptr);
  boxesEnabled(true);
  // A bone the vine does not have neither slides nor attaches.
  grab(*vine, colltest::placeBox(world.collision(), kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), 0u), kVectorF3(0, 0, 0));
  EXPECT_FALSE(vine->slideDownVine(1.0f, 6.0f));
  climbtest::GrabbingHero* stray = grab(*vine, vine->getGrabBox(3), kVectorF3(0, 0, -10));
  grab(*vine, colltest::placeBox(world.collision(), kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), 0u), kVectorF3(0, 0, 0));
  vine->finishAttachingPlayerToVine(stray);
  EXPECT_EQ(stray->getAttachee(), nullptr);
}

TEST_F(VineFixture, SlidesStopAtThePropsLastBoneWhenTheRopeReachesFurther) {
  // Six springs from bone 3 would hold down to bone 8; the prop ends at bone 6.
  aSwingingVine* vine = make("LongVine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  EXPECT_EQ(vine->getGrabBox(7), nullptr);
  ASSERT_NE(vine->getGrabBox(5), nullptr);
  // The vine hangs from 20 below where it was placed: the hold starts level with its origin.
  climbtest::GrabbingHero* hero = grab(*vine, vine->getGrabBox(5), kVectorF3(0, 0, -20));
  vine->finishAttachingPlayerToVine(hero);
  ASSERT_EQ(hero->getAttachee(), vine);
  struct tSlide {
    bool sliding;
    s32 bone;
    float z;
  };
  const tSlide slides[] = {{true, 6, 4.0f}, {true, 6, -2.0f}, {false, 6, -5.0f}, {false, 6, -5.0f}};
  for (const tSlide& s : slides) {
    EXPECT_EQ(vine->slideDownVine(1.0f, 6.0f), s.sliding) << s.z;
    EXPECT_EQ(vine->getPlayerBone(), s.bone);
    EXPECT_FLOAT_EQ(vine->getPlayerLocalOffset().z, s.z);
  }
  EXPECT_EQ(vine->getAttachedPlayer(), hero);
  EXPECT_EQ(hero->getAttachee(), vine);
  // Pushes still reach the mass above the holding bone.
  const float before = vine->getLocalVelocityFromPlayerNode().y;
  vine->applySwingingForce(kVectorF3(0, 1, 0));
  EXPECT_GT(vine->getLocalVelocityFromPlayerNode().y, before);
}

TEST_F(VineFixture, TurnRateIsClampedAndDecaysExactlyToZero) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  vine->moveAroundVine(10.0f, 1.0f);
  EXPECT_EQ(vine->getRotationalVelocity(), 3.0f);
  vine->moveAroundVine(10.0f, -1.0f);
  EXPECT_EQ(vine->getRotationalVelocity(), -3.0f);
  vine->tick(0.1f);  // turned this frame: no decay, but the vine turns
  EXPECT_EQ(vine->getRotationalVelocity(), -3.0f);
  expectNear(vine->getRotation().rotated(kVectorF3(1, 0, 0)), kVectorF3(std::cos(-0.3f), std::sin(-0.3f), 0), "turned");
  vine->tick(0.5f);
  EXPECT_FLOAT_EQ(vine->getRotationalVelocity(), -2.0f);
  vine->tick(2.0f);
  EXPECT_EQ(vine->getRotationalVelocity(), 0.0f) << "no overshoot";

  aSwingingVine* fixed = make("FixedVine");
  ASSERT_NE(fixed, nullptr) << error.str();
  fixed->moveAroundVine(1.0f, 1.0f);
  EXPECT_EQ(fixed->getRotationalVelocity(), 0.0f);
}

TEST_F(VineFixture, LoopVolumeFollowsTheSwingSpeed) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  struct tCase {
    float squaredSpeed;
    float db;
  };
  // Full speed 4: squared 16.
  const tCase cases[] = {
      {0.0f, -80.0f}, {16.0f, 0.0f}, {64.0f, 0.0f}, {4.0f, 20.0f * std::log10(0.25f)}, {1e-8f, -80.0f}};
  for (const tCase& c : cases) EXPECT_FLOAT_EQ(vine->loopVolumeFor(c.squaredSpeed), c.db) << c.squaredSpeed;
  aSwingingVine* unscaled = make("UnscaledVine");
  ASSERT_NE(unscaled, nullptr) << error.str();
  EXPECT_EQ(unscaled->loopVolumeFor(0.0f), -80.0f);
  EXPECT_EQ(unscaled->loopVolumeFor(0.01f), 0.0f);

  vine->onActivate();
  ASSERT_NE(vine->getSwingingLoopHandle(), -1);
  vine->tick(0.0f);
  EXPECT_EQ(soundtest::SoundRig::volumeOf(vine->getSwingingLoopHandle()), -80.0f);
  setAllVelocities(*vine, kVectorF3(0, 2, 0));
  vine->tick(0.0f);
  EXPECT_NEAR(soundtest::SoundRig::volumeOf(vine->getSwingingLoopHandle()), 20.0f * std::log10(0.25f), 1e-3f);
}

TEST_F(VineFixture, HitHeightsCuePlaysOnceAsEachSwingSpeedsUpAgain) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->onActivate();
  vine->tick(0.0f);
  EXPECT_EQ(vine->getHitHeightsHandle(), -1) << "slow from the start";
  setAllVelocities(*vine, kVectorF3(0, 2, 0));
  vine->tick(0.0f);
  const kSoundHandle first = vine->getHitHeightsHandle();
  EXPECT_NE(first, -1);
  vine->tick(0.0f);
  EXPECT_EQ(vine->getHitHeightsHandle(), first) << "still fast: no new cue";
  setAllVelocities(*vine, kVectorF3(0, 0.5f, 0));
  vine->tick(0.0f);
  EXPECT_EQ(vine->getHitHeightsHandle(), first) << "slowing down plays nothing";
  setAllVelocities(*vine, kVectorF3(0, -2, 0));
  vine->tick(0.0f);
  EXPECT_NE(vine->getHitHeightsHandle(), -1);
}

TEST_F(VineFixture, SwingingForwardLatchOutlivesTheSwingByOneSecond) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->tick(0.0f);
  grab(*vine, vine->getGrabBox(4), kVectorF3(0, 0, -20));  // facing -Y, holding at mass 3
  setAllVelocities(*vine, kVectorF3(0, -1, 0));
  EXPECT_TRUE(vine->isPlayerSwingingForwardOnVine(false));
  vine->tick(0.0f);
  EXPECT_TRUE(vine->isPlayerSwingingForwardOnVine(true));
  setAllVelocities(*vine, kVectorF3(0, 1, 0));
  for (int i = 0; i < 3; ++i) {
    vine->tick(0.25f);
    EXPECT_TRUE(vine->isPlayerSwingingForwardOnVine(true)) << i;
  }
  vine->tick(0.25f);
  EXPECT_FALSE(vine->isPlayerSwingingForwardOnVine(true));
}

TEST_F(VineFixture, BackTrackRehangsTheRopeAndDeactivationStopsTheLoop) {
  aSwingingVine* vine = make("Vine");
  ASSERT_NE(vine, nullptr) << error.str();
  vine->onActivate();
  const kSoundHandle loop = vine->getSwingingLoopHandle();
  ASSERT_NE(loop, -1);
  vine->onActivate();
  EXPECT_EQ(vine->getSwingingLoopHandle(), loop) << "one loop per activation";
  vine->tick(0.0f);
  setAllVelocities(*vine, kVectorF3(3, 1, 0));
  vine->moveAroundVine(0.1f, 1.0f);
  vine->tick(0.1f);
  vine->onLevelProgressionBackTrackInitialiseState();
  for (s32 i = 0; i < vine->getRope()->getMassCount(); ++i) {
    expectNear(vine->getRope()->getMass(i)->getPosition(), kVectorF3(0, 0, -10.0f * static_cast<float>(i)), "hanging");
    expectNear(vine->getRope()->getMass(i)->getVelocity(), kVectorF3(0, 0, 0), "at rest");
  }
  EXPECT_GT(vine->getRotationalVelocity(), 0.0f) << "the turn is kept";
  vine->onDeactivate();
  EXPECT_EQ(vine->getSwingingLoopHandle(), -1);
  vine->onActivate();
  EXPECT_NE(vine->getSwingingLoopHandle(), -1) << "the loop plays again";
}

}  // namespace
