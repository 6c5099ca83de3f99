#pragma once
// Shared pieces of the flying-enemy tests: scripted flying creatures standing in for the
// players, a spy projectile kind answering the flying-level projectile and spawned-child
// interfaces, enemy kinds over the character fixture, an event recorder and a fixture with the
// rail manager and the enemy overseer.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelEnemySystem/aSkarrowEnemy.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "tests/game/FlyingLevelSystem/SkarrowTestSupport.h"

namespace flyingenemytest {

// A flying creature whose rail-frame place, visibility and death are set by the test.
class ScriptedCreature : public kGameObject, public aiPlayerSkarrow, public aiPlayer, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    if (name == nullptr) return -1;
    const std::string wanted(name);
    if (wanted == "aiPlayerSkarrow") return aInterfaceThunk<aiPlayerSkarrow>(*this);
    if (wanted == "aiPlayer") return aInterfaceThunk<aiPlayer>(*this);
    return kGameObject::getThunk(name);
  }
  const kTransform& getLocalTransform() const override { return local; }
  const kVectorF3& getLocalVelocity() const override { return zero; }
  float getCurrentSpeed() const override { return 0.0f; }
  bool getVisible() const override { return visible; }
  const kVectorF3& getLocalReticulePosition() const override { return zero; }
  const kVectorF3& getReticuleVelocity() const override { return zero; }
  float getMaximumLocalSpeed() const override { return 0.0f; }
  void setSinglePlayer(bool) override {}
  void setSuddenDeath() override {}
  void setCoOp() override {}
  bool isPlayerDead() const override { return dead; }
  bool isPlayerVisibleToEnemies() const override { return true; }

  void placeAt(float x, float y, float z) { local.setTranslate(kVectorF3(x, y, z)); }

  kTransform local;
  kVectorF3 zero;
  bool visible = true;
  bool dead = false;
};

class ScriptedCreatureArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ScriptedCreatureArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<ScriptedCreature>(*this, record, error);
  }
};

// A projectile that records what its firer tells it.
class SpyProjectile : public kGameObject, public aiFlyingLevelProjectile, public aiSpawnedChild {
 public:
  static inline std::vector<SpyProjectile*> made;
  SpyProjectile() { made.push_back(this); }
  ~SpyProjectile() override { std::erase(made, this); }

  s32 getThunk(const char* name) const override {
    if (name == nullptr) return -1;
    const std::string wanted(name);
    if (answers && wanted == "aiFlyingLevelProjectile") return aInterfaceThunk<aiFlyingLevelProjectile>(*this);
    if (answers && wanted == "aiSpawnedChild") return aInterfaceThunk<aiSpawnedChild>(*this);
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string text = name.str();
    if (args.getCount() > 0 && args[0].isType<s32>()) text += " " + std::to_string(args[0].get<s32>());
    messages.push_back(text);
    return true;
  }
  const kVectorF3& getVelocityOffset() const override { return velocity; }
  void setVelocityOffset(const kVectorF3& offset) override {
    velocity = offset;
    velocitySet = true;
  }
  void setProjectileSpeed(float value) override { speed = value; }
  void setFireDirection(const kVectorF3& value) override {
    direction = value;
    directionSet = true;
  }
  void setIsOnSpline(bool value, const kTransform& transform) override {
    onSpline = value;
    splineShot = transform;
    onSplineSet = true;
  }
  void setCreator(s32 id) override { creator = id; }
  void overrideConstraint(kiConstraint*) override {}
  void overrideActivationRadius(float) override {}

  bool answers = true;
  kVectorF3 velocity;
  bool velocitySet = false;
  float speed = -1.0f;
  kVectorF3 direction;
  bool directionSet = false;
  bool onSpline = false;
  bool onSplineSet = false;
  kTransform splineShot;
  s32 creator = -2;
  std::vector<std::string> messages;
};

// "mute" kinds make spies without the two interfaces.
class SpyProjectileArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(SpyProjectileArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    const kDDFVariant* mute = record.getVariant(kToken("mute"));
    m_mute = mute != nullptr && mute->isType<bool>() && mute->get<bool>();
    return true;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = objtest::makeInitialised<SpyProjectile>(*this, record, error);
    if (SpyProjectile* spy = dynamic_cast<SpyProjectile*>(made)) spy->answers = !m_mute;
    return made;
  }

 private:
  bool m_mute = false;
};

// Enemy kinds with the character parts of the avatar fixture.
template <class Base, class Made>
class tTestEnemyArchetype : public avatartest::tFixturePartsArchetype<Base> {
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!this->initialiseWithParts(record, manager, level, avatartest::TestAvatarArchetype::s_parts, error))
      return false;
    this->applyGravity = false;
    this->sweepRecursionDepth = 4;
    if (!this->readNPCItems(record, error) || !this->readFlyingEnemyItems(record, error)) return false;
    if constexpr (std::is_base_of_v<aSkarrowEnemyArchetype, Base>) return this->readSkarrowEnemyItems(record, error);
    return true;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = this->template instantiateAvatar<Made>(record, error);
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;
};

class TestFlyingEnemyArchetype : public tTestEnemyArchetype<aFlyingLevelEnemyArchetype, aFlyingLevelEnemy> {
  K_DECLARE_FACTORY(TestFlyingEnemyArchetype, kGameObjectArchetype)
};
class TestSkarrowEnemyArchetype : public tTestEnemyArchetype<aSkarrowEnemyArchetype, aSkarrowEnemy> {
  K_DECLARE_FACTORY(TestSkarrowEnemyArchetype, kGameObjectArchetype)
};

// The enemy's own items, in the order they are read.
inline std::vector<std::pair<std::string, std::string>> enemyItems() {
  return {{"projectileName", "string projectileName = \"EnemyShot\";"},
          {"homingProjectileName", "string homingProjectileName = \"HomingShot\";"},
          {"acceleration", "float acceleration = 3.0;"},
          {"maxSpeed", "float maxSpeed = 4.0;"},
          {"homingProjectile", "bool homingProjectile = false;"},
          {"spreadShot", "bool spreadShot = false;"},
          {"fireAtTarget", "bool fireAtTarget = false;"},
          {"wallCollisionEffectName", "string wallCollisionEffectName = \"NONE\";"},
          {"wallColliderMask", "string[] wallColliderMask = {\"Wall\"};"},
          {"projectileTargetMask", "string[] projectileTargetMask = {\"Player\"};"}};
}

inline std::string npcItems() {
  return "string idleLoopingSoundCueName = \"\";\nstring engagedLoopingSoundCueName = \"\";\n"
         "bool typeIsRevivable = false;\nfloat notificationExaminationDistance = 2.5;\nfloat deathFadeOutTime = 2.0;\n"
         "string[] objectsToSpawnOnDeath = {};\nvector npcFaceDirection = (0, -1, 0);\n"
         "float driftSpeed = 2.0;\nbool followsPathForwardsInitially = true;\nint startWaypoint = 0;\n"
         "string patrolPath = \"\";\nstring sightSenseShape = \"sphere\";\nfloat sightSenseFOVH = 90.0;\n"
         "float sightSenseFOVV = 90.0;\nfloat sightSenseRange = 10.0;\nvector sightSenseOffset = (0, 0, 0);\n"
         "string[] sightSenseObjectMask = {\"Player\"};\nstring[] sightSenseObstructionMask = {};\n"
         "string[] sightSenseObstructionIgnoreMask = {};\nfloat notificationTimeOut = 1.0;\n"
         "bool usesAvoidanceComponent = false;\n";
}

using skarrowtest::EventRecorder;

inline std::string enemyMachineVariables() {
  return "<Variable name=\"healthRatio\" type=\"float\" defaultValue=\"1\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
         "<Variable name=\"airborne\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
         "<Variable name=\"scriptedSequence\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
         "<Variable name=\"FLIP_FACING\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
}

class FlyingEnemyFixture : public skarrowtest::SkarrowFixture {
 protected:
  void SetUp() override {
    skarrowtest::SkarrowFixture::SetUp();
    kSystem::srand(7);
    enemyMachine = statetest::loadDefinition(
        statetest::machine(enemyMachineVariables(), "<State name=\"Flying\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"NEVER\" transitionTo=\"Flying\"/></StateTransitions></State>", "Flying"),
        "ENEMY.SEL");
    ASSERT_NE(enemyMachine.definition, nullptr) << enemyMachine.report;
    avatartest::TestAvatarArchetype::s_parts.machine = enemyMachine.definition.get();
    aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
    SpyProjectile::made.clear();
    TestFlyingEnemyArchetype::getFactory().reg(kToken("TestFlyingEnemyArchetype"), &TestFlyingEnemyArchetype::instantiate);
    TestSkarrowEnemyArchetype::getFactory().reg(kToken("TestSkarrowEnemyArchetype"),
                                                &TestSkarrowEnemyArchetype::instantiate);
    ScriptedCreatureArchetype::getFactory().reg(kToken("ScriptedCreatureArchetype"),
                                                &ScriptedCreatureArchetype::instantiate);
    SpyProjectileArchetype::getFactory().reg(kToken("SpyProjectileArchetype"), &SpyProjectileArchetype::instantiate);
    std::string items;
    for (const auto& item : enemyItems()) items += item.second + "\n";
    owner.add("FlyingEnemy", ("inherits Character;\noverride string typeName = \"TestFlyingEnemy\";\n" + npcItems() +
                              items)
                                 .c_str());
    owner.add("SpeciesEnemy", "inherits FlyingEnemy;\noverride string typeName = \"TestSkarrowEnemy\";\n");
    owner.add("SkarrowGreen", "inherits FlyingEnemy;\n");
    owner.add("SkarrowYellow", "inherits FlyingEnemy;\n");
    owner.add("SkarrowRed", "inherits FlyingEnemy;\n");
    owner.add("SkarrowPink", "inherits FlyingEnemy;\n");
    owner.add("SkarrowPurple", "inherits SpeciesEnemy;\n");
    owner.add("Creature", "inherits Thing;\noverride string typeName = \"ScriptedCreature\";\n"
                          "override string[] objectMask = {\"Player\"};\n");
    owner.add("EnemyShot", "inherits Thing;\noverride string typeName = \"SpyProjectile\";\n"
                           "override string[] objectMask = {\"Projectile\"};\n");
    owner.add("MuteShot", "inherits EnemyShot;\nbool mute = true;\n");
    aEnemyOverseer::set(new (kMemorySystem::getDefaultHeap()) aEnemyOverseer());
    for (const char* name : {"handle_enemySpawned", "levelEvent_enemyDeath", "gameplayStatistics_enemyDeath",
                             "playstate_flashText", "levelEvent_levelComplete"})
      level.events.registerEventListener(recorder, kToken(name), kiEventListener::eEventStatusStart);
  }
  void TearDown() override {
    // The enemies go with the level; the overseer first lets go of them.
    if (aEnemyOverseer::created()) aEnemyOverseer::get()->onLevelDeregister(level);
    skarrowtest::SkarrowFixture::TearDown();
    aEnemyOverseer::destroy();
    aSenseSystem::destroy();
  }
  static aEnemyOverseer& overseer() { return *aEnemyOverseer::get(); }

  // The kinds made during play, loaded as the enemies' prerequisites would be.
  void loadPlayKinds() {
    if (playKindsLoaded) return;
    playKindsLoaded = true;
    for (const char* kind : {"EnemyShot", "MuteShot", "SkarrowGreen", "SkarrowYellow", "SkarrowRed", "SkarrowPink",
                             "SkarrowPurple", "FlyingEnemy", "SpeciesEnemy"})
      manager.loadArchetype(kToken(kind));
  }
  // A scripted creature made a logical player of the level.
  ScriptedCreature* addCreature(float x = 0.0f, float z = 0.0f) {
    const std::string name = "creature" + std::to_string(level.logicalPlayers.size());
    load({place("Creature", name.c_str(), nextId++)});
    loadPlayKinds();
    ScriptedCreature* creature = dynamic_cast<ScriptedCreature*>(manager.getGameObject(kToken(name.c_str())));
    if (creature == nullptr) return nullptr;
    creature->placeAt(x, 0.0f, z);
    level.logicalPlayers.push_back(creature);
    level.playerObjects.push_back(creature);
    level.logicalPlayerCount = static_cast<s32>(level.logicalPlayers.size());
    return creature;
  }
  // An enemy placed in the level by its kind.
  aFlyingLevelEnemy* makeEnemy(const char* kind = "FlyingEnemy") {
    const std::string name = "enemy" + std::to_string(++enemiesMade);
    load({place(kind, name.c_str(), nextId++)});
    loadPlayKinds();
    return dynamic_cast<aFlyingLevelEnemy*>(manager.getGameObject(kToken(name.c_str())));
  }
  s32 events(aFlyingLevelEnemy& enemy, const char* name) const {
    return enemy.getStateEngine()->getWorkingData()->eventOccurranceCount(kToken(name));
  }
  // Runs the enemy's ticks of dt seconds.
  static void run(aFlyingLevelEnemy& enemy, int ticks, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < ticks; ++i) enemy.tick(dt);
  }

  statetest::Loaded enemyMachine;
  EventRecorder recorder;
  int enemiesMade = 0;
  bool playKindsLoaded = false;
};

}  // namespace flyingenemytest
