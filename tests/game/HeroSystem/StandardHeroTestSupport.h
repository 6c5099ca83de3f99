#pragma once
// A standard hero made by the object manager from in-memory records: the character parts of
// the avatar fixture, the player items, the sample hero's traversal and throw items and the
// hero's own, over the box world, with the five game camera classes in a camera manager.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "game/CameraSystem/aFirstPersonCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aVerticalSurfaceCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"
#include "tests/game/PlayerSystem/PlayerTestSupport.h"

void registerFactory_aGrindRailCamera();

namespace stdherotest {

// The hero's own items without the throw items, which the sample record already holds.
inline std::string heroOwnItems() {
  return "bool playerHasRangedWeapon = false;\n"
         "bool playerHasRangedWeaponOnLevelStart = false;\n"
         "bool playerHasDezizerEvi = false;\n"
         "bool playerHasDezizerEviOnLevelStart = false;\n"
         "string[] additionalMeleeAutoAimIgnores = {};\n"
         "float minimumTimeBetweenFidgets = 2.0;\n"
         "float maximumTimeBetweenFidgets = 5.0;\n"
         "float shotGunBlastAngle = 90.0;\n"
         "float shotGunBlastDistance = 12.0;\n"
         "string shotGunBlastEffectName = \"\";\n"
         "float shotGunBlastDamage = 30.0;\n"
         "string[] shotGunBlastDamageMask = {};\n"
         "string[] shotGunBlastHitObjectMask = {};\n"
         "float fallIntoPitDamage = 25.0;\n"
         "float coolDownAfterTarvinGrabbableRelease = 0.4;\n"
         "bool playerTypeCanDeflectProjectiles = false;\n"
         "float deflectProjectileRange = 10.0;\n"
         "float deflectProjectileFOV = 60.0;\n"
         "bool playerTypeCanSlamAttack = true;\n"
         "float swingingVineJumpMomentumForwardsOriginalSpeed = 7.0;\n"
         "float swingingVineJumpMomentumBackwardsOriginalSpeed = 4.0;\n"
         "float swingingVineJumpMomentumDecayRate = 0.5;\n"
         "float jumpZoneLaunchThreshold = 3.0;\n"
         "float jumpZoneBounceUpHeightScaling = 1.5;\n"
         "float jumpZoneBounceDownHeightScaling = 0.5;\n"
         "float maximumTiltingAngle = 20.0;\n"
         "float firstPersonFadeOutTime = 0.3;\n"
         "vector firstPersonPositionOffset = (0, 0, 1.5);\n"
         "float firstIdleChatDelayMinimum = 8.0;\n"
         "float firstIdleChatDelayMaximum = 12.0;\n";
}

// The character machine with the variables the hero writes.
inline std::string heroMachine() {
  std::string text = avatartest::characterMachine();
  const char* const extra =
      "<Variable name=\"tooCloseToGroundToSlamAttack\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"hasRangedWeapon\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"rangedMode\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"dezizerEviFuel\" type=\"float\" defaultValue=\"0\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  text.insert(text.find("</Variables>"), extra);
  // The variables the hero's callbacks, pits, jump zones and reset write.
  for (const char* name : {"needsRangedWeaponToAttack", "playerTypeCanSlamAttack", "insideJumpZone", "canPlayJumpZoneIdle",
                           "enteredPitZone", "liquidBasedPitZone", "performHandStand", "isInEncounter", "canDropHoldingObject"})
    text.insert(text.find("</Variables>"), std::string("<Variable name=\"") + name +
                                               "\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" "
                                               "externalPermissions=\"all\"/>");
  return text;
}

// The avatar fixture's parts and the player items, then the hero's.
class TestStandardHeroArchetype : public avatartest::tFixturePartsArchetype<aStandardHeroArchetype> {
  K_DECLARE_FACTORY(TestStandardHeroArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, avatartest::TestAvatarArchetype::s_parts, error)) return false;
    applyGravity = true;
    sweepRecursionDepth = 4;
    if (!readPlayerItems(record, error)) return false;
    return readHeroItems(record, level, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = aStandardHeroArchetype::instantiateGameObject(record, error);
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;
};

class StandardHeroFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    heroMachineLoaded = statetest::loadDefinition(heroMachine());
    ASSERT_NE(heroMachineLoaded.definition, nullptr) << heroMachineLoaded.report;
    avatartest::TestAvatarArchetype::s_parts.machine = heroMachineLoaded.definition.get();
    TestStandardHeroArchetype::getFactory().reg(kToken("TestStandardHeroArchetype"),
                                                &TestStandardHeroArchetype::instantiate);
    registerFactory_aQVOrbitalCamera();
    registerFactory_aFirstPersonCamera();
    registerFactory_aVerticalSurfaceCamera();
    registerFactory_aGrindRailCamera();
    registerFactory_aWallRunCamera();
    cameras.emplace();
    for (const char* category : {"PLAYER_MAIN", "PLAYER_SPECIAL", "PLAYER_FIRST_PERSON"})
      cameras->registerCameraCategory(kToken(category), 0);
    level.cameras = &*cameras;
    level.mediator = &mediator;
    owner.add("Hero", ("inherits Character;\noverride string typeName = \"TestStandardHero\";\n" +
                       std::string(playertest::playerItemsDDF()) + travtest::heroItems() + heroOwnItems())
                          .c_str());
  }
  void TearDown() override {
    manager.clear();
    level.cameras = nullptr;
    cameras.reset();
    level.mediator = nullptr;
    avatartest::AvatarFixture::TearDown();
  }

  aStandardHero* spawnHero(const char* kind = "Hero", const kTransform& at = objtest::at(0.0f, 0.0f, 1.0f)) {
    load({place(kind, "hero", nextId++, at)});
    return dynamic_cast<aStandardHero*>(manager.getGameObject(kToken("hero")));
  }
  s32 events(aStandardHero& hero, const char* name) const {
    return hero.getStateEngine()->getWorkingData()->eventOccurranceCount(kToken(name));
  }
  bool boolVariable(aStandardHero& hero, const char* name) const {
    bool value = false;
    hero.getStateEngine()->getVariable(kToken(name), value);
    return value;
  }

  statetest::Loaded heroMachineLoaded;
  std::optional<kGameCameraManager> cameras;
  kMediator mediator;
};

}  // namespace stdherotest
