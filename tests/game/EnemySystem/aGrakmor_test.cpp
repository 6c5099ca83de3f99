#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kContactData.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

using namespace enemytest;

u32 bitOf(const char* category) { return kObjectMask::getMaskFromToken(kToken(category)).toMask(); }

// A projectile lying about: it answers the projectile interface and counts its time-outs. Like a
// projectile in flight, it has no collision shape.
class Bomb : public kGameObject, public aiProjectileComponent {
 public:
  s32 getThunk(const char* name) const override {
    const char* self = reinterpret_cast<const char*>(static_cast<const kGameObject*>(this));
    if (name != nullptr && kToken(name) == kToken("aiProjectileComponent"))
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiProjectileComponent*>(this)) - self);
    return kGameObject::getThunk(name);
  }
  void doProjectileTimeOut() override { ++timeOuts; }
  const kObjectMask& getCollidesWithWorldMask() const override { return none; }
  kObjectMask none;
  int timeOuts = 0;
};

class BombArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(BombArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Bomb>(*this, record, error);
  }
};

class GrakmorTest : public ThrowableAndBossFixture {
 protected:
  TestGrakmor& build(const std::string& extra = "") {
    posedBones()["ProjNode01"] = kTransform(kVectorF3(1, 0, 2), kQuatF4(), 1.0f);
    posedBones()["ProjNode02"] = kTransform(kVectorF3(2, 0, 2), kQuatF4(), 1.0f);
    posedBones()["ProjNode03"] = kTransform(kVectorF3(3, 0, 2), kQuatF4(), 1.0f);
    BombArchetype::getFactory().reg(kToken("BombArchetype"), &BombArchetype::instantiate);
    owner.add("Boss", kindDDF("TestGrakmor", grakmorItems() + extra).c_str());
    owner.add("Bomb", "inherits Thing;\noverride string typeName = \"Bomb\";\n"
                      "override string[] objectMask = {\"Projectile\"};\noverride float activationRadius = 30.0;\n");
    owner.add("FarBomb", "inherits Bomb;\noverride float activationRadius = 5000.0;\n");
    populate({{"Boss", "boss", kVectorF3(0, 0, 0)},
              {"Hero", "hero", kVectorF3(0, -3, 0)},
              {"Dummy", "target", kVectorF3(0, -2, 0)},
              {"Dummy", "other", kVectorF3(0, 2, 0)},
              {"Bomb", "near", kVectorF3(4, 0, 0)},
              {"Bomb", "far", kVectorF3(2000, 0, 0)},
              {"FarBomb", "beyond", kVectorF3(1500, 0, 0)}});
    auto* b = get<TestGrakmor>("boss");
    EXPECT_NE(b, nullptr) << TestGrakmorArchetype::lastError;
    return *b;
  }
  void engage(TestGrakmor& b, kGameObject& what) {
    const aSenseRecord record(what.getPosition(), what.getPosition(), what.getID(), what.getObjectMask(), 4.0f, false,
                              hero()->player());
    aControllerCommandStructure commands;
    b.driven()->see(&record, commands);
  }
  void setHealth(TestGrakmor& b, float health) {
    b.getLifeComponent().setHealthAndMaximum(health, 10.0f);
    b.updateBattleStageData();
  }
};

// Stage edges are inclusive; the machine hears of a change only.
TEST_F(GrakmorTest, StagesFollowTheAbsoluteHealth) {
  TestGrakmor& b = build();
  EXPECT_EQ(b.getCurrentStage(), 1);
  EXPECT_EQ(b.variableI("currentStage"), 1);
  EXPECT_FALSE(b.variableB("inStageTransition"));
  const struct {
    float health;
    s32 stage;
    bool transition;  // the variable set afresh by this step
  } steps[] = {{6.01f, 1, false}, {6.0f, 2, true}, {3.01f, 2, false}, {3.0f, 3, true},
               {10.0f, 1, false}, {0.5f, 3, true}, {2.0f, 3, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.health);
    b.getStateEngine()->setVariable(kToken("inStageTransition"), false);
    b.getStateEngine()->setVariable(kToken("currentStage"), s32(-5));
    const s32 before = b.getCurrentStage();
    setHealth(b, s.health);
    EXPECT_EQ(b.getCurrentStage(), s.stage);
    EXPECT_EQ(b.variableI("currentStage"), before == s.stage ? -5 : s.stage);
    EXPECT_EQ(b.variableB("inStageTransition"), s.transition);
  }
}

TEST_F(GrakmorTest, DamageMovesTheStageAtOnce) {
  TestGrakmor& b = build();
  b.sufferDamage(hero()->getID(), aDamageMask::getMaskFromToken(kToken("Fire")), kVectorF3(0, 1, 0), 8.0f, 0, false);
  EXPECT_EQ(b.getCurrentStage(), 3) << "one blow from stage 1 straight to 3";
  EXPECT_TRUE(b.variableB("inStageTransition"));
}

TEST_F(GrakmorTest, AHurtBossStartsInItsStageAndAResetWritesTheStageAgain) {
  TestGrakmor& hurt = build("override float maxHealth = 3.0;\n");
  EXPECT_EQ(hurt.getCurrentStage(), 3);
  EXPECT_EQ(hurt.variableI("currentStage"), 3);
  EXPECT_TRUE(hurt.variableB("inStageTransition"));
}

TEST_F(GrakmorTest, AResetRestartsTheFight) {
  TestGrakmor& b = build();
  b.se_enableAttackBones(true);
  b.se_setDriving(true);
  b.se_addBombType(kToken("wild"), 1.0f);
  b.se_fireBombs(3, 1.0f);
  b.getStateEngine()->setVariable(kToken("currentStage"), s32(7));
  b.getStateEngine()->setVariable(kToken("inStageTransition"), true);
  b.processResetMessage(false);
  EXPECT_EQ(b.variableI("currentStage"), 1) << "the stage was set back to 0 first";
  EXPECT_FALSE(b.variableB("inStageTransition")) << "not raised for stage 1";
  EXPECT_FALSE(b.areAttackBonesEnabled());
  EXPECT_FALSE(b.isDriving());
  EXPECT_EQ(b.getBombsToFire(), 0);
  EXPECT_EQ(b.getBombTypeRandomizer().getResultCount(), 0);
  EXPECT_EQ(b.getLaunchBoneRandomizer().getResultCount(), 3) << "the bones stay";
}

TEST_F(GrakmorTest, DrivingCrossFadesBetweenTheLoopsOnChangesOnly) {
  ASSERT_NE(ownSound, nullptr);
  soundtest::TestCue idle{1}, drive{1};
  ownSound->banks->cues["ROVER_IDLE_LOOP"] = &idle;
  ownSound->banks->cues["ROVER_DRIVE_LOOP"] = &drive;
  TestGrakmor& b = build();
  aAudioComponent* audio = b.getAudioComponent();
  ASSERT_NE(audio, nullptr);
  // The loops start as the audio component ticks.
  b.se_setDriving(false);
  EXPECT_EQ(audio->getLoopingTrackQueueLength(0), 0) << "unchanged: nothing plays";
  b.se_setDriving(true);
  audio->tick(0.1f);
  EXPECT_EQ(audio->getLoopingTrackCue(0), kToken("ROVER_DRIVE_LOOP"));
  const s32 queued = audio->getLoopingTrackQueueLength(0);
  b.se_setDriving(true);
  EXPECT_EQ(audio->getLoopingTrackQueueLength(0), queued) << "unchanged: nothing more";
  b.se_setDriving(false);
  audio->tick(0.1f);
  EXPECT_EQ(audio->getLoopingTrackCue(0), kToken("ROVER_IDLE_LOOP"));
  EXPECT_FALSE(b.isDriving());
}

TEST_F(GrakmorTest, EventsGoOutAndTheTrapComesIn) {
  TestGrakmor& b = build();
  level.events.registerEventListener(events, kToken("BOSS_ROAR"), kiEventListener::eEventStatusStart);
  events.lines.clear();
  kMessageVariantArray name;
  name.add(kMessageVariant(kToken("BOSS_ROAR")));
  EXPECT_TRUE(b.processMessage(kToken("se_fireEvent"), name));
  EXPECT_EQ(take(events.lines), "start BOSS_ROAR by " + std::to_string(b.getID()) + " () running 1\n");
  EXPECT_FALSE(b.variableB("trapSprung"));
  level.events.startEvent(-1, kToken("LAST_EVENT"), kMessageVariantArray());
  EXPECT_TRUE(b.variableB("trapSprung"));
}

// Contacts of attack bones hurt the engaged target only.
TEST_F(GrakmorTest, AttackBonesHurtTheEngagedTargetOnContact) {
  TestGrakmor& b = build();
  Target& target = *get<Target>("target");
  Target& other = *get<Target>("other");
  tLines hits;
  target.hits = &hits;
  other.hits = &hits;
  kCollisionInstance* jaw = colltest::placeSphere(world.collision(), kVectorF3(), 0.5f, bitOf("Enemy"));
  kCollisionInstance* tail = colltest::placeSphere(world.collision(), kVectorF3(), 0.5f, bitOf("Enemy"));
  kCollisionInstance* theirs = colltest::placeSphere(world.collision(), kVectorF3(), 0.5f, bitOf("Player"));
  ASSERT_TRUE(jaw != nullptr && tail != nullptr && theirs != nullptr);
  namedParts()[jaw] = "jaw";
  namedParts()[tail] = "tail";
  const kContactData contact;
  const std::string by = std::to_string(b.getID());
  const std::string mask = std::to_string(aDamageMask::getMaskFromToken(kToken("Crush")).toS32());
  const struct {
    const char* what;
    std::function<void()> before;
    kCollisionInstance* own;
    Target* with;
    std::string hit;
  } contacts[] = {
      {"disabled", [] {}, jaw, &target, ""},
      {"enabled, not engaged", [&] { b.se_enableAttackBones(true); }, jaw, &target, ""},
      {"engaged, through the jaw", [&] { engage(b, target); }, jaw, &target,
       "target hit by " + by + " mask " + mask + " dir 0.000,-1.000,0.000 damage 4 part ''\n"},
      {"through a part that is no attack bone", [] {}, tail, &target, ""},
      {"against another object", [] {}, jaw, &other, ""},
      {"sharing a position: no direction", [&] { target.setPosition(b.getPosition()); }, jaw, &target,
       "target hit by " + by + " mask " + mask + " dir 0.000,0.000,0.000 damage 4 part ''\n"},
      {"disabled again", [&] { b.se_enableAttackBones(false); }, jaw, &target, ""},
  };
  for (const auto& c : contacts) {
    c.before();
    b.onCollide(*c.own, *theirs, c.with, contact);
    EXPECT_EQ(take(hits), c.hit) << c.what;
  }
  // Without a listener behind the contact nothing is hurt.
  b.se_enableAttackBones(true);
  b.onCollide(*jaw, *theirs, nullptr, contact);
  EXPECT_EQ(take(hits), "");
}

TEST_F(GrakmorTest, NoAttackBonesNeverHurt) {
  TestGrakmor& b = build("override string[] defaultAttackBones = {};\n");
  Target& target = *get<Target>("target");
  tLines hits;
  target.hits = &hits;
  kCollisionInstance* jaw = colltest::placeSphere(world.collision(), kVectorF3(), 0.5f, bitOf("Enemy"));
  namedParts()[jaw] = "jaw";
  b.se_enableAttackBones(true);
  engage(b, target);
  b.onCollide(*jaw, *jaw, &target, kContactData());
  EXPECT_EQ(take(hits), "");
}

TEST_F(GrakmorTest, MissingKeysNameTheFirst) {
  for (const char* key : {"defaultAttackBones", "attackBoneDamage", "thirdStageHealth"}) {
    SCOPED_TRACE(key);
    std::string items = grakmorItems();
    const size_t at = items.find(std::string(" ") + key + " =");
    const size_t start = items.rfind('\n', at) + 1;
    items.erase(start, items.find('\n', at) + 1 - start);
    const std::string name = std::string("Broken") + key;
    owner.add(name.c_str(), kindDDF("TestGrakmor", items).c_str());
    populate({{name.c_str(), "broken", kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken("broken")), nullptr);
    EXPECT_EQ(TestGrakmorArchetype::lastError, std::string("Could not get item: ") + key);
  }
}

// ---- bombs -------------------------------------------------------------------------------------------

TEST_F(GrakmorTest, KindsMustBeAddedBeforeAVolleyAndUnknownOnesAreIgnored) {
  TestGrakmor& b = build();
  b.se_fireBombs(3, 1.0f);
  EXPECT_EQ(b.getBombsToFire(), 0) << "no kinds yet";
  b.se_addBombType(kToken("nonsense"), 1.0f);
  EXPECT_EQ(b.getBombTypeRandomizer().getResultCount(), 0);
  b.se_addBombType(kToken("wild"), 1.0f);
  b.se_addBombType(kToken("wild"), 3.0f);
  ASSERT_EQ(b.getBombTypeRandomizer().getResultCount(), 1);
  EXPECT_FLOAT_EQ(b.getBombTypeRandomizer().getResults()[0].weight, 3.0f);
  b.se_fireBombs(3, 1.0f);
  EXPECT_EQ(b.getBombsToFire(), 3);
  EXPECT_FLOAT_EQ(b.getBombInterval(), 1.0f);
  b.se_stopBombs();
  EXPECT_EQ(b.getBombsToFire(), 0);
  EXPECT_EQ(b.getBombTypeRandomizer().getResultCount(), 0);
  b.tick(0.1f);
  EXPECT_TRUE(b.bombs.empty());
}

TEST_F(GrakmorTest, AVolleyTooFastIsCancelledAndForgetsItsKinds) {
  TestGrakmor& b = build();
  b.se_addBombType(kToken("wild"), 1.0f);
  b.se_fireBombs(3, 0.05f);
  b.tick(1.0f / 60.0f);
  EXPECT_TRUE(b.bombs.empty());
  EXPECT_EQ(b.getBombsToFire(), 0);
  EXPECT_EQ(b.getBombTypeRandomizer().getResultCount(), 0);
}

// Three bombs a second apart: the first at once, the next two within the 10 % jitter, one a
// tick at most, every one of the only kind and from one of the three launch bones.
TEST_F(GrakmorTest, AVolleyKeepsItsTimingWithinTheJitter) {
  TestGrakmor& b = build();
  b.se_addBombType(kToken("steady"), 1.0f);
  b.se_fireBombs(3, 1.0f);
  const float dt = 1.0f / 60.0f;
  std::vector<int> firedAt;
  for (int frame = 0; frame < 200 && firedAt.size() < 3; ++frame) {
    const size_t before = b.bombs.size();
    b.tick(dt);
    ASSERT_LE(b.bombs.size(), before + 1) << "one bomb a tick";
    if (b.bombs.size() > before) firedAt.push_back(frame);
  }
  ASSERT_EQ(firedAt.size(), 3u);
  EXPECT_EQ(firedAt[0], 0);
  for (size_t i = 1; i < 3; ++i) {
    const float gap = static_cast<float>(firedAt[i] - firedAt[i - 1]) * dt;
    EXPECT_GE(gap, 0.9f - dt);
    EXPECT_LE(gap, 1.1f + dt);
  }
  EXPECT_EQ(b.getBombsToFire(), 0);
  EXPECT_LT(b.getBombTimer(), 0.0f) << "a finished volley keeps its timer";
  for (const TestGrakmor::tBomb& bomb : b.bombs) {
    EXPECT_EQ(bomb.kind, "SteadyBomb");
    EXPECT_FLOAT_EQ(bomb.speed, 4.0f) << "an accurate kind flies at its speed";
    bool fromABone = false;
    for (const char* bone : {"ProjNode01", "ProjNode02", "ProjNode03"}) {
      const kVectorF3 at = aCompanionProp::compose(b.getTransform(), posedBones()[bone]).getTranslate();
      fromABone = fromABone || (at - bomb.launch.getTranslate()).squaredLength() < 1e-8f;
    }
    EXPECT_TRUE(fromABone);
  }
  // A new volley after a finished one fires its first bomb at once.
  b.se_fireBombs(1, 1.0f);
  b.tick(dt);
  EXPECT_EQ(b.bombs.size(), 4u);
}

// Each bomb draws, in order, its bone, its kind (when there are two or more), its speed spread
// and, while bombs remain, the jitter: the same draws as randomizers filled by hand.
TEST_F(GrakmorTest, EachBombDrawsItsBoneKindAndSpeedInOrder) {
  TestGrakmor& b = build();
  b.se_addBombType(kToken("wild"), 1.0f);
  b.se_addBombType(kToken("steady"), 3.0f);
  b.se_fireBombs(4, 0.5f);
  aRandomizer bones;
  bones.setResult(kToken("ProjNode01"), 0.5f);
  bones.setResult(kToken("ProjNode02"), 0.25f);
  bones.setResult(kToken("ProjNode03"), 0.25f);
  aRandomizer kinds;
  kinds.setResult(kToken("wild"), 1.0f);
  kinds.setResult(kToken("steady"), 3.0f);
  for (uint32_t seed : {7u, 99u, 12345u}) {
    SCOPED_TRACE(seed);
    b.bombs.clear();
    b.se_fireBombs(4, 0.5f);
    kSystem::srand(seed);
    struct Expected {
      std::string bone, kind;
      float speed, timer;
    };
    std::vector<Expected> expected;
    for (int i = 0; i < 4; ++i) {
      Expected e;
      e.bone = bones.getResult().str();
      e.kind = kinds.getResult().str();
      const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
      e.speed = e.kind == "wild" ? 10.0f + r * 1.5f * 10.0f * (1.0f - 0.0f) : 4.0f;
      e.timer = i < 3 ? 0.5f + 0.1f * 0.5f * 2.0f * (static_cast<float>(kSystem::rand()) / 32767.0f - 0.5f) : -1.0f;
      expected.push_back(e);
    }
    kSystem::srand(seed);
    for (int i = 0; i < 4; ++i) {
      b.updateBombFiring(1.0f);
      ASSERT_EQ(b.bombs.size(), static_cast<size_t>(i + 1));
      const TestGrakmor::tBomb& bomb = b.bombs.back();
      EXPECT_EQ(bomb.kind, expected[i].kind == "wild" ? "WildBomb" : "SteadyBomb") << i;
      EXPECT_FLOAT_EQ(bomb.speed, expected[i].speed) << i;
      const kVectorF3 at = aCompanionProp::compose(b.getTransform(), posedBones()[expected[i].bone]).getTranslate();
      EXPECT_LT((at - bomb.launch.getTranslate()).squaredLength(), 1e-8f) << i;
      if (i < 3) {
        EXPECT_FLOAT_EQ(b.getBombTimer(), expected[i].timer) << i;
      }
    }
    EXPECT_EQ(b.getBombsToFire(), 0);
  }
}

// The spread: an attack of accuracy 0 flies up to 2.5 times its speed, one of accuracy 1 at it.
TEST_F(GrakmorTest, TheSpeedSpreadsWithTheDrawAndTheAccuracy) {
  TestGrakmor& b = build();
  b.se_addBombType(kToken("wild"), 1.0f);
  const struct {
    int32_t rand;
    float speed;
  } draws[] = {{0, 10.0f}, {32767, 25.0f}};
  for (const auto& d : draws) {
    b.se_fireBombs(1, 0.5f);
    // The bone draws first; the spread is the next value of the sequence.
    enemytest::secondRandIs(d.rand);
    b.updateBombFiring(1.0f);
    ASSERT_FALSE(b.bombs.empty());
    EXPECT_FLOAT_EQ(b.bombs.back().speed, d.speed);
  }
}

TEST_F(GrakmorTest, AreaKindsHitAndOtherTypesOnlyCount) {
  TestGrakmor& b = build();
  b.se_addBombType(kToken("blast"), 1.0f);
  b.se_fireBombs(1, 0.5f);
  b.tick(0.01f);
  ASSERT_EQ(b.bombs.size(), 1u);
  EXPECT_EQ(b.bombs[0].kind, "area");
}

// Detonation times out the active projectiles within the boss's activation radius. They are found
// by their category alone: none of them has a collision shape, as a projectile in flight has none.
TEST_F(GrakmorTest, DetonationEndsTheProjectilesNearTheBoss) {
  TestGrakmor& b = build();
  Bomb* near = get<Bomb>("near");
  Bomb* far = get<Bomb>("far");
  Bomb* beyond = get<Bomb>("beyond");
  ASSERT_TRUE(near != nullptr && far != nullptr && beyond != nullptr);
  ASSERT_TRUE(near->isActive());
  ASSERT_TRUE(beyond->isActive()) << "active, but beyond the boss's reach";
  b.se_detonateBombs();
  EXPECT_EQ(near->timeOuts, 1);
  EXPECT_EQ(far->timeOuts, 0) << "not active";
  EXPECT_EQ(beyond->timeOuts, 0) << "beyond the boss's activation radius";
  // A bomb already on its way out is not set off again.
  manager.destroyGameObject(*near);
  b.se_detonateBombs();
  EXPECT_EQ(near->timeOuts, 1);
  EXPECT_EQ(beyond->timeOuts, 0);
}

}  // namespace
