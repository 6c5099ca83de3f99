#include "game/EffectSystem/aDamageEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/Math/kContactData.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/EffectSystem/EffectTestSupport.h"

namespace {

using efftest::Target;
using efftest::tItems;

class DamageEffects : public efftest::EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    element = world.collision().loadCollisionSphere(1.0f, kObjectMask::getMaskFromToken(kToken("Player")).toMask(), 0u);
  }
  aDamageEffect* blast(const char* kindName, const kVectorF3& at = kVectorF3(0.0f, 0.0f, 0.0f),
                       const kQuatF4& turn = kQuatF4()) {
    std::string error;
    const std::string name = "blast" + std::to_string(m_ids + 1);
    kGameObject* made = make(kindName, name.c_str(), kTransform(at, turn), &error);
    EXPECT_NE(made, nullptr) << error;
    return static_cast<aDamageEffect*>(made);
  }
  // A shape of the target, of the given radius, at a position; its listener is the target.
  kCollisionInstance& shape(Target& owner, const kVectorF3& at, float radius = 0.5f, const char* mask = "Player") {
    kCollisionSphere* sphere = world.collision().loadCollisionSphere(
        radius, kObjectMask::getMaskFromToken(kToken(mask)).toMask(), 0u);
    kCollisionInstance* made = static_cast<kCollisionInstance*>(sphere->createInstance(kTransform(at, kQuatF4())));
    made->setListener(&owner);
    owner.shapes.push_back(made);
    return *made;
  }
  // What the collision pass does for a contact of the blast's sphere with the shape.
  void touch(aDamageEffect& effect, kCollisionInstance& other, kABCCollisionListener* listener) {
    kContactData contact;
    contact.setNormal(kUnitVectorF3(kMathUnitX));
    effect.onCollide(*effect.getCollisionInstance(), other, listener, contact);
  }
  void touch(aDamageEffect& effect, kCollisionInstance& other, Target& owner) { touch(effect, other, &owner); }
  kCollisionSphere* element = nullptr;
};

TEST_F(DamageEffects, EveryKeyIsRequiredAndChecked) {
  int n = 0;
  for (const auto& item : efftest::damageItems()) {
    const std::string name = "Lacking" + std::to_string(++n);
    kind(name.c_str(), "aDamageEffect", {{item.first, ""}}, true);
    EXPECT_EQ(failure(name.c_str()), "Could not get item: " + item.first);
  }
  struct Case {
    const char* key;
    const char* line;
    const char* error;
  } checks[] = {
      {"maxScale", "float maxScale = 0.99;", "Failed to load collision element. Max Scale must be at least 1.0"},
      {"maxScale", "float maxScale = 1.0;", ""},
      {"innerRadius", "float innerRadius = 5.0;",
       "Failed to set inner radius. Must be less then the default radius and cannot be negative"},
      {"innerRadius", "float innerRadius = -0.1;",
       "Failed to set inner radius. Must be less then the default radius and cannot be negative"},
      {"innerRadius", "float innerRadius = 0.0;", ""},
      {"height", "float height = -1.0;",
       "Failed to set the height. Cannot be negative, if you do not wish to test for height set to 0"},
      {"damage", "float damage = -1.0;", "Failed to load the damage value. Cannot be negative."},
      {"damage", "float damage = 0.0;", ""},
  };
  for (const Case& c : checks) {
    SCOPED_TRACE(c.line);
    const std::string name = "Checked" + std::to_string(++n);
    kind(name.c_str(), "aDamageEffect", {{c.key, c.line}}, true);
    EXPECT_EQ(failure(name.c_str()), c.error);
  }
  // The effect's keys come first.
  kind("NoLoops", "aDamageEffect", {{"loopTimes", ""}, {"defaultRadius", ""}}, true);
  EXPECT_EQ(failure("NoLoops"), "Could not get item: loopTimes");
  // "innerRadius" 0 with "defaultRadius" 0.5 is a shell.
  kind("Small", "aDamageEffect",
       {{"defaultRadius", "float defaultRadius = 0.5;"}, {"innerRadius", "float innerRadius = 0.0;"}}, true);
  EXPECT_EQ(failure("Small"), "");
}

TEST_F(DamageEffects, TheSphereIsSizedByMaxScaleAndStaysPut) {
  kind("Blast", "aDamageEffect", {}, true);
  aDamageEffect* b = blast("Blast", kVectorF3(1.0f, 2.0f, 3.0f));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->getCollisionInstance(), nullptr);
  EXPECT_FLOAT_EQ(b->getCollisionInstance()->getBoundingRadius(), 10.0f);
  EXPECT_EQ(b->getCollisionInstance()->getListener(), static_cast<kABCCollisionListener*>(b));
  EXPECT_EQ(static_cast<u32>(b->getCollisionInstance()->getCollidesWithMask()),
            kObjectMask::getMaskFromToken(kToken("Player")).toMask());
  EXPECT_GE(b->getThunk("kABCCollisionListener"), 0);
  EXPECT_GE(b->getThunk("aiSpawnedChild"), 0);
  b->setPosition(kVectorF3(50.0f, 0.0f, 0.0f));
  manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  world.flushSceneDatabase();
  EXPECT_EQ(b->getCollisionInstance()->getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
}

// The shell: d − R ≤ outer and d + R ≥ inner, the radii times the current scale.
TEST_F(DamageEffects, TheShell) {
  kind("Ring", "aDamageEffect", {}, true);
  struct Case {
    float distance;
    float boneScale;
    bool hit;
  } cases[] = {
      {1.0f, 1.0f, false}, {1.6f, 1.0f, true}, {5.4f, 1.0f, true}, {5.6f, 1.0f, false},
      {3.4f, 2.0f, false}, {3.6f, 2.0f, true}, {10.4f, 2.0f, true}, {10.6f, 2.0f, false},
  };
  qvtest::PlayingModel playing;
  playing.start("bone root -1 0 0 0\nbone grow 0 0 0 0\nclip burst 2\nscale grow 0 2\nscale grow 2 2\n", "ring.kmf",
                "burst");
  kind("Growing", "aDamageEffect", {{"scaleNodeName", "string scaleNodeName = \"grow\";"}}, true);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " at scale " + std::to_string(c.boneScale));
    aDamageEffect* b = blast(c.boneScale == 1.0f ? "Ring" : "Growing");
    ASSERT_NE(b, nullptr);
    if (c.boneScale != 1.0f) {
      proptest::FakeProp& prop = lastProp();
      prop.lend(playing.model.get());
      prop.setActive(true);
      prop.start(*b);
      b->tick(0.0f);
      EXPECT_NEAR(b->getCurrentScale(), c.boneScale, 1e-4f);
      prop.lend(nullptr);
    }
    Target* t = target(("t" + std::to_string(++n)).c_str(), kVectorF3(0.0f, 0.0f, 0.0f));
    touch(*b, shape(*t, kVectorF3(c.distance, 0.0f, 0.0f)), *t);
    EXPECT_EQ(t->hits.size(), c.hit ? 1u : 0u);
  }
  playing.stop();
}

// Height: 0 never rejects; otherwise |local z| − R ≤ height, or the effect inside the target.
TEST_F(DamageEffects, TheHeightBand) {
  kind("Band", "aDamageEffect",
       {{"height", "float height = 1.0;"}, {"innerRadius", "float innerRadius = 0.0;"}}, true);
  kind("Flat", "aDamageEffect", {{"innerRadius", "float innerRadius = 0.0;"}}, true);
  const kQuatF4 onItsSide(0.70710678f, 0.0f, 0.0f, 0.70710678f);  // a quarter about x: local z is world -y
  struct Case {
    const char* kindName;
    kQuatF4 turn;
    kVectorF3 at;
    float radius;
    bool hit;
  } cases[] = {
      {"Band", kQuatF4(), {0.0f, 0.0f, 1.6f}, 0.5f, false},
      {"Band", kQuatF4(), {0.0f, 0.0f, 1.4f}, 0.5f, true},
      {"Band", kQuatF4(), {0.0f, 0.0f, -1.4f}, 0.5f, true},
      {"Band", kQuatF4(), {1.0f, 0.0f, 1.6f}, 2.0f, true},  // the effect lies inside the target
      {"Flat", kQuatF4(), {0.0f, 0.0f, 4.0f}, 0.5f, true},
      {"Band", onItsSide, {0.0f, 0.0f, 1.6f}, 0.5f, true},
      {"Band", onItsSide, {0.0f, 1.6f, 0.0f}, 0.5f, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    aDamageEffect* b = blast(c.kindName, kVectorF3(0.0f, 0.0f, 0.0f), c.turn);
    ASSERT_NE(b, nullptr);
    Target* t = target(("t" + std::to_string(++n)).c_str(), kVectorF3(0.0f, 0.0f, 0.0f));
    touch(*b, shape(*t, c.at, c.radius), *t);
    EXPECT_EQ(t->hits.size(), c.hit ? 1u : 0u);
  }
}

// What a hit carries, and which contacts make one.
TEST_F(DamageEffects, HitsOncePerShapePerLoop) {
  kind("Pulse", "aDamageEffect",
       {{"loopTimes", "int loopTimes = 0;"}, {"usesAnimationContactTags", "bool usesAnimationContactTags = true;"}},
       true);
  aDamageEffect* b = blast("Pulse");
  ASSERT_NE(b, nullptr);
  proptest::FakeProp& prop = lastProp();
  Target* t = target("t", kVectorF3(3.0f, 0.0f, 0.0f));
  kCollisionInstance& head = shape(*t, kVectorF3(3.0f, 0.0f, 0.0f));
  kCollisionInstance& foot = shape(*t, kVectorF3(3.0f, 0.0f, 0.5f));
  // Nothing before CONTACTON.
  touch(*b, head, *t);
  EXPECT_TRUE(t->hits.empty());
  prop.tag(*b, "CONTACTON");
  EXPECT_TRUE(b->isContactActive());
  touch(*b, head, *t);
  touch(*b, head, *t);
  touch(*b, foot, *t);
  ASSERT_EQ(t->hits.size(), 2u);
  EXPECT_EQ(t->hits[0].attacker, b->getID());
  EXPECT_EQ(t->hits[0].damageMask, aDamageMask::getMaskFromToken(kToken("Fire")).toS32());
  EXPECT_FLOAT_EQ(t->hits[0].direction.x, -1.0f);
  EXPECT_FLOAT_EQ(t->hits[0].direction.y, 0.0f);
  EXPECT_FLOAT_EQ(t->hits[0].direction.z, 0.0f);
  EXPECT_FLOAT_EQ(t->hits[0].damage, 25.0f);
  EXPECT_EQ(t->hits[0].bodyPart, "part0");
  EXPECT_EQ(t->hits[1].bodyPart, "part1");
  EXPECT_TRUE(t->slides.empty());
  // CONTACTOFF stops it; the next loop clears the hit set and the contact flag.
  prop.tag(*b, "CONTACTOFF");
  b->onAnimationLoop(kToken("burst"));
  touch(*b, head, *t);
  EXPECT_EQ(t->hits.size(), 2u);
  prop.tag(*b, "CONTACTON");
  touch(*b, head, *t);
  EXPECT_EQ(t->hits.size(), 3u);
  EXPECT_FALSE(b->isDestroyed());
}

TEST_F(DamageEffects, WhoIsHitAndWhatFollows) {
  kind("Shove", "aDamageEffect",
       {{"proceduralKnockBackDurationFactor", "float proceduralKnockBackDurationFactor = 0.5;"}}, true);
  kind("Nudge", "aDamageEffect",
       {{"proceduralKnockBackDurationFactor", "float proceduralKnockBackDurationFactor = -0.5;"}}, true);
  aDamageEffect* shove = blast("Shove");
  aDamageEffect* nudge = blast("Nudge");
  ASSERT_TRUE(shove != nullptr && nudge != nullptr);
  shove->setCreator(77);
  Target* t = target("t", kVectorF3(3.0f, 0.0f, 0.0f));
  t->namesParts = false;
  touch(*shove, shape(*t, kVectorF3(3.0f, 0.0f, 0.0f)), *t);
  ASSERT_EQ(t->hits.size(), 1u);
  EXPECT_EQ(t->hits[0].attacker, 77);
  EXPECT_EQ(t->hits[0].bodyPart, "");
  ASSERT_EQ(t->slides.size(), 1u);
  EXPECT_FLOAT_EQ(t->slides[0].first, 0.5f);
  EXPECT_FLOAT_EQ(t->slides[0].second, 3.0f);
  touch(*nudge, shape(*t, kVectorF3(3.0f, 0.0f, 0.0f)), *t);
  EXPECT_EQ(t->hits.size(), 2u);
  EXPECT_EQ(t->slides.size(), 1u);
  // An immune shape, a shape without a game object and one without a listener are never hit.
  touch(*shove, shape(*t, kVectorF3(3.0f, 0.0f, 0.0f), 0.5f, "Ghost"), *t);
  EXPECT_EQ(t->hits.size(), 2u);
  struct NoObject : kABCCollisionListener {
    s32 getThunk(const char*) const override { return -1; }
  } noObject;
  kCollisionInstance& loose = shape(*t, kVectorF3(3.0f, 0.0f, 0.0f));
  touch(*shove, loose, nullptr);
  touch(*shove, loose, &noObject);
  EXPECT_EQ(t->hits.size(), 2u);
}

// Kept by design: the damage effect's tick runs neither the object's nor the effect's frame.
TEST_F(DamageEffects, ItsTickMakesNoLight) {
  kind("Dark", "aDamageEffect", {}, true);
  aDamageEffect* b = blast("Dark");
  ASSERT_NE(b, nullptr);
  lastProp().tag(*b, "LIGHT_ON");
  EXPECT_TRUE(b->isLightPending());
  b->tick(0.1f);
  EXPECT_TRUE(b->isLightPending());
  EXPECT_EQ(b->getLightInstance(), nullptr);
}

}  // namespace
