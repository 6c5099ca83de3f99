// How the world moves a character: teleports and respawns, slides along a direction, the
// movement step, material zones and their footstep cues, held objects, visibility.
#include <cmath>
#include <memory>

#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/AnimationSystem/LendingActor.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

const kVectorF3 MOVE_FORWARD(0.0f, -1.0f, 0.0f);

void expectNearVector(const kVectorF3& actual, const kVectorF3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

kMessageVariantArray vectors(const kVectorF3& a, const kVectorF3& b) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(a));
  arguments.add(kMessageVariant(b));
  return arguments;
}

class MovementFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    avatar = spawn();
    ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
    activate();
    avatar->tick(0.1f);  // the machine enters its start state
  }
  // The kind as the character reads it (filled directly in these tests).
  aAvatarArchetype& kind() { return const_cast<aAvatarArchetype&>(*avatar->getAvatarArchetype()); }
  kToken substitution(const char* cue) {
    const auto& table = avatar->getAudioComponent()->getCueSubstitutions();
    const auto* entry = table.find(kToken(cue));
    return entry != table.end() ? entry->data() : kToken("<none>");
  }
  TestAvatar* avatar = nullptr;
  // Looks whose actor can be lent a model; they outlive the character, which the tear-down
  // destroys.
  qvtest::LendingActorElement element;
  aVisualsComponentFoundation looks;
};

TEST_F(MovementFixture, TeleportPlacesAndTurnsTheCharacterAndAddsNoImpulseThatTick) {
  avatar->getMovementComponent().setForce(kVectorF3(0.0f, 0.0f, 6.0f));
  ASSERT_TRUE(avatar->processMessage(kToken("message_teleport"),
                                     vectors(kVectorF3(10.0f, 0.0f, 5.0f), kVectorF3(1.0f, 0.0f, 0.0f))));
  expectNearVector(avatar->getPosition(), kVectorF3(10.0f, 0.0f, 5.0f), "placed");
  expectNearVector(avatar->getRotation().rotated(MOVE_FORWARD), kVectorF3(1.0f, 0.0f, 0.0f), "facing +X");
  EXPECT_FLOAT_EQ(avatar->getFallStartHeight(), 5.0f);
  // The teleport restarted the movement state: the force is gone, so set it again.
  avatar->getMovementComponent().setForce(kVectorF3(0.0f, 0.0f, 6.0f));
  avatar->tick(0.5f);
  expectNearVector(avatar->getPosition(), kVectorF3(10.0f, 0.0f, 5.0f), "no impulse in the teleport's tick");
  avatar->tick(0.5f);
  expectNearVector(avatar->getPosition(), kVectorF3(10.0f, 0.0f, 8.0f), "moving again on the next tick");
}

TEST_F(MovementFixture, RespawnResetsFullyThenTeleports) {
  avatar->script_dealDamage(nullptr, 4.0f, 0, kVectorF3(0.0f, 0.0f, 0.0f), kToken());
  ASSERT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), 6.0f);
  ASSERT_TRUE(avatar->processMessage(kToken("message_respawn"),
                                     vectors(kVectorF3(1.0f, 2.0f, 3.0f), kVectorF3(0.0f, 1.0f, 0.0f))));
  EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), 10.0f);
  expectNearVector(avatar->getPosition(), kVectorF3(1.0f, 2.0f, 3.0f), "placed");
  expectNearVector(avatar->getRotation().rotated(MOVE_FORWARD), kVectorF3(0.0f, 1.0f, 0.0f), "facing +Y");
  EXPECT_FLOAT_EQ(avatar->getFallStartHeight(), 3.0f);
}

TEST_F(MovementFixture, SlideBackMessageRedirectsAndScalesTheHitsSlide) {
  aMovementComponent& movement = avatar->getMovementComponent();
  aDamageMask push;
  push += kToken("Push");
  movement.setSlideBack(push);  // speed 4, decay 2 from the kind's data
  kMessageVariantArray none;
  none.add(kMessageVariant(0.0f));
  none.add(kMessageVariant(2.0f));
  none.add(kMessageVariant(kVectorF3(1.0f, 0.0f, 0.0f)));
  avatar->processMessage(kToken("message_slideBack"), none);
  EXPECT_FLOAT_EQ(movement.slideBackRemaining, 0.0f) << "a factor of 0 changes nothing";

  kMessageVariantArray slide;
  slide.add(kMessageVariant(0.5f));
  slide.add(kMessageVariant(2.0f));
  slide.add(kMessageVariant(kVectorF3(1.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(avatar->processMessage(kToken("message_slideBack"), slide));
  EXPECT_FLOAT_EQ(movement.slideBackRemaining, 1.0f);
  EXPECT_FLOAT_EQ(movement.slideBackDecayScale, 2.0f);
  EXPECT_FLOAT_EQ(movement.slideBackSpeedScale, 2.0f);
  const kVectorF3 before = avatar->getPosition();
  avatar->tick(0.1f);
  // Remaining 1 - 2 x 0.1 x 2 = 0.6; 2 x 4 x 0.6 x 0.1 = 0.48 along +X.
  EXPECT_NEAR(movement.slideBackRemaining, 0.6f, 1e-5f);
  expectNearVector(avatar->getPosition() - before, kVectorF3(0.48f, 0.0f, 0.0f), "slide step");

  avatar->processMessage(kToken("se_stopSlideBack"), kMessageVariantArray());
  EXPECT_FLOAT_EQ(movement.slideBackRemaining, 0.0f);
}

TEST_F(MovementFixture, ATimedMoveEndsAtItsEndPoint) {
  avatar->setPosition(kVectorF3(0.0f, 0.0f, 0.0f));
  avatar->getMovementComponent().translateOverTime(kVectorF3(), kVectorF3(0.3f, 0.0f, 0.0f), 0.3f);
  for (int i = 0; i < 3; ++i) avatar->tick(0.1f);
  manager.updatePositions();
  expectNearVector(avatar->getPosition(), kVectorF3(0.3f, 0.0f, 0.0f), "end point");
}

TEST_F(MovementFixture, TheHighestMaterialZoneChoosesTheFootstepCues) {
  kind().soundCueResponseFoundation.footFallSoundCue = kToken("FOOTSTEP");
  kind().soundCueResponseFoundation.bodyFallSoundCue = kToken("THUD");
  struct Step {
    bool enter;
    const char* material;
    float priority;
    const char* footfall;
    const char* bodyfall;
  };
  const Step steps[] = {
      {true, "Zero", 0.0f, "FOOTSTEP", "THUD"},  // priority 0 never wins
      {true, "Mud", 1.0f, "FOOTSTEP_Mud", "THUD_Mud"},
      {true, "Grass", 2.0f, "FOOTSTEP_Grass", "THUD_Grass"},
      {true, "Sand", 2.0f, "FOOTSTEP_Grass", "THUD_Grass"},  // equal: the first entered wins
      {false, "Grass", 2.0f, "FOOTSTEP_Sand", "THUD_Sand"},
      {false, "Sand", 1.0f, "FOOTSTEP_Sand", "THUD_Sand"},  // priority differs: nothing removed
      {false, "Sand", 2.0f, "FOOTSTEP_Mud", "THUD_Mud"},
      {false, "Mud", 1.0f, "FOOTSTEP", "THUD"},
      {false, "Never", 1.0f, "FOOTSTEP", "THUD"},
  };
  for (const Step& step : steps) {
    if (step.enter) avatar->enterMaterialZone(kToken(step.material), step.priority);
    else avatar->exitMaterialZone(kToken(step.material), step.priority);
    EXPECT_STREQ(substitution("FOOTFALL").str(), step.footfall) << step.material;
    EXPECT_STREQ(substitution("BODYFALL").str(), step.bodyfall) << step.material;
  }
  EXPECT_EQ(avatar->getMaterialZones().getCount(), 1) << "only the priority-0 zone is left";
}

TEST_F(MovementFixture, AZoneEnteredTwiceNeedsTwoExits) {
  kind().soundCueResponseFoundation.footFallSoundCue = kToken("FOOTSTEP");
  avatar->enterMaterialZone(kToken("Mud"), 1.0f);
  avatar->enterMaterialZone(kToken("Mud"), 1.0f);
  avatar->exitMaterialZone(kToken("Mud"), 1.0f);
  EXPECT_STREQ(substitution("FOOTFALL").str(), "FOOTSTEP_Mud");
  avatar->exitMaterialZone(kToken("Mud"), 1.0f);
  EXPECT_STREQ(substitution("FOOTFALL").str(), "FOOTSTEP");
}

TEST_F(MovementFixture, CollisionIgnoranceIsCounted) {
  kGameObject* crate = manager.getGameObject(kToken("route"));
  ASSERT_NE(crate, nullptr);
  avatar->removeGameObjectCollisionIgnorance(*crate);  // never added: nothing
  EXPECT_FALSE(avatar->isCollisionIgnored(*crate));
  avatar->addGameObjectCollisionIgnorance(*crate);
  avatar->addGameObjectCollisionIgnorance(*crate);
  avatar->removeGameObjectCollisionIgnorance(*crate);
  EXPECT_TRUE(avatar->isCollisionIgnored(*crate)) << "added twice, removed once";
  avatar->removeGameObjectCollisionIgnorance(*crate);
  EXPECT_FALSE(avatar->isCollisionIgnored(*crate));
}

TEST_F(MovementFixture, AlphaZeroHidesWithoutTouchingTheVisualsAlpha) {
  avatar->setAlpha(0);
  EXPECT_EQ(avatar->getVisualsComponent().getAlpha(), 255);
  avatar->setAlpha(128);
  EXPECT_EQ(avatar->getVisualsComponent().getAlpha(), 128);
}

TEST_F(MovementFixture, HeightSynchFollowsGravity) {
  kMessageVariantArray on;
  on.add(kMessageVariant(true));
  ASSERT_TRUE(avatar->processMessage(kToken("se_setHeightSynching"), on));
  kDynamicsBody* body = avatar->getBody();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isHeightSynch());
  expectNearVector(body->getHeightSynchVector(), -body->getGravityDir().getReinterpretedAsVectorF3(), "up");
  avatar->setHeightSynch(false);
  EXPECT_FALSE(body->isHeightSynch());
  expectNearVector(body->getHeightSynchVector(), kVectorF3(), "zero");
}

TEST_F(MovementFixture, BroadcastWithoutListenersSendsNothingAndTakesExtraValues) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(kToken("waypointReached")));
  arguments.add(kMessageVariant(static_cast<s32>(3)));
  avatar->trace.clear();
  EXPECT_TRUE(avatar->processMessage(kToken("message_broadcast"), arguments));
  EXPECT_EQ(avatar->trace.size(), 1u) << "only the broadcast message itself";
}

TEST_F(MovementFixture, MovingInTheControllerDirectionUsesTheTargetFacing) {
  aMovementComponent& movement = avatar->getMovementComponent();
  // The root motion comes from the actor's model: one forward in this tick.
  looks.actorElement = &element;
  ASSERT_TRUE(avatar->getVisualsComponent().initialise(avatar->getTransform(), *avatar, avatar->getStateEngine(), looks,
                                                       level, manager, *avatar));
  qvtest::PlayingModel playing;
  playing.start("bone root -1 0 0 0\nclip step 1\npos root 0 0 0 0\n", "stepper.kmf", "step");
  std::unique_ptr<kBlendedModel> model(new (kMemorySystem::getDefaultHeap()) kBlendedModel(
      *playing.data, kAnimationState(), kAnimationState(), kBlendState(), 1.0f, false));
  ASSERT_TRUE(model->initialise(0.0f));
  element.actors.back().lend(model.get());
  model->getDrive().m_delta = kTransform(kVectorF3(0.0f, -1.0f, 0.0f), kQuatF4(), 1.0f);
  movement.setTurnRateScalingFactor(0.0001f);  // the body barely turns
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), false);
  avatar->processMessage(kToken("se_moveInControllerDirection"), [] {
    kMessageVariantArray a;
    a.add(kMessageVariant(true));
    return a;
  }());
  const kVectorF3 before = avatar->getPosition();
  avatar->tick(0.1f);
  expectNearVector(avatar->getPosition() - before, kVectorF3(1.0f, 0.0f, 0.0f), "along the target facing");
  element.actors.back().lend(nullptr);
  model.reset();
  playing.stop();
}

}  // namespace
