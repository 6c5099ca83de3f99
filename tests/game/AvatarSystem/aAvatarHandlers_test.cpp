// The names every character answers: one handler each after any number of activations, the
// signature rule, random state variables, animation styles, knockback facing, aural
// notifications and the actions that reach the movement component and the camera.
#include <cmath>
#include <map>

#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

const char* const TABLE_NAMES[] = {
    "message_hit", "message_instantKill", "message_teleport", "message_respawn", "message_broadcast",
    "message_slideBack", "message_enteredPit", "dealDamage", "instantKill", "followPatrolPath", "playAnimation",
    "se_spawnEffect", "se_shakeCamera", "se_setKnockbackDirection", "se_resetPreKnockbackDirection",
    "se_stopSlideBack", "se_attachAttachment", "se_detachAttachment", "se_reset", "se_bodyPartIgnoresAttacks",
    "se_clearDamageEffects", "se_setHeightSynching", "se_startInvincibility", "se_startTimedInvincibility",
    "se_extendTimedInvincibility", "se_stopInvincibility", "se_startMeleeAttacking", "se_stopMeleeAttacking",
    "se_performRangedAttack", "se_allowToBePushedByAvatars", "se_setRandomFloat", "se_setRandomInt",
    "se_fireInstantAuralNotification", "se_fireTimedAuralNotification", "se_startAuralNotification",
    "se_setAuralNotificationEnabled", "se_setAuralNotificationRadius", "se_setAuralNotificationType",
    "se_stopAuralNotification", "se_setDamageResistance", "se_resetDamageResistance", "se_isDead",
    "se_setCollisionActive", "se_setAllowToBePushedByAvatars", "se_resetFallingHeight",
    "se_clearDestinationDirection", "se_clearMeleeAttackVictims", "se_useAnimationDrive",
    "se_setAnimationDrivenMovementScaling", "se_allowTurning", "se_moveInControllerDirection",
    "se_setTurnRateScaling", "se_setAllow3dRotation", "se_flatten3dRotation", "se_setAffectedByForce",
    "se_playBlendedAnimations", "se_stopBlendedAnimations", "se_receivesControllerCommands", "se_setGravity",
    "se_playEffortSound", "se_setAnimation", "se_setRandomAnimation", "se_setSequentialAnimation",
    "se_setDeathAnimation", "se_seekAndPlaceOnGround", "controller_setForce", "controller_setAffectByForce",
    "controller_playBlendedAnimations", "bc_defaultHit", "death_defaultHandler",
};

struct Args {
  kMessageVariantArray values;
  template <class T>
  Args& operator<<(const T& value) {
    values.add(kMessageVariant(value));
    return *this;
  }
};

class HandlerFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    level.aural = &aural;
    level.cameras = &cameras;
    avatar = spawn();
    ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
    activate();
    avatar->tick(0.1f);
  }
  void TearDown() override {
    AvatarFixture::TearDown();
    level.aural = nullptr;
    level.cameras = nullptr;
  }
  bool send(const char* name, const Args& args = Args()) { return avatar->processMessage(kToken(name), args.values); }
  aAvatarArchetype& kind() { return const_cast<aAvatarArchetype&>(*avatar->getAvatarArchetype()); }

  kAuralNotificationManager aural;
  kGameCameraManager cameras;
  TestAvatar* avatar = nullptr;
};

TEST_F(HandlerFixture, EveryNameAnswersOnceAfterEachActivation) {
  ASSERT_EQ(sizeof TABLE_NAMES / sizeof TABLE_NAMES[0], 70u);
  for (int round = 0; round < 3; ++round) {
    const kMessageComponent* messages = avatar->getMessageComponent();
    ASSERT_NE(messages, nullptr);
    // The game object answers its own few names besides the table.
    EXPECT_GE(messages->getNameCount(), 70);
    for (const char* name : TABLE_NAMES) {
      const kMessageComponent::tHandlerList* handlers = messages->findHandlers(kToken(name));
      ASSERT_NE(handlers, nullptr) << name;
      EXPECT_EQ(handlers->getCount(), 1) << name << " round " << round;
    }
    avatar->onDeactivate();
    EXPECT_EQ(avatar->getMessageComponent(), nullptr);
    avatar->onActivate();
  }
}

TEST_F(HandlerFixture, ExtraValuesAreAcceptedAndMistypedOnesRefused) {
  Args hit;
  hit << static_cast<s32>(-1) << static_cast<s32>(0) << kVectorF3(1.0f, 0.0f, 0.0f) << 2.0f << kToken() << true;
  EXPECT_TRUE(send("message_hit", hit)) << "a sixth value is ignored";
  EXPECT_EQ(avatar->hits.size(), 1u);
  Args longDamage;
  longDamage << static_cast<s32>(-1) << static_cast<s32>(0) << kVectorF3(1.0f, 0.0f, 0.0f) << static_cast<s32>(2)
             << kToken();
  EXPECT_FALSE(send("message_hit", longDamage)) << "a long damage reaches no handler";
  EXPECT_EQ(avatar->hits.size(), 1u);
  Args tooFew;
  tooFew << static_cast<s32>(-1);
  EXPECT_FALSE(send("message_hit", tooFew));
}

TEST_F(HandlerFixture, RandomIntsCoverTheirRangeWithHalfWeightEnds) {
  EXPECT_TRUE(send("se_setRandomInt", Args() << kToken("mood") << static_cast<s32>(3) << static_cast<s32>(3)));
  s32 mood = 0;
  avatar->getStateEngine()->getVariable(kToken("mood"), mood);
  EXPECT_EQ(mood, 3);
  for (bool reversed : {false, true}) {
    kSystem::srand(7);
    std::map<s32, int> counts;
    for (int i = 0; i < 4000; ++i) {
      const s32 a = reversed ? 3 : 1;
      const s32 b = reversed ? 1 : 3;
      send("se_setRandomInt", Args() << kToken("mood") << a << b);
      avatar->getStateEngine()->getVariable(kToken("mood"), mood);
      ++counts[mood];
    }
    ASSERT_EQ(counts.size(), 3u) << "only 1, 2 and 3";
    EXPECT_NEAR(counts[2] / static_cast<double>(counts[1]), 2.0, 0.3);
    EXPECT_NEAR(counts[2] / static_cast<double>(counts[3]), 2.0, 0.3);
  }
}

TEST_F(HandlerFixture, RandomIntsWithFarApartBoundsStayInRange) {
  const s32 low = -2147483647 - 1;
  const s32 high = 2147483647;
  kSystem::srand(3);
  for (int i = 0; i < 200; ++i) {
    send("se_setRandomInt", Args() << kToken("mood") << low << high);
    s32 mood = 0;
    avatar->getStateEngine()->getVariable(kToken("mood"), mood);
    EXPECT_GE(static_cast<s64>(mood), static_cast<s64>(low));
    EXPECT_LE(static_cast<s64>(mood), static_cast<s64>(high));
  }
  // Reversed far-apart bounds take the same span.
  send("se_setRandomInt", Args() << kToken("mood") << high << low);
}

TEST_F(HandlerFixture, RandomFloatsDrawBetweenTheBoundsAndTakeCloseBoundsAsIs) {
  send("se_setRandomFloat", Args() << kToken("randomValue") << 0.0f << 0.0000001f);
  EXPECT_FLOAT_EQ(avatar->variableF("randomValue"), 0.0000001f);
  kSystem::srand(11);
  const s32 draw = kSystem::rand();
  kSystem::srand(11);
  send("se_setRandomFloat", Args() << kToken("randomValue") << 4.0f << 2.0f);
  EXPECT_FLOAT_EQ(avatar->variableF("randomValue"), 2.0f + 2.0f * (static_cast<float>(draw) / 32767.0f));
}

TEST_F(HandlerFixture, AnimationStylesNameVariants) {
  // The kind has one style, "wave" with one variant; give the character a three-variant one.
  auto& styles = const_cast<ktArrayMap<kToken, aAvatar::tAnimationStyleState>&>(avatar->getAnimationStyleStates());
  styles.replace(kToken("Attack"), aAvatar::tAnimationStyleState{3, 3});
  send("se_setSequentialAnimation", Args() << kToken("Attack"));
  EXPECT_EQ(avatar->variableT("tempAnimationName"), "Attack1") << "past the count: back to 1";
  send("se_setSequentialAnimation", Args() << kToken("Attack"));
  EXPECT_EQ(avatar->variableT("tempAnimationName"), "Attack2");
  send("se_setAnimation", Args() << kToken("Attack"));
  EXPECT_EQ(avatar->variableT("tempAnimationName"), "Attack2");
  send("se_setAnimation", Args() << kToken("Run"));
  EXPECT_EQ(avatar->variableT("tempAnimationName"), "Run") << "an unknown style is used as it is";
  for (int i = 0; i < 20; ++i) {
    send("se_setRandomAnimation", Args() << kToken("Attack"));
    const std::string name = avatar->variableT("tempAnimationName");
    EXPECT_TRUE(name == "Attack1" || name == "Attack2" || name == "Attack3") << name;
  }
}

TEST_F(HandlerFixture, DeathAnimationComesFromTheFallingStyleOrTheDefault) {
  send("se_setDeathAnimation");
  EXPECT_EQ(avatar->variableT("deathAnimationName"), "") << "no style: the (empty) default";
  auto& styles = const_cast<ktArrayMap<kToken, aAvatar::tAnimationStyleState>&>(avatar->getAnimationStyleStates());
  styles.replace(kToken("GroundedDie"), aAvatar::tAnimationStyleState{2, 1});
  send("se_setDeathAnimation");
  const std::string name = avatar->variableT("deathAnimationName");
  EXPECT_TRUE(name == "GroundedDie1" || name == "GroundedDie2") << name;
}

TEST_F(HandlerFixture, KnockbackFacingTurnsAwayAndBack) {
  avatar->getMovementComponent().turnToFace(kVectorF3(0.0f, 1.0f, 0.0f), true);
  avatar->tick(0.1f);
  ASSERT_NEAR(avatar->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)).y, 1.0f, 1e-4f);
  // A hit that kills sets the knockback direction against the hit's direction.
  avatar->script_dealDamage(nullptr, 100.0f, 0, kVectorF3(-1.0f, 0.0f, 0.0f), kToken());
  ASSERT_NEAR(avatar->getKnockbackDirection().x, 1.0f, 1e-4f);
  send("se_setKnockbackDirection");
  EXPECT_NEAR(avatar->getPreKnockbackDirection().y, 1.0f, 1e-4f);
  EXPECT_NEAR(avatar->getMovementComponent().getTargetRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)).x, 1.0f, 1e-4f);
  send("se_resetPreKnockbackDirection");
  EXPECT_NEAR(avatar->getMovementComponent().getTargetRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)).y, 1.0f, 1e-4f);
}

TEST_F(HandlerFixture, AuralNotificationsAreMadeAtThePositionAndControlledByName) {
  avatar->setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  kAuralNotificationComponent& notifications = avatar->getAuralNotificationComponent();
  send("se_startAuralNotification", Args() << kToken("hum") << 4.0f << kToken("Noise"));
  kAuralNotification* hum = notifications.getNotification(kToken("hum"));
  ASSERT_NE(hum, nullptr);
  EXPECT_FLOAT_EQ(hum->getRadius(), 4.0f);
  EXPECT_FLOAT_EQ(hum->getSourcePosition().z, 3.0f);
  send("se_setAuralNotificationEnabled", Args() << kToken("hum") << false);
  EXPECT_FALSE(hum->isEnabled());
  send("se_setAuralNotificationRadius", Args() << kToken("hum") << 9.0f);
  EXPECT_FLOAT_EQ(hum->getRadius(), 9.0f);
  send("se_setAuralNotificationType", Args() << kToken("hum") << kToken("Alarm"));
  EXPECT_STREQ(hum->getNotificationType().str(), "Alarm");
  // Names that run nothing change nothing.
  send("se_setAuralNotificationRadius", Args() << kToken("none") << 1.0f);
  send("se_stopAuralNotification", Args() << kToken("hum"));
  EXPECT_EQ(notifications.getNotification(kToken("hum")), nullptr);

  const s32 before = aural.getNotificationCount();
  send("se_fireTimedAuralNotification", Args() << 2.0f << 10.0f << kToken("Noise"));
  ASSERT_EQ(aural.getNotificationCount(), before + 1);
  bool found = false;
  for (s32 id = 1; id < 100 && !found; ++id) {
    kAuralNotification* made = aural.getNotification(id);
    if (made == nullptr || made->isControlled()) continue;
    EXPECT_FLOAT_EQ(made->getRadius(), 10.0f) << "the radius is the second value";
    EXPECT_FLOAT_EQ(made->getTimeToLive(), 2.0f);
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(HandlerFixture, ForceSwitchesHaveOneEffectUnderBothNames) {
  aMovementComponent& movement = avatar->getMovementComponent();
  for (const char* name : {"controller_setAffectByForce", "se_setAffectedByForce"}) {
    send(name, Args() << false);
    EXPECT_FALSE(movement.isAffectedByForce()) << name;
    send(name, Args() << true);
    EXPECT_TRUE(movement.isAffectedByForce()) << name;
  }
  send("controller_setForce", Args() << kVectorF3(0.0f, 0.0f, 2.0f));
  EXPECT_FLOAT_EQ(movement.getForce().z, 2.0f);
}

TEST_F(HandlerFixture, CameraShakesGoToTheLevelsCameraManager) {
  send("se_shakeCamera", Args() << 0.5f << 2.0f);
  EXPECT_EQ(cameras.getCameraShakes().getCount(), 1);
  level.cameras = nullptr;
  send("se_shakeCamera", Args() << 0.5f << 2.0f);  // no manager: nothing
  level.cameras = &cameras;
}

TEST_F(HandlerFixture, StateActionsReachTheirParts) {
  send("se_resetFallingHeight");
  EXPECT_FLOAT_EQ(avatar->getFallStartHeight(), avatar->getPosition().z);
  send("se_seekAndPlaceOnGround");
  EXPECT_TRUE(avatar->isSeekGroundRequested());
  send("se_allowToBePushedByAvatars", Args() << false);
  EXPECT_FALSE(avatar->canBePushedByAvatars());
  send("se_setAllowToBePushedByAvatars", Args() << true);
  EXPECT_TRUE(avatar->canBePushedByAvatars());
  send("se_setDamageResistance", Args() << kToken("Fire") << 0.5f);
  EXPECT_FLOAT_EQ(avatar->getDamageResistances().getResistanceRatio(kToken("Fire")), 0.5f);
  send("se_resetDamageResistance", Args() << kToken("Fire"));
  EXPECT_FLOAT_EQ(avatar->getDamageResistances().getResistanceRatio(kToken("Fire")), 0.0f);
  send("se_startTimedInvincibility", Args() << kToken("shield") << 2.0f);
  send("se_extendTimedInvincibility", Args() << kToken("shield") << 1.0f);
  float left = 0.0f;
  ASSERT_TRUE(avatar->getLifeComponent().getInvincibilityTime(kToken("shield"), left));
  EXPECT_FLOAT_EQ(left, 3.0f);
  send("se_stopInvincibility", Args() << kToken("shield"));
  EXPECT_FALSE(avatar->getLifeComponent().getInvincibilityTime(kToken("shield"), left));
  send("se_setGravity", Args() << false);
  EXPECT_FALSE(avatar->getBody()->isAffectedByGravity());
  send("se_playBlendedAnimations", Args() << kToken("walk") << kToken("run") << 0.25f << 1.5f);
  EXPECT_STREQ(avatar->getVisualsComponent().getBlendedAnimationNames()[1].str(), "run");
  EXPECT_FLOAT_EQ(avatar->getVisualsComponent().getBlendWeight(), 0.25f);
  send("se_stopBlendedAnimations");
  EXPECT_TRUE(avatar->getVisualsComponent().getBlendedAnimationNames()[0].isEmpty());
  send("se_performRangedAttack", Args() << kToken("swipe"));
  send("se_performRangedAttack", Args() << kToken("swipe"));
  EXPECT_TRUE(avatar->isShootRequested());
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->rangedAttacks, 1) << "one shot per attack step";
}

}  // namespace
