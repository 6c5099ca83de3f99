#pragma once
// Shared pieces of the character tests: a state machine that reports what reaches it, a
// character kind whose archetype is filled directly, a character class whose controller
// and hooks record into one trace, and a fixture that runs them in a level's object manager
// with the body, attack, audio and state-engine services in place.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aAvatarController.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/PathSystem/aPath.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/AttackSystem/AttackTestSupport.h"
#include "tests/game/BodySystem/BodyTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace avatartest {

typedef std::vector<std::string> tTrace;

// The variables characters and their control managers write, and a state machine whose
// states report events and variables through messages.
inline std::string characterMachine() {
  const std::string variables =
      "<Variable name=\"moveSpeedRatio\" type=\"float\" defaultValue=\"0\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"moving\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"healthRatio\" type=\"float\" defaultValue=\"1\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"airborne\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"scriptedSequence\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"scriptedAnimationToPlay\" type=\"string\" defaultValue=\"\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"scriptedAnimationPlaySpeed\" type=\"float\" defaultValue=\"1\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"mood\" type=\"int\" defaultValue=\"0\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"randomValue\" type=\"float\" defaultValue=\"0\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"tempAnimationName\" type=\"string\" defaultValue=\"\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
      "<Variable name=\"deathAnimationName\" type=\"string\" defaultValue=\"\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  const std::string states =
      "<State name=\"Idle\" type=\"classic\">"
      "<EventBasedActions><Action ifEvent=\"POKE\" sendMessage=\"state_poked(int mood)\"/></EventBasedActions>"
      "<StateTransitions><StateTransition ifEvent=\"GO\" transitionTo=\"Busy\"/>"
      "<StateTransition ifEvent=\"COLLIDED_WITH_WORLD\" transitionTo=\"Busy\"/></StateTransitions></State>"
      "<State name=\"Busy\" type=\"classic\">"
      "<OnEnterActions><Action sendMessage=\"state_busy()\"/></OnEnterActions>"
      "<StateTransitions><StateTransition ifEvent=\"STOP\" transitionTo=\"Idle\"/></StateTransitions></State>";
  return statetest::machine(variables, states, "Idle");
}

// The character class of the tests: its controller and its virtual steps write to trace.
class TestAvatar;

class RecordingController : public aAvatarControllerBase {
 public:
  explicit RecordingController(TestAvatar& owner) : m_owner(owner) {}
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override {
    aAvatarControllerBase::processResetMessage(partial, commands);
    ++resets;
    if (onReset) onReset(commands);
  }
  // Fills the structure of each tick.
  std::function<void(aControllerCommandStructure&)> onTick;
  std::function<void(aControllerCommandStructure&)> onReset;
  int resets = 0;

 private:
  TestAvatar& m_owner;
};

class TestAvatar : public aAvatar {
 public:
  ~TestAvatar() override { delete m_pController; }

  bool createController(const kGameObjectRecord&, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) RecordingController(*this);
    aControllerCommandStructure commands;
    if (!m_pController->initialise(commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }
  void feedValuesIntoStateEngine(float seconds) override {
    note("feed");
    aAvatar::feedValuesIntoStateEngine(seconds);
  }
  void doMovement(float seconds) override {
    note("movement");
    aAvatar::doMovement(seconds);
  }
  void performRangedAttack() override { ++rangedAttacks; }
  void handleHitMessage(s32 attackerId, s32 mask, const kVectorF3& direction, float damage, const kToken& part) override {
    hits.push_back(attackerId);
    aAvatar::handleHitMessage(attackerId, mask, direction, damage, part);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    std::string text = std::string("message ") + name.str() + "(";
    for (s32 i = 0; i < arguments.getCount(); ++i) text += (i > 0 ? "," : "") + statetest::argumentText(arguments[i]);
    trace.push_back(text + ")");
    if (onStep) onStep(std::string("message ") + name.str());
    return aAvatar::processMessage(name, arguments);
  }

  // What the components have been ticked so far, so a trace shows which step ran before it.
  std::string clocks() const {
    char text[96];
    std::snprintf(text, sizeof text, " body=%g attacks=%g visuals=%g audio=%g",
                  static_cast<double>(bodyComponent->getTime()), static_cast<double>(meleeAttackComponent->getTime()),
                  static_cast<double>(visualsComponent.getTime()), static_cast<double>(audioComponent->getTime()));
    return text;
  }
  void note(const char* step) {
    trace.push_back(std::string(step) + clocks());
    if (onStep) onStep(step);
  }

  RecordingController* controller() const { return m_pController; }
  float variableF(const char* name) const {
    float value = -99.0f;
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  bool variableB(const char* name) const {
    bool value = false;
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value;
  }
  std::string variableT(const char* name) const {
    kToken value("<unset>");
    stateEngine->getWorkingData()->getVariable(kToken(name), value, true);
    return value.str();
  }
  std::string state() const {
    const kState* s = stateEngine->getWorkingData()->getCurrentState();
    return s != nullptr ? s->getName().str() : "<none>";
  }

  // A command handler: notes the "mood" variable as it is when the command arrives.
  void probe() {
    s32 mood = -1;
    stateEngine->getVariable(kToken("mood"), mood);
    probes.push_back(mood);
  }

  tTrace trace;
  // Runs at each traced step ("controller", "feed", "movement") and message ("message NAME").
  std::function<void(const std::string&)> onStep;
  std::vector<s32> hits;
  int rangedAttacks = 0;
  std::vector<s32> probes;

 private:
  RecordingController* m_pController = nullptr;
};

inline void RecordingController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aAvatarControllerBase::tick(seconds, transform, commands);
  m_owner.note("controller");
  if (onTick) onTick(commands);
}

// The kind: the items every object reads come from the DDF, the rest is filled here from
// what the fixture provides. "plainAvatar" makes plain aAvatar objects.
struct tKindParts {
  kStateEngineCommonData* machine = nullptr;
  aBodyComponentFoundation* body = nullptr;
  u32 melee = 0;
  u32 ranged = 0;
};

// A test kind whose character parts belong to the fixture: it takes them as it initialises and
// lets go of them before it is destroyed, so the kind never frees them.
template <class Base>
class tFixturePartsArchetype : public Base {
 public:
  ~tFixturePartsArchetype() override {
    this->stateMachineData = nullptr;
    this->bodyFoundation = nullptr;
    this->meleeAttackHandle = this->rangedAttackHandle = 0;
  }

 protected:
  // The object's part, the kind's sound element (each character's audio plays on an instance
  // of it) and the parts.
  bool initialiseWithParts(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                           const tKindParts& parts, kString& error) {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    if (!this->audioFoundation.initialise(level, error)) return false;
    takeParts(parts);
    return true;
  }
  void takeParts(const tKindParts& parts) {
    this->stateMachineData = parts.machine;
    this->bodyFoundation = parts.body;
    this->meleeAttackHandle = parts.melee;
    this->rangedAttackHandle = parts.ranged;
  }
};

class TestAvatarArchetype : public tFixturePartsArchetype<aAvatarArchetype> {
  K_DECLARE_FACTORY(TestAvatarArchetype, kGameObjectArchetype)
 public:
  static inline tKindParts s_parts;

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, s_parts, error)) return false;
    const kDDFVariant* plain = record.getVariant(kToken("plainAvatar"));
    m_plain = plain != nullptr && plain->isType<bool>() && plain->get<bool>();
    applyGravity = true;
    sweepRecursionDepth = 4;
    allowPushingByAvatars = true;
    tAnimationStyle one{kString("wave"), 1};
    animationStyles.add(one);
    return true;
  }
  // Takes the fixture's parts again.
  void refill() { takeParts(s_parts); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    lastError = "";
    kGameObject* made = m_plain ? static_cast<kGameObject*>(instantiateAvatar<aAvatar>(record, error))
                                : static_cast<kGameObject*>(instantiateAvatar<TestAvatar>(record, error));
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;

 private:
  bool m_plain = false;
};

// Character and path kinds over the object tests' base kind "Thing" (objtest::baseDDF).
inline const char* avatarDDF() {
  return "inherits Thing;\n"
         "override string typeName = \"TestAvatar\";\n"
         "float maxHealth = 10.0;\n"
         "string defaultDeathCallbackFunction = \"state_died\";\n"
         "string[] deathCallbackFunctions = {};\n"
         "float healthFountainGiveHealthRatePerSecond = 1.0;\n"
         "bool seekGroundOnFirstActivation = false;\n"
         "string[] deathEvents = {\"gameplay_died\"};\n"
         "string[] destructionEvents = {};\n"
         "int turnRate = 180;\n"
         "float aerialAccelerationInUnitsPerSecondSquared = 10.0;\n"
         "bool moveInControllerDirection = false;\n"
         "bool defaultAllows3dRotation = false;\n"
         "float turningAmountTweenRate = 2.0;\n"
         "string[] slideBackDamageMaskData = {\"0.5, Push, 4, 2\"};\n";
}

inline const char* pathDDF() {
  return "inherits Thing;\n"
         "override string typeName = \"aPath\";\n"
         "bool pathIsCircular = false;\n"
         "vector waypointDistanceTolerance = (0.5, 0.5, 0.5);\n"
         "vector[] waypointPositions = {(0, 0, 0), (10, 0, 0), (20, 0, 0), (30, 0, 0)};\n"
         "float[] waypointDelays = {};\n";
}

class AvatarFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    kSystem::srand(1);
    // The start-up categories come first, as in the game: melee sight lines are blocked by
    // the first three only.
    kWardlowSystems::registerObjectMasks();
    objtest::ObjectFixture::SetUp();
    queries.initialise(&world);
    // Characters' audio lives in the world's sound component: a test without a sound rig
    // of its own gets one.
    if (kSoundSystem::get() == nullptr) ownSound = std::make_unique<soundtest::SoundRig>();
    soundtest::giveSoundComponent(world);
    level.world = &world;
    level.queries = &queries;
    TestAvatarArchetype::getFactory().reg(kToken("TestAvatarArchetype"), &TestAvatarArchetype::instantiate);
    registerFactory_aPathArchetype();
    owner.add("Character", avatarDDF());
    owner.add("PlainCharacter", "inherits Character;\nbool plainAvatar = true;\n");
    owner.add("Route", pathDDF());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("A.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/><Radius value=\"1\"/>"
                                                             "<Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    machine = statetest::loadDefinition(characterMachine());
    ASSERT_NE(machine.definition, nullptr) << machine.report;
    kString error;
    ASSERT_TRUE(bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.75"))),
                                world, error))
        << error.str();
    TestAvatarArchetype::s_parts.machine = machine.definition.get();
    TestAvatarArchetype::s_parts.body = &body;
    TestAvatarArchetype::s_parts.melee = aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("A.ADF")), error);
    TestAvatarArchetype::s_parts.ranged = aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("A.ADF")), error);
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
    TestAvatarArchetype::s_parts = tKindParts();
  }

  // Characters and paths placed and created through the object manager; a failed one is
  // absent.
  TestAvatar* spawn(const char* name = "hero", const char* kind = "Character") {
    std::vector<kGameObjectRecord*> placed{place(kind, name, nextId++)};
    if (kind == std::string("Character")) placed.push_back(place("Route", "route", nextId++, objtest::at(0.0f)));
    load(placed);
    return static_cast<TestAvatar*>(manager.getGameObject(kToken(name)));
  }
  // Activates everything near the origin (one manager pass), sound instances too.
  void activate() {
    update({kVectorF3(0.0f, 0.0f, 0.0f)});
    soundtest::activateSounds(world);
  }

  statetest::Loaded machine;
  std::unique_ptr<soundtest::SoundRig> ownSound;  // outlives the world's sound component
  colltest::tCollisionWorld world;  // holds the body's collision elements and the parts' spheres
  kQuerySystem queries;             // the melee components' sphere queries
  aBodyComponentFoundation body;
  s32 nextId = 1;
};

}  // namespace avatartest
