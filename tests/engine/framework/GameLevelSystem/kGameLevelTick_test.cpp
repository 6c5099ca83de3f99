// The loaded level's frame, its players, cameras, scripted sequences and level messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "tests/engine/framework/GameLevelSystem/LevelTestSupport.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_game_level_tick_test {

using leveltest::tLogWorld;

const char* const kLevelPath = "GAMEDATA/LEVELS/TEST.LVL";
const char* const kSkyPath = "GAMEDATA/LEVELS/SKY.LVL";

class LevelFrame : public leveltest::LevelFixture {
 protected:
  void SetUp() override {
    leveltest::LevelFixture::SetUp();
    disc({{kLevelPath, levelFile({{"Thing", "A", 1, kVectorF3(20, 0, 0)}, {"Thing", "Far", 2, kVectorF3(900, 0, 0)}})},
          {kSkyPath, skyFile()}});
    level = new (kMemorySystem::getDefaultHeap()) kGameLevel();
    level->initialise(&inventory, owner, 1, false);
    level->registerLevelEventListener(listener);
    level->registerGameLevelSystem(system);
    level->startLoad(path(kLevelPath), ktArray<kToken>(), path(kSkyPath), ktArray<kTokenPath>());
    ASSERT_NE(loadAll(*level).back(), eResultFailed);
    ASSERT_NE(level->getSkyWorld(), nullptr);
    static_cast<tLogWorld*>(level->getSkyWorld())->tag = "sky";
    a = static_cast<objtest::TestThing*>(level->getGameObjectManager()->getGameObject(kToken("A")));
    ASSERT_NE(a, nullptr);
    a->log = &log;
    level->registerPlayerObject(*a);
    positions.add(a->getPosition());
    level->startPrime();
    ASSERT_TRUE(a->isActive());
    log.clear();
  }
  void TearDown() override {
    delete level;
    leveltest::LevelFixture::TearDown();
  }

  kInventory inventory;
  leveltest::tLevelListener listener;
  leveltest::tLevelSystem system;
  kGameLevel* level = nullptr;
  objtest::TestThing* a = nullptr;
  ktArray<kVectorF3> positions;
};

TEST_F(LevelFrame, OneTickRunsEverythingInItsOrder) {
  leveltest::tSequence sequence("S", 5, &level->getQuerySystem());
  level->enqueueScriptedSequence(sequence);
  level->tick(0.5f, positions);  // the sequence starts
  kDynamicsBody* body = a->createBody();
  ASSERT_NE(body, nullptr);
  body->setFallSpeed(10.0f);
  leveltest::tHearing guard;
  level->getAuralNotificationManager()->registerListener(&guard);
  level->getAuralNotificationManager()->createNotification(kAuralNotification(5.0f, kVectorF3(), kToken("Step"), 3.0f));
  leveltest::tDefender hero;
  leveltest::tAttacker enemy;
  level->getMediator()->registerDefender(&hero);
  level->getMediator()->registerAttacker(&hero, &enemy);
  level->getMediator()->requestAttackTicket(&enemy, true);
  ASSERT_NE(leveltest::tLogCamera::create(*level->getGameCameraManager(), "Log"), nullptr);
  const float height = a->getPosition().z;
  log.clear();

  level->tick(0.5f, positions);
  const std::vector<std::string> expected = {
      "world tick viewer 20", "world flush",                 // pebbles, then the world
      "sky tick viewer 0",    "sky flush",                   // then the sky
      "sequence S resume clock 10",                          // queries (the clock), events, sequences
      "final A",                                             // gravity moved A: finalised in pass one
      "world flush",          "collision begin", "collision collide", "collision end",
      "world flush",          "collision begin", "collision collide", "collision end",
      "tick A",               "world flush",                 // the object manager: group 1, its flush
      "system tick",                                         // then the object systems
      "heard",                                               // aural notifications
      "give ticket",                                         // the attack mediator
      "camera tick",                                         // the camera manager
  };
  EXPECT_EQ(log, expected);
  // Gravity's impulse is finalised in the same tick: the fall of 10 per second for half a second.
  EXPECT_FLOAT_EQ(a->getPosition().z, height - 5.0f);
  EXPECT_FLOAT_EQ(level->getQuerySystem().getClock(), 1.0f);
}

TEST_F(LevelFrame, ScriptedSequencesRunOneAtATime) {
  leveltest::tSequence first("first", 2), second("second", 1);
  level->enqueueScriptedSequence(first);
  level->enqueueScriptedSequence(second);
  EXPECT_FALSE(level->isScriptedSequenceActive());  // only queued
  level->processScriptedSequences();
  EXPECT_EQ(level->getCurrentScriptedSequence(), &first);
  EXPECT_FALSE(level->isScriptedSequenceActive());  // another one waits
  level->processScriptedSequences();
  EXPECT_EQ(level->getCurrentScriptedSequence(), nullptr);
  // A sequence that ends in its first call enters and leaves the mode in that tick.
  level->processScriptedSequences();
  EXPECT_EQ(level->getCurrentScriptedSequence(), nullptr);
  level->processScriptedSequences();
  // The active object is told between the level messages.
  const std::vector<std::string> expected = {
      "level message event_scriptedSequenceStart", "sequence start A", "sequence first start",
      "sequence first resume",                     "sequence end A",   "level message event_scriptedSequenceEnd",
      "level message event_scriptedSequenceStart", "sequence start A", "sequence second start",
      "sequence end A",                            "level message event_scriptedSequenceEnd",
  };
  std::vector<std::string> seen;
  for (const std::string& entry : log)
    if (entry.rfind("level message", 0) == 0 || entry.rfind("sequence", 0) == 0) seen.push_back(entry);
  EXPECT_EQ(seen, expected);

  leveltest::tSequence lasting("lasting", 3);
  level->enqueueScriptedSequence(lasting);
  level->processScriptedSequences();
  EXPECT_TRUE(level->isScriptedSequenceActive());
}

// A sequence that goes away is taken out of the queue, and a running one is stopped, so the
// level never resumes a dead sequence.
TEST_F(LevelFrame, DequeuedSequencesAreNeverResumed) {
  leveltest::tSequence running("running", 5), queued("queued", 1), later("later", 1);
  level->enqueueScriptedSequence(running);
  level->enqueueScriptedSequence(queued);
  level->enqueueScriptedSequence(later);
  level->enqueueScriptedSequence(queued);
  level->processScriptedSequences();
  ASSERT_EQ(level->getCurrentScriptedSequence(), &running);
  level->dequeueScriptedSequence(queued);
  level->dequeueScriptedSequence(running);
  EXPECT_EQ(level->getCurrentScriptedSequence(), nullptr);
  log.clear();
  for (int tick = 0; tick < 4; ++tick) level->processScriptedSequences();
  for (const std::string& entry : log) {
    EXPECT_EQ(entry.find("sequence running"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("sequence queued"), std::string::npos) << entry;
  }
  EXPECT_NE(std::find(log.begin(), log.end(), "sequence later start"), log.end());
}

// A running sequence whose object dies in the destroy pass ends after the pass, with the
// lists still locked: an object destroyed by a sequence-end handler goes in the next update.
TEST_F(LevelFrame, ASequenceDestroyedInTheDestroyPassEndsAfterIt) {
  kGameObjectManager& objects = *level->getGameObjectManager();
  leveltest::tSequence running("running", 100);
  level->enqueueScriptedSequence(running);
  level->tick(0.1f, positions);
  ASSERT_EQ(level->getCurrentScriptedSequence(), &running);
  auto* holder = static_cast<objtest::TestThing*>(
      objects.createGameObjectWithName(kToken("Thing"), objtest::at(900.0f), kToken("Holder")));
  auto* timer = static_cast<objtest::TestThing*>(
      objects.createGameObjectWithName(kToken("Thing"), objtest::at(900.0f), kToken("Timer")));
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(timer, nullptr);
  std::vector<std::string> deaths;
  holder->deaths = &deaths;
  timer->deaths = &deaths;
  holder->onDeath = [&] { level->dequeueScriptedSequence(running); };
  bool lockedAtEnd = false;
  a->onSequenceEnd = [&](objtest::TestThing&) {
    lockedAtEnd = objects.areListsLocked();
    objects.destroyGameObject(*timer);
  };
  objects.destroyGameObject(*holder);
  log.clear();
  level->tick(0.1f, positions);
  EXPECT_EQ(deaths, std::vector<std::string>{"Holder"});
  EXPECT_TRUE(lockedAtEnd);
  EXPECT_EQ(level->getCurrentScriptedSequence(), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "level message event_scriptedSequenceEnd"), log.end());
  level->tick(0.1f, positions);
  EXPECT_EQ(deaths, (std::vector<std::string>{"Holder", "Timer"}));
  a->onSequenceEnd = nullptr;
}

TEST_F(LevelFrame, LevelMessagesReachTheListenersInOrder) {
  leveltest::tLevelListener second;
  level->registerLevelEventListener(second);
  level->broadcastLevelMessage(kToken("message_playMusic"), kMessageVariantArray(kToken("TRACK1")));
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0], "message_playMusic:1");
  EXPECT_EQ(second.messages.size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"level message message_playMusic", "level message message_playMusic"}));
}

TEST_F(LevelFrame, PlayersByLogicalAndActualIndex) {
  kGameObject other;
  level->registerPlayerObject(*a);  // twice: two indices
  level->registerPlayerObject(other);
  EXPECT_EQ(level->getActualPlayerObjectCount(), 3);
  EXPECT_EQ(level->getLogicalPlayerCount(), 1);
  EXPECT_EQ(level->getLogicalPlayer(0), a);
  EXPECT_EQ(level->getLogicalPlayer(1), nullptr);  // beyond the logical count
  EXPECT_EQ(level->getLogicalPlayer(-1), nullptr);
  EXPECT_EQ(level->getActualPlayerObject(2), &other);
  EXPECT_EQ(level->getActualPlayerObject(3), nullptr);
  EXPECT_EQ(level->getActualPlayerObject(-1), nullptr);
  EXPECT_EQ(level->getLogicalPlayerNumberFromGameObject(*a), 0);
  EXPECT_EQ(level->getLogicalPlayerNumberFromGameObject(other), -1);
  level->deregisterPlayerObject(*a);
  EXPECT_EQ(level->getActualPlayerObjectCount(), 1);
  EXPECT_EQ(level->getLogicalPlayer(0), &other);
  level->deregisterPlayerObject(other);

  // Two fixed players in network mode, whatever the count given.
  kGameLevel network;
  network.initialise(&inventory, owner, 1, true);
  network.registerPlayerObject(other);
  EXPECT_EQ(network.getLogicalPlayerCount(), 2);
  EXPECT_EQ(network.getLogicalPlayer(0), &other);
  EXPECT_EQ(network.getLogicalPlayer(1), nullptr);
}

TEST_F(LevelFrame, CamerasAndListenersFollowTheCurrentCamera) {
  kCameraParams params;
  EXPECT_FALSE(level->getLevelCamera(params, 0));
  EXPECT_FALSE(level->getSkyCamera(params, 0));
  // No camera: listeners face +X with +Z up; only as many players as the world has viewers.
  ktArray<kVectorF3> three;
  three.add(kVectorF3(1, 0, 0));
  three.add(kVectorF3(2, 0, 0));
  three.add(kVectorF3(3, 0, 0));
  level->updatePebblePositions(three);
  kSoundSystem& sound = *kSoundSystem::get();
  ASSERT_EQ(sound.getListenerCount(), 2u);
  EXPECT_EQ(sound.getListener(1).position, kVectorF3(2, 0, 0));
  // The listener keeps its directions orthonormal; a zero may come out negative.
  EXPECT_EQ((sound.getListener(0).forward - kVectorF3(1, 0, 0)).squaredLength(), 0.0f);
  EXPECT_EQ((sound.getListener(0).up - kVectorF3(0, 0, 1)).squaredLength(), 0.0f);
  EXPECT_EQ(level->getWorld()->getViewerPosition(1), kVectorF3(2, 0, 0));

  leveltest::tLogCamera* camera = leveltest::tLogCamera::create(*level->getGameCameraManager(), "Placed");
  ASSERT_NE(camera, nullptr);
  camera->m_view.setPosition(kVectorF3(5, 6, 7));
  camera->m_view.setViewDirection(kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
  camera->m_view.setFar(300.0f);
  camera->tick(0.0f);
  ASSERT_TRUE(level->getLevelCamera(params, 0));
  EXPECT_EQ(params.getPosition(), kVectorF3(5, 6, 7));
  EXPECT_FLOAT_EQ(params.getFar(), 300.0f);
  ASSERT_TRUE(level->getSkyCamera(params, 0));
  EXPECT_EQ(params.getPosition(), kVectorF3(0, 0, 0));
  EXPECT_FLOAT_EQ(params.getFar(), level->getSkyFarDistance());
  EXPECT_EQ(params.getDirection(), kUnitVectorF3(kVectorF3(0, 1, 0)));
  level->updatePebblePositions(three);
  EXPECT_EQ((sound.getListener(0).forward - kVectorF3(0, 1, 0)).squaredLength(), 0.0f);

  level->render(params);
  level->renderSky(params);
  EXPECT_EQ(level->getWorld()->getRenderCount(), 1u);
  EXPECT_EQ(level->getSkyWorld()->getRenderCount(), 1u);
}

TEST_F(LevelFrame, ServicesHandOutTheLevelsManagers) {
  kiGameLevel& services = *level;
  EXPECT_EQ(services.getWorld(), level->getWorld());
  EXPECT_EQ(services.getInventory(), &inventory);
  EXPECT_EQ(services.getCollectiblePickupManager(), nullptr);
  kSphereQuery* query = services.createSphereQuery();
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(level->getQuerySystem().getQueryCount(), 1);
  services.releaseSphereQuery(*query);
  EXPECT_EQ(level->getQuerySystem().getQueryCount(), 0);
  kDynamicsBody* body = services.createBody(*a, kVectorF3(1, 2, 3));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getDynamicsSystem(), &level->getDynamicsSystem());
  services.releaseBody(*body);
  EXPECT_EQ(level->getDynamicsSystem().getBodyCount(), 0);

  // Progression reaches every object.
  a->setPosition(kVectorF3(21, 0, 0));
  level->advanceLevelProgression();
  EXPECT_EQ(a->getSavedTransform().getTranslate(), kVectorF3(21, 0, 0));
  const int before = a->backTracks;
  level->backtrackLevelProgression();
  EXPECT_EQ(a->backTracks, before + 1);
}

}  // namespace k_game_level_tick_test
