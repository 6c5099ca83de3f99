#pragma once
// The enemy kinds under the enemy tests' fixture: each kind made with a driven controller,
// counted shots and bones posed by the test, its archetype filled from the fixture's parts
// and the kind's own keys, and a state machine that declares the kinds' variables.
#include <map>
#include <string>

#include "game/EnemySystem/aFrogs.h"
#include "game/EnemySystem/aGrakmor.h"
#include "game/EnemySystem/aPiranhaPlant.h"
#include "game/EnemySystem/aPlodey.h"
#include "game/EnemySystem/aQuack.h"
#include "game/EnemySystem/aSandworm.h"
#include "game/EnemySystem/aShinobis.h"
#include "game/EnemySystem/aShooter.h"
#include "game/EnemySystem/aWitchDoctor.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"
#include "tests/support/FakeProp.h"

namespace enemytest {

// The bones every test kind answers; absent ones are the identity.
inline std::map<std::string, kTransform>& posedBones() {
  static std::map<std::string, kTransform> bones;
  return bones;
}

template <class Kind>
class tDrivenKind : public Kind {
 public:
  bool createController(const kGameObjectRecord& record, kString& error) override {
    return this->installController(new (kMemorySystem::whatHeap(this)) DrivenController(), record, error);
  }
  DrivenController* driven() const { return static_cast<DrivenController*>(this->getEnemyController()); }
  kTransform getModelSpaceBone(const kToken& bone) const override {
    auto found = posedBones().find(bone.str());
    return found != posedBones().end() ? found->second : kTransform();
  }
  void fireProjectile(const kTransform& launch, const aRangedAttackData*, s32, const kVectorF3&, float) override {
    shots.push_back(launch);
  }
  bool variableB(const char* name, bool otherwise = false) const {
    bool value = otherwise;
    this->stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  s32 events(const char* name) const {
    return this->stateEngine->getWorkingData()->eventOccurranceCount(kToken(name));
  }
  std::vector<kTransform> shots;
};

// The enemy machine with the kinds' variables; "canQuackTeleport" starts as "unset" (true) so a
// test sees when the class first sets it.
inline std::string kindsMachine() {
  std::string machine = enemyMachine();
  std::string extra;
  const std::pair<const char*, const char*> bools[] = {{"shouldWanderRandomly", "false"}, {"awakenTriggerSet", "false"},
                                                       {"canClone", "false"},             {"canQuackTeleport", "true"},
                                                       {"isHidden", "false"}};
  for (const auto& [name, value] : bools)
    extra += std::string("<Variable name=\"") + name + "\" type=\"bool\" defaultValue=\"" + value +
             "\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  const size_t at = machine.find("<Variable ");
  machine.insert(at, extra);
  return machine;
}

// An archetype of the kind over the fixture's parts; its prop element (if the kind has one)
// is the one the test gives, unless the test asks for the real loading.
template <class Archetype, class Object>
class tKindArchetype : public avatartest::tFixturePartsArchetype<Archetype> {
 public:
  static inline kStateEngineCommonData* s_machine = nullptr;
  static inline u32 s_ranged = 0;
  static inline std::string lastError;
  static inline kPropElement* s_element = nullptr;
  static inline kTransform s_offset;
  static inline bool s_realLoading = false;

  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<tKindArchetype>(heap); }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    avatartest::tKindParts parts = avatartest::TestAvatarArchetype::s_parts;
    parts.machine = s_machine;
    parts.ranged = s_ranged;
    lastError = "";
    const bool made = this->initialiseWithParts(record, manager, level, parts, error) && fill(record, manager, level, error);
    lastError = error.str();
    return made;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = this->template instantiateAvatar<Object>(record, error);
    lastError = error.str();
    return made;
  }

 private:
  bool fill(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level, kString& error) {
    this->applyGravity = false;
    this->sweepRecursionDepth = 4;
    this->allowPushingByAvatars = false;
    this->idleChatDelayMinimum = 1.0f;
    this->idleChatDelayMaximum = 1.0f;
    if (!this->readNPCItems(record, error) || !this->readEnemyItems(record, error)) return false;
    return readOwn(record, manager, level, error);
  }
  bool readOwn(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level, kString& error) {
    if constexpr (std::is_same_v<Archetype, aThrowableEnemyArchetype>) {
      return this->readThrowableItems(record, manager, level, error);
    } else if constexpr (std::is_same_v<Archetype, aPlodeyArchetype>) {
      return this->readThrowableItems(record, manager, level, error) && this->readPlodeyItems(record, level, error);
    } else if constexpr (std::is_same_v<Archetype, aGrakmorArchetype>) {
      return this->readGrakmorItems(record, error);
    } else if constexpr (std::is_same_v<Archetype, aQuackArchetype>) {
      return this->readQuackItems(record, error);
    } else if constexpr (std::is_same_v<Archetype, aPiranhaPlantArchetype>) {
      if (s_realLoading) return this->readPlantItems(record, level, error);
      this->plantBase.element = s_element;
    } else if constexpr (std::is_same_v<Archetype, aSandwormArchetype>) {
      if (s_realLoading) return this->readSandwormItems(record, level, error);
      this->ground.element = s_element;
      this->ground.offset = s_offset;
    } else if constexpr (std::is_same_v<Archetype, aShinobisArchetype>) {
      if (s_realLoading) return this->readShinobisItems(record, level, error);
      this->shadow.element = s_element;
      this->shadow.offset = s_offset;
    }
    (void)record;
    (void)manager;
    (void)level;
    return true;
  }
};

typedef tDrivenKind<aFrogs> TestFrogs;
typedef tDrivenKind<aPiranhaPlant> TestPlant;
typedef tDrivenKind<aQuack> TestQuack;
typedef tDrivenKind<aShooter> TestShooter;
typedef tDrivenKind<aSandworm> TestSandworm;
typedef tDrivenKind<aShinobis> TestShinobis;
typedef tKindArchetype<aFrogsArchetype, TestFrogs> TestFrogsArchetype;
typedef tKindArchetype<aPiranhaPlantArchetype, TestPlant> TestPlantArchetype;
typedef tKindArchetype<aQuackArchetype, TestQuack> TestQuackArchetype;
typedef tKindArchetype<aShooterArchetype, TestShooter> TestShooterArchetype;
typedef tKindArchetype<aSandwormArchetype, TestSandworm> TestSandwormArchetype;
typedef tKindArchetype<aShinobisArchetype, TestShinobis> TestShinobisArchetype;

// The enemy's items as another kind, with extra lines.
inline std::string kindDDF(const char* typeName, const std::string& extra, const std::vector<std::string>& without = {}) {
  std::string ddf = enemyDDF(without);
  const std::string from = "override string typeName = \"TestEnemy\";";
  ddf.replace(ddf.find(from), from.size(), std::string("override string typeName = \"") + typeName + "\";");
  return ddf + extra;
}

class EnemyKindsFixture : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    posedBones().clear();
    kindsMachineData = statetest::loadDefinition(kindsMachine());
    ASSERT_NE(kindsMachineData.definition, nullptr) << kindsMachineData.report;
    setParts<TestFrogsArchetype>("TestFrogsArchetype");
    setParts<TestPlantArchetype>("TestPlantArchetype");
    setParts<TestQuackArchetype>("TestQuackArchetype");
    setParts<TestShooterArchetype>("TestShooterArchetype");
    setParts<TestSandwormArchetype>("TestSandwormArchetype");
    setParts<TestShinobisArchetype>("TestShinobisArchetype");
    owner.add("Puff", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("Blink", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    owner.add("MuzzleShooterUndeflectable", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
  }
  void TearDown() override {
    EnemyFixture::TearDown();
    posedBones().clear();
  }
  template <class A>
  void setParts(const char* factoryName) {
    A::s_machine = kindsMachineData.definition.get();
    A::s_ranged = TestEnemyArchetype::s_ranged;
    A::s_element = nullptr;
    A::s_offset = kTransform();
    A::s_realLoading = false;
    A::getFactory().reg(kToken(factoryName), &A::instantiate);
  }

  statetest::Loaded kindsMachineData;
};

}  // namespace enemytest
