#include "game/PickupSystem/aPickup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/WorldSystem/kWorld.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/game/PickupSystem/PickupTestSupport.h"

namespace {

using pickuptest::Collector;
using pickuptest::kFrame;
using pickuptest::PickupFixture;
using pickuptest::tItems;
typedef std::vector<std::string> tLog;

class Pickups : public PickupFixture {};

TEST_F(Pickups, EachItemIsRequiredInItsOrder) {
  int n = 0;
  for (const auto& item : pickuptest::pickupItems()) {
    if (item.first == "propXMLFile") continue;  // read only when the element item is no prop
    SCOPED_TRACE(item.first);
    const std::string name = "Lacking" + std::to_string(++n);
    kind(name.c_str(), "aPickup", {{item.first, ""}});
    EXPECT_EQ(failure(name.c_str()), "Could not get item: " + item.first);
  }
  // Two items missing: the earlier one is named.
  kind("LackingTwo", "aPickup", {{"respawnTime", ""}, {"pickupMessage", ""}});
  EXPECT_EQ(failure("LackingTwo"), "Could not get item: pickupMessage");
}

TEST_F(Pickups, ArchetypeAndObjectFailures) {
  kind("Unknown", "aPickup", {{"spawnOnCollect", "string spawnOnCollect = \"NoSuchEffect\";"}});
  EXPECT_EQ(failure("Unknown"),
            "Effect NoSuchEffect spawned on pickup collection could not be added to prerequisite list");

  // A prop element item of another kind falls back to the file, which names none.
  worldtest::tPlainElement other;
  kind("OtherElement", "aPickup");
  {
    kString errors;
    auto& items = const_cast<kDDFRecord::tItemsMap&>(
        records->loadArchetype(kToken("OtherElement"), errors)->getDDFRecord()->getItems());
    items.find(kToken("propElement"))->data().Variant = kDDFVariant(static_cast<kElement*>(&other));
  }
  EXPECT_EQ(failure("OtherElement"), "Failed to create the Prop Element.");

  // A world with sound but without collision makes no sphere.
  kind("NoCollision", "aPickup");
  kWorld bare;
  soundtest::giveSoundComponent(bare);
  level.world = &bare;
  EXPECT_EQ(failure("NoCollision"), "Failed to create the Collision Sphere Element.");
  level.world = &world;

  kind("Plain", "aPickup");
  props.refuse = true;
  EXPECT_EQ(failure("Plain"), "Failed to create the prop instance.");
  props.refuse = false;

  aAudioSystem::destroy();
  EXPECT_EQ(failure("Plain"), "Audio component creation failed");
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
  EXPECT_EQ(failure("Plain"), "");
}

TEST_F(Pickups, ReadsItsItemsAndStartsWaiting) {
  kind("Health", "aPickup",
       {{"flyToPlayerRadius", "float flyToPlayerRadius = 3.0;"},
        {"collectionPreventionTime", "float collectionPreventionTime = 0.5;"}});
  aPickup* p = pickup("Health", kVectorF3(1.0f, 2.0f, 3.0f));
  ASSERT_NE(p, nullptr);
  const aPickupArchetype& a = p->getPickupArchetype();
  EXPECT_FLOAT_EQ(a.getFlyToPlayerRadiusSquared(), 9.0f);
  EXPECT_EQ(std::string(a.getPickupMessage().str()), "Health");
  EXPECT_EQ(std::string(a.getMessageString().str()), "hp");
  EXPECT_FLOAT_EQ(p->getMessageValue(), 25.0f);
  EXPECT_FLOAT_EQ(p->getPreventionTimer(), 0.5f);
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  EXPECT_FLOAT_EQ(p->getSpawnTransform().getTranslate().y, 2.0f);
  EXPECT_GE(p->getThunk("kABCCollisionListener"), 0);
  EXPECT_LT(p->getThunk("aiPickupCollector"), 0);
}

// The prevention time, touches dropped at a tick's end, and acceptance on the first tick after.
TEST_F(Pickups, AcceptanceWaitsForThePreventionTime) {
  kind("Slow", "aPickup", {{"collectionPreventionTime", "float collectionPreventionTime = 0.05;"}});
  aPickup* p = pickup("Slow");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  ASSERT_NE(p, nullptr);
  touch(*p, *c);
  touch(*p, *c);
  EXPECT_EQ(p->getTouchers().getCount(), 1);
  p->tick(kFrame);
  EXPECT_EQ(p->getTouchers().getCount(), 0);
  EXPECT_TRUE(c->take().empty());
  p->tick(kFrame);
  p->tick(kFrame);  // 0.05 s gone; no touch this tick
  EXPECT_TRUE(c->take().empty());
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask Health", "take Health 25 hp"}));
  EXPECT_EQ(p->getState(), aPickup::STATE_COLLECTED);
  // Collected: touches are ignored.
  touch(*p, *c);
  EXPECT_EQ(p->getTouchers().getCount(), 0);
}

TEST_F(Pickups, ZeroPreventionAcceptsOnTheFirstTick) {
  kind("Quick", "aPickup");
  aPickup* p = pickup("Quick");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask Health", "take Health 25 hp"}));
}

TEST_F(Pickups, FirstAcceptingCollectorInTouchOrderWins) {
  kind("Quick", "aPickup");
  aPickup* p = pickup("Quick");
  Collector* no = collector("no", kVectorF3(0.5f, 0.0f, 0.0f));
  Collector* first = collector("first", kVectorF3(0.5f, 0.0f, 0.0f));
  Collector* second = collector("second", kVectorF3(0.5f, 0.0f, 0.0f));
  no->accepts = false;
  touch(*p, nullptr);  // world geometry
  touch(*p, *no);
  touch(*p, *first);
  touch(*p, *second);
  p->tick(kFrame);
  EXPECT_EQ(no->take(), (tLog{"ask Health"}));
  EXPECT_EQ(first->take(), (tLog{"ask Health", "take Health 25 hp"}));
  // Still asked, then ignored: the pickup has left waiting.
  EXPECT_EQ(second->take(), (tLog{"ask Health"}));
}

TEST_F(Pickups, ADecliningCollectorIsAskedAgainWhileItTouches) {
  kind("Quick", "aPickup");
  aPickup* p = pickup("Quick");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  c->accepts = false;
  for (int i = 0; i < 3; ++i) {
    touch(*p, *c);
    p->tick(kFrame);
  }
  p->tick(kFrame);  // no touch: not asked
  EXPECT_EQ(c->take(), (tLog{"ask Health", "ask Health", "ask Health"}));
  c->accepts = true;
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask Health", "take Health 25 hp"}));
}

TEST_F(Pickups, FliesWithGrowingSpeedAndIsCollectedOnItsLastStep) {
  kind("Flying", "aPickup",
       {{"shouldFlyToPlayer", "bool shouldFlyToPlayer = true;"},
        {"flyToPlayerAccel", "float flyToPlayerAccel = 6.0;"},
        {"flyToPlayerRadius", "float flyToPlayerRadius = 1.0;"}});
  aPickup* p = pickup("Flying");
  Collector* c = collector("c", kVectorF3(20.0f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(0.1f);
  EXPECT_EQ(p->getState(), aPickup::STATE_FLYING);
  EXPECT_EQ(p->getCollector(), c);
  EXPECT_EQ(c->take(), (tLog{"ask Health"}));
  // Accepted, then the first step of the same tick: speed 0.6, step d × 0.36.
  EXPECT_NEAR(p->getFlyingSpeed(), 0.6f, 1e-5f);
  EXPECT_NEAR(p->getPosition().x, 20.0f * 0.36f, 1e-4f);
  // Next: d = 12.8, speed 1.2, step 12.8 × 1.44 overshoots (18.432² > 12.8² − 1): collected
  // and still moved by the step on that frame.
  p->tick(0.1f);
  EXPECT_EQ(c->take(), (tLog{"take Health 25 hp"}));
  EXPECT_EQ(p->getState(), aPickup::STATE_COLLECTED);
  EXPECT_NEAR(p->getPosition().x, 7.2f + 12.8f * 1.44f, 1e-3f);
  EXPECT_FLOAT_EQ(p->getFlyingSpeed(), 0.0f);
  EXPECT_EQ(p->getCollector(), nullptr);
}

TEST_F(Pickups, TheCollectRadiusEndsTheFlight) {
  kind("Flying", "aPickup",
       {{"shouldFlyToPlayer", "bool shouldFlyToPlayer = true;"},
        {"flyToPlayerAccel", "float flyToPlayerAccel = 1.0;"},
        {"flyToPlayerRadius", "float flyToPlayerRadius = 5.0;"}});
  aPickup* p = pickup("Flying");
  // d = 4.9: inside the radius, so even a tiny step collects.
  Collector* c = collector("c", kVectorF3(4.9f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_EQ(c->take(), (tLog{"ask Health", "take Health 25 hp"}));
}

TEST_F(Pickups, TheFlyCuePlaysOnlyForFarCollectors) {
  const tItems flying = {{"shouldFlyToPlayer", "bool shouldFlyToPlayer = true;"},
                         {"soundCueNameFly", "string soundCueNameFly = \"FLY\";"},
                         {"flyToPlayerAccel", "float flyToPlayerAccel = 0.0;"}};
  kind("Flying", "aPickup", flying);
  struct Case {
    float distance;
    bool plays;
  } cases[] = {{9.9f, false}, {10.0f, true}, {30.0f, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    aPickup* p = pickup("Flying");
    Collector* c = collector(("c" + std::to_string(m_ids)).c_str(), kVectorF3(0.0f, k.distance, 0.0f));
    soundtest::activateSounds(world);
    cues();
    p->onPickupAccepted(*c);
    p->tick(kFrame);
    EXPECT_EQ(cues(), k.plays ? tLog{"FLY"} : tLog{});
  }
}

TEST_F(Pickups, ACollectorDestroyedInFlightLeavesThePickupMidAir) {
  kind("Flying", "aPickup",
       {{"shouldFlyToPlayer", "bool shouldFlyToPlayer = true;"}, {"flyToPlayerAccel", "float flyToPlayerAccel = 1.0;"}});
  aPickup* p = pickup("Flying");
  Collector* c = collector("c", kVectorF3(20.0f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(0.1f);
  ASSERT_EQ(p->getState(), aPickup::STATE_FLYING);
  const float x = p->getPosition().x;
  manager.destroyGameObject(*c);
  manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  EXPECT_EQ(p->getCollector(), nullptr);
  EXPECT_FLOAT_EQ(p->getFlyingSpeed(), 0.0f);
  p->tick(0.1f);
  EXPECT_FLOAT_EQ(p->getPosition().x, x);
  // Another collector can take it by touching.
  Collector* d = collector("d", kVectorF3(x, 0.0f, 0.0f));
  touch(*p, *d);
  p->tick(kFrame);
  EXPECT_EQ(d->take(), (tLog{"ask Health", "take Health 25 hp"}));
}

TEST_F(Pickups, RespawnsAtItsSpawnPointFadingIn) {
  kind("Back", "aPickup",
       {{"respawnTime", "float respawnTime = 1.0;"}, {"respawnFadeTime", "float respawnFadeTime = 0.5;"},
        {"collectionPreventionTime", "float collectionPreventionTime = 0.25;"}});
  aPickup* p = pickup("Back", kVectorF3(3.0f, 0.0f, 0.0f));
  p->tick(0.3f);
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  ASSERT_EQ(p->getState(), aPickup::STATE_COLLECTED);
  // Counted down in the tick that collected it.
  EXPECT_FLOAT_EQ(p->getRespawnTimer(), 1.0f - kFrame);
  p->setPosition(kVectorF3(9.0f, 9.0f, 9.0f));
  p->tick(0.75f);
  EXPECT_EQ(p->getState(), aPickup::STATE_COLLECTED);
  p->tick(0.25f);  // the timer reaches 0: back, and the fade starts this tick
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  EXPECT_FLOAT_EQ(p->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(p->getPreventionTimer(), 0.25f);
  EXPECT_NEAR(p->getFadeTimer(), 0.25f, 1e-6f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 127);  // 255 × (1 − 0.5), truncated
  p->tick(0.5f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 255);
}

TEST_F(Pickups, ABackTrackDuringTheFadeShowsThePickupWhole) {
  kind("Back", "aPickup", {{"respawnTime", "float respawnTime = 0.5;"}, {"respawnFadeTime", "float respawnFadeTime = 1.0;"}});
  aPickup* p = pickup("Back");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  p->tick(0.5f);
  ASSERT_GT(p->getFadeTimer(), 0.0f);
  ASSERT_LT(p->getPropInstanceWithProperties().m_alpha, 255);
  p->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FLOAT_EQ(p->getFadeTimer(), 0.0f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 255);
}

TEST_F(Pickups, AZeroFadeTimeShowsTheRespawnAtOnce) {
  kind("Back", "aPickup", {{"respawnTime", "float respawnTime = 0.5;"}});
  aPickup* p = pickup("Back");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  p->tick(0.5f);
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  EXPECT_FLOAT_EQ(p->getFadeTimer(), 0.0f);
  EXPECT_EQ(p->getPropInstanceWithProperties().m_alpha, 255);
}

TEST_F(Pickups, RemovalOverridesRespawn) {
  kind("Gone", "aPickup",
       {{"respawnTime", "float respawnTime = 0.5;"},
        {"shouldBeRemovedWhenCollected", "bool shouldBeRemovedWhenCollected = true;"}});
  aPickup* p = pickup("Gone");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  EXPECT_TRUE(p->isDestroyed());
}

TEST_F(Pickups, BackTrackRestoresAndAdvanceDropsWhatWasCollected) {
  kind("Once", "aPickup");
  aPickup* p = pickup("Once");
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  touch(*p, *c);
  p->tick(kFrame);
  ASSERT_EQ(p->getState(), aPickup::STATE_COLLECTED);
  p->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(p->getState(), aPickup::STATE_WAITING);
  EXPECT_FALSE(p->isDestroyed());
  // Waiting at an advance: kept.
  p->onLevelProgressionAdvance();
  EXPECT_FALSE(p->isDestroyed());
  touch(*p, *c);
  p->tick(kFrame);
  p->onLevelProgressionAdvance();
  EXPECT_TRUE(p->isDestroyed());

  // With a respawn time an advance keeps it.
  kind("Again", "aPickup", {{"respawnTime", "float respawnTime = 5.0;"}});
  aPickup* q = pickup("Again");
  touch(*q, *c);
  q->tick(kFrame);
  q->onLevelProgressionAdvance();
  EXPECT_FALSE(q->isDestroyed());
  q->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FLOAT_EQ(q->getRespawnTimer(), 0.0f);
}

TEST_F(Pickups, ActivationLoopsTheAnimationAndStartsItsCues) {
  kind("Loud", "aPickup",
       {{"soundCueNameSpawn", "string soundCueNameSpawn = \"SPAWN\";"},
        {"soundCueNameIdleLoop", "string soundCueNameIdleLoop = \"IDLE_LOOP\";"}});
  aPickup* p = pickup("Loud");
  soundtest::activateSounds(world);
  cues();
  lastProp().take();
  p->onActivate();
  EXPECT_EQ(lastProp().take(), (proptest::tPlays{"spin + loop"}));
  EXPECT_FLOAT_EQ(lastProp().lastParams.m_blendTime, 0.1f);
  p->tick(kFrame);
  EXPECT_EQ(cues(), (tLog{"SPAWN"}));
  EXPECT_EQ(std::string(p->getAudioComponent()->getLoopingTrackCue(0).str()), "IDLE_LOOP");

  // Without cues nothing plays.
  kind("Quiet", "aPickup");
  aPickup* q = pickup("Quiet");
  q->onActivate();
  q->tick(kFrame);
  EXPECT_EQ(cues(), tLog{});
}

TEST_F(Pickups, CollectionSpawnsItsEffectPlacedOrAttached) {
  kind("Sparky", "aPickup", {{"spawnOnCollect", "string spawnOnCollect = \"Spark\";"}});
  aPickup* p = pickup("Sparky", kVectorF3(4.0f, 0.0f, 0.0f));
  Collector* c = collector("c", kVectorF3(0.5f, 0.0f, 0.0f));
  pickuptest::Spark::last = nullptr;
  touch(*p, *c);
  p->tick(kFrame);
  ASSERT_NE(pickuptest::Spark::last, nullptr);
  EXPECT_FLOAT_EQ(pickuptest::Spark::last->getPosition().x, 4.0f);

  kind("Attached", "aPickup",
       {{"spawnOnCollect", "string spawnOnCollect = \"Spark\";"},
        {"effectAttachOnPickup", "bool effectAttachOnPickup = true;"}});
  aPickup* q = pickup("Attached");
  touch(*q, *c);
  q->tick(kFrame);
  EXPECT_EQ(c->getAttachments().getCount(), 1);
}

}  // namespace
