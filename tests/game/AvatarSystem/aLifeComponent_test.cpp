// The life component under fixed ticks, with its death callbacks reaching a recording handler.
#include "game/AvatarSystem/aLifeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "game/DamageSystem/aDamageMask.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/DamageSystem/DamageTestSupport.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace a_life_component_test {

class tRecordingHandler : public kiMessageHandler {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < args.getCount(); ++i) text += std::to_string(args[i].get<float>());
    messages.push_back(text + ")");
    return true;
  }
  std::vector<std::string> messages;
};

const char* const ITEMS =
    "float maxHealth = 10.0;\n"
    "string defaultDeathCallbackFunction = \"died\";\n"
    "string[] deathCallbackFunctions = {\"0.5, burnt, LifeFire\", \"0.7, frozen, LifeIce\"};\n"
    "float healthFountainGiveHealthRatePerSecond = 10.0;\n";

class LifeComponent : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start(ITEMS, error)) << error.str(); }
  bool start(const char* items, kString& text) {
    record = std::make_unique<damagetest::tRecord>(items);
    life = aLifeComponent();
    return life.initialise(manager, level, handler, 7, record->placed(), text);
  }
  static aDamageMask mask(const char* name) { return aDamageMask::getMaskFromToken(kToken(name)); }
  static std::string arg(float value) { return std::to_string(value); }

  kGameObjectManager manager;
  objtest::TestLevel level;
  tRecordingHandler handler;
  std::unique_ptr<damagetest::tRecord> record;
  aLifeComponent life;
  kString error;
};

TEST_F(LifeComponent, InitialisingReadsEveryItemOrFailsAtTheFirst) {
  struct {
    const char* items;
    const char* message;
  } const cases[] = {
      {"string defaultDeathCallbackFunction = \"d\";\n", "Could not get item: maxHealth"},
      {"float maxHealth = 0.0;\n", "Maximum health can not be zero or negative"},
      {"float maxHealth = -3.0;\n", "Maximum health can not be zero or negative"},
      {"float maxHealth = 5.0;\nstring[] deathCallbackFunctions = {};\n", "Could not get item: defaultDeathCallbackFunction"},
      {"float maxHealth = 5.0;\nstring defaultDeathCallbackFunction = \"d\";\n", "Could not get item: deathCallbackFunctions"},
      {"float maxHealth = 5.0;\nstring defaultDeathCallbackFunction = \"d\";\nstring[] deathCallbackFunctions = {};\n",
       "Could not get item: healthFountainGiveHealthRatePerSecond"},
      {"float maxHealth = 5.0;\nstring defaultDeathCallbackFunction = \"d\";\n"
       "string[] deathCallbackFunctions = {\"2.0, x, LifeFire\"};\nfloat healthFountainGiveHealthRatePerSecond = 1.0;\n",
       "Failure to parse because a priority is outside the 0 to 1 scale"},
  };
  for (const auto& c : cases) {
    kString text;
    EXPECT_FALSE(start(c.items, text)) << c.items;
    EXPECT_STREQ(text.str(), c.message) << c.items;
  }
}

TEST_F(LifeComponent, TheKillingBlowSendsOneCallbackChosenByItsDamageTypes) {
  struct {
    std::vector<const char*> types;
    const char* callback;
  } const cases[] = {{{"LifeFire"}, "burnt"}, {{"LifeFire", "LifeIce"}, "frozen"}, {{"LifeAcid"}, "died"}, {{}, "died"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(start(ITEMS, error));
    aDamageMask killing;
    for (const char* t : c.types) killing += kToken(t);
    life.receiveDamage(4.0f, killing);
    EXPECT_TRUE(handler.messages.empty());
    life.receiveDamage(25.0f, killing);
    EXPECT_EQ(life.getHealth(), 0.0f);
    EXPECT_TRUE(life.isDead());
    life.receiveDamage(5.0f, killing);
    life.die(killing);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], std::string(c.callback) + "(" + arg(25.0f) + ")");
    handler.messages.clear();
  }
}

TEST_F(LifeComponent, InvincibilityStopsDamageButNotDeath) {
  life.startInvincibility(kToken("hit"), 0.5f);
  life.tick(0.1f);
  life.receiveDamage(3.0f, mask("LifeFire"));
  EXPECT_EQ(life.getHealth(), 10.0f);
  EXPECT_FALSE(life.hasHealthChanged());
  life.die(mask("LifeIce"));
  EXPECT_TRUE(life.isDead());
  EXPECT_TRUE(life.hasHealthChanged());
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0], "frozen(" + arg(10.0f) + ")");
  // A full reset brings it back with no timers; a partial one keeps both.
  life.processResetMessage(false);
  EXPECT_EQ(life.getHealth(), 10.0f);
  EXPECT_EQ(life.getInvincibilityTimerCount(), 0);
  life.startInvincibility(kToken("hit"), 1.0f);
  life.receiveHealing(0.0f);
  life.processResetMessage(true);
  EXPECT_EQ(life.getInvincibilityTimerCount(), 1);
  EXPECT_FALSE(life.hasHealthChanged());
}

TEST_F(LifeComponent, TimersRunDownUnlessUnlimited) {
  life.startInvincibility(kToken("a"), 2.0f);
  life.addToInvincibilityTime(kToken("a"), 1.0f);
  life.addToInvincibilityTime(kToken("b"), 1.0f);
  life.startInvincibility(kToken("forever"), aLifeComponent::NO_TIME_LIMIT);
  float seconds = 0.0f;
  ASSERT_TRUE(life.getInvincibilityTime(kToken("a"), seconds));
  EXPECT_FLOAT_EQ(seconds, 3.0f);
  ASSERT_TRUE(life.getInvincibilityTime(kToken("b"), seconds));
  EXPECT_FLOAT_EQ(seconds, 1.0f);
  const struct {
    int ticks;
    s32 timers;
  } steps[] = {{3, 3}, {4, 2}, {11, 2}, {12, 1}, {100, 1}};  // 0.25 s ticks: b ends after 1 s, a after 3 s
  int done = 0;
  for (const auto& s : steps) {
    for (; done < s.ticks; ++done) life.tick(0.25f);
    EXPECT_EQ(life.getInvincibilityTimerCount(), s.timers) << s.ticks;
  }
  EXPECT_TRUE(life.getInvincibilityTime(kToken("forever"), seconds));
  life.stopInvincibility(kToken("forever"));
  life.stopInvincibility(kToken("never started"));
  EXPECT_EQ(life.getInvincibilityTimerCount(), 0);
}

TEST_F(LifeComponent, FountainsAndHealingStopAtTheirCaps) {
  life.receiveDamage(0.0f, aDamageMask());
  EXPECT_TRUE(life.hasHealthChanged());
  EXPECT_EQ(life.getHealth(), 10.0f);
  life.receiveDamage(9.5f, mask("LifeAcid"));
  life.setInsideHealthFountainZone(true, 500.0f);  // capped at the maximum health
  life.tick(0.5f);
  EXPECT_FLOAT_EQ(life.getHealth(), 5.5f);
  EXPECT_TRUE(life.hasHealthChanged());
  life.tick(1.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 10.0f);
  life.tick(1.0f);
  EXPECT_FALSE(life.hasHealthChanged());
  life.setInsideHealthFountainZone(false, 500.0f);
  life.receiveDamage(6.0f, mask("LifeAcid"));
  life.tick(1.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 4.0f);
  life.receiveHealing(100.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 10.0f);
  EXPECT_FLOAT_EQ(life.getHealthRatio(), 1.0f);
}

// Each change is reported once however many ticks pass before it is taken; what changes no
// health reports nothing, and a reset drops what was not taken.
TEST_F(LifeComponent, HealthChangeIsReportedOnceAcrossTicks) {
  const struct {
    const char* name;
    void (*act)(aLifeComponent&);
    bool reported;
  } cases[] = {
      {"damage", [](aLifeComponent& l) { l.receiveDamage(1.0f, aDamageMask()); }, true},
      {"no damage", [](aLifeComponent& l) { l.receiveDamage(0.0f, aDamageMask()); }, true},
      {"healing", [](aLifeComponent& l) { l.receiveHealing(1.0f); }, true},
      {"death", [](aLifeComponent& l) { l.die(aDamageMask()); }, true},
      {"damage while invincible",
       [](aLifeComponent& l) {
         l.startInvincibility(kToken("hit"), 5.0f);
         l.receiveDamage(1.0f, aDamageMask());
       },
       false},
      {"death of the dead",
       [](aLifeComponent& l) {
         l.die(aDamageMask());
         EXPECT_TRUE(l.takeUnreportedHealthChange());
         l.die(aDamageMask());
       },
       false},
      {"damage then partial reset",
       [](aLifeComponent& l) {
         l.receiveDamage(1.0f, aDamageMask());
         l.processResetMessage(true);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start(ITEMS, error));
    EXPECT_FALSE(life.takeUnreportedHealthChange());
    c.act(life);
    // The tick clears its own flag, not the report.
    life.tick(0.25f);
    life.tick(0.25f);
    EXPECT_FALSE(life.hasHealthChanged());
    EXPECT_EQ(life.takeUnreportedHealthChange(), c.reported);
    EXPECT_FALSE(life.takeUnreportedHealthChange());
  }
  // The fountain's healing in a tick is reported after it.
  life.receiveDamage(5.0f, aDamageMask());
  EXPECT_TRUE(life.takeUnreportedHealthChange());
  life.setInsideHealthFountainZone(true, 10.0f);
  life.tick(0.25f);
  EXPECT_TRUE(life.takeUnreportedHealthChange());
}

TEST_F(LifeComponent, DeathIsHealthAtOrNearZero) {
  const struct {
    float damage;
    bool dead;
    float ratio;
  } cases[] = {{10.0f - 0.0000001f, true, 0.0f}, {9.999f, false, 0.0001f}, {10.0f, true, 0.0f}};
  for (const auto& c : cases) {
    ASSERT_TRUE(start(ITEMS, error));
    life.receiveDamage(c.damage, aDamageMask());
    EXPECT_EQ(life.isDead(), c.dead) << c.damage;
    EXPECT_NEAR(life.getHealthRatio(), c.ratio, 1e-4f) << c.damage;
  }
}

}  // namespace a_life_component_test
