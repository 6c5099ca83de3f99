// The hero's pickup handlers (health, ammunition, fuel) through the player's table, its
// answer to the fruit collectible, the fuel fountain and the two costume heroes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DamageSystem/aDamageMask.h"
#include "game/GameManagement/aiCheatHandler.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aPell.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aSorrel.h"
#include "tests/game/HeroSystem/GearedHeroTestSupport.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/support/IdleController.h"

namespace {

using gearedherotest::tGearedProbeHero;

class HeroPickups : public gearedherotest::GearedHeroFixture {
 protected:
  // A hero of the kind under human control, so its pickup table answers.
  tGearedProbeHero* humanHero(const char* kind) {
    tGearedProbeHero* hero = spawnGeared(kind);
    if (hero != nullptr && hero->getHeroController() != nullptr) hero->getHeroController()->assignController(&pad);
    return hero;
  }
  testsupport::tIdleController pad;
};

const kToken kHealth("Health");
const kToken kAmmunition("Ammunition");
const kToken kFuel("DezizerEviFuel");
const kToken kNone;

TEST_F(HeroPickups, HealthIsTakenBelowTheMaximumAndWhileAlive) {
  levelzonetest::EventRecorder recorder;
  recorder.listen(level.events, {"gameplayStatistics_healthCollected"});
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  aLifeComponent& life = hero->getLifeComponent();
  life.setHealthAndMaximum(100.0f, 100.0f);
  EXPECT_FALSE(hero->shouldCollectPickup(kHealth));
  life.setHealthAndMaximum(90.0f, 100.0f);
  EXPECT_TRUE(hero->shouldCollectPickup(kHealth));
  recorder.objectNames[hero->getID()] = "hero";
  hero->collectPickup(kHealth, 25.0f, kNone);
  EXPECT_FLOAT_EQ(life.getHealth(), 100.0f);  // capped
  EXPECT_EQ(recorder.take(hero->getID()), (std::vector<std::string>{"+gameplayStatistics_healthCollected(hero,-1)"}));
  life.setHealthAndMaximum(0.0f, 100.0f);
  EXPECT_TRUE(life.isDead());
  EXPECT_FALSE(hero->shouldCollectPickup(kHealth));
}

TEST_F(HeroPickups, HealthArrivingAfterTheHeroDiedLeavesItDead) {
  levelzonetest::EventRecorder recorder;
  recorder.listen(level.events, {"gameplayStatistics_healthCollected", "gameplayStatistics_playerDeath"});
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  recorder.objectNames[hero->getID()] = "hero";
  aLifeComponent& life = hero->getLifeComponent();
  life.setHealthAndMaximum(50.0f, 100.0f);
  ASSERT_TRUE(hero->shouldCollectPickup(kHealth));  // accepted: the pickup starts flying
  const kVectorF3 direction(0.0f, 1.0f, 0.0f);
  hero->sufferDamage(7, aDamageMask(), direction, 80.0f, -1, false);
  ASSERT_TRUE(life.isDead());
  hero->collectPickup(kHealth, 25.0f, kNone);  // it arrives
  hero->pickUpHealth(25.0f, kNone);            // and straight through the handler
  EXPECT_TRUE(life.isDead());
  hero->sufferDamage(8, aDamageMask(), direction, 80.0f, -1, false);
  EXPECT_EQ(recorder.take(hero->getID()), (std::vector<std::string>{"+gameplayStatistics_playerDeath(7,hero)"}))
      << "one death, no healing";
}

TEST_F(HeroPickups, ANonHumanHeroTakesNoPickup) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  hero->getLifeComponent().setHealthAndMaximum(50.0f, 100.0f);
  EXPECT_FALSE(hero->shouldCollectPickup(kHealth));
}

TEST_F(HeroPickups, AmmunitionNeedsAWeaponWithRoomAndIsTruncated) {
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getRangedWeapon(), nullptr);
  aAmmoComponent& ammo = hero->getRangedWeapon()->getAmmoComponent();
  const s32 limit = ammo.getAmmoLimit();
  ASSERT_GT(limit, 3);
  ammo.addAmmo(-ammo.getAmmoCount());
  EXPECT_TRUE(hero->shouldCollectPickup(kAmmunition));
  hero->collectPickup(kAmmunition, 2.9f, kNone);
  EXPECT_EQ(ammo.getAmmoCount(), 2);
  ammo.addAmmo(limit);
  EXPECT_EQ(ammo.getAmmoCount(), limit);
  EXPECT_FALSE(hero->shouldCollectPickup(kAmmunition));

  tGearedProbeHero* unarmed = humanHero("EyeOnly");
  ASSERT_NE(unarmed, nullptr);
  EXPECT_FALSE(unarmed->shouldCollectPickup(kAmmunition));
  // A pickup accepted while armed and collected later finds no weapon: nothing happens.
  unarmed->pickUpAmmunition(5.0f, kNone);
  EXPECT_EQ(unarmed->getRangedWeapon(), nullptr);
}

TEST_F(HeroPickups, FuelIsTakenWithAFlutterEyeEvenOnAFullTank) {
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(eye, nullptr);
  eye->giveFuel(1000.0f);
  const float full = eye->getFuelLevel();
  EXPECT_TRUE(hero->shouldCollectPickup(kFuel));
  hero->collectPickup(kFuel, 10.0f, kNone);
  EXPECT_FLOAT_EQ(eye->getFuelLevel(), full);

  tGearedProbeHero* bare = humanHero("WeaponOnly");
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->shouldCollectPickup(kFuel));
  bare->pickUpDezizerEviFuel(10.0f, kNone);  // nothing to fill
}

TEST_F(HeroPickups, TheFruitWaitsForTheStateMachine) {
  levelzonetest::EventRecorder recorder;
  recorder.listen(level.events, {"gameplayStatistics_redoVizuduCollected", "gameplayStatistics_puffwickCollected"});
  nextId += 10;  // an id apart from the amounts
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  const kToken fruit("RedoVizudu");
  EXPECT_FALSE(hero->shouldCollectCollectiblePickup(fruit));
  EXPECT_TRUE(hero->shouldCollectCollectiblePickup(kToken("Puffwick")));
  hero->se_enablePickingUpRedoVizudus(true);
  EXPECT_TRUE(hero->shouldCollectCollectiblePickup(fruit));
  recorder.objectNames[hero->getID()] = "hero";
  const s32 before = events(*hero, "PICKED_UP_KESH_BANANA");
  hero->collectCollectiblePickup(fruit, kToken("fruit1"));
  EXPECT_EQ(events(*hero, "PICKED_UP_KESH_BANANA"), before + 1);
  hero->collectCollectiblePickup(kToken("Puffwick"), kToken("puff1"));
  EXPECT_EQ(events(*hero, "PICKED_UP_KESH_BANANA"), before + 1);
  EXPECT_EQ(recorder.take(hero->getID()),
            (std::vector<std::string>{"+gameplayStatistics_redoVizuduCollected(hero,-1)",
                                      "+gameplayStatistics_puffwickCollected(hero,-1,1)"}));
  // A dead hero takes no collectible.
  hero->getLifeComponent().setHealthAndMaximum(0.0f, 100.0f);
  EXPECT_FALSE(hero->shouldCollectCollectiblePickup(fruit));
}

TEST_F(HeroPickups, AHealthFountainHealsWhileTheHeroIsInside) {
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  aLifeComponent& life = hero->getLifeComponent();
  life.setHealthAndMaximum(50.0f, 100.0f);
  hero->onActivate();
  // Through the named message the fountain zone sends.
  hero->processMessage(kToken("fountain_onEnterHealth"), kMessageVariantArray(80.0f));
  for (int i = 0; i < 120; ++i) life.tick(0.5f);
  EXPECT_FLOAT_EQ(life.getHealth(), 80.0f);
  hero->processMessage(kToken("fountain_onExitHealth"), kMessageVariantArray());
  life.setHealthAndMaximum(50.0f, 100.0f);
  life.tick(0.5f);
  EXPECT_FLOAT_EQ(life.getHealth(), 50.0f);
}

TEST_F(HeroPickups, FuelFountainsNeedAFlutterEye) {
  tGearedProbeHero* hero = humanHero("GearFromStart");
  ASSERT_NE(hero, nullptr);
  hero->fountain_onEnterFuel(4.0f);
  EXPECT_FLOAT_EQ(hero->getDezizerEvi()->getFountainFuelLevel(), 4.0f);
  hero->fountain_onExitFuel();

  tGearedProbeHero* bare = humanHero("WeaponOnly");
  ASSERT_NE(bare, nullptr);
  bare->fountain_onEnterFuel(40.0f);
  bare->fountain_onExitFuel();
  EXPECT_EQ(bare->getDezizerEvi(), nullptr);
}

// ---- costumes -----------------------------------------------------------------------------

template <class Hero>
class tCostumeArchetype : public stdherotest::TestStandardHeroArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<tCostumeArchetype<Hero>>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<Hero>(record, error);
  }
};

class HeroCostumes : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    StandardHeroFixture::SetUp();
    stdherotest::TestStandardHeroArchetype::getFactory().reg(kToken("TestPellArchetype"), &tCostumeArchetype<aPell>::instantiate);
    stdherotest::TestStandardHeroArchetype::getFactory().reg(kToken("TestSorrelArchetype"),
                                                &tCostumeArchetype<aSorrel>::instantiate);
    owner.add("PellHero", "inherits Hero;\noverride string typeName = \"TestPell\";\n");
    owner.add("SorrelHero", "inherits Hero;\noverride string typeName = \"TestSorrel\";\n");
  }
  aiCheatHandler* cheats(aStandardHero& hero) { return hero.getInterface<aiCheatHandler>("aiCheatHandler"); }
};

TEST_F(HeroCostumes, TheTypesAreMadeThroughTheFactoryChain) {
  registerFactory_aPellArchetype();
  registerFactory_aSorrelArchetype();
  struct Case {
    const char* name;
    kFactory& (*factory)();
    const char* parentType;
  } cases[] = {
      {"aPellArchetype", &kGameObjectArchetype::getFactory, "aStandardHeroArchetype"},
      {"aPellArchetype", &aStandardHeroArchetype::getFactory, "aStandardHeroArchetype"},
      {"aSorrelArchetype", &aPlayerArchetype::getFactory, "aStandardHeroArchetype"},
      {"aSorrelArchetype", &aAvatarArchetype::getFactory, "aStandardHeroArchetype"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* made = c.factory().create(kToken(c.name), kMemorySystem::getDefaultHeap());
    ASSERT_NE(made, nullptr);
    auto* archetype = static_cast<kGameObjectArchetype*>(made);
    EXPECT_STREQ(archetype->typeinfo().name, c.name);
    EXPECT_STREQ(archetype->typeinfo().parent->name, c.parentType);
    archetype->del();
  }
  EXPECT_STREQ(aPell::s_typeinfo.parent->name, "aStandardHero");
  EXPECT_STREQ(aSorrel::s_typeinfo.parent->name, "aStandardHero");
}

TEST_F(HeroCostumes, EachHeroAnswersOnlyItsOwnSwitches) {
  load({place("PellHero", "pell", nextId++, objtest::at(0.0f, 0.0f, 1.0f)),
        place("SorrelHero", "sorrel", nextId++, objtest::at(5.0f, 0.0f, 1.0f))});
  auto* pell = dynamic_cast<aPell*>(manager.getGameObject(kToken("pell")));
  auto* sorrel = dynamic_cast<aSorrel*>(manager.getGameObject(kToken("sorrel")));
  ASSERT_NE(pell, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ASSERT_NE(sorrel, nullptr);
  ASSERT_NE(cheats(*pell), nullptr);
  struct Case {
    void (aiCheatHandler::*set)(bool);
    const char* pellCostume;
    const char* sorrelCostume;
  } cases[] = {
      {&aiCheatHandler::setCheatPellTuxedo, "Tuxedo", ""},
      {&aiCheatHandler::setCheatPellRedFlightSuit, "RedFlightSuit", ""},
      {&aiCheatHandler::setCheatPellPirate, "Pirate", ""},
      {&aiCheatHandler::setCheatPellCircus, "Circus", ""},
      {&aiCheatHandler::setCheatPellMime, "Mime", ""},
      {&aiCheatHandler::setCheatSorrelAirForce, "", "AirForce"},
      {&aiCheatHandler::setCheatSorrelRedFlightSuit, "", "RedFlightSuit"},
      {&aiCheatHandler::setCheatSorrelScout, "", "Scout"},
      {&aiCheatHandler::setCheatSorrelNinja, "", "Ninja"},
      {&aiCheatHandler::setCheatSorrelBumblebee, "", "Bumblebee"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    pell->costumeTextureName = kToken();
    sorrel->costumeTextureName = kToken();
    // The flag is not read: false stores the costume too.
    (cheats(*pell)->*c.set)(false);
    (cheats(*sorrel)->*c.set)(true);
    EXPECT_STREQ(pell->costumeTextureName.str(), c.pellCostume);
    EXPECT_STREQ(sorrel->costumeTextureName.str(), c.sorrelCostume);
  }
  // The later switch wins.
  cheats(*pell)->setCheatPellPirate(true);
  cheats(*pell)->setCheatPellMime(true);
  EXPECT_STREQ(pell->costumeTextureName.str(), "Mime");
}

}  // namespace
