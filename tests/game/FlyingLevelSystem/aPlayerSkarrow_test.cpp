// The flying player creature: its kind's items, its camera, the frame's order, the level's
// completion, healing, lives under the story, arcade and sudden-death rules, revivals,
// teleports, the HUD's questions and the per-frame statistics report.
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowController.h"
#include "tests/game/FlyingLevelSystem/SkarrowTestSupport.h"

namespace {

using skarrowtest::expectNear;

// The creature's own items after the movement ones, in the order they are read.
std::vector<std::pair<std::string, std::string>> creatureItems() {
  return {{"projectileNameRank1", "string projectileNameRank1 = \"ShotA\";"},
          {"projectileNameRank2", "string projectileNameRank2 = \"ShotB\";"},
          {"projectileNameRank3", "string projectileNameRank3 = \"ShotC\";"},
          {"projectileTargetMask", "string[] projectileTargetMask = {\"Enemy\"};"},
          {"objectColliderMask", "string[] objectColliderMask = {\"Enemy\", \"Wall\"};"},
          {"bashDamageTargetMask", "string[] bashDamageTargetMask = {\"Enemy\"};"},
          {"playerXOffset", "float playerXOffset = 15.0;"},
          {"bashDamage", "float bashDamage = 4.0;"},
          {"bashDuration", "float bashDuration = 0.5;"},
          {"bashDamageMask", "string bashDamageMask = \"Bash\";"},
          {"wallCollisionDamage", "float wallCollisionDamage = 2.0;"},
          {"bashEffectName", "string bashEffectName = \"NONE\";"},
          {"wallCollisionEffectName", "string wallCollisionEffectName = \"NONE\";"},
          {"playerFocusedCamera", "bool playerFocusedCamera = false;"},
          {"collisionDelayTime", "float collisionDelayTime = 1.5;"},
          {"maximumLives", "int maximumLives = 3;"},
          {"dizzyCooldown", "float dizzyCooldown = 1.0;"},
          {"soundCueNamePowerup", "string soundCueNamePowerup = \"Up\";"},
          {"soundCueNamePowerdown", "string soundCueNamePowerdown = \"Down\";"},
          {"soundCueNameHealthUp", "string soundCueNameHealthUp = \"HealthUp\";"},
          {"soundCueNameHealthDown", "string soundCueNameHealthDown = \"HealthDown\";"}};
}

std::vector<std::pair<std::string, std::string>> allItems() {
  std::vector<std::pair<std::string, std::string>> items = skarrowtest::movementItems();
  for (const auto& item : creatureItems()) items.push_back(item);
  return items;
}

// The creature's kind with the character parts of the avatar fixture.
class TestSkarrowArchetype : public avatartest::tFixturePartsArchetype<aPlayerSkarrowArchetype> {
  K_DECLARE_FACTORY(TestSkarrowArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, avatartest::TestAvatarArchetype::s_parts, error)) return false;
    return readPlayerItems(record, error) && readSkarrowItems(record, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = instantiateAvatar<aPlayerSkarrow>(record, error);
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;
};

using skarrowtest::EventRecorder;

class SkarrowCreature : public skarrowtest::SkarrowFixture {
 protected:
  void SetUp() override {
    skarrowtest::SkarrowFixture::SetUp();
    const std::string variables = skarrowtest::kCreatureMachineVariables;
    skarrowMachine = statetest::loadDefinition(
        statetest::machine(variables, "<State name=\"Flying\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"BASHDONE\" transitionTo=\"Flying\"/></StateTransitions></State>", "Flying"), "SKARROW.SEL");
    ASSERT_NE(skarrowMachine.definition, nullptr) << skarrowMachine.report;
    avatartest::TestAvatarArchetype::s_parts.machine = skarrowMachine.definition.get();
    TestSkarrowArchetype::getFactory().reg(kToken("TestSkarrowArchetype"), &TestSkarrowArchetype::instantiate);
    owner.add("Skarrow", (std::string("inherits Player;\noverride string typeName = \"TestSkarrow\";\n") +
                          skarrowtest::itemsText(allItems()))
                             .c_str());
    owner.add("FocusedSkarrow", "inherits Skarrow;\noverride bool playerFocusedCamera = true;\n");
    owner.add("BoundSkarrow", "inherits Skarrow;\noverride bool boundToFrustrum = true;\n");
    const char* categories[] = {"DEBUG", "PLAYER_MAIN"};
    for (s32 i = 0; i < 2; ++i) cameras.registerCameraCategory(kToken(categories[i]), i);
    registerFactory_aFlyingLevelCamera();
    level.logicalPlayerCount = 1;
    for (const char* name : {"levelEvent_levelComplete", "playstate_playerStatsUpdated", "playstate_playerLivesLost"})
      level.events.registerEventListener(recorder, kToken(name), kiEventListener::eEventStatusStart);
  }
  void TearDown() override {
    skarrowtest::SkarrowFixture::TearDown();
    aEnemyOverseer::destroy();
  }
  aPlayerSkarrow* spawnSkarrow(const char* kind = "Skarrow") {
    load({place(kind, "skarrow", nextId++)});
    return dynamic_cast<aPlayerSkarrow*>(manager.getGameObject(kToken("skarrow")));
  }
  s32 stateLives(aPlayerSkarrow& s) const {
    s32 value = -99;
    s.getStateEngine()->getVariable(kToken("playerLives"), value);
    return value;
  }
  bool stateActive(aPlayerSkarrow& s) const {
    bool value = false;
    s.getStateEngine()->getVariable(kToken("playerActive"), value);
    return value;
  }
  // Kills the creature and lets the state machine report the death.
  void die(aPlayerSkarrow& s) {
    s.getLifeComponent().die(aDamageMask());
    s.onDeath();
    s.se_informPlayerOfDeath();
  }

  statetest::Loaded skarrowMachine;
  kGameCameraManager cameras;
  EventRecorder recorder;
};

TEST_F(SkarrowCreature, ItemsAreReadInOrderAndTheFirstMissingOneIsNamed) {
  const std::vector<std::pair<std::string, std::string>> items = allItems();
  // Without two neighbouring items the earlier one is named: each is read before the next.
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    std::string text = "inherits Thing;\n";
    for (size_t j = 0; j < items.size(); ++j)
      if (j != i && j != i + 1) text += items[j].second + "\n";
    const std::string name = "Without" + std::to_string(i);
    owner.add(name.c_str(), text.c_str());
    aPlayerSkarrowArchetype archetype;
    kString error;
    const kArchetypeRecord* record = archetypeRecord(name.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(archetype.readSkarrowItems(*record, error));
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + items[i].first);
  }
  aPlayerSkarrowArchetype archetype;
  kString error;
  ASSERT_TRUE(archetype.readSkarrowItems(*archetypeRecord("Skarrow"), error)) << error.str();
  EXPECT_EQ(archetype.projectileNameRank3, kToken("ShotC"));
  EXPECT_EQ(archetype.maximumLives, 3);
  EXPECT_FLOAT_EQ(archetype.playerXOffset, 15.0f);
  EXPECT_FLOAT_EQ(archetype.movementSpeed, 50.0f);
  EXPECT_FLOAT_EQ(archetype.movementFoundation.reticuleFoundation.reticuleRadius, 5.0f);
  aDamageMask bash;
  bash += kToken("Bash");
  EXPECT_EQ(archetype.bashDamageMask.toMask(), bash.toMask());
}

TEST_F(SkarrowCreature, StartsAtItsOffsetWithItsLivesAndAnswersItsInterfaces) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr) << TestSkarrowArchetype::lastError;
  EXPECT_EQ(s->getLivesLeft(), 3);
  EXPECT_EQ(stateLives(*s), 3);
  expectNear(s->getLocalTransform().getTranslate(), kVectorF3(15.0f, 0.0f, 0.0f));
  expectNear(s->getLocalReticulePosition(), kVectorF3(15.0f, 0.0f, 0.0f));
  EXPECT_NE(s->getSkarrowController(), nullptr);
  EXPECT_EQ(s->getPlayerController(), reinterpret_cast<aPlayerControllerBase*>(s->getSkarrowController()));
  EXPECT_FLOAT_EQ(s->getCurrentSpeed(), 10.0f);
  EXPECT_FLOAT_EQ(s->getMaximumLocalSpeed(), 50.0f);
  aiPlayerSkarrow* flying = s->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow");
  ASSERT_EQ(flying, static_cast<aiPlayerSkarrow*>(s));
  EXPECT_EQ(s->getInterface<kiAnimationStateListener>("kiAnimationStateListener"),
            static_cast<kiAnimationStateListener*>(s));
  EXPECT_EQ(s->getInterface<aiPlayerHud>("aiPlayerHud"), static_cast<aiPlayerHud*>(s));
  EXPECT_TRUE(flying->getVisible());
  EXPECT_EQ(s->getFlyingCamera(), nullptr);
  // Story play until the arcade says otherwise.
  EXPECT_TRUE(s->isSinglePlayer());
  flying->setSinglePlayer(false);
  flying->setCoOp();
  EXPECT_FALSE(s->isSinglePlayer());
  EXPECT_TRUE(s->isCoOp());
}

TEST_F(SkarrowCreature, MakesItsFlyingCameraOrFailsWithoutOne) {
  level.cameras = &cameras;
  aPlayerSkarrow* s = spawnSkarrow("FocusedSkarrow");
  ASSERT_NE(s, nullptr) << TestSkarrowArchetype::lastError;
  ASSERT_NE(s->getFlyingCamera(), nullptr);
  EXPECT_EQ(cameras.getPrioritizedCameras().getCount(), 1);
  manager.destroyGameObject(*s);
  update({});
  EXPECT_EQ(cameras.getPrioritizedCameras().getCount(), 0);

  level.cameras = nullptr;
  EXPECT_EQ(spawnSkarrow("FocusedSkarrow"), nullptr);
  EXPECT_EQ(TestSkarrowArchetype::lastError, "Could not create the flying player's camera");
}

TEST_F(SkarrowCreature, TickMovesFirstThenCopiesAndReportsStatsWithoutPilingThemUp) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->getMovementComponent()->controller_setForce(kVectorF3(-1.0f, 0.0f, 0.0f));
  for (int i = 0; i < 10; ++i) s->tick(0.1f);
  const s32 afterOneSecond = level.events.getCurrentEventCount(kToken("playstate_playerStatsUpdated"));
  // Ten minutes of flight.
  for (int i = 10; i < 6000; ++i) s->tick(0.1f);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("playstate_playerStatsUpdated")), afterOneSecond);
  // The copies are those of this frame's movement.
  expectNear(s->getLocalTransform().getTranslate(), s->getMovementComponent()->getLocalTransform().getTranslate());
  expectNear(s->getLocalReticulePosition(), s->getMovementComponent()->getLocalReticulePosition());
  expectNear(s->getReticuleVelocity(), s->getMovementComponent()->getReticuleVelocity());
  expectNear(s->getLocalVelocity(), s->getMovementComponent()->getLocalVelocity());
  EXPECT_EQ(recorder.count("playstate_playerStatsUpdated"), 6000);
  EXPECT_EQ(recorder.starts.back(), "playstate_playerStatsUpdated:0,3,0,1,1f");
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("playstate_playerStatsUpdated")), 0);
}

TEST_F(SkarrowCreature, LevelCompleteIsSentOnceAndNeverWhileHidden) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  // No rail nodes: the rail is finished from the start.
  ASSERT_TRUE(rail().isSplineFinished());
  for (int i = 0; i < 5; ++i) s->tick(0.1f);
  EXPECT_EQ(recorder.count("levelEvent_levelComplete"), 1);
  EXPECT_TRUE(s->isLevelCompleteSent());

  manager.destroyGameObject(*s);
  update({});
  aPlayerSkarrow* hidden = spawnSkarrow();
  ASSERT_NE(hidden, nullptr);
  hidden->setVisible(false);
  for (int i = 0; i < 5; ++i) hidden->tick(0.1f);
  EXPECT_EQ(recorder.count("levelEvent_levelComplete"), 1);
  EXPECT_FALSE(hidden->isLevelCompleteSent());
  EXPECT_EQ(recorder.count("playstate_playerStatsUpdated"), 5);
}

TEST_F(SkarrowCreature, HealsOnlyWhenNotBoundToTheView) {
  for (const char* kind : {"Skarrow", "BoundSkarrow"}) {
    aPlayerSkarrow* s = spawnSkarrow(kind);
    ASSERT_NE(s, nullptr);
    aLifeComponent& life = s->getLifeComponent();
    const float max = life.getMaxHealth();
    life.receiveDamage(5.0f, aDamageMask());
    const float hurt = life.getHealth();
    s->tick(1.0f);
    EXPECT_NEAR(life.getHealth(), std::string(kind) == "Skarrow" ? hurt + 0.9f : hurt, 1e-4f) << kind;
    for (int i = 0; i < 100; ++i) s->tick(1.0f);
    EXPECT_NEAR(life.getHealth(), std::string(kind) == "Skarrow" ? max : hurt, 1e-4f) << kind;
    manager.destroyGameObject(*s);
    update({});
  }
}

TEST_F(SkarrowCreature, StoryDeathsChangeNothing) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 5; ++i) die(*s);
  EXPECT_EQ(s->getLivesLeft(), 3);
  EXPECT_TRUE(s->getVisible());
  EXPECT_EQ(recorder.count("playstate_playerLivesLost"), 0);
}

TEST_F(SkarrowCreature, ArcadeDeathsRunOutOfLivesOnceAndThenNothingChanges) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->setSinglePlayer(false);
  die(*s);
  EXPECT_EQ(s->getLivesLeft(), 2);
  EXPECT_EQ(stateLives(*s), 2);
  EXPECT_TRUE(s->getVisible());
  die(*s);
  die(*s);
  EXPECT_EQ(s->getLivesLeft(), 0);
  EXPECT_FALSE(s->getVisible());
  EXPECT_FALSE(stateActive(*s));
  EXPECT_EQ(recorder.count("playstate_playerLivesLost"), 1);
  die(*s);
  EXPECT_EQ(s->getLivesLeft(), 0);
  EXPECT_EQ(recorder.count("playstate_playerLivesLost"), 1);
  // Hidden: the stick is ignored and the frame stops before its reports.
  s->getMovementComponent()->controller_setForce(kVectorF3(1.0f, 0.0f, 0.0f));
  expectNear(s->getMovementComponent()->getInputForce(), kVectorF3());
  const int stats = recorder.count("playstate_playerStatsUpdated");
  s->tick(0.1f);
  EXPECT_EQ(recorder.count("playstate_playerStatsUpdated"), stats);
  float x = 0.0f, y = 0.0f;
  s->getReticleScreenPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1.0f, -1.0f));
}

TEST_F(SkarrowCreature, RevivalGivesCooldownInvincibilityAndTheStartOffset) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->setSinglePlayer(false);
  s->getMovementComponent()->resetLocalTransform(-60.0f);
  die(*s);
  EXPECT_FLOAT_EQ(s->getCollisionCooldown(), 4.5f);
  float invincible = 0.0f;
  ASSERT_TRUE(s->getLifeComponent().getInvincibilityTime(kToken("PostDamageInvincibility"), invincible));
  EXPECT_FLOAT_EQ(invincible, 4.5f);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getHealth(), s->getLifeComponent().getMaxHealth());
  expectNear(s->getMovementComponent()->getLocalTransform().getTranslate(), kVectorF3(15.0f, 0.0f, 0.0f));
  s->tick(1.0f);
  EXPECT_FLOAT_EQ(s->getCollisionCooldown(), 3.5f);
}

TEST_F(SkarrowCreature, SuddenDeathLeavesOneLifeAndATenthOfTheHealth) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->setSinglePlayer(false);
  s->setSuddenDeath();
  EXPECT_TRUE(s->isSuddenDeath());
  EXPECT_EQ(s->getLivesLeft(), 1);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getHealth(), 1.0f);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getMaxHealth(), 10.0f);
  EXPECT_NEAR(s->getLifeComponent().getHealthRatio(), 0.1f, 1e-6f);
  die(*s);
  EXPECT_FALSE(s->getVisible());
  EXPECT_EQ(recorder.count("playstate_playerLivesLost"), 1);
}

TEST_F(SkarrowCreature, DeathDisablesFiringAndTeleportRestoresControl) {
  aEnemyOverseer::set(new (kMemorySystem::getDefaultHeap()) aEnemyOverseer());
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->onDeath();
  EXPECT_FALSE(s->isFiringEnabled());
  EXPECT_FALSE(s->getMovementComponent()->getControlsEnabled());
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
  s->getReticleType(type);
  EXPECT_EQ(type, aiPlayerHud::RETICLE_NONE);

  s->getMovementComponent()->resetLocalTransform(40.0f);
  s->doTeleport(kTransform());
  EXPECT_TRUE(s->getMovementComponent()->getControlsEnabled());
  expectNear(s->getMovementComponent()->getLocalTransform().getTranslate(), kVectorF3());
  EXPECT_TRUE(s->isBashAllowed());
  EXPECT_EQ(aEnemyOverseer::get()->getResetCount(), 1);
}

TEST_F(SkarrowCreature, HudReportsLivesScoreMultiplierAndTheReticle) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s32 lives = 0, score = -1, multiplier = 0;
  s->getLives(lives);
  s->getScore(score);
  s->getMultiplier(multiplier);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(multiplier, 1);
  EXPECT_FALSE(s->hasCurrentTarget());
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_NONE;
  s->getReticleType(type);
  EXPECT_EQ(type, aiPlayerHud::RETICLE_DEFAULT);
  s->se_enableFiring(false);
  s->getReticleType(type);
  EXPECT_EQ(type, aiPlayerHud::RETICLE_NONE);
  // No camera manager, or one with no camera shown: no screen position.
  float x = 0.0f, y = 0.0f;
  s->getReticleScreenPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1.0f, -1.0f));
  level.cameras = &cameras;
  x = y = 0.0f;
  s->getReticleScreenPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1.0f, -1.0f));
}

TEST_F(SkarrowCreature, FireRequestsGiveAtMostOneShotPerFrame) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->activate();
  kMessageVariantArray fire;
  fire.add(kMessageVariant(true));
  s->processMessage(kToken("controller_firingWeapon"), fire);
  s->processMessage(kToken("controller_firingWeapon"), fire);
  s->tick(0.1f);
  EXPECT_EQ(s->getShotsRequested(), 1);
  s->tick(0.1f);
  EXPECT_EQ(s->getShotsRequested(), 1);
  kMessageVariantArray stick;
  stick.add(kMessageVariant(kVectorF3(1.0f, 0.5f, 0.0f)));
  s->processMessage(kToken("controller_setForce"), stick);
  expectNear(s->getMovementComponent()->getInputForce(), kVectorF3(-1.0f, 0.0f, 0.5f));
}

}  // namespace
