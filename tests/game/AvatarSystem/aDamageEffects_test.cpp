// Hit looks of a character: hit effects and knockback picked by damage type, colour flashes,
// blinking and fading on time, and damage effects appearing as health crosses their ratio.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "game/AvatarSystem/aDamageEffects.h"
#include "tests/game/AvatarSystem/RecordingLooks.h"

namespace {

using avatartest::RecordingLooks;
typedef std::vector<std::string> tLines;

ktArray<kToken> looksElements(std::initializer_list<const char*> texts) {
  ktArray<kToken> out;
  for (const char* t : texts) out.add(kToken(t));
  return out;
}

class DamageLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    kSystem::srand(7);
    kString error;
    ASSERT_TRUE(tables.hitEffects.initialise(looksElements({"0.5, Sparks, Fire", "0.8, NONE, Fire, Ice"}),
                                             kToken("Dust"), error))
        << error.str();
    tables.noDamageHitEffect = kToken("Ping");
    tables.noKnockbackAnimToken = kToken("noKnock");
    ASSERT_TRUE(tables.knockbackAnimations.initialise(looksElements({"0.5, reel, Punch"}), kToken("noKnock"), error))
        << error.str();
    looks.setFoundation(&tables);
    looks.setTarget(&rec);
  }
  static aDamageMask mask(std::initializer_list<const char*> types) {
    aDamageMask m;
    for (const char* t : types) m += kToken(t);
    return m;
  }

  aDamageEffectsFoundation tables;
  aDamageEffects looks;
  RecordingLooks rec;
};

TEST_F(DamageLooks, HitEffectAndKnockbackArePickedByTheHitsTypes) {
  const struct {
    const char* what;
    std::vector<const char*> types;
    bool damaged;
    tLines lines;
  } cases[] = {
      {"a listed type", {"Fire"}, true, {"create Sparks at 3"}},
      {"the higher entry names none", {"Fire", "Ice"}, true, {}},
      {"no entry: the default", {"Punch"}, true, {"create Dust at 3"}},
      {"no damage", {"Fire"}, false, {"create Ping at 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aDamageMask m;
    for (const char* t : c.types) m += kToken(t);
    looks.spawnHitEffect(m, c.damaged, kTransform(kVectorF3(3.0f, 0.0f, 0.0f), kQuatF4()));
    EXPECT_EQ(rec.take(), c.lines);
  }
  EXPECT_TRUE(looks.setKnockbackAnimation(mask({"Punch"})));
  EXPECT_EQ(rec.take(), tLines{"var knockbackAnimationName=reel"});
  // The table's default means no knockback: the variable is left alone.
  EXPECT_FALSE(looks.setKnockbackAnimation(mask({"Fire"})));
  EXPECT_TRUE(rec.take().empty());
  // Without tables nothing is picked.
  aDamageEffects bare;
  bare.setTarget(&rec);
  EXPECT_FALSE(bare.setKnockbackAnimation(mask({"Punch"})));
  bare.spawnHitEffect(mask({"Fire"}), true, kTransform());
  EXPECT_TRUE(rec.take().empty());
}

TEST_F(DamageLooks, ALaterFlashReplacesTheColourAndRestartsTheTime) {
  const float dt = 0.125f;
  looks.geometryFlashColour(kColour(1.0f, 0.0f, 0.0f, 1.0f), 0.5f);
  EXPECT_EQ(rec.take(), tLines{"emissive 1 0 0"});
  looks.tick(dt);
  looks.tick(dt);
  // 0.25 s later: a blue flash, the one entry covering every geometry.
  looks.geometryFlashColour(kColour(0.0f, 0.0f, 1.0f, 1.0f), 0.5f);
  EXPECT_EQ(rec.take(), tLines{"emissive 0 0 1"});
  ASSERT_EQ(looks.getColourFlashes().getCount(), 1);
  EXPECT_EQ(looks.getColourFlashes()[0].key(), aDamageEffects::ALL_GEOMETRY);
  // It ends at the first tick at which 0.5 s have run out: 0.75 s after the first.
  int ticks = 0;
  while (looks.getColourFlashes().getCount() > 0 && ticks < 20) {
    looks.tick(dt);
    ++ticks;
  }
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(rec.take(), tLines{"restore"});
}

TEST_F(DamageLooks, BlinkingAlternatesEveryTenthOfASecondAndEndsOpaque) {
  looks.setBlinking(1.0f);
  EXPECT_EQ(rec.take(), tLines{"alpha actor 77"});
  // At 60 frames a second: 77 for the first 0.1 s, then 230, and so on.
  std::vector<int> alphas;
  for (int frame = 0; frame < 61; ++frame) {
    looks.tick(1.0f / 60.0f);
    alphas.push_back(looks.getCurrentAlpha());
  }
  // Runs of equal alphas: 77 first, then alternating, each a tenth of a second (six or seven
  // frames as the float clock falls), the last cut short when the time runs out.
  std::vector<std::pair<int, int>> runs;
  for (int a : alphas) {
    if (runs.empty() || runs.back().first != a) runs.push_back({a, 0});
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 9u);
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].first, i % 2 == 0 ? 77 : 230);
    if (i + 2 < runs.size()) {
      EXPECT_GE(runs[i].second, 6);
      EXPECT_LE(runs[i].second, 7);
    }
  }
  EXPECT_EQ(alphas.back(), 255);
  EXPECT_FALSE(looks.getBlinkTimeRemaining() > 0.0f);
  // Every blink step reaches all the instances.
  EXPECT_EQ(rec.take().back(), "alpha all 255");

  // An invisible character does not blink.
  looks.setVisibility(false, false);
  rec.take();
  looks.setBlinking(1.0f);
  EXPECT_TRUE(rec.take().empty());
  EXPECT_EQ(looks.getCurrentAlpha(), 0);
  EXPECT_FALSE(looks.getBlinkTimeRemaining() > 0.0f);
}

TEST_F(DamageLooks, AFadeClimbsByWholeSteps) {
  looks.setVisibility(false, false);
  EXPECT_EQ(rec.take(), (tLines{"actor off", "shadow off", "alpha all 0"}));
  EXPECT_TRUE(looks.isTransparent());
  looks.setVisibility(true, true);
  // 400/60 a frame, truncated: 6 a frame, 43 frames to 255.
  int frames = 0;
  while (looks.isFading() && frames < 100) {
    looks.tick(1.0f / 60.0f);
    ++frames;
    if (frames <= 2) {
      EXPECT_EQ(looks.getCurrentAlpha(), 6 * frames);
    }
  }
  EXPECT_EQ(frames, 43);
  EXPECT_EQ(looks.getCurrentAlpha(), 255);
  EXPECT_FALSE(looks.isTransparent());
  const tLines lines = rec.take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "alpha actor 255");
  EXPECT_EQ(lines.back(), "shadow on");
  // A fade out ends transparent, the shadow left hidden.
  looks.setVisibility(false, true);
  for (int i = 0; i < 60 && looks.isFading(); ++i) looks.tick(1.0f / 60.0f);
  EXPECT_TRUE(looks.isTransparent());
  EXPECT_EQ(rec.take().back(), "alpha actor 0");
  // A reset stops a fade where it stands.
  looks.setVisibility(true, true);
  looks.tick(0.1f);
  looks.reset();
  const u8 held = looks.getCurrentAlpha();
  looks.tick(0.1f);
  EXPECT_EQ(looks.getCurrentAlpha(), held);
}

TEST_F(DamageLooks, DamageEffectsAppearOncePerCallBelowTheirRatio) {
  aDamageEffectsFoundation::tDamageEffect smoke;
  smoke.lifeRatio = 0.5f;
  smoke.effectName = kToken("Smoke");
  smoke.loopingSoundName = kToken("Hiss");
  tables.damageEffects.add(smoke);
  // No locations: nothing appears.
  looks.processDamageEffects(0.1f, nullptr);
  EXPECT_TRUE(rec.take().empty());
  tables.damageEffectLocations.replace(0, kToken("Head"));
  tables.damageEffectLocations.replace(1, kToken("Head"));

  const struct {
    float ratio;
    size_t objects;
  } steps[] = {{0.6f, 0}, {0.5f, 1}, {0.4f, 2}, {0.45f, 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.ratio);
    looks.processDamageEffects(s.ratio, nullptr);
    EXPECT_EQ(static_cast<size_t>(looks.getDamageEffectObjects().getCount()), s.objects);
  }
  EXPECT_EQ(rec.take(), (tLines{"attach Smoke to Head", "attach Smoke to Head", "attach Smoke to Head"}));

  // A bone the skeleton lacks, or a failed attachment, leaves nothing behind.
  tables.damageEffectLocations.replace(0, kToken("Tail"));
  tables.damageEffectLocations.replace(1, kToken("Tail"));
  looks.processDamageEffects(0.1f, nullptr);
  EXPECT_TRUE(rec.take().empty());
  tables.damageEffectLocations.replace(0, kToken("Arm"));
  tables.damageEffectLocations.replace(1, kToken("Arm"));
  rec.failAttachments = true;
  looks.processDamageEffects(0.1f, nullptr);
  EXPECT_EQ(looks.getDamageEffectObjects().getCount(), 3);
  rec.take();

  // One destroyed elsewhere: clearing destroys the live ones and empties the list.
  rec.live.erase(101);
  looks.clearDamageEffects(nullptr);
  EXPECT_EQ(rec.take(), (tLines{"destroy 100", "destroy 102"}));
  EXPECT_EQ(looks.getDamageEffectObjects().getCount(), 0);
}

TEST_F(DamageLooks, TheLocationPickSpreadsOverEveryListedBone) {
  aDamageEffectsFoundation::tDamageEffect spark;
  spark.lifeRatio = 1.0f;
  spark.effectName = kToken("Spark");
  tables.damageEffects.add(spark);
  tables.damageEffectLocations.replace(0, kToken("Head"));
  tables.damageEffectLocations.replace(1, kToken("Arm"));
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) looks.processDamageEffects(0.5f, nullptr);
  for (const std::string& line : rec.take()) seen.insert(line);
  EXPECT_EQ(seen, (std::set<std::string>{"attach Spark to Head", "attach Spark to Arm"}));
}

}  // namespace
