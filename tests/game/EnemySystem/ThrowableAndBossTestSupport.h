#pragma once
// The throwable enemy, the Plodey, the witch doctor and the boss under the enemy kinds' fixture:
// throwable kinds fly a fake prop instance the test owns, the boss's body parts are named by the
// test, its bombs are noted with their kind and speed, and holders that record the carrying
// protocol stand in for the hero.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"
#include "tests/game/EnemySystem/SeededRandom.h"
#include "tests/support/FakeProp.h"

namespace enemytest {

// The prop instance every throwable kind made in a test flies.
inline proptest::FakeProp*& thrownProp() {
  static proptest::FakeProp* prop = nullptr;
  return prop;
}

// The names the test gives the boss's collision instances.
inline std::map<const kCollisionInstance*, std::string>& namedParts() {
  static std::map<const kCollisionInstance*, std::string> parts;
  return parts;
}

template <class Kind>
class tThrowableKind : public tDrivenKind<Kind> {
 public:
  using Kind::onCollide;
  float variableF(const char* name) const {
    float value = -99.0f;
    this->stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }

 protected:
  kAnimatedInstance* getThrowableAnimatedInstance() const override { return thrownProp(); }
};

class TestGrakmor : public tDrivenKind<aGrakmor> {
 public:
  struct tBomb {
    std::string kind;  // the attack's object type
    float speed;
    kTransform launch;
  };
  void getBodyPartName(const kCollisionInstance* instance, kToken& name) const override {
    auto found = namedParts().find(instance);
    if (found != namedParts().end()) name = kToken(found->second.c_str());
  }
  void fireProjectile(const kTransform& launch, const aRangedAttackData* attack, s32, const kVectorF3&, float) override {
    bombs.push_back(tBomb{attack != nullptr ? attack->getGameObjectType().str() : "", attack != nullptr ? attack->getSpeed() : 0.0f,
                          launch});
  }
  void performRangedAreaAttack(const aRangedAttackData* attack, const kTransform& launch) override {
    bombs.push_back(tBomb{"area", attack != nullptr ? attack->getSpeed() : 0.0f, launch});
  }
  s32 variableI(const char* name) const {
    s32 value = -99;
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  std::vector<tBomb> bombs;
};

typedef tThrowableKind<aThrowableEnemy> TestThrowable;
typedef tThrowableKind<aPlodey> TestPlodey;
typedef tDrivenKind<aWitchDoctor> TestWitchDoctor;
typedef tKindArchetype<aThrowableEnemyArchetype, TestThrowable> TestThrowableArchetype;
typedef tKindArchetype<aPlodeyArchetype, TestPlodey> TestPlodeyArchetype;
typedef tKindArchetype<aWitchDoctorArchetype, TestWitchDoctor> TestWitchDoctorArchetype;
typedef tKindArchetype<aGrakmorArchetype, TestGrakmor> TestGrakmorArchetype;

// A holder of throwables that notes what it is told.
class Holder : public kGameObject, public aiThrowableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiThrowableObjectHandler"))
      return aInterfaceThunk<aiThrowableObjectHandler>(*this);
    return kGameObject::getThunk(name);
  }
  void beginThrowableObjectPickUp(aiThrowableObject& object) override { begun.push_back(&object); }
  void throwableHasForcedDrop(aiThrowableObject& object, bool flag) override {
    dropped.push_back(&object);
    droppedFlags.push_back(flag);
  }
  void setThrowableIgnoreListener(kABCCollisionListener*) override {}
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return canPickUp; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return getPosition() + kVectorF3(0.0f, 0.0f, 2.0f); }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return nullptr; }

  bool canPickUp = true;
  std::vector<aiThrowableObject*> begun;
  std::vector<aiThrowableObject*> dropped;
  std::vector<bool> droppedFlags;
};

class HolderArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(HolderArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Holder>(*this, record, error);
  }
};

// A holder that is no game object: it answers no interface by name.
class LooseHolder : public aiThrowableObjectHandler {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void beginThrowableObjectPickUp(aiThrowableObject&) override {}
  void throwableHasForcedDrop(aiThrowableObject&, bool) override { ++drops; }
  void setThrowableIgnoreListener(kABCCollisionListener*) override {}
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return true; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return point; }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return nullptr; }
  kVectorF3 point;
  int drops = 0;
};

// The throwable items: actionable, projectile (no life, no gravity), then the throwable's own.
inline std::string throwableItems() {
  return "string actionHintText = \"\";\n"
         "vector actionBounds = (1, 1, 1);\n"
         "vector actionBoundsOffset = (0, 0, 0);\n"
         "string[] actionTriggersMask = {\"Player\"};\n"
         "string[] collidesWithWorldMask = {\"Wall\", \"Floor\"};\n"
         "string[] defaultCollidesWithAvatarMask = {};\n"
         "string[] noLandingMask = {};\n"
         "string[] damageType = {};\n"
         "float radius = 0.0;\n"
         "string collisionEffect = \"\";\n"
         "string flashEffect = \"\";\n"
         "string trailEffect = \"\";\n"
         "string trailNode = \"\";\n"
         "float trailFrequency = 0.0;\n"
         "float damage = 0.0;\n"
         "float proceduralKnockBackDurationFactor = 0.0;\n"
         "float proceduralKnockBackSpeedScale = 0.0;\n"
         "float life = 0.0;\n"
         "float gravity = 0.0;\n"
         "float bounce = 0.0;\n"
         "float wallContactOffset = 0.25;\n"
         "string[] passThroughMask = {};\n"
         "bool activatesOnTimeout = false;\n"
         "bool playsCollisionEffectOnSolids = false;\n"
         "bool dieAtEndOfAnimation = false;\n"
         "bool checkForContactTags = false;\n"
         "bool destroyOnNonSolidCollision = false;\n"
         "bool onlySpawnContactEffectOnDestroy = false;\n"
         "string soundCueNameBounce = \"\";\n"
         "string soundCueNameFire = \"\";\n"
         "bool requiresTwoHands = false;\n"
         "vector rigidAttachmentOffsetPosition = (0, 0.5, 1);\n"
         "vector lightDropVelocity = (0, -1, 2);\n"
         "bool useWarningAnimation = false;\n";
}

inline std::string plodeyItems() {
  return "string[] explodeOnImpactWithObjectMasks = {\"Player\"};\n"
         "string[] dontExplodeOnImpactWithObjectMasks = {\"Floor\"};\n"
         "string[] damageMaskThatTriggersExplosion = {\"Fire\"};\n"
         "float explodeOnImpactCollisionRadius = 0.75;\n"
         "vector explodeOnImpactCollisionOffset = (0, 0, 1);\n"
         "float explodeCountDownTime = 2.0;\n"
         "float wanderTime = 3.5;\n"
         "string explosionEffectToSpawn = \"Boom\";\n";
}

inline std::string grakmorItems() {
  return "string[] defaultAttackBones = {\"jaw\", \"claw\"};\n"
         "string[] attackBoneDamageMask = {\"Crush\"};\n"
         "float attackBoneDamage = 4.0;\n"
         "float secondStageHealth = 6.0;\n"
         "float thirdStageHealth = 3.0;\n";
}

// The kinds' machine with the variables these kinds write.
inline std::string throwableAndBossMachine() {
  std::string machine = kindsMachine();
  std::string extra;
  for (const char* b : {"canDoAttackExplode", "startAttackExplodeTimer", "isBeingCarried", "canRevive",
                        "CANCEL_REVIVAL", "inStageTransition", "trapSprung"})
    extra += std::string("<Variable name=\"") + b +
             "\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  // Set to true at first so a test sees the count-down's start clear it.
  const size_t timer = extra.find("startAttackExplodeTimer\" type=\"bool\" defaultValue=\"false\"");
  extra.replace(extra.find("false", timer), 5, "true");
  extra += "<Variable name=\"wanderTime\" type=\"float\" defaultValue=\"-1\" internalPermissions=\"all\" "
           "externalPermissions=\"all\"/>";
  extra += "<Variable name=\"currentStage\" type=\"int\" defaultValue=\"0\" internalPermissions=\"all\" "
           "externalPermissions=\"all\"/>";
  machine.insert(machine.find("<Variable "), extra);
  return machine;
}

class ThrowableAndBossFixture : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    namedParts().clear();
    thrownProp() = &prop;
    machineData = statetest::loadDefinition(throwableAndBossMachine());
    ASSERT_NE(machineData.definition, nullptr) << machineData.report;
    setOwnParts<TestThrowableArchetype>("TestThrowableArchetype");
    setOwnParts<TestPlodeyArchetype>("TestPlodeyArchetype");
    setOwnParts<TestWitchDoctorArchetype>("TestWitchDoctorArchetype");
    setOwnParts<TestGrakmorArchetype>("TestGrakmorArchetype");
    // The boss's bombs: a fast inaccurate kind, a steady accurate one and a blast.
    auto* attacks = static_cast<attacktest::tMemoryAttackSystem*>(aAttackSystem::get());
    attacks->add("B.ADF", attacktest::file(attacktest::ranged(
                              "<Attack name=\"wild\" type=\"Object\"><Life value=\"1\"/><Speed value=\"10\"/>"
                              "<Accuracy value=\"0\"/><GameObjectType value=\"WildBomb\"/><Damage value=\"1\"/></Attack>"
                              "<Attack name=\"steady\" type=\"Object\"><Life value=\"1\"/><Speed value=\"4\"/>"
                              "<Accuracy value=\"1\"/><GameObjectType value=\"SteadyBomb\"/><Damage value=\"1\"/></Attack>"
                              "<Attack name=\"blast\" type=\"Area\"><AttackDistance value=\"4\"/>"
                              "<Spread value=\"90\"/><GameObjectType value=\"Blast\"/><Damage value=\"1\"/></Attack>")));
    kString error;
    TestGrakmorArchetype::s_ranged = aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("B.ADF")), error);
    ASSERT_NE(TestGrakmorArchetype::s_ranged, 0u) << error.str();
    owner.add("WildBomb", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("SteadyBomb", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("Blast", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    HolderArchetype::getFactory().reg(kToken("HolderArchetype"), &HolderArchetype::instantiate);
    owner.add("Holder", "inherits Thing;\noverride string typeName = \"Holder\";\n"
                        "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000.0;\n");
    owner.add("Throwable", kindDDF("TestThrowable", throwableItems()).c_str());
    owner.add("Plodey", kindDDF("TestPlodey", throwableItems() + plodeyItems()).c_str());
    owner.add("Boom", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("RevivingEffect", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("Grakmor", kindDDF("TestGrakmor", grakmorItems()).c_str());
  }
  void TearDown() override {
    EnemyKindsFixture::TearDown();
    thrownProp() = nullptr;
    namedParts().clear();
  }
  template <class A>
  void setOwnParts(const char* factoryName) {
    setParts<A>(factoryName);
    A::s_machine = machineData.definition.get();
  }
  // Destroyed objects go (every object ticks once, for no time).
  void flushDestroyed() { update({kVectorF3()}, 0.0f); }
  template <class T>
  T* get(const char* name) {
    return static_cast<T*>(manager.getGameObject(kToken(name)));
  }
  // Objects of the archetype alive in the level (inactive or in any update group).
  size_t countOf(const char* archetype) {
    size_t n = 0;
    auto walk = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype()->getArchetypeName() == kToken(archetype) && !o->isDestroyed()) ++n;
    };
    walk(manager.getInactiveList());
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) walk(manager.getUpdateGroup(g));
    return n;
  }

  // Declared before the level's objects go: the throwables unhook from it as they are destroyed.
  proptest::FakeProp prop;
  statetest::Loaded machineData;
};

}  // namespace enemytest
