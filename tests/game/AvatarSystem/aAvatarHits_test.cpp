// Hits, damage and death of a character: how much of a hit counts under resistance, the
// not-vulnerable flag, invincibility and death, and the events each hit raises.
#include <gtest/gtest.h>

#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

s32 maskOf(const char* type) { return aDamageMask::getMaskFromToken(kToken(type)).toS32(); }

class AvatarHits : public AvatarFixture {
 protected:
  TestAvatar* ready(float invincibleTime = 1.5f) {
    TestAvatar* avatar = spawn();
    if (avatar == nullptr) return nullptr;
    auto* archetype = const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype());
    archetype->damageResistances.setResistance(kToken("Fire"), 0.5f);
    archetype->invincibleOnDamageTime = invincibleTime;
    activate();
    avatar->processResetMessage(false);
    return avatar;
  }
  static void hit(TestAvatar& avatar, float damage, s32 mask) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(static_cast<s32>(99)));
    arguments.add(kMessageVariant(mask));
    arguments.add(kMessageVariant(kVectorF3(0.0f, 1.0f, 0.0f)));
    arguments.add(kMessageVariant(damage));
    arguments.add(kMessageVariant(kToken()));
    avatar.processMessage(aAvatar::FUNCNAME_MESSAGE_HIT, arguments);
  }
  static s32 events(TestAvatar& avatar, const kToken& name) {
    return avatar.getStateEngine()->getWorkingData()->eventOccurranceCount(name);
  }
};

TEST_F(AvatarHits, EachHitCountsWhatItsResistancesInvincibilityAndDeathLetThrough) {
  struct Step {
    const char* what;
    float damage;
    const char* type;
    bool notVulnerable;  // sent as the default body-part hit itself
    float health;        // after the step
    s32 hitEvents, damageEvents;
    bool postDamageTimer;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a plain hit, then one while invincible",
       {{"hurts", 4.0f, "Punch", false, 6.0f, 0, 1, true}, {"resisted fully", 4.0f, "Punch", false, 6.0f, 0, 0, true}}},
      // 10 resisted to 5 on the way in: the hurt test resists again, the life takes 5.
      {"half resisted fire", {{"fire", 10.0f, "Fire", false, 5.0f, 0, 1, true}}},
      {"not vulnerable", {{"blocked", 4.0f, "Punch", true, 10.0f, 0, 0, false}}},
      {"below the epsilon", {{"tiny", 1e-7f, "Punch", false, 10.0f, 0, 0, false}}},
      {"the killing hit, then a hit on the dead",
       {{"kills", 12.0f, "Punch", false, 0.0f, 1, 1, false}, {"dead", 5.0f, "Punch", false, 0.0f, 1, 0, false}}},
  };
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    avatar->processResetMessage(false);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      const s32 hitsBefore = events(*avatar, aAvatar::HIT_EVENT);
      const s32 damageBefore = events(*avatar, aAvatar::TAKING_DAMAGE_EVENT);
      if (step.notVulnerable) {
        avatar->bc_defaultHit(99, maskOf(step.type), kVectorF3(0.0f, 1.0f, 0.0f), step.damage, -1, true);
      } else {
        hit(*avatar, step.damage, maskOf(step.type));
      }
      EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), step.health);
      EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - hitsBefore, step.hitEvents);
      EXPECT_EQ(events(*avatar, aAvatar::TAKING_DAMAGE_EVENT) - damageBefore, step.damageEvents);
      float remaining = 0.0f;
      EXPECT_EQ(avatar->getLifeComponent().getInvincibilityTime(aAvatar::POST_DAMAGE_INVINCIBILITY_STRING, remaining),
                step.postDamageTimer);
    }
  }
  // Through the body: the body component answers "message_hit" with "bc_defaultHit".
  avatar->processResetMessage(false);
  avatar->trace.clear();
  hit(*avatar, 1.0f, maskOf("Punch"));
  ASSERT_EQ(avatar->trace.size(), 2u);
  EXPECT_EQ(avatar->trace[1].rfind("message bc_defaultHit(99,", 0), 0u) << avatar->trace[1];
}

TEST_F(AvatarHits, InstantKillsAndPitsIgnoreInvincibilityAndKillOnce) {
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  const struct {
    const char* what;
    kToken message;
    bool pit;
  } cases[] = {{"instant kill", aAvatar::FUNCNAME_MESSAGE_INSTANT_KILL, false},
               {"pit", aAvatar::FUNCNAME_MESSAGE_ENTERED_PIT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    avatar->processResetMessage(false);
    avatar->getLifeComponent().startInvincibility(kToken("Shield"), 5.0f);
    kMessageVariantArray arguments;
    if (c.pit) arguments.add(kMessageVariant(static_cast<s32>(3)));
    arguments.add(kMessageVariant(maskOf("Crush")));
    if (c.pit) arguments.add(kMessageVariant(false));
    const s32 before = events(*avatar, aAvatar::HIT_EVENT);
    avatar->processMessage(c.message, arguments);
    EXPECT_TRUE(avatar->isDead());
    EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - before, 1);
    // A second death changes nothing.
    avatar->processMessage(c.message, arguments);
    EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - before, 1);
  }
  EXPECT_NE(aDamageMask::getMaskFromToken(aAvatar::FALLING_DAMAGE_TYPE).toMask(), 0u);
}

TEST_F(AvatarHits, OneRangedAttackPerTickHoweverOftenItIsAsked) {
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  avatar->shoot();
  avatar->shoot();
  EXPECT_TRUE(avatar->isShootRequested());
  avatar->tick(1.0f / 60.0f);
  EXPECT_FALSE(avatar->isShootRequested());
  EXPECT_EQ(avatar->rangedAttacks, 1);
  avatar->tick(1.0f / 60.0f);
  EXPECT_EQ(avatar->rangedAttacks, 1);
}

}  // namespace
