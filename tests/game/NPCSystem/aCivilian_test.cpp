#include "game/NPCSystem/aCivilian.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "platform/sc/sc.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

typedef std::vector<std::string> tLines;

// The disc the conversation file is read from, run beside the character fixture.
class ConversationDisc : public translationtest::TranslationFixture {
 public:
  using TranslationFixture::SetUp;
  using TranslationFixture::TearDown;
  using TranslationFixture::startWith;
  using TranslationFixture::appFrame;
  void TestBody() override {}
};

const char* const CONVERSATION_FILE = "GAMEDATA\\CONVERSATIONS\\CIVILIAN.XML";
const char* const kConversation = R"(<R><Conversation name="gate">
  <Encounter type="default" responseSelection="repeat"><Response><Command type="waitForTime" data="1"/></Response></Encounter>
  <Encounter type="onHit" responseSelection="repeat"><Response><Command type="dialogBubble" data="OUCH"/></Response></Encounter>
</Conversation></R>)";

// A hero that answers as a player and as a conversant; its state is the test's.
class Hero : public kGameObject, public aiPlayer, public aiConversant {
 public:
  s32 getThunk(const char* name) const override {
    const kToken n(name != nullptr ? name : "");
    if (n == kToken("aiPlayer")) return aInterfaceThunk<aiPlayer>(*this);
    if (n == kToken("aiConversant")) return aInterfaceThunk<aiConversant>(*this);
    return kGameObject::getThunk(name);
  }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  bool isPlayerJumping() const override { return jumping; }
  bool isInFirstPersonMode() const override { return firstPerson; }
  bool isPlayerHoldingObject() const override { return holding; }
  kVectorF3 getSpeechBubbleSourcePosition() const override { return getPosition(); }
  s32 getGameObjectID() const override { return getID(); }
  void onEncounterStart() override { heard.push_back("start"); }
  void onEncounterEnd() override { heard.push_back("end"); }
  bool jumping = false, firstPerson = false, holding = false;
  tLines heard;
};

class HeroArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(HeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Hero>(*this, record, error);
  }
};

class TestCivilianArchetype : public avatartest::tFixturePartsArchetype<aCivilianArchetype> {
  K_DECLARE_FACTORY(TestCivilianArchetype, kGameObjectArchetype)
 public:
  static inline kStateEngineCommonData* s_machine = nullptr;
  static inline std::string lastError;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    avatartest::tKindParts parts = avatartest::TestAvatarArchetype::s_parts;
    parts.machine = s_machine;
    applyGravity = false;
    sweepRecursionDepth = 4;
    const bool made = initialiseWithParts(record, manager, level, parts, error) && readNPCItems(record, error) &&
                      readCivilianItems(record, error);
    lastError = error.str();
    return made;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = instantiateAvatar<aCivilian>(record, error);
    lastError = error.str();
    return made;
  }
};

std::string civilianMachine() {
  std::string variables;
  for (const char* b : {"canBeckon", "encounterActive", "beckonEventActive", "beckonOnAwareOfPlayer", "hit"})
    variables += std::string("<Variable name=\"") + b +
                 "\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>";
  return statetest::machine(variables,
                            "<State name=\"Idle\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"HIT\" "
                            "transitionTo=\"Hurt\"/></StateTransitions></State><State name=\"Hurt\" type=\"classic\"><StateTransitions>"
                            "<StateTransition ifEvent=\"CALM\" transitionTo=\"Idle\"/></StateTransitions></State>",
                            "Idle");
}

// The civilian's items, in the order they are read, with lines replaced or dropped by key.
std::string civilianDDF(const std::map<std::string, std::string>& changes = {}) {
  std::vector<std::pair<std::string, std::string>> items = {
      {"typeName", "override string typeName = \"TestCivilian\";"},
      {"activationRadius", "override float activationRadius = 1000.0;"},
      {"idleLoopingSoundCueName", "string idleLoopingSoundCueName = \"\";"},
      {"engagedLoopingSoundCueName", "string engagedLoopingSoundCueName = \"\";"},
      {"typeIsRevivable", "bool typeIsRevivable = false;"},
      {"notificationExaminationDistance", "float notificationExaminationDistance = 2.5;"},
      {"deathFadeOutTime", "float deathFadeOutTime = 1.0;"},
      {"actionHintText", "string actionHintText = \"TALK\";"},
      {"civilianConversationFile", std::string("string civilianConversationFile = \"") + "GAMEDATA\\\\CONVERSATIONS\\\\CIVILIAN.XML\";"},
      {"facingAngle", "float facingAngle = 90.0;"},
      {"dialogBubbleOffset", "vector dialogBubbleOffset = (0, 0, 2);"},
      {"objectsToSpawnOnDeath", "string[] objectsToSpawnOnDeath = {};"},
      {"npcFaceDirection", "vector npcFaceDirection = (0, -1, 0);"},
      {"driftSpeed", "float driftSpeed = 2.0;"},
      {"followsPathForwardsInitially", "bool followsPathForwardsInitially = true;"},
      {"startWaypoint", "int startWaypoint = 0;"},
      {"patrolPath", "string patrolPath = \"\";"},
      {"sightSenseShape", "string sightSenseShape = \"sphere\";"},
      {"sightSenseFOVH", "float sightSenseFOVH = 90.0;"},
      {"sightSenseFOVV", "float sightSenseFOVV = 90.0;"},
      {"sightSenseRange", "float sightSenseRange = 10.0;"},
      {"sightSenseOffset", "vector sightSenseOffset = (0, 0, 0);"},
      {"sightSenseObjectMask", "string[] sightSenseObjectMask = {\"Player\"};"},
      {"sightSenseObstructionMask", "string[] sightSenseObstructionMask = {};"},
      {"sightSenseObstructionIgnoreMask", "string[] sightSenseObstructionIgnoreMask = {};"},
      {"notificationTimeOut", "float notificationTimeOut = 1.0;"},
      {"usesAvoidanceComponent", "bool usesAvoidanceComponent = false;"},
      {"actionBounds", "vector actionBounds = (3, 3, 3);"},
      {"actionBoundsOffset", "vector actionBoundsOffset = (0, 0, 0);"},
      {"actionTriggersMask", "string[] actionTriggersMask = {\"Player\"};"},
      {"conversationName", "string conversationName = \"gate\";"},
      {"encounterEvent", "string encounterEvent = \"talk\";"},
      {"beckonEvent", "string beckonEvent = \"wave\";"},
      {"encounterOnAction", "bool encounterOnAction = true;"},
      {"beckonOnAwareOfPlayer", "bool beckonOnAwareOfPlayer = true;"},
      {"disappearEvent", "string disappearEvent = \"vanish\";"},
  };
  std::string ddf = "inherits Character;\n";
  for (const auto& [key, line] : items) {
    auto changed = changes.find(key);
    const std::string& text = changed != changes.end() ? changed->second : line;
    if (!text.empty()) ddf += text + "\n";
  }
  return ddf;
}

class CivilianTest : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    disc.SetUp();
    AvatarFixture::SetUp();
    disc.startWith({{CONVERSATION_FILE, qvtest::text(kConversation)}});
    machineData = statetest::loadDefinition(civilianMachine());
    ASSERT_NE(machineData.definition, nullptr) << machineData.report;
    TestCivilianArchetype::s_machine = machineData.definition.get();
    TestCivilianArchetype::getFactory().reg(kToken("TestCivilianArchetype"), &TestCivilianArchetype::instantiate);
    HeroArchetype::getFactory().reg(kToken("HeroArchetype"), &HeroArchetype::instantiate);
    owner.add("Civilian", civilianDDF().c_str());
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"Hero\";\noverride string[] objectMask = {\"Player\"};\n"
                      "override float activationRadius = 1000.0;\n");
  }
  void TearDown() override {
    AvatarFixture::TearDown();
    TestCivilianArchetype::s_machine = nullptr;
    disc.TearDown();
  }
  // The civilian of the kind facing -y at the origin and the hero, at the position facing
  // +y (towards the civilian when it stands on -y), then activation and the file's load.
  aCivilian* begin(const char* kind = "Civilian", const kVectorF3& heroAt = kVectorF3(0.0f, -2.0f, 0.0f)) {
    std::vector<kGameObjectRecord*> placed{
        place(kind, "civilian", nextId++, objtest::at(0.0f)),
        place("Hero", "hero", nextId++, kTransform(heroAt, kQuatF4(0.0f, 0.0f, 1.0f, 0.0f), 1.0f))};
    load(placed);
    activate();
    aCivilian* c = civilian();
    for (int f = 0; c != nullptr && f < 60 && c->getConversation().isLoading(); ++f) {
      disc.appFrame();
      c->tick(0.0f);
    }
    return c;
  }
  aCivilian* civilian() { return static_cast<aCivilian*>(manager.getGameObject(kToken("civilian"))); }
  Hero* hero() { return static_cast<Hero*>(manager.getGameObject(kToken("hero"))); }
  bool variable(const char* name) {
    bool value = false;
    EXPECT_TRUE(civilian()->getStateEngine()->getVariable(kToken(name), value)) << name;
    return value;
  }

  ConversationDisc disc;
  statetest::Loaded machineData;
};

TEST_F(CivilianTest, KeysAreReadInOrderAndEachMissingOneFailsCreation) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  EXPECT_EQ(c->getEncounterEvent(), kToken("talk"));
  EXPECT_EQ(c->getBeckonEvent(), kToken("wave"));
  EXPECT_EQ(c->getDisappearEvent(), kToken("vanish"));
  EXPECT_TRUE(c->getEncounterOnAction());
  EXPECT_TRUE(c->getBeckonOnAwareOfPlayer());
  EXPECT_NEAR(c->getCivilianArchetype()->getFacingCosine(), kMath::cos(kMath::K_PI * 0.25f), 1e-6f);

  const kVectorF3 bubble = c->getSpeechBubbleSourcePosition();
  EXPECT_FLOAT_EQ(bubble.z, 2.0f);
  EXPECT_GE(c->getThunk("aiActionable"), 0);
  EXPECT_GE(c->getThunk("aiConversant"), 0);
  EXPECT_GE(c->getThunk("aiNPC"), 0);
  EXPECT_TRUE(c->getConversation().hasValidEncounter());
  int n = 0;
  for (const char* key : {"civilianConversationFile", "facingAngle", "dialogBubbleOffset", "conversationName",
                          "encounterEvent", "beckonEvent", "encounterOnAction", "beckonOnAwareOfPlayer",
                          "disappearEvent", "actionHintText", "actionBounds"}) {
    SCOPED_TRACE(key);
    const std::string kind = "Missing" + std::to_string(++n);
    owner.add(kind.c_str(), civilianDDF({{key, ""}}).c_str());
    load({place(kind.c_str(), kind.c_str(), nextId++)});
    EXPECT_EQ(manager.getGameObject(kToken(kind.c_str())), nullptr);
    EXPECT_NE(TestCivilianArchetype::lastError.find(std::string("Could not get item: ") + key), std::string::npos)
        << TestCivilianArchetype::lastError;
  }
  // A conversation file that is not on the disc fails creation with the conversation's message.
  owner.add("Lost", civilianDDF({{"civilianConversationFile", "string civilianConversationFile = \"NOWHERE.XML\";"}}).c_str());
  load({place("Lost", "lost", nextId++)});
  EXPECT_EQ(manager.getGameObject(kToken("lost")), nullptr);
  EXPECT_NE(TestCivilianArchetype::lastError.find("ERROR: Unable to find the file NOWHERE.XML"), std::string::npos)
      << TestCivilianArchetype::lastError;
}

TEST(CivilianCone, BothConeTestsAreStrictAndIgnoreHeight) {
  const float cos90 = kMath::cos(45.0f * kMath::K_DEG_TO_RAD);
  const float cos360 = kMath::cos(180.0f * kMath::K_DEG_TO_RAD);
  const float cos400 = kMath::cos(200.0f * kMath::K_DEG_TO_RAD);
  const float cos200 = kMath::cos(100.0f * kMath::K_DEG_TO_RAD);
  // The looker at the origin facing -y; the point at the angle off its facing, 5 away.
  auto at = [](float degrees, float z = 0.0f) {
    float s = 0.0f, c = 1.0f;
    kMath::sinCos(degrees * kMath::K_DEG_TO_RAD, s, c);
    return kVectorF3(5.0f * s, -5.0f * c, z);
  };
  struct tCase {
    const char* what;
    kVectorF3 point;
    float cosine;
    bool inside;
  };
  const tCase cases[] = {
      {"40 of 90", at(40.0f), cos90, true},
      {"50 of 90", at(50.0f), cos90, false},
      {"-40 of 90", at(-40.0f), cos90, true},
      {"40 of 90, far above", at(40.0f, 100.0f), cos90, true},
      {"straight above, 90", kVectorF3(0.0f, 0.0f, 10.0f), cos90, false},
      {"straight above, 200", kVectorF3(0.0f, 0.0f, 10.0f), cos200, true},
      {"straight behind, 360", at(180.0f), cos360, false},
      {"nearly behind, 360", at(170.0f), cos360, true},
      // Past a whole turn the cosine comes back round: 400 is a cone of 2 x 160 the other way.
      {"behind, 400", at(180.0f), cos400, false},
      {"150 off, 400", at(150.0f), cos400, true},
  };
  for (const tCase& c : cases)
    EXPECT_EQ(aCivilian::withinFacingCone(kQuatF4(), kVectorF3(), c.point, c.cosine), c.inside) << c.what;
  // The looker's turn and lean: turned a quarter about z it faces +x; tilted, the plane tilts too.
  const kQuatF4 quarter(0.0f, 0.0f, kMath::sin(kMath::K_PI * 0.25f), kMath::cos(kMath::K_PI * 0.25f));
  EXPECT_TRUE(aCivilian::withinFacingCone(quarter, kVectorF3(1.0f, 1.0f, 0.0f), kVectorF3(6.0f, 1.0f, 3.0f), cos90));
  EXPECT_FALSE(aCivilian::withinFacingCone(quarter, kVectorF3(1.0f, 1.0f, 0.0f), kVectorF3(1.0f, -4.0f, 0.0f), cos90));
}

TEST_F(CivilianTest, TheActionIsOfferedOnlyToAFreePlayerFacingItInsideItsCone) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  Hero& h = *hero();
  EXPECT_TRUE(c->shouldAllowAction(h));
  struct tCase {
    const char* what;
    bool Hero::*flag;
  };
  const tCase flags[] = {{"jumping", &Hero::jumping}, {"first person", &Hero::firstPerson}, {"holding", &Hero::holding}};
  for (const tCase& f : flags) {
    h.*f.flag = true;
    EXPECT_FALSE(c->shouldAllowAction(h)) << f.what;
    h.*f.flag = false;
  }
  // Turned away, the hero does not face the civilian.
  h.setRotation(kQuatF4());
  EXPECT_FALSE(c->shouldAllowAction(h));
  h.setRotation(kQuatF4(0.0f, 0.0f, 1.0f, 0.0f));
  // Behind the civilian, the hero is outside the civilian's cone.
  h.setPosition(kVectorF3(0.0f, 2.0f, 0.0f));
  h.setRotation(kQuatF4());
  EXPECT_FALSE(c->shouldAllowAction(h));
  h.setPosition(kVectorF3(0.0f, -2.0f, 0.0f));
  h.setRotation(kQuatF4(0.0f, 0.0f, 1.0f, 0.0f));
  // An object that is no player never may.
  EXPECT_FALSE(c->shouldAllowAction(*c));
  // Not while talking.
  c->onAction(h);
  EXPECT_TRUE(c->isInEncounter());
  EXPECT_FALSE(c->shouldAllowAction(h));
}

TEST_F(CivilianTest, EncountersStartByEventActionAndHitAndEndForBothSides) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  Hero& h = *hero();
  // The encounter event carries the other side's id.
  kMessageVariantArray args;
  args.add(kMessageVariant(h.getID()));
  level.events.startEvent(1, kToken("talk"), args);
  EXPECT_TRUE(c->isInEncounter());
  EXPECT_TRUE(variable("encounterActive"));
  EXPECT_EQ(h.heard, tLines{"start"});
  c->tick(0.0f);
  EXPECT_FALSE(variable("canBeckon"));
  for (int i = 0; i < 3; ++i) c->tick(0.6f);
  EXPECT_FALSE(c->isInEncounter());
  EXPECT_FALSE(variable("encounterActive"));
  EXPECT_TRUE(variable("canBeckon"));
  EXPECT_EQ(h.heard, (tLines{"start", "end"}));
  // By action.
  c->onAction(h);
  EXPECT_TRUE(c->isInEncounter());
  EXPECT_EQ(h.heard, (tLines{"start", "end", "start"}));
  // A hit replaces it: the hero leaves, the on-hit response runs once the wait is over.
  c->sufferDamage(h.getID(), aDamageMask(), kVectorF3(0.0f, 1.0f, 0.0f), 5.0f, 0, false);
  EXPECT_EQ(h.heard, (tLines{"start", "end", "start", "end"}));
  EXPECT_TRUE(c->isInEncounter());
  for (int i = 0; i < 4; ++i) c->tick(0.6f);
  EXPECT_FALSE(c->isInEncounter());
}

TEST_F(CivilianTest, ItBeckonsOnlyWhenItCouldTalk) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  EXPECT_TRUE(variable("beckonOnAwareOfPlayer"));
  level.events.startEvent(1, kToken("wave"), kMessageVariantArray());
  EXPECT_TRUE(variable("beckonEventActive"));
  level.events.endEvent(1, kToken("wave"));
  EXPECT_FALSE(variable("beckonEventActive"));
  c->onAction(*hero());
  level.events.startEvent(1, kToken("wave"), kMessageVariantArray());
  EXPECT_FALSE(variable("beckonEventActive"));
}

TEST_F(CivilianTest, AfterItsEventItIsGoneForGoodThoughHitsStillTalk) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  level.events.startEvent(1, kToken("vanish"), kMessageVariantArray());
  EXPECT_TRUE(c->hasDisappeared());
  for (bool partial : {true, false}) {
    c->processResetMessage(partial);
    c->tick(0.0f);
    EXPECT_TRUE(c->hasDisappeared());
    EXPECT_FALSE(variable("canBeckon"));
    EXPECT_FALSE(c->shouldAllowAction(*hero()));
  }
  kMessageVariantArray args;
  args.add(kMessageVariant(hero()->getID()));
  level.events.startEvent(1, kToken("talk"), args);
  EXPECT_FALSE(c->isInEncounter());
  c->sufferDamage(hero()->getID(), aDamageMask(), kVectorF3(0.0f, 1.0f, 0.0f), 5.0f, 0, false);
  EXPECT_TRUE(c->isInEncounter());
}

TEST_F(CivilianTest, AResetForgetsTheEncounterWithoutTellingAnyone) {
  aCivilian* c = begin();
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  c->onAction(*hero());
  c->tick(0.0f);
  ASSERT_TRUE(c->getConversation().isRunning());
  c->processResetMessage(true);
  EXPECT_FALSE(c->getConversation().isRunning());
  EXPECT_EQ(hero()->heard, tLines{"start"});
}

TEST_F(CivilianTest, AnEmptyEncounterEventListensForNothing) {
  owner.add("Quiet", civilianDDF({{"encounterEvent", "string encounterEvent = \"\";"},
                                  {"encounterOnAction", "bool encounterOnAction = false;"}})
                         .c_str());
  aCivilian* c = begin("Quiet");
  ASSERT_NE(c, nullptr) << TestCivilianArchetype::lastError;
  EXPECT_FALSE(c->getActionableComponent().canBeActioned());
  EXPECT_FALSE(c->shouldAllowAction(*hero()));
  kMessageVariantArray args;
  args.add(kMessageVariant(hero()->getID()));
  level.events.startEvent(1, kToken(""), args);
  EXPECT_FALSE(c->isInEncounter());
}

}  // namespace
