// The hero archetype's items: one table of every item in reading order, the gear items only
// with gear, the stored forms of angles and ranges, the projectile prerequisites and the
// fidget draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"
#include "tests/game/HeroSystem/GearTestSupport.h"

namespace {

// The hero's own items, by key, in the order they are read.
const std::vector<std::pair<std::string, std::string>>& heroArchetypeItems() {
  static const std::vector<std::pair<std::string, std::string>> items = {
      {"playerHasRangedWeapon", "bool playerHasRangedWeapon = false;"},
      {"eventGivePlayerRangedWeapon", "string eventGivePlayerRangedWeapon = \"GiveGun\";"},
      {"fmvNameGiveRangedWeapon", "string fmvNameGiveRangedWeapon = \"gun.fmv\";"},
      {"playerHasRangedWeaponOnLevelStart", "bool playerHasRangedWeaponOnLevelStart = false;"},
      {"playerHasDezizerEvi", "bool playerHasDezizerEvi = false;"},
      {"eventGivePlayerDezizerEvi", "string eventGivePlayerDezizerEvi = \"GiveEye\";"},
      {"fmvNameGiveDezizerEvi", "string fmvNameGiveDezizerEvi = \"eye.fmv\";"},
      {"playerHasDezizerEviOnLevelStart", "bool playerHasDezizerEviOnLevelStart = false;"},
      {"heavyObjectDropVelocity", "vector heavyObjectDropVelocity = (0, 0, -1);"},
      {"lightObjectThrowVelocity", "vector lightObjectThrowVelocity = (0, -8, 4);"},
      {"defaultLightObjectDropVelocity", "vector defaultLightObjectDropVelocity = (0, -1, 0);"},
      {"objectCantDropOnMask", "string[] objectCantDropOnMask = {\"Water\"};"},
      {"additionalMeleeAutoAimIgnores", "string[] additionalMeleeAutoAimIgnores = {\"Crate\", \"Barrel\"};"},
      {"minimumTimeBetweenFidgets", "float minimumTimeBetweenFidgets = 2.0;"},
      {"maximumTimeBetweenFidgets", "float maximumTimeBetweenFidgets = 5.0;"},
      {"shotGunBlastAngle", "float shotGunBlastAngle = 90.0;"},
      {"shotGunBlastDistance", "float shotGunBlastDistance = 12.0;"},
      {"shotGunBlastEffectName", "string shotGunBlastEffectName = \"\";"},
      {"shotGunBlastDamage", "float shotGunBlastDamage = 30.0;"},
      {"shotGunBlastDamageMask", "string[] shotGunBlastDamageMask = {\"Blast\"};"},
      {"shotGunBlastHitObjectMask", "string[] shotGunBlastHitObjectMask = {\"Enemy\"};"},
      {"fallIntoPitDamage", "float fallIntoPitDamage = 25.0;"},
      {"coolDownAfterTarvinGrabbableRelease", "float coolDownAfterTarvinGrabbableRelease = 0.4;"},
      {"playerTypeCanDeflectProjectiles", "bool playerTypeCanDeflectProjectiles = true;"},
      {"deflectProjectileRange", "float deflectProjectileRange = 10.0;"},
      {"deflectProjectileFOV", "float deflectProjectileFOV = 60.0;"},
      {"playerTypeCanSlamAttack", "bool playerTypeCanSlamAttack = true;"},
      {"swingingVineJumpMomentumForwardsOriginalSpeed", "float swingingVineJumpMomentumForwardsOriginalSpeed = 7.0;"},
      {"swingingVineJumpMomentumBackwardsOriginalSpeed",
       "float swingingVineJumpMomentumBackwardsOriginalSpeed = 4.0;"},
      {"swingingVineJumpMomentumDecayRate", "float swingingVineJumpMomentumDecayRate = 0.5;"},
      {"jumpZoneLaunchThreshold", "float jumpZoneLaunchThreshold = 3.0;"},
      {"jumpZoneBounceUpHeightScaling", "float jumpZoneBounceUpHeightScaling = 1.5;"},
      {"jumpZoneBounceDownHeightScaling", "float jumpZoneBounceDownHeightScaling = 0.5;"},
      {"maximumTiltingAngle", "float maximumTiltingAngle = 20.0;"},
      {"firstPersonFadeOutTime", "float firstPersonFadeOutTime = 0.3;"},
      {"firstPersonPositionOffset", "vector firstPersonPositionOffset = (0, 0, 1.5);"},
      {"firstIdleChatDelayMinimum", "float firstIdleChatDelayMinimum = 8.0;"},
      {"firstIdleChatDelayMaximum", "float firstIdleChatDelayMaximum = 12.0;"},
  };
  return items;
}

// Reads only the hero's items (the character and player items have their own tests), with
// the object part so that prerequisites load through the manager.
class TestHeroItemsArchetype : public aStandardHeroArchetype {
  K_DECLARE_FACTORY(TestHeroItemsArchetype, aStandardHeroArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    return readHeroItems(record, level, error);
  }
};

class StandardHeroArchetypeTest : public geartest::GearWorld {
 protected:
  // The DDF of the hero's items and the gear's, with lines replaced (an empty line drops
  // the item).
  std::string heroDDF(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> gear = geartest::gearItems();
    std::string ddf = "inherits Thing;\noverride string typeName = \"TestHeroItems\";\n";
    for (const auto& [key, line] : gear) {
      auto change = changes.find(key);
      const std::string& text = change != changes.end() ? change->second : line;
      if (!text.empty()) ddf += text + "\n";
    }
    for (const auto& [key, line] : heroArchetypeItems()) {
      auto change = changes.find(key);
      const std::string& text = change != changes.end() ? change->second : line;
      if (!text.empty()) ddf += text + "\n";
    }
    return ddf;
  }
  // The hero items of a fresh kind read into the archetype; the error text.
  std::string read(aStandardHeroArchetype& archetype, const std::map<std::string, std::string>& changes,
                   bool* ok = nullptr) {
    const kArchetypeRecord* made = record(("Hero" + std::to_string(++kinds_)).c_str(), heroDDF(changes));
    if (made == nullptr) return "no record";
    kString error;
    const bool result = archetype.readHeroItems(*made, level, error);
    if (ok != nullptr) *ok = result;
    return error.str();
  }
  int kinds_ = 0;
};

TEST_F(StandardHeroArchetypeTest, ReadsEveryItemInItsStoredForm) {
  aStandardHeroArchetype hero;
  bool ok = false;
  EXPECT_EQ(read(hero, {}, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(hero.playerHasRangedWeapon());
  EXPECT_EQ(hero.getRangedWeaponFoundation(), nullptr);
  EXPECT_EQ(hero.getDezizerEviFoundation(), nullptr);
  // Gear items are not read without the gear.
  EXPECT_TRUE(hero.getEventGivePlayerRangedWeapon().isEmpty());
  EXPECT_TRUE(hero.getEventGivePlayerDezizerEvi().isEmpty());
  EXPECT_NEAR(hero.shotGunBlastCone, std::cos(45.0f * kMath::K_DEG_TO_RAD), 1e-5f);
  EXPECT_NEAR(hero.shotGunBlastCone, 0.70710678f, 1e-5f);
  EXPECT_FLOAT_EQ(hero.deflectRangeSquared, 100.0f);
  EXPECT_NEAR(hero.deflectCone, std::cos(30.0f * kMath::K_DEG_TO_RAD), 1e-5f);
  EXPECT_FLOAT_EQ(hero.getMaximumTiltingAngleInRadians(), 20.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(hero.grabbableCoolDown, 0.4f);
  EXPECT_FLOAT_EQ(hero.pitDamage, 25.0f);
  EXPECT_TRUE(hero.canSlamAttack);
  EXPECT_TRUE(hero.canDeflectProjectiles);
  EXPECT_FLOAT_EQ(hero.vineJumpForwardSpeed, 7.0f);
  EXPECT_FLOAT_EQ(hero.vineJumpBackwardSpeed, 4.0f);
  EXPECT_FLOAT_EQ(hero.vineJumpMomentumDecay, 0.5f);
  EXPECT_FLOAT_EQ(hero.jumpZoneLaunchThreshold, 3.0f);
  EXPECT_FLOAT_EQ(hero.jumpZoneBounceUpScaling, 1.5f);
  EXPECT_FLOAT_EQ(hero.jumpZoneBounceDownScaling, 0.5f);
  EXPECT_FLOAT_EQ(hero.firstPersonFadeOutTime, 0.3f);
  EXPECT_FLOAT_EQ(hero.firstPersonPositionOffset.z, 1.5f);
  EXPECT_FLOAT_EQ(hero.getFirstIdleChatDelayMinimum(), 8.0f);
  EXPECT_FLOAT_EQ(hero.getFirstIdleChatDelayMaximum(), 12.0f);
  EXPECT_EQ(hero.getAdditionalMeleeAutoAimIgnores().toMask(),
            (kObjectMask::getMaskFromToken(kToken("Crate")) | kObjectMask::getMaskFromToken(kToken("Barrel"))).toMask());

  float distance = 0.0f, cone = 0.0f, damage = 0.0f;
  kToken effect("unset");
  aDamageMask damageMask;
  kObjectMask hitMask;
  hero.getShotGunData(distance, cone, effect, damageMask, damage, hitMask);
  EXPECT_FLOAT_EQ(distance, 12.0f);
  EXPECT_FLOAT_EQ(cone, hero.shotGunBlastCone);
  EXPECT_TRUE(effect.isEmpty());
  EXPECT_FLOAT_EQ(damage, 30.0f);
  EXPECT_EQ(hitMask.toMask(), kObjectMask::getMaskFromToken(kToken("Enemy")).toMask());
  EXPECT_EQ(damageMask.toMask(), aDamageMask::getMaskFromToken(kToken("Blast")).toMask());
}

// Each required item missing ends the reading at its step with the item's message; the gear
// items are required only with the gear.
TEST_F(StandardHeroArchetypeTest, AMissingItemEndsTheReadingAtItsStep) {
  const std::vector<std::string> gearOnly = {"eventGivePlayerRangedWeapon", "fmvNameGiveRangedWeapon",
                                             "eventGivePlayerDezizerEvi", "fmvNameGiveDezizerEvi"};
  for (const auto& [key, line] : heroArchetypeItems()) {
    aStandardHeroArchetype hero;
    bool ok = true;
    const std::string error = read(hero, {{key, ""}}, &ok);
    if (std::find(gearOnly.begin(), gearOnly.end(), key) != gearOnly.end()) {
      EXPECT_TRUE(ok) << key << " is read only with its gear";
      EXPECT_EQ(error, "") << key;
      continue;
    }
    EXPECT_FALSE(ok) << key;
    EXPECT_EQ(error, "Could not get item: " + key) << key;
  }
}

TEST_F(StandardHeroArchetypeTest, AMistypedItemIsReportedLikeAMissingOne) {
  aStandardHeroArchetype hero;
  bool ok = true;
  EXPECT_EQ(read(hero, {{"maximumTiltingAngle", "string maximumTiltingAngle = \"steep\";"}}, &ok),
            "Could not get item: maximumTiltingAngle");
  EXPECT_FALSE(ok);
}

TEST_F(StandardHeroArchetypeTest, AnEmptyIgnoreListLeavesTheMaskEmpty) {
  aStandardHeroArchetype hero;
  EXPECT_EQ(read(hero, {{"additionalMeleeAutoAimIgnores", "string[] additionalMeleeAutoAimIgnores = {};"}}), "");
  EXPECT_EQ(hero.getAdditionalMeleeAutoAimIgnores().toMask(), 0u);
}

TEST_F(StandardHeroArchetypeTest, GearMakesItsFoundationsAndNeedsItsEventItems) {
  aStandardHeroArchetype hero;
  bool ok = false;
  EXPECT_EQ(read(hero,
                 {{"playerHasRangedWeapon", "bool playerHasRangedWeapon = true;"},
                  {"playerHasDezizerEvi", "bool playerHasDezizerEvi = true;"}},
                 &ok),
            "");
  EXPECT_TRUE(ok);
  ASSERT_NE(hero.getRangedWeaponFoundation(), nullptr);
  ASSERT_NE(hero.getDezizerEviFoundation(), nullptr);
  EXPECT_EQ(hero.getRangedWeaponFoundation()->getThirdpersonPropElementBoneName(), kToken("Hand"));
  EXPECT_EQ(hero.getDezizerEviFoundation()->getPropElementBoneName(), kToken("Back"));
  EXPECT_EQ(hero.getEventGivePlayerRangedWeapon(), kToken("GiveGun"));
  EXPECT_EQ(hero.fmvGiveRangedWeapon, kToken("gun.fmv"));
  EXPECT_EQ(hero.getEventGivePlayerDezizerEvi(), kToken("GiveEye"));
  EXPECT_EQ(hero.fmvGiveDezizerEvi, kToken("eye.fmv"));

  for (const char* key : {"eventGivePlayerRangedWeapon", "fmvNameGiveDezizerEvi"}) {
    aStandardHeroArchetype missing;
    EXPECT_EQ(read(missing,
                   {{"playerHasRangedWeapon", "bool playerHasRangedWeapon = true;"},
                    {"playerHasDezizerEvi", "bool playerHasDezizerEvi = true;"},
                    {key, ""}},
                   &ok),
              std::string("Could not get item: ") + key);
    EXPECT_FALSE(ok);
  }
}

TEST_F(StandardHeroArchetypeTest, AWeaponFoundationThatFailsEndsTheReading) {
  aStandardHeroArchetype hero;
  bool ok = true;
  const std::string error = read(hero,
                                 {{"playerHasRangedWeapon", "bool playerHasRangedWeapon = true;"},
                                  {"rangedWeaponThirdpersonPropBoneName", ""}},
                                 &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("rangedWeaponThirdpersonPropBoneName"), std::string::npos) << error;
  // Nothing after the weapon was read.
  EXPECT_TRUE(hero.getEventGivePlayerRangedWeapon().isEmpty());
  EXPECT_FALSE(hero.canSlamAttack);
}

// Every ammunition type's projectile is loaded as a prerequisite, a name used twice twice,
// but the shotgun blast, which is no archetype.
TEST_F(StandardHeroArchetypeTest, LoadsEachAmmunitionProjectileButTheShotgunBlast) {
  TestHeroItemsArchetype::getFactory().reg(kToken("TestHeroItemsArchetype"), &TestHeroItemsArchetype::instantiate);
  owner.add("BOLT", "inherits Thing;\n");
  owner.add("SHOTGUN_BLAST", "inherits Thing;\n");
  owner.add("ArmedHero", heroDDF({{"playerHasRangedWeapon", "bool playerHasRangedWeapon = true;"}}).c_str());
  kGameObjectManager manager;
  level.manager = &manager;
  kString error;
  manager.initialise1(records, level, error);
  records = nullptr;  // the manager's factory owns it now
  const kGameObjectArchetype* hero = manager.loadArchetype(kToken("ArmedHero"));
  ASSERT_NE(hero, nullptr);
  const ktArray<kGameObjectArchetype*>& prerequisites = hero->getPrerequisites();
  ASSERT_EQ(prerequisites.getCount(), 2);
  EXPECT_EQ(prerequisites[0]->getDDFRecordName(), kToken("BOLT"));
  EXPECT_EQ(prerequisites[1]->getDDFRecordName(), kToken("BOLT"));
  manager.clear();
  level.manager = nullptr;
}

TEST_F(StandardHeroArchetypeTest, FidgetTimesFallBetweenTheLimits) {
  aStandardHeroArchetype hero;
  ASSERT_EQ(read(hero, {}), "");
  kSystem::srand(7);
  for (int i = 0; i < 50; ++i) {
    const float t = hero.getRandomFidgetTime();
    EXPECT_GE(t, 2.0f);
    EXPECT_LE(t, 5.0f);
  }
  // The draw follows the system generator.
  kSystem::srand(3);
  const float first = hero.getRandomFidgetTime();
  kSystem::srand(3);
  EXPECT_FLOAT_EQ(hero.getRandomFidgetTime(), first);
}

TEST_F(StandardHeroArchetypeTest, IsRegisteredForTheStandardHeroType) {
  registerFactory_aStandardHeroArchetype();
  void* made = aPlayerArchetype::getFactory().create(kToken("aStandardHeroArchetype"), kMemorySystem::getDefaultHeap());
  ASSERT_NE(made, nullptr);
  auto* archetype = static_cast<kGameObjectArchetype*>(made);
  EXPECT_STREQ(archetype->typeinfo().name, "aStandardHeroArchetype");
  EXPECT_EQ(archetype->typeinfo().parent, &aPlayerArchetype::s_typeinfo);
  archetype->del();
}

}  // namespace
