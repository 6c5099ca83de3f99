#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/NPCSystem/aNPC.h"
#include "game/NPCSystem/aNPCController.h"
#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::TestAvatarArchetype;

// An NPC kind whose avatar parts come from the character tests' fixture.
class TestNPCArchetype : public avatartest::tFixturePartsArchetype<aNPCArchetype> {
  K_DECLARE_FACTORY(TestNPCArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, TestAvatarArchetype::s_parts, error)) return false;
    applyGravity = false;
    sweepRecursionDepth = 4;
    return readNPCItems(record, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = aNPCArchetype::instantiateGameObject(record, error);
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;
};

const char* npcDDF() {
  return "inherits Character;\noverride string typeName = \"TestNPC\";\n"
         "string idleLoopingSoundCueName = \"\";\nstring engagedLoopingSoundCueName = \"\";\n"
         "bool typeIsRevivable = true;\nfloat notificationExaminationDistance = 2.5;\nfloat deathFadeOutTime = 2.0;\n"
         "string[] objectsToSpawnOnDeath = {\"\", \"Character\"};\nvector npcFaceDirection = (0, -1, 0);\n"
         "float driftSpeed = 2.0;\nbool followsPathForwardsInitially = true;\nint startWaypoint = 0;\n"
         "string patrolPath = \"route\";\nstring sightSenseShape = \"sphere\";\nfloat sightSenseFOVH = 90.0;\n"
         "float sightSenseFOVV = 90.0;\nfloat sightSenseRange = 10.0;\nvector sightSenseOffset = (0, 0, 0);\n"
         "string[] sightSenseObjectMask = {\"Player\"};\nstring[] sightSenseObstructionMask = {};\n"
         "string[] sightSenseObstructionIgnoreMask = {};\nfloat notificationTimeOut = 1.0;\n"
         "bool usesAvoidanceComponent = true;\n"
         "override string[] destructionEvents = {\"npc_gone\"};\n";
}

class NPCTest : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    TestNPCArchetype::getFactory().reg(kToken("TestNPCArchetype"), &TestNPCArchetype::instantiate);
    owner.add("Sentry", npcDDF());
    owner.add("QuickSentry", "inherits Sentry;\noverride float deathFadeOutTime = 0.0;\n");
    aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
  }
  void TearDown() override {
    avatartest::AvatarFixture::TearDown();
    aSenseSystem::destroy();
  }
  // Each NPC has its own path; the names count up from "npc1".
  aNPC* make(const char* kind = "Sentry", const kTransform& where = objtest::at(0.0f), const char* face = nullptr) {
    const std::string name = "npc" + std::to_string(++made);
    kGameObjectRecord* record = place(kind, name.c_str(), nextId++, where);
    if (face != nullptr) {
      kVectorF3 v;
      std::sscanf(face, "%f %f %f", &v.x, &v.y, &v.z);
      setInstanceValue(record, "npcFaceDirection", kDDFVariant(v));
    }
    const std::vector<kGameObjectRecord*> placed{record};
    if (made == 1) {
      load({record, place("Route", "route", nextId++)});
    } else {
      load(placed);
    }
    return static_cast<aNPC*>(manager.getGameObject(kToken(name.c_str())));
  }
  int made = 0;
};

TEST_F(NPCTest, FacesThePlacedDirection) {
  struct tCase {
    const char* face;
    kTransform placed;
    kVectorF3 front;  // where -Y ends up
  };
  const float h = 0.70710678f;
  const tCase cases[] = {
      {"0 -1 0", objtest::at(0.0f), kVectorF3(0, -1, 0)},
      {"0 1 0", objtest::at(0.0f), kVectorF3(0, 1, 0)},
      {"1 0 0", objtest::at(0.0f), kVectorF3(1, 0, 0)},
      // In the placed object's frame: a quarter turn about z takes +x to +y.
      {"1 0 0", kTransform(kVectorF3(3, 0, 0), kQuatF4(0, 0, h, h), 1.0f), kVectorF3(0, 1, 0)},
      // No direction: the identity, whatever the placed turn.
      {"0 0 0", kTransform(kVectorF3(3, 0, 0), kQuatF4(0, 0, h, h), 1.0f), kVectorF3(0, -1, 0)},
  };
  for (const tCase& c : cases) {
    aNPC* npc = make("Sentry", c.placed, c.face);
    ASSERT_NE(npc, nullptr) << TestNPCArchetype::lastError;
    const kVectorF3 front = npc->getRotation().rotated(kVectorF3(0, -1, 0));
    EXPECT_NEAR(front.x, c.front.x, 1e-5f) << c.face;
    EXPECT_NEAR(front.y, c.front.y, 1e-5f) << c.face;
    EXPECT_NEAR(front.z, c.front.z, 1e-5f) << c.face;
    EXPECT_NEAR(npc->getPosition().x, c.placed.getTranslate().x, 1e-6f);
    EXPECT_NEAR(npc->getSavedTransform().getRotate().w, npc->getRotation().w, 1e-6f);
  }
  // The path may leave the level before the NPCs that walk it.
  manager.destroyGameObject(*manager.getGameObject(kToken("route")));
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_FALSE(static_cast<aNPC*>(manager.getGameObject(kToken("npc1")))->getNPCController()->pathIsValid());
}

TEST_F(NPCTest, MissingItemsFailTheKind) {
  aNPC* npc = make();
  ASSERT_NE(npc, nullptr) << TestNPCArchetype::lastError;
  EXPECT_NE(npc->getNPCController(), nullptr);
  EXPECT_EQ(npc->getObjectsToSpawnOnDeath().getCount(), 2);
  EXPECT_GE(npc->getThunk("aiNPC"), 0);
  EXPECT_GE(npc->getThunk("aiRevivable"), 0);
  EXPECT_GE(npc->getThunk("aiSpawnedChild"), 0);
  EXPECT_GE(npc->getThunk("kiAuralNotificationListener"), 0);
  EXPECT_GE(npc->getThunk("aiSenseTarget"), 0);
  EXPECT_EQ(npc->getThunk("aiPlayer"), -1);
  EXPECT_TRUE(npc->canBeRevived());
  // Each item missing: no NPC; object items say which.
  struct tCase {
    const char* key;
    bool objectItem;
  };
  const tCase cases[] = {{"idleLoopingSoundCueName", false}, {"typeIsRevivable", false}, {"deathFadeOutTime", false},
                         {"objectsToSpawnOnDeath", true}, {"npcFaceDirection", true}, {"patrolPath", true}};
  for (const tCase& c : cases) {
    std::string ddf;
    const std::string all = npcDDF();
    size_t start = 0;
    while (start < all.size()) {
      const size_t end = all.find('\n', start);
      const std::string line = all.substr(start, end - start + 1);
      if (line.find(std::string(" ") + c.key + " =") == std::string::npos) ddf += line;
      start = end + 1;
    }
    const std::string kind = std::string("Without_") + c.key;
    owner.add(kind.c_str(), ddf.c_str());
    TestNPCArchetype::lastError.clear();
    const std::string name = std::string("npc_") + c.key;
    load({place(kind.c_str(), name.c_str(), nextId++)});
    EXPECT_EQ(manager.getGameObject(kToken(name.c_str())), nullptr) << c.key;
    if (c.objectItem) {
      EXPECT_EQ(TestNPCArchetype::lastError, std::string("Could not get item: ") + c.key);
    }
  }
}

TEST_F(NPCTest, KillsWithAndWithoutFade) {
  aNPC* npc = make("QuickSentry");
  ASSERT_NE(npc, nullptr) << TestNPCArchetype::lastError;
  activate();
  // The characters' destruction events started, by instigator.
  auto gone = [this]() {
    std::vector<s32> out;
    const kEventManager::tInstanceList* list = level.events.getEventInstances(kToken("npc_gone"));
    for (s32 i = 0; list != nullptr && i < list->getCount(); ++i) out.push_back((*list)[i].instigatorId);
    return out;
  };
  // A fade of 0 hides at once and starts the destruction events.
  EXPECT_TRUE(npc->processMessage(kToken("se_killMe"), kMessageVariantArray()));
  EXPECT_TRUE(npc->isHidden());
  EXPECT_EQ(gone(), std::vector<s32>{npc->getID()});
  EXPECT_EQ(npc->getAlpha(), 0);
  EXPECT_TRUE(npc->isKillRequested());
  // Not made by a creator: it stays in the level.
  EXPECT_FALSE(objtest::ObjectFixture::inList(manager.getDestroyList(), npc));
  // A full reset brings the hidden character back, opaque, and ends its destruction events.
  npc->processResetMessage(false);
  EXPECT_FALSE(npc->isHidden());
  EXPECT_EQ(npc->getAlpha(), 255);
  EXPECT_TRUE(gone().empty());

  npc = make();
  ASSERT_NE(npc, nullptr);
  activate();
  npc->setCreator(77);
  npc->se_killMe();
  EXPECT_FALSE(npc->isHidden());
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 2.0f);
  npc->tick(1.0f);
  EXPECT_EQ(npc->getAlpha(), 127);
  EXPECT_TRUE(gone().empty()) << "not while it fades";
  npc->tick(1.5f);
  EXPECT_TRUE(npc->isHidden());
  EXPECT_EQ(gone(), std::vector<s32>{npc->getID()});
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 0.0f);
  EXPECT_TRUE(objtest::ObjectFixture::inList(manager.getDestroyList(), npc));
}

TEST_F(NPCTest, RevivalWaitsPostponeTheRemoval) {
  aNPC* npc = make();
  ASSERT_NE(npc, nullptr) << TestNPCArchetype::lastError;
  activate();
  const kGameObject& reviver = *npc;
  // A cancel without a wait changes nothing...
  npc->cancelWaitForRevival(reviver);
  EXPECT_EQ(npc->getRevivalWaitCount(), 0);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 0.0f);
  npc->se_killMe();
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 2.0f);
  // ...not even once the removal runs: it does not start again.
  npc->tick(1.0f);
  npc->cancelWaitForRevival(reviver);
  EXPECT_EQ(npc->getRevivalWaitCount(), 0);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 1.0f);

  // A full reset ends the fade and forgets the kill; waits start from 0.
  npc->processResetMessage(false);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 0.0f);
  EXPECT_EQ(npc->getAlpha(), 255);
  EXPECT_FALSE(npc->isKillRequested());
  EXPECT_EQ(npc->getRevivalWaitCount(), 0);

  npc->waitForRevival(reviver);
  npc->waitForRevival(reviver);
  npc->se_killMe();
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 0.0f);
  npc->cancelWaitForRevival(reviver);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 0.0f);
  npc->cancelWaitForRevival(reviver);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 2.0f);
  // A partial reset keeps the fade running.
  npc->processResetMessage(true);
  EXPECT_FLOAT_EQ(npc->getDeathFadeTimer(), 2.0f);
  EXPECT_TRUE(npc->isKillRequested());
}

TEST_F(NPCTest, HandlersReachTheController) {
  aNPC* npc = make();
  ASSERT_NE(npc, nullptr) << TestNPCArchetype::lastError;
  activate();
  aNPCController* controller = npc->getNPCController();
  kMessageVariantArray focus;
  focus.add(kMessageVariant(aNPCController::PLAYER_STRING));
  EXPECT_TRUE(npc->processMessage(kToken("se_turnToFaceFocus"), focus));
  EXPECT_EQ(controller->getFocus(), aNPCController::PLAYER_STRING);
  kMessageVariantArray on;
  on.add(kMessageVariant(true));
  EXPECT_TRUE(npc->processMessage(kToken("se_setAutoAim"), on));
  EXPECT_TRUE(controller->isAutoAimOn());
  // Without a projectile bone the aim starts at the character's own transform.
  const kTransform moved(kVectorF3(4.0f, 5.0f, 6.0f), kQuatF4(), 1.0f);
  npc->onFinalizeTransform(moved);
  EXPECT_FLOAT_EQ(controller->getAutoAimSourceTransform().getTranslate().x, 4.0f);
  EXPECT_FLOAT_EQ(controller->getAutoAimSourceTransform().getTranslate().z, 6.0f);
  // Drifting hands the character to the forces, and stopping takes it back.
  EXPECT_TRUE(npc->processMessage(kToken("se_driftToNextWaypoint"), on));
  EXPECT_TRUE(controller->isDrifting());
  EXPECT_TRUE(npc->getMovementComponent().isAffectedByForce());
  kMessageVariantArray off;
  off.add(kMessageVariant(false));
  EXPECT_TRUE(npc->processMessage(kToken("se_driftToNextWaypoint"), off));
  EXPECT_FALSE(controller->isDrifting());
  EXPECT_FALSE(npc->getMovementComponent().isAffectedByForce());
  EXPECT_TRUE(npc->processMessage(kToken("se_setConstraintStatus"), on));
  EXPECT_TRUE(npc->isConstraintEnabled());
  EXPECT_TRUE(npc->processMessage(kToken("controller_playLoopingSound"), on));
  EXPECT_TRUE(npc->processMessage(kToken("death_defaultNPCHandler"), kMessageVariantArray()));
  // Spawning skips the empty name and makes the rest at the NPC.
  // What an NPC spawns is loaded with the level, as its prerequisite.
  ASSERT_NE(manager.loadArchetype(kToken("Character")), nullptr);
  const s32 before = manager.getRegisteredCount();
  EXPECT_TRUE(npc->processMessage(kToken("se_spawnObjectsOnDeath"), kMessageVariantArray()));
  activate();
  EXPECT_EQ(manager.getRegisteredCount(), before + 1);
  // Death reaches the controller's next tick.
  npc->onDeath();
  aControllerCommandStructure commands;
  controller->tick(0.1f, npc->getTransform(), commands);
  EXPECT_FALSE(controller->isAwareOfPlayer());
  // Deactivated, the handlers are gone.
  npc->onDeactivate();
  EXPECT_FALSE(controller->isAwareOfPlayer());
}

// A constraint whose object leaves the game before the NPCs it keeps in: a placed NPC that
// named it and one handed it as a spawner's child read no constraint, and so do their
// controllers, through the frames that follow.
TEST_F(NPCTest, AConstraintWhoseObjectGoesFirstReadsAsNone) {
  registerFactory_aPhysicalConstraintArchetype();
  owner.add("Arena",
            "inherits Thing;\noverride string typeName = \"aPhysicalConstraint\";\nvector extents = (20, 20, 5);\n");
  owner.add("BoundSentry", "inherits Sentry;\noverride string constraintObject = \"arena\";\n");
  aNPC* spawned = make();
  ASSERT_NE(spawned, nullptr) << TestNPCArchetype::lastError;
  load({place("Arena", "arena", nextId++), place("BoundSentry", "placed", nextId++)});
  kGameObject* arena = manager.getGameObject(kToken("arena"));
  auto* placed = static_cast<aNPC*>(manager.getGameObject(kToken("placed")));
  ASSERT_TRUE(arena != nullptr && placed != nullptr) << TestNPCArchetype::lastError;
  kiConstraint* constraint = arena->getInterface<kiConstraint>("kiConstraint");
  ASSERT_NE(constraint, nullptr);
  spawned->overrideConstraint(constraint);
  activate();
  for (aNPC* npc : {spawned, placed}) {
    EXPECT_EQ(npc->getConstraint(), constraint) << npc->getName().str();
    EXPECT_EQ(npc->getNPCController()->getConstraint(), constraint) << npc->getName().str();
  }
  manager.destroyGameObject(*arena);
  for (int frame = 0; frame < 3; ++frame) update({kVectorF3(0.0f, 0.0f, 0.0f)});
  for (aNPC* npc : {spawned, placed}) {
    EXPECT_EQ(npc->getConstraint(), nullptr) << npc->getName().str();
    EXPECT_EQ(npc->getNPCController()->getConstraint(), nullptr) << npc->getName().str();
    npc->setPosition(kVectorF3(50.0f, 0.0f, 0.0f));
  }
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_NEAR(placed->getPosition().x, 50.0f, 1.0f);  // no longer kept inside the arena
  // The other way round: an NPC that goes before its constraint's object leaves nothing behind
  // to be told when that object goes.
  load({place("Arena", "arena2", nextId++)});
  kGameObject* second = manager.getGameObject(kToken("arena2"));
  ASSERT_NE(second, nullptr);
  placed->overrideConstraint(second->getInterface<kiConstraint>("kiConstraint"));
  manager.destroyGameObject(*placed);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  manager.destroyGameObject(*second);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getGameObject(kToken("arena2")), nullptr);
}

}  // namespace
