#pragma once
// Shared pieces of the enemy tests: an enemy kind whose avatar parts come from the character
// tests' fixture, an enemy whose voice hooks and shots are counted and whose controller's
// perception a test drives by hand, a scripted player that offers a defender to the attack
// mediator, targets with collision spheres of their own, and a fixture that hears the level's
// notices and records its events.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aEnemyController.h"
#include "game/GameManagement/kiCollectiblePickupManager.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "game/SenseSystem/aiSenseTarget.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace enemytest {

typedef std::vector<std::string> tLines;

inline std::string take(tLines& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  lines.clear();
  return all;
}

// The player as enemies see it: a player that may offer a defender, seen by the senses at
// its position.
class ScriptedPlayer : public kGameObject, public aiPlayer, public kiMediatedDefender, public aiSenseTarget {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name != nullptr ? name : "");
    if (wanted == kToken("aiPlayer")) return offsetOf<aiPlayer>();
    if (wanted == kToken("aiSenseTarget")) return offsetOf<aiSenseTarget>();
    if (wanted == kToken("kiMediatedDefender") && defends) return offsetOf<kiMediatedDefender>();
    return kGameObject::getThunk(name);
  }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  void getSenseTargetPoints(ktArray<kVectorF3>& points) const override { points.add(getPosition()); }
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
  kiMediatedDefender* defender() { return this; }
  aiPlayer* player() { return this; }
  bool defends = true;
};

class ScriptedPlayerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ScriptedPlayerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<ScriptedPlayer>(*this, record, error);
  }
};

// An object the area attack may hit through its own collision spheres; it notes its hits.
class Target : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    if (hits != nullptr && name == kToken("message_hit") && args.getCount() == 5) {
      const kVectorF3& d = args[2].get<kVectorF3>();
      char text[160];
      std::snprintf(text, sizeof text, "%s hit by %d mask %d dir %.3f,%.3f,%.3f damage %g part '%s'", getName().str(),
                    args[0].get<s32>(), args[1].get<s32>(), static_cast<double>(d.x), static_cast<double>(d.y),
                    static_cast<double>(d.z), static_cast<double>(args[3].get<float>()), args[4].get<kToken>().str());
      hits->push_back(text);
    }
    return kGameObject::processMessage(name, args);
  }
  tLines* hits = nullptr;
};

class TargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Target>(*this, record, error);
  }
};

// A controller whose perception the test drives.
class DrivenController : public aEnemyController {
 public:
  void see(const aSenseRecord* record, aControllerCommandStructure& commands) { onAwareOfPlayer(record, commands); }
  void lose(aControllerCommandStructure& commands) { onPlayerLost(commands); }
  void ownerDeath(aControllerCommandStructure& commands) { onOwnerDeath(commands); }
  aSenseComponent* senseComponent() const { return senses; }
  // While set, the player stays perceived whatever the sensors report.
  bool holdPlayer = false;

 protected:
  void onPlayerLost(aControllerCommandStructure& commands) override {
    if (!holdPlayer) aEnemyController::onPlayerLost(commands);
  }
};

class TestEnemy : public aEnemy {
 public:
  using aEnemy::fireProjectile;
  bool createController(const kGameObjectRecord& record, kString& error) override {
    return installController(new (kMemorySystem::whatHeap(this)) DrivenController(), record, error);
  }
  DrivenController* driven() const { return static_cast<DrivenController*>(getEnemyController()); }
  void playSightedAlertStream() override { ++alerts; }
  void playIdleStream() override { ++idleStreams; }
  void playCombatIdleStream() override { ++combatStreams; }
  void fireProjectile(const kTransform& launch, const aRangedAttackData*, s32 creatorId, const kVectorF3& aimTarget,
                      float aimTolerance) override {
    char text[160];
    std::snprintf(text, sizeof text, "fire from %.2f,%.2f,%.2f by %d at %.2f,%.2f,%.2f within %.4f",
                  static_cast<double>(launch.getTranslate().x), static_cast<double>(launch.getTranslate().y),
                  static_cast<double>(launch.getTranslate().z), creatorId, static_cast<double>(aimTarget.x),
                  static_cast<double>(aimTarget.y), static_cast<double>(aimTarget.z), static_cast<double>(aimTolerance));
    shots.push_back(text);
  }
  s32 events(const char* name) const { return stateEngine->getWorkingData()->eventOccurranceCount(kToken(name)); }
  bool variableB(const char* name) const {
    bool value = false;
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  float variableF(const char* name) const {
    float value = -99.0f;
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  std::string variableT(const char* name) const {
    kToken value("<unset>");
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value.str();
  }
  void setVariableT(const char* name, const char* value) { stateEngine->setVariable(kToken(name), kToken(value)); }
  int alerts = 0;
  int idleStreams = 0;
  int combatStreams = 0;
  tLines shots;
};

// The enemy's variables, with two timers and a token for the draws.
inline std::string enemyMachine() {
  std::string variables;
  const char* floats[] = {"meleeAttackRadiusInner", "meleeAttackRadiusOuter", "meleeAttackZThreshold",
                          "rangedAttackRadiusInner", "rangedAttackRadiusOuter", "jumpBackRadius", "attackRestTime",
                          "healthRatio"};
  for (const char* f : floats)
    variables += std::string("<Variable name=\"") + f +
                 "\" type=\"float\" defaultValue=\"-1\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  const char* bools[] = {"alarmMode", "haveAttackTicket", "waitingForCombatRushEvent", "doingCombatRush", "t1", "t2"};
  for (const char* b : bools)
    variables += std::string("<Variable name=\"") + b +
                 "\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  variables += "<Variable name=\"deathAnimationName\" type=\"string\" defaultValue=\"\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  variables += "<Variable name=\"choice\" type=\"string\" defaultValue=\"none\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  return statetest::machine(variables, "<State name=\"Idle\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"GO\" transitionTo=\"Busy\"/></StateTransitions></State><State name=\"Busy\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"STOP\" transitionTo=\"Idle\"/></StateTransitions></State>", "Idle");
}

class TestEnemyArchetype : public avatartest::tFixturePartsArchetype<aEnemyArchetype> {
  K_DECLARE_FACTORY(TestEnemyArchetype, kGameObjectArchetype)
 public:
  static inline kStateEngineCommonData* s_machine = nullptr;
  static inline u32 s_ranged = 0;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    avatartest::tKindParts parts = avatartest::TestAvatarArchetype::s_parts;
    parts.machine = s_machine;
    parts.ranged = s_ranged;
    if (!initialiseWithParts(record, manager, level, parts, error)) return false;
    applyGravity = false;
    sweepRecursionDepth = 4;
    allowPushingByAvatars = true;
    idleChatDelayMinimum = 1.0f;
    idleChatDelayMaximum = 1.0f;
    if (!readNPCItems(record, error)) return false;
    lastError = "";
    if (!readEnemyItems(record, error)) {
      lastError = error.str();
      return false;
    }
    return true;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = instantiateAvatar<TestEnemy>(record, error);
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;
};

// Every item of the enemy kind, per line, in the order they are read.
inline std::vector<std::string> enemyItems() {
  return {
      "override string typeName = \"TestEnemy\";",
      "override float activationRadius = 1000.0;",
      "string idleLoopingSoundCueName = \"\";",
      "string engagedLoopingSoundCueName = \"\";",
      "bool typeIsRevivable = false;",
      "float notificationExaminationDistance = 2.5;",
      "float deathFadeOutTime = 1.0;",
      "float meleeAttackRadiusInner = 1.5;",
      "float meleeAttackRadiusOuter = 3.0;",
      "float meleeAttackZThreshold = 2.0;",
      "float rangedAttackRadiusInner = 8.0;",
      "float rangedAttackRadiusOuter = 20.0;",
      "float jumpBackRadius = 1.0;",
      "float attackRestTime = 0.75;",
      "string[] damageTypeAttackEvents = {\"Fire\", \"Stun\"};",
      "string[] instantKillDamageMask = {\"Crush\"};",
      "string projectileDeathAnimationName = \"blownAway\";",
      "string dizzyEffectType = \"Stars\";",
      "float dizzyEffectOffset = 3.0;",
      "float YZAutoAimArc = 60.0;",
      "bool isMeleeEnemy = true;",
      "bool shouldTurnToFacePusher = true;",
      "string internallyUsedDeathEvent = \"innerDeath\";",
      "string puffwickSpawningDDFName = \"Puffwick\";",
      // Object and controller items.
      "string[] objectsToSpawnOnDeath = {};",
      "vector npcFaceDirection = (0, -1, 0);",
      "float driftSpeed = 2.0;",
      "bool followsPathForwardsInitially = true;",
      "int startWaypoint = 0;",
      "string patrolPath = \"\";",
      "string sightSenseShape = \"sphere\";",
      "float sightSenseFOVH = 90.0;",
      "float sightSenseFOVV = 90.0;",
      "float sightSenseRange = 10.0;",
      "vector sightSenseOffset = (0, 0, 0);",
      "string[] sightSenseObjectMask = {\"Player\"};",
      "string[] sightSenseObstructionMask = {};",
      "string[] sightSenseObstructionIgnoreMask = {};",
      "float notificationTimeOut = 1.0;",
      "bool usesAvoidanceComponent = false;",
      "string engagedSenseShape = \"sphere\";",
      "float engagedSenseFOVH = 180.0;",
      "float engagedSenseFOVV = 180.0;",
      "float engagedSenseRange = 30.0;",
      "vector engagedSenseOffset = (0, 0, 1);",
      "string[] engagedSenseObjectMask = {\"Player\"};",
      "string[] engagedSenseObstructionMask = {};",
      "string[] engagedSenseObstructionIgnoreMask = {};",
      "string raisesAlarmEvent = \"alarm\";",
      "string listensForAlarmEvent = \"alarm\";",
      "string listensForCombatRushEvent = \"\";",
      "string combatRushPath = \"rush\";",
      "vector teleportPositionOnEvent = (5, 0, 0);",
      "string eventToTeleportOn = \"\";",
      "bool spawnsPuffwickOnDeath = false;",
      "bool isCountedAsEnemyForStatistics = true;",
  };
}

// The enemy kind's DDF without the items whose key is listed.
inline std::string enemyDDF(const std::vector<std::string>& without = {}) {
  std::string ddf = "inherits Character;\n";
  for (const std::string& line : enemyItems()) {
    bool skip = false;
    for (const std::string& key : without)
      if (line.find(" " + key + " =") != std::string::npos) skip = true;
    if (!skip) ddf += line + "\n";
  }
  return ddf;
}

// Hears every notice fired anywhere.
class Ear : public kiAuralNotificationListener {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void handleAuralNotification(const kAuralNotification& notification, float) override {
    const kVectorF3& at = notification.getSourcePosition();
    char text[128];
    std::snprintf(text, sizeof text, "notice %s at %g,%g,%g", notification.getNotificationType().str(),
                  static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
    heard.push_back(text);
  }
  kVectorF3 getListenerPosition() const override { return kVectorF3(0.0f, 0.0f, 0.0f); }
  tLines heard;
};

// Notes the starts and ends of the events it is given, with their arguments.
class EventLog : public kiEventListener {
 public:
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 runningCount,
                           const kMessageVariantArray& args) override {
    std::string line = std::string(change == eEventStatusStart ? "start " : "end ") + name.str() + " by " +
                       std::to_string(instigatorId) + " (";
    for (s32 i = 0; i < args.getCount(); ++i)
      line += (i > 0 ? "," : "") + (args[i].isType<s32>() ? std::to_string(args[i].get<s32>()) : std::string("?"));
    lines.push_back(line + ") running " + std::to_string(runningCount));
  }
  tLines lines;
};

class Collectibles : public kiCollectiblePickupManager {
 public:
  bool isCollectiblePickedUp(const kToken& name) const override {
    for (const std::string& n : collected)
      if (n == name.str()) return true;
    return false;
  }
  void addCollectablePickupToCollectedList(const kToken& name, const kToken&) override { collected.push_back(name.str()); }
  s32 getTotalPuffwicksCollected() const override { return static_cast<s32>(collected.size()); }
  s32 getTotalRedoVizudusCollected() const override { return 0; }
  std::vector<std::string> collected;
};

class EnemyFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
    enemyMachineData = statetest::loadDefinition(enemyMachine());
    ASSERT_NE(enemyMachineData.definition, nullptr) << enemyMachineData.report;
    TestEnemyArchetype::s_machine = enemyMachineData.definition.get();
    // A projectile attack for the enemies, beside the characters' melee swipe.
    auto* attacks = static_cast<attacktest::tMemoryAttackSystem*>(aAttackSystem::get());
    attacks->add("E.ADF", attacktest::file(attacktest::ranged(
                              "<Attack name=\"bolt\" type=\"Object\"><Life value=\"1\"/><Speed value=\"2\"/>"
                              "<Accuracy value=\"1\"/><GameObjectType value=\"Bolt\"/><Damage value=\"1\"/></Attack>")));
    kString error;
    TestEnemyArchetype::s_ranged = aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("E.ADF")), error);
    ASSERT_NE(TestEnemyArchetype::s_ranged, 0u) << error.str();
    TestEnemyArchetype::getFactory().reg(kToken("TestEnemyArchetype"), &TestEnemyArchetype::instantiate);
    ScriptedPlayerArchetype::getFactory().reg(kToken("ScriptedPlayerArchetype"), &ScriptedPlayerArchetype::instantiate);
    TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &TargetArchetype::instantiate);
    owner.add("Grunt", enemyDDF().c_str());
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"ScriptedPlayer\";\n"
                      "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000.0;\n");
    owner.add("Dummy", "inherits Thing;\noverride string typeName = \"Target\";\n"
                       "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000.0;\n");
    owner.add("Stars", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("Puffwick", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("Sparkle", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    level.mediator = &mediator;
    level.aural = &hearing;
    level.collectibles = &collectibles;
    hearing.registerListener(&ear);
    const char* logged[] = {"gameplayStatistics_enemyDeath", "levelEvent_enemyDeath", "innerDeath",
                            "handle_enemySpawned", "gameplayStatistics_puffwickSpawned",
                            "gameplayStatistics_puffwickCollected", "alarm"};
    for (const char* name : logged) {
      level.events.registerEventListener(events, kToken(name), kiEventListener::eEventStatusStart);
      level.events.registerEventListener(events, kToken(name), kiEventListener::eEventStatusEnd);
    }
  }
  void TearDown() override {
    avatartest::AvatarFixture::TearDown();
    TestEnemyArchetype::s_machine = nullptr;
    aSenseSystem::destroy();
  }

  // Places the objects (kind, name, position) and activates them all.
  void populate(const std::vector<std::tuple<const char*, const char*, kVectorF3>>& objects,
                const std::function<void(kGameObjectRecord&)>& adjust = nullptr) {
    std::vector<kGameObjectRecord*> placed;
    for (const auto& [kind, name, at] : objects) {
      kGameObjectRecord* record = place(kind, name, nextId++, kTransform(at, kQuatF4(), 1.0f));
      if (record != nullptr && adjust) adjust(*record);
      placed.push_back(record);
    }
    load(placed);
    activate();
  }
  TestEnemy* enemy(const char* name = "grunt") { return static_cast<TestEnemy*>(manager.getGameObject(kToken(name))); }
  ScriptedPlayer* hero(const char* name = "hero") {
    return static_cast<ScriptedPlayer*>(manager.getGameObject(kToken(name)));
  }
  // What a sensor hands the controller when it perceives the object.
  static aSenseRecord sensed(kGameObject& object, aiPlayer* player) {
    return aSenseRecord(object.getPosition(), object.getPosition(), object.getID(), object.getObjectMask(), 4.0f, false,
                        player);
  }
  static bool sensorOn(TestEnemy& e, const kToken& name) {
    aSenseComponent* senses = e.driven()->senseComponent();
    aSensor* sensor = senses != nullptr ? senses->getSensor(name) : nullptr;
    return sensor != nullptr && sensor->isEnabled();
  }

  statetest::Loaded enemyMachineData;
  kMediator mediator;
  kAuralNotificationManager hearing;
  Collectibles collectibles;
  Ear ear;
  EventLog events;
};

}  // namespace enemytest
