#include "game/PickupSystem/aPickupBouncy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "tests/game/PickupSystem/PickupTestSupport.h"

namespace {

using pickuptest::Collector;
using pickuptest::kFrame;
using pickuptest::PickupFixture;
using pickuptest::tItems;
typedef std::vector<std::string> tLog;

class BouncyPickups : public PickupFixture {
 protected:
  aPickupBouncy* bouncy(const char* kindName, const kVectorF3& at = kVectorF3(0.0f, 0.0f, 5.0f)) {
    return pickup<aPickupBouncy>(kindName, at);
  }
  // A kind that drops straight down (no launch speed).
  void dropper(const char* name, const tItems& changes = {}) {
    tItems all = {{"gravity", "float gravity = 100.0;"}, {"bounce", "float bounce = 0.5;"}};
    for (const auto& c : changes) all.push_back(c);
    kind(name, "aPickupBouncy", all);
  }
};

TEST_F(BouncyPickups, EachItemIsRequiredInItsOrder) {
  int n = 0;
  for (const auto& item : pickuptest::bouncyItems()) {
    SCOPED_TRACE(item.first);
    const std::string name = "Lacking" + std::to_string(++n);
    kind(name.c_str(), "aPickupBouncy", {{item.first, ""}});
    EXPECT_EQ(failure(name.c_str()), "Could not get item: " + item.first);
  }
}

// Lives above 2.0 and speeds above half the variance take a draw each, in that order; the
// thresholds take none.
TEST_F(BouncyPickups, LifeAndSpeedAdjustmentsAtTheirThresholds) {
  kSystem::srand(pickuptest::kSeedFirstDrawZero);
  const float first = static_cast<float>(kSystem::rand()) / 32767.0f;  // 0
  const float second = static_cast<float>(kSystem::rand()) / 32767.0f;
  struct Case {
    const char* life;
    const char* speed;
    const char* variance;
    float life_;
    float speed_;
  } cases[] = {
      {"2.0", "10.0", "20.0", 2.0f, 10.0f},                           // both at their thresholds
      {"3.0", "10.0", "4.0", 3.0f + first - 0.5f, 10.0f + 4.0f * second - 2.0f},  // life first, then speed
      {"0.0", "11.0", "20.0", 0.0f, 11.0f + 20.0f * first - 10.0f},   // no life draw: the speed takes the first
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(n);
    const std::string name = "Draws" + std::to_string(++n);
    kind(name.c_str(), "aPickupBouncy",
         {{"life", std::string("float life = ") + k.life + ";"},
          {"initialSpeed", std::string("float initialSpeed = ") + k.speed + ";"},
          {"speedVariance", std::string("float speedVariance = ") + k.variance + ";"}});
    kSystem::srand(pickuptest::kSeedFirstDrawZero);
    aPickupBouncy* p = bouncy(name.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getLifeTimer(), k.life_);
    EXPECT_NEAR(p->getVelocity().length(), k.speed_, 1e-4f);
  }
}

TEST_F(BouncyPickups, LaunchDirectionComesFromTwoDraws) {
  kind("Launch", "aPickupBouncy", {{"initialSpeed", "float initialSpeed = 10.0;"}});
  kSystem::srand(7u);
  kSystem::rand();  // the speed's draw (its variance is 0)
  const float tilt = kMath::K_QUARTER_PI * (static_cast<float>(kSystem::rand()) / 32767.0f);
  const float heading = kMath::K_TWO_PI * (static_cast<float>(kSystem::rand()) / 32767.0f);
  kSystem::srand(7u);
  aPickupBouncy* p = bouncy("Launch");
  const kVectorF3 v = p->getVelocity();
  EXPECT_NEAR(v.z, 10.0f * std::cos(tilt), 1e-4f);
  EXPECT_NEAR(v.x, 10.0f * std::sin(tilt) * std::sin(heading), 1e-4f);
  EXPECT_NEAR(v.y, -10.0f * std::sin(tilt) * std::cos(heading), 1e-4f);
}

TEST_F(BouncyPickups, FallsBouncesOneUnitOffTheFloorAndComesToRest) {
  floor();
  dropper("Drop", {{"soundCueNameBounce", "string soundCueNameBounce = \"BOUNCE\";"}});
  aPickupBouncy* p = bouncy("Drop", kVectorF3(0.0f, 0.0f, 3.0f));
  p->setVelocity(kVectorF3(0.0f, 0.0f, -60.0f));
  soundtest::activateSounds(world);
  cues();
  // The ray of this frame (1.0 + gravity) reaches the floor at 3.0 only after some frames.
  int frames = 0;
  while (!p->isBouncing() && frames < 60) {
    p->tick(kFrame);
    ++frames;
  }
  ASSERT_TRUE(p->isBouncing());
  // Reflected upward, halved, and placed one unit above the hit point.
  EXPECT_GT(p->getVelocity().z, 0.0f);
  EXPECT_NEAR(p->getPosition().z, 1.0f, 1e-3f);
  EXPECT_EQ(cues(), (tLog{"BOUNCE"}));
  EXPECT_NEAR(p->getBounceSoundCooldown(), 0.25f, 1e-5f);
  for (int i = 0; i < 600 && !p->isResting(); ++i) p->tick(kFrame);
  EXPECT_TRUE(p->isResting());
  const kVectorF3 rest = p->getPosition();
  p->tick(kFrame);
  EXPECT_FLOAT_EQ(p->getPosition().z, rest.z);
}

TEST_F(BouncyPickups, ReflectionAndRestTestOfOneBounce) {
  floor();
  dropper("Drop");
  aPickupBouncy* p = bouncy("Drop", kVectorF3(0.0f, 0.0f, 2.0f));
  // v = (3, 0, -30): after the gravity given back for the rest of the frame, reflected about
  // +z and halved.
  p->setVelocity(kVectorF3(3.0f, 0.0f, -30.0f));
  p->processBounce(0.1f, nullptr, kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.0f, 1.0f), 0.04f);
  EXPECT_NEAR(p->getVelocity().x, 1.5f, 1e-5f);
  EXPECT_NEAR(p->getVelocity().z, -0.5f * (-30.0f + 0.06f * 100.0f), 1e-4f);
  EXPECT_NEAR(p->getPosition().z, 1.0f, 1e-5f);
  // 12.0 up is below 20 + 0.1 × 100 with 1.5² sideways: at rest.
  EXPECT_TRUE(p->isResting());

  aPickupBouncy* q = bouncy("Drop", kVectorF3(0.0f, 0.0f, 2.0f));
  q->setVelocity(kVectorF3(10.0f, 0.0f, -30.0f));  // 5² sideways: not at rest
  q->processBounce(0.1f, nullptr, kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.0f, 1.0f), 0.04f);
  EXPECT_FALSE(q->isResting());
}

TEST_F(BouncyPickups, ABounceFactorOfZeroNeverRests) {
  floor();
  dropper("Dead", {{"bounce", "float bounce = 0.0;"}});
  aPickupBouncy* p = bouncy("Dead", kVectorF3(0.0f, 0.0f, 3.0f));
  for (int i = 0; i < 300; ++i) p->tick(kFrame);
  EXPECT_TRUE(p->isBouncing());
  EXPECT_FALSE(p->isResting());
  EXPECT_LE(p->getPosition().z, 1.0f + 1e-3f);
  EXPECT_GT(p->getPosition().z, 0.0f);
}

TEST_F(BouncyPickups, TheFirstHitAtDistanceZeroIsPassedThrough) {
  floor();
  dropper("Start");
  // Starting on the floor's top, moving down: the hit at 0 does not bounce.
  aPickupBouncy* p = bouncy("Start", kVectorF3(0.0f, 0.0f, 0.0f));
  p->setVelocity(kVectorF3(0.0f, 0.0f, -1.0f));
  const bool hit = p->updateCollision(kFrame);
  EXPECT_TRUE(hit);
  EXPECT_FALSE(p->isBouncing());
  p->tick(kFrame);
  EXPECT_LT(p->getPosition().z, 0.0f);
}

TEST_F(BouncyPickups, TheBounceCueWaitsForItsCooldown) {
  dropper("Loud", {{"soundCueNameBounce", "string soundCueNameBounce = \"BOUNCE\";"}});
  aPickupBouncy* p = bouncy("Loud");
  soundtest::activateSounds(world);
  cues();
  const kVectorF3 up(0.0f, 0.0f, 1.0f);
  p->setVelocity(kVectorF3(0.0f, 0.0f, -100.0f));
  p->processBounce(kFrame, nullptr, kVectorF3(), up, 0.0f);
  p->tick(0.1f);
  p->setVelocity(kVectorF3(0.0f, 0.0f, -100.0f));
  p->processBounce(kFrame, nullptr, kVectorF3(), up, 0.0f);  // 0.1 s later: silent
  p->tick(0.2f);
  p->setVelocity(kVectorF3(0.0f, 0.0f, -100.0f));
  p->processBounce(kFrame, nullptr, kVectorF3(), up, 0.0f);  // 0.3 s after the first: plays
  p->tick(kFrame);
  EXPECT_EQ(cues(), (tLog{"BOUNCE", "BOUNCE"}));
}

TEST_F(BouncyPickups, RestingOnAMovingSolidRidesIt) {
  dropper("Drop");
  kGameObject* lift = make("Lift", "lift", objtest::at(0.0f));
  auto* listener = dynamic_cast<kABCCollisionListener*>(lift);
  aPickupBouncy* p = bouncy("Drop", kVectorF3(0.0f, 0.0f, 2.0f));
  kObjectMask wall;
  wall += kToken("Wall");
  kCollisionInstance* deck = colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -1.0f),
                                                kVectorF3(5.0f, 5.0f, 1.0f), wall.toMask(), 0u, listener);
  world.flushSceneDatabase();
  p->setVelocity(kVectorF3(0.0f, 0.0f, -10.0f));
  p->processBounce(kFrame, deck, kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f), 0.0f);
  ASSERT_TRUE(p->isResting());
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(p->getAttachee(), lift);
  // Resting on plain geometry: stays unattached.
  aPickupBouncy* q = bouncy("Drop", kVectorF3(0.0f, 0.0f, 2.0f));
  q->setVelocity(kVectorF3(0.0f, 0.0f, -10.0f));
  q->processBounce(kFrame, nullptr, kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_TRUE(q->isResting());
  EXPECT_EQ(q->getAttachee(), nullptr);
}

TEST_F(BouncyPickups, BlinksInItsLastSecondsAndExpires) {
  dropper("Blink", {{"life", "float life = 1.0;"}, {"flashDuration", "float flashDuration = 0.5;"},
                    {"flashDelta", "float flashDelta = 0.2;"}, {"gravity", "float gravity = 0.0;"}});
  aPickupBouncy* p = bouncy("Blink");
  p->tick(0.4f);  // 0.6 left: no blink yet
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 255);
  p->tick(0.2f);  // 0.4 left: first change, on
  EXPECT_TRUE(p->getFlashState());
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 229);
  p->tick(0.1f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 229);
  p->tick(0.1f);  // the flash delta is over: off
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 76);
  EXPECT_FALSE(p->isDestroyed());
  p->tick(0.25f);
  EXPECT_TRUE(p->isDestroyed());
}

TEST_F(BouncyPickups, AFlashDurationOfZeroNeverBlinks) {
  dropper("Steady", {{"life", "float life = 1.0;"}, {"gravity", "float gravity = 0.0;"}});
  aPickupBouncy* p = bouncy("Steady");
  for (int i = 0; i < 5; ++i) p->tick(0.19f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 255);
}

TEST_F(BouncyPickups, DeactivationDestroysOnlyWithALife) {
  dropper("Mortal", {{"life", "float life = 5.0;"}});
  dropper("Lasting", {{"life", "float life = 0.0;"}});
  aPickupBouncy* mortal = bouncy("Mortal");
  aPickupBouncy* lasting = bouncy("Lasting");
  mortal->onDeactivate();
  lasting->onDeactivate();
  EXPECT_TRUE(mortal->isDestroyed());
  EXPECT_FALSE(lasting->isDestroyed());
  // A life of 0 never runs out.
  for (int i = 0; i < 10; ++i) lasting->tick(1.0f);
  EXPECT_FALSE(lasting->isDestroyed());
}

TEST_F(BouncyPickups, CollectionDestroysItEvenWithARespawnTime) {
  dropper("Prize", {{"respawnTime", "float respawnTime = 3.0;"}, {"gravity", "float gravity = 0.0;"}});
  aPickupBouncy* p = bouncy("Prize");
  Collector* c = collector("c", kVectorF3(0.0f, 0.0f, 5.0f));
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask Health", "take Health 25 hp"}));
  EXPECT_TRUE(p->isDestroyed());
}

}  // namespace
