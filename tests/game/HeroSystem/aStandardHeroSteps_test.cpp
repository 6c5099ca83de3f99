// The standard hero's per-frame steps on a probe hero that records its idle chat and opens
// its step helpers: the body lean in turns, idle chat with a seeded generator, an attacker
// and a dead hero, the sound cues of the two movement blends, the safe-point ray over floors
// of each kind, the slam-attack height stepping off and back on, and the camera fade while
// blinking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/MediatorSystem/kiMediatedAttacker.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

class tStepProbeHero : public aStandardHero {
 public:
  bool isDead() const override { return forcedDead || aStandardHero::isDead(); }
  void playIdleChat(bool inCombat) override { chats.push_back(inCombat); }
  using aStandardHero::updateCameraFade;
  using aStandardHero::updateSafePoint;
  using aStandardHero::updateSoundCueFiltering;
  const kQuatF4& getTilt() const { return tiltRotation; }
  void forgetPitReturn() {
    pitReturnTransform = kTransform();
    pitReturnFacingTimer = -1.0f;
  }

  bool forcedDead = false;
  std::vector<bool> chats;  // one entry per chat: in combat or not
};

// The fixture's hero kind with known idle-chat delays and hover height, making probe heroes.
class tStepProbeHeroArchetype : public stdherotest::TestStandardHeroArchetype {
  K_DECLARE_FACTORY(tStepProbeHeroArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!TestStandardHeroArchetype::initialise(record, manager, level, error)) return false;
    idleChatDelayMinimum = 3.0f;
    idleChatDelayMaximum = 4.0f;
    hoverHeight = 0.5f;
    return true;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = instantiateAvatar<tStepProbeHero>(record, error);
    lastError = error.str();
    return made;
  }
};

class tStepQuietAttacker : public kiMediatedAttacker {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void giveAttackTicket() override {}
  void revokeAttackTicket() override {}
};

class StandardHeroStepsTest : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    StandardHeroFixture::SetUp();
    tStepProbeHeroArchetype::getFactory().reg(kToken("StepProbeHeroArchetype"), &tStepProbeHeroArchetype::instantiate);
    owner.add("ProbeHero", "inherits Hero;\noverride string typeName = \"StepProbeHero\";\n");
  }
  tStepProbeHero* spawnProbe() {
    aStandardHero* hero = spawnHero("ProbeHero");
    EXPECT_NE(hero, nullptr) << tStepProbeHeroArchetype::lastError;
    return dynamic_cast<tStepProbeHero*>(hero);
  }
};

// The lean follows the turning amount about the hero's side axis and never turns it about
// its own forward-facing frame's Y axis; with the flag clear there is none.
TEST_F(StandardHeroStepsTest, TheBodyLeansIntoTurnsOnlyWithTheTiltFlag) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  hero->flags.turningTilt = true;
  // A quarter turn asked for: the turning amount tweens away from zero.
  hero->getMovementComponent().turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), false);
  for (int i = 0; i < 10; ++i) hero->tick(1.0f / 60.0f);
  const float turning = hero->getMovementComponent().getTurningAmount();
  ASSERT_GT(std::fabs(turning), 0.01f);
  const float angle = hero->getHeroArchetype()->getMaximumTiltingAngleInRadians() * turning;
  EXPECT_NEAR(hero->getHeroArchetype()->getMaximumTiltingAngleInRadians(), 20.0f * 0.017453292f, 1e-5f);
  const kQuatF4& tilt = hero->getTilt();
  const kVectorF3 y = tilt.rotated(kVectorF3(0.0f, 1.0f, 0.0f));
  const kVectorF3 x = tilt.rotated(kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(y.y, 1.0f, 1e-4f);
  EXPECT_NEAR(x.dot(kVectorF3(1.0f, 0.0f, 0.0f)), std::cos(angle), 1e-4f);
  EXPECT_NEAR(std::fabs(x.z), std::fabs(std::sin(angle)), 1e-4f);
  EXPECT_NEAR(x.y, 0.0f, 1e-4f);

  hero->flags.turningTilt = false;
  hero->tick(1.0f / 60.0f);
  const kVectorF3 upright = hero->getTilt().rotated(kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(upright.x, 1.0f, 1e-5f);
  EXPECT_NEAR(upright.z, 0.0f, 1e-5f);
}

// Idle chat: the first delay comes from the hero's own limits, later ones from the avatar's;
// an attacker makes it the combat voice; a dead hero stays silent and tries again each tick.
TEST_F(StandardHeroStepsTest, IdleChatWaitsItsDelaysAndKeepsQuietWhileDead) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  kSystem::srand(5);
  hero->flags.idling = true;
  hero->tick(0.1f);
  EXPECT_GE(hero->idleChatTimer, 8.0f - 0.1f - 1e-4f);
  EXPECT_LE(hero->idleChatTimer, 12.0f - 0.1f + 1e-4f);
  EXPECT_TRUE(hero->chats.empty());

  hero->idleChatTimer = 0.05f;
  hero->tick(0.1f);
  ASSERT_EQ(hero->chats.size(), 1u);
  EXPECT_FALSE(hero->chats[0]);
  EXPECT_GE(hero->idleChatTimer, 3.0f);
  EXPECT_LE(hero->idleChatTimer, 4.0f);

  // The hero registered itself as the mediator's defender when it was activated.
  tStepQuietAttacker attacker;
  ASSERT_TRUE(mediator.registerAttacker(hero, &attacker));
  hero->idleChatTimer = 0.05f;
  hero->tick(0.1f);
  ASSERT_EQ(hero->chats.size(), 2u);
  EXPECT_TRUE(hero->chats[1]);
  mediator.deregisterAttacker(&attacker);

  hero->forcedDead = true;
  hero->idleChatTimer = 0.05f;
  hero->tick(0.1f);
  const float afterFirst = hero->idleChatTimer;
  EXPECT_LE(afterFirst, 0.0f);
  hero->tick(0.1f);
  EXPECT_LT(hero->idleChatTimer, afterFirst);
  EXPECT_EQ(hero->chats.size(), 2u);
  // Alive again, the overdue chat plays at once.
  hero->forcedDead = false;
  hero->tick(0.1f);
  ASSERT_EQ(hero->chats.size(), 3u);
  EXPECT_FALSE(hero->chats[2]);
}

// Below half speed only the slow blend's cues sound and hand falls are muted; from half speed
// the fast blend's sound, with hand falls back from three quarters.
TEST_F(StandardHeroStepsTest, MovementCuesFollowTheSpeedRatio) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  // Placed but with its sound not yet playing: cues that get through are queued.
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  aAudioComponent* audio = hero->getAudioComponent();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->getSoundInstance(), nullptr);
  kToken slow;
  kToken fast;
  hero->getHeroController()->getMovementBlendingAnimNames(slow, fast);
  ASSERT_FALSE(slow.isEmpty());
  ASSERT_FALSE(fast.isEmpty());
  const kToken other("JUMP");

  struct tCase {
    float ratio;
    bool slowSounds;
    bool fastSounds;
    bool handFallSounds;
  };
  const tCase cases[] = {
      {0.0f, true, false, false},  {0.49f, true, false, false}, {0.5f, false, true, false},
      {0.74f, false, true, false}, {0.75f, false, true, true},  {1.0f, false, true, true},
      {0.3f, true, false, false},
  };
  for (const tCase& c : cases) {
    hero->getHeroController()->setCurrentMoveSpeedRatio(c.ratio);
    hero->updateSoundCueFiltering();
    auto sounds = [&](const kToken& animation, const char* tag) {
      const s32 before = audio->getQueuedCueCount();
      audio->onAnimationTag(animation, kToken(tag), 0.0f);
      return audio->getQueuedCueCount() > before;
    };
    EXPECT_EQ(sounds(slow, "SOUND_STEP"), c.slowSounds) << c.ratio;
    EXPECT_EQ(sounds(fast, "SOUND_STEP"), c.fastSounds) << c.ratio;
    EXPECT_EQ(sounds(other, "SOUND_HANDFALL"), c.handFallSounds) << c.ratio;
    EXPECT_TRUE(sounds(other, "SOUND_LAND")) << c.ratio;
  }
}

// The pit-return point is refreshed every half second on ground contact over a floor, never
// over a moving solid, over nothing, while conveyed or before the half second is up.
TEST_F(StandardHeroStepsTest, TheSafePointIsTakenOnlyOverStillFloor) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  const u32 floor = kObjectMask::getMaskFromToken(kToken("Floor")).toMask();
  const u32 moving = kObjectMask::getMaskFromToken(kToken("MovingSolid")).toMask();
  ASSERT_NE(floor, 0u);
  ASSERT_NE(moving, 0u);
  // Tops at 0.8: a hero at 1.0 with hover height 0.5 reaches them with its 0.6 ray.
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(100.0f, 0.0f, 0.3f), kVectorF3(1, 1, 0.5f), floor),
            nullptr);
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(200.0f, 0.0f, 0.3f), kVectorF3(1, 1, 0.5f),
                               floor | moving),
            nullptr);
  // A floor too far below for the ray.
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(400.0f, 0.0f, -0.5f), kVectorF3(1, 1, 0.5f), floor),
            nullptr);
  world.flushSceneDatabase();

  struct tCase {
    const char* name;
    float x;
    bool contact;
    bool conveyed;
    float seconds;
    bool refreshed;
  };
  const tCase cases[] = {
      {"still floor", 100.0f, true, false, 0.5f, true},
      {"moving solid", 200.0f, true, false, 0.5f, false},
      {"nothing below", 300.0f, true, false, 0.5f, false},
      {"floor out of reach", 400.0f, true, false, 0.5f, false},
      {"no ground contact", 100.0f, false, false, 0.5f, false},
      {"conveyed", 100.0f, true, true, 0.5f, false},
      {"too soon", 100.0f, true, false, 0.4f, false},
  };
  for (const tCase& c : cases) {
    hero->setTransform(objtest::at(c.x, 0.0f, 1.0f));
    hero->forgetPitReturn();
    hero->safePointSampleTimer = 0.0f;
    hero->flags.groundContact = c.contact;
    hero->flags.conveyedThisTick = c.conveyed;
    hero->updateSafePoint(c.seconds);
    EXPECT_FALSE(hero->flags.conveyedThisTick) << c.name;
    const kVectorF3 point = hero->getPitReturnTransform().getTranslate();
    if (c.refreshed) {
      EXPECT_NEAR(point.x, c.x, 1e-4f) << c.name;
      EXPECT_FLOAT_EQ(hero->pitReturnFacingTimer, 1.5f) << c.name;
      EXPECT_FLOAT_EQ(hero->safePointSampleTimer, 0.0f) << c.name;
    } else {
      EXPECT_NEAR(point.x, 0.0f, 1e-4f) << c.name;
      EXPECT_LT(hero->pitReturnFacingTimer, 0.0f) << c.name;
    }
    const float timerWanted = (!c.contact || c.conveyed) ? 0.0f : (c.seconds >= 0.5f ? 0.0f : c.seconds);
    EXPECT_FLOAT_EQ(hero->safePointSampleTimer, timerWanted) << c.name;
  }
}

// The slam-attack height flag and its state variable follow the body's ground distance both
// ways, as the hero steps off a ledge and lands again: close below 15 units, clear at 15 and
// above and with nothing below.
TEST_F(StandardHeroStepsTest, TheSlamHeightFollowsTheGroundBelowBothWays) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  struct tCase {
    const char* name;
    float groundDistance;
    bool tooClose;
  };
  const tCase cases[] = {
      {"standing", 0.5f, true},
      {"high above the ground", 30.0f, false},
      {"landed", 0.5f, true},
      {"nothing below", kMath::K_FLOAT_MAX, false},
      {"just below the slam height", 14.9f, true},
      {"at the slam height", 15.0f, false},
  };
  for (const tCase& c : cases) {
    hero->getBody()->setBodyGroundData(kUnitVectorF3(kMathUnitZ), c.groundDistance < 1.0f, c.groundDistance, nullptr);
    hero->tick(1.0f / 60.0f);
    EXPECT_EQ(hero->flags.tooCloseToGroundToSlam, c.tooClose) << c.name;
    EXPECT_EQ(boolVariable(*hero, "tooCloseToGroundToSlamAttack"), c.tooClose) << c.name;
  }
}

// While blinking in third person the blink owns the alpha; in first person the fade still
// applies, down to fully transparent.
TEST_F(StandardHeroStepsTest, BlinkingKeepsTheFadeOffOnlyInThirdPerson) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  cameras->tick(1.0f / 60.0f);
  hero->getVisualsComponent().setBlinking(2.0f);
  hero->getVisualsComponent().setAlpha(7);
  hero->updateCameraFade();
  EXPECT_EQ(hero->getVisualsComponent().getAlpha(), 7);

  cameras->setCameraEnabled(*hero->getCamera(aStandardHero::CAMERA_FIRST_PERSON), true);
  cameras->tick(1.0f / 60.0f);
  hero->updateCameraFade();
  const kCamera* current = cameras->getCurrentCamera();
  ASSERT_NE(current, nullptr);
  const float d2 = (hero->getPosition() - current->getActualParams().getPosition()).squaredLength();
  float alpha = (d2 - 150.0f) / 650.0f;
  alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  EXPECT_EQ(hero->getVisualsComponent().getAlpha(), static_cast<u8>(255.0f * alpha));
  EXPECT_NE(hero->getVisualsComponent().getAlpha(), 7);
}

}  // namespace

namespace {

// The fade's squared distances are the hero's own: at the Part's defaults and at a world's
// smaller ones, the third-person alpha is clamp((d² - near) / range, 0.5, 1).
TEST_F(StandardHeroStepsTest, TheCameraFadeUsesTheHerosOwnDistances) {
  tStepProbeHero* hero = spawnProbe();
  ASSERT_NE(hero, nullptr);
  activate();
  cameras->tick(1.0f / 60.0f);
  const kCamera* current = cameras->getCurrentCamera();
  ASSERT_NE(current, nullptr);
  const float d2 = (hero->getPosition() - current->getActualParams().getPosition()).squaredLength();
  struct tCase {
    const char* name;
    float nearDistance;
    float range;
  };
  const tCase cases[] = {
      {"defaults", aStandardHero::FADE_NEAR, aStandardHero::FADE_RANGE},
      {"opaque at the camera's distance", 0.0f, d2},
      {"half way", d2 * 0.5f, d2},
      {"held at half in third person", d2, 100.0f},
  };
  for (const tCase& c : cases) {
    hero->cameraFadeNear = c.nearDistance;
    hero->cameraFadeRange = c.range;
    hero->updateCameraFade();
    float alpha = (d2 - c.nearDistance) / c.range;
    alpha = alpha < 0.5f ? 0.5f : (alpha > 1.0f ? 1.0f : alpha);
    EXPECT_EQ(hero->getVisualsComponent().getAlpha(), static_cast<u8>(255.0f * alpha)) << c.name;
  }
}

}  // namespace
