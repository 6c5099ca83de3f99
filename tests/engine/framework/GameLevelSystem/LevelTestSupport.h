#pragma once
// Shared pieces of the level tests: a disc with level and sky files built from objects of the
// game-object tests' kind, worlds and collision components that log what the level asks of
// them, and doubles of the level's listeners, systems, sequences and cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "tests/support/SoundDoubles.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/support/GameCameraProbe.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameLevelSystem/kiScriptedSequence.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/RecordSystem/RecordTestSupport.h"

namespace leveltest {

// Where the logging doubles write; set by the fixture.
inline std::vector<std::string>*& callLog() {
  static std::vector<std::string>* s_log = nullptr;
  return s_log;
}
inline void logCall(const std::string& entry) {
  if (callLog() != nullptr) callLog()->push_back(entry);
}

class tLogCollision : public kCollisionComponent {
 public:
  tLogCollision(kWorld& world, std::string tag) : kCollisionComponent(world), m_tag(std::move(tag)) {}
  void beginCollide() override {
    logCall(m_tag + " begin");
    kCollisionComponent::beginCollide();
  }
  bool collideWorld() override {
    logCall(m_tag + " collide");
    return kCollisionComponent::collideWorld();
  }
  void endCollide() override {
    logCall(m_tag + " end");
    kCollisionComponent::endCollide();
  }

 private:
  std::string m_tag;
};

// Gives every world a logging collision component.
class tLogCollisionSystem : public kCollisionSystem {
 public:
  kWorldComponent* createWorldComponent(kWorld& world) override {
    return new (kMemorySystem::getDefaultHeap()) tLogCollision(world, "collision");
  }
};

// A world that logs its frame under a tag ("world" until the test names it). Two viewers.
class tLogWorld : public kWorld {
  K_DECLARE_FACTORY(tLogWorld, kWorld)
 public:
  tLogWorld() {
    // Two viewers whose rings reach 750.
    kPebble pebble;
    pebble.addRing(750.0f);
    ktArray<kPebble> pebbles;
    pebbles.add(pebble);
    pebbles.add(pebble);
    kViewerSetup setup;
    setup.setPebbles(pebbles);
    initialise(setup, 1024.0f, kTokenPath());
  }
  const char* getScribeName() const override { return "tLogWorld"; }
  void tick(float timeStep) override {
    const kVectorF3& viewer = getViewerPosition(0);
    logCall(tag + " tick viewer " + std::to_string(static_cast<int>(viewer.x)));
    kWorld::tick(timeStep);
  }
  void flushSceneDatabase() override {
    logCall(tag + " flush");
    kWorld::flushSceneDatabase();
  }
  void startPrime() override {
    logCall(tag + " startPrime");
    kWorld::startPrime();
  }
  bool updatePrime(float& progress) override {
    // Takes primeCalls calls, reporting even steps of progress.
    ++m_primeCalls;
    if (m_primeCalls < primeCalls) {
      progress = static_cast<float>(m_primeCalls) / static_cast<float>(primeCalls);
      return false;
    }
    return kWorld::updatePrime(progress);
  }
  std::string tag = "world";
  int primeCalls = 1;

 private:
  int m_primeCalls = 0;
};

inline void registerLevelClasses() {
  recordtest::registerRecordClasses();
  objtest::registerTestKinds();
  kWorld::getFactory().reg(kToken("tLogWorld"), &tLogWorld::instantiate);
}

// A text-pack owner whose pack needs a number of polls.
class tPakOwner : public kiTextPakOwner {
 public:
  explicit tPakOwner(int polls = 0, bool accepts = true) : m_polls(polls), m_accepts(accepts) {}
  void setPakDirectory(const kString&, const kString&) override {}
  bool loadPak(bool) override {
    ++loads;
    return m_accepts;
  }
  bool isPakLoaded() override { return m_polls-- <= 0; }
  void unloadPak() override { ++unloads; }
  int loads = 0;
  int unloads = 0;

 private:
  int m_polls;
  bool m_accepts;
};

class tLevelListener : public kiMessageHandler {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    messages.push_back(std::string(name.str()) + ":" + std::to_string(args.getCount()));
    logCall(std::string("level message ") + name.str());
    return true;
  }
  std::vector<std::string> messages;
};

class tLevelSystem : public kiGameLevelSystem {
 public:
  void tick(float) override { logCall("system tick"); }
  void onGameObjectCreate(kGameObject&) override { ++created; }
  void onGameObjectDestroy(kGameObject&) override { ++destroyed; }
  kObjectMask getObjectsOfInterest() const override { return kObjectMask(0xFFFFFFFFu); }
  void onLevelRegister(kiGameLevel& level) override {
    registeredWith = &level;
    logCall("system register");
  }
  void onLevelDeregister(kiGameLevel&) override {
    registeredWith = nullptr;
    logCall("system deregister");
  }
  kiGameLevel* registeredWith = nullptr;
  int created = 0;
  int destroyed = 0;
};

// A sequence that runs for a number of calls (start included) and logs them.
class tSequence : public kiScriptedSequence {
 public:
  tSequence(std::string name, int calls, const kQuerySystem* clock = nullptr)
      : m_name(std::move(name)), m_calls(calls), m_clock(clock) {}
  bool onStartScriptedSequence() override { return step("start"); }
  bool onResumeScriptedSequence() override { return step("resume"); }

 private:
  bool step(const char* what) {
    std::string entry = "sequence " + m_name + " " + what;
    if (m_clock != nullptr) entry += " clock " + std::to_string(static_cast<int>(m_clock->getClock() * 10.0f + 0.5f));
    logCall(entry);
    return --m_calls > 0;
  }
  std::string m_name;
  int m_calls;
  const kQuerySystem* m_clock;
};

// A probe camera whose ticks go into the level's call log; created through the level's
// manager as "tLogCamera".
class tLogCamera : public tGameCameraProbe {
  K_DECLARE_GAME_CAMERA_FACTORY(tLogCamera)

 public:
  static tLogCamera* create(kGameCameraManager& cameras, const char* name) {
    getFactory().reg(kToken("tLogCamera"), &instantiate);
    return static_cast<tLogCamera*>(
        cameras.createCamera(kToken("tLogCamera"), kToken(name), kToken("PLAYER_MAIN"), 0, true));
  }
  void tick(float dt) override {
    logCall("camera tick");
    tGameCameraProbe::tick(dt);
  }
};

class tHearing : public kiAuralNotificationListener {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void handleAuralNotification(const kAuralNotification&, float) override { logCall("heard"); }
  kVectorF3 getListenerPosition() const override { return kVectorF3(); }
};

class tDefender : public kiMediatedDefender {
 public:
  s32 getThunk(const char*) const override { return -1; }
};

class tAttacker : public kiMediatedAttacker {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void giveAttackTicket() override { logCall("give ticket"); }
  void revokeAttackTicket() override { logCall("revoke ticket"); }
};

struct tPlaced {
  const char* archetype;
  const char* name;
  s32 id;
  kVectorF3 position;
};

// A disc with the level's DDFs in memory and its files in MAIN.PAK; the world system, the
// sound system and the level's record and object classes.
class LevelFixture : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    qvtest::AssetFixture::SetUp();
    registerLevelClasses();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kSoundSystem::set(new (kMemorySystem::getDefaultHeap()) kSoundSystem);
    kBankManager::destroy();
    kBankManager::set(new soundtest::RecordingBankManager());
    // Loaded worlds get the light and visual components the level caches, and a collision
    // component that logs the level's passes.
    kLightSystem::set(new (kMemorySystem::getDefaultHeap()) kLightSystem);
    kVisualSystem::set(new (kMemorySystem::getDefaultHeap()) kVisualSystem);
    kWorldSystem::get()->registerWorldableSystem(*kLightSystem::get());
    kWorldSystem::get()->registerWorldableSystem(*kVisualSystem::get());
    kCollisionSystem::set(new (kMemorySystem::getDefaultHeap()) tLogCollisionSystem);
    kWorldSystem::get()->registerWorldableSystem(*kCollisionSystem::get());
    owner.add("Thing", objtest::baseDDF());
    owner.add("Early", "inherits Thing;\noverride int updateOrder = 0;\n");
    owner.add("Broken", "inherits Thing;\nbool failObjects = true;\n");
    owner.add("Thing", objtest::baseDDF());
    callLog() = &log;
  }
  // 1 while the bank path is loaded through the sound system, else 0.
  static s32 bankLoads(const char* path) {
    return static_cast<soundtest::RecordingBankManager*>(kBankManager::get())->loads(path);
  }
  void TearDown() override {
    callLog() = nullptr;
    kSoundSystem::destroy();
    kWorldSystem::destroy();
    kVisualSystem::destroy();
    kLightSystem::destroy();
    kCollisionSystem::destroy();
    qvtest::AssetFixture::TearDown();
  }

  // A level file with a world (a tLogWorld) and the placed objects.
  std::string levelFile(const std::vector<tPlaced>& placed, kScribe::keScribeMode mode = kScribe::eScribeTextWrite) {
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    for (const tPlaced& p : placed) {
      kString errors;
      kArchetypeRecord* archetype = records->loadArchetype(kToken(p.archetype), errors);
      EXPECT_NE(archetype, nullptr) << errors.str();
      if (archetype == nullptr) continue;
      records->backwardsCompatibilityAdd(new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(
          *archetype, kTransform(p.position, kQuatF4(), 1.0f), kToken(p.name), p.id));
    }
    kGameLevelRecord* level = new (kMemorySystem::getDefaultHeap()) kGameLevelRecord();
    level->setRecordManager(records);
    level->setWorld(new (kMemorySystem::getDefaultHeap()) tLogWorld());
    const std::string bytes =
        recordtest::saveArchive(mode, [&](kScribe& scribe) { scribe.transcribe("GameLevelRecord", *level); });
    level->del();
    return bytes;
  }
  std::string skyFile(kScribe::keScribeMode mode = kScribe::eScribeTextWrite) {
    tLogWorld* sky = new (kMemorySystem::getDefaultHeap()) tLogWorld();
    const std::string bytes =
        recordtest::saveArchive(mode, [&](kScribe& scribe) { kWorldSystem::get()->saveWorld(*sky, scribe); });
    sky->del();
    return bytes;
  }
  static std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

  // Starts the disc with the files (path, content).
  void disc(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<qvtools::PakMember> members;
    for (const auto& file : files) members.push_back({file.first, bytesOf(file.second)});
    start(members);
  }

  // updateLoad until finished (frames between calls); the results of the calls.
  std::vector<keResult> loadAll(kGameLevel& level, int limit = 400) {
    std::vector<keResult> results;
    for (int call = 0; call < limit; ++call) {
      keResult result = eResultSucceeded;
      float progress = 0.0f;
      const bool finished = level.updateLoad(result, progress);
      results.push_back(result);
      if (finished) break;
      appFrame();
    }
    return results;
  }
  static kTokenPath path(const char* text) { return kTokenPath(kString(text)); }

  ddftest::tMemoryDDFOwner owner;
  std::vector<std::string> log;
};

}  // namespace leveltest
