#include "main/aSampleCheckpoints.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "main/aSamplePlayer.h"
#include "platform/os/os.h"

namespace {
class SampleCheckpointReport : public kiEventListener {
 public:
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32,
                           const kMessageVariantArray& args) override {
    if (change != eEventStatusStart) return;
    const s32 number = args.getCount() > 0 && args[0].isType<s32>() ? args[0].get<s32>()
                                                                     : aCheckpoint::INVALID_CHECKPOINT_NUMBER;
    OSReport("sample: %s started by object %d, checkpoint %d\n", name.str(), static_cast<int>(instigatorId),
             static_cast<int>(number));
    // Reaching one marks the earlier ones reached too.
    if (checkpoints != nullptr && number != aCheckpoint::INVALID_CHECKPOINT_NUMBER)
      checkpoints->disableCheckpointsBeforeID(number);
  }
  aCheckpointSystem* checkpoints = nullptr;
};

struct tSampleCheckpoints {
  // Kept for the program's life: the level's object manager tells it of every checkpoint
  // it destroys, up to and including the level's own end.
  aCheckpointSystem* system = nullptr;
  SampleCheckpointReport report;
  kGameLevel* listening = nullptr;
  // By id, so that an object destroyed meanwhile is simply not found.
  ktArray<s32> playerIds;
  bool ownsAudio = false;
};
tSampleCheckpoints g_sampleCheckpoints;

bool sampleIsPlayer(kGameLevel& level, kGameObject& object) {
  for (s32 i = 0; i < level.getActualPlayerObjectCount(); ++i)
    if (level.getActualPlayerObject(i) == &object) return true;
  // The sample player does not register itself as a player object yet; it shares its type
  // record with every avatar, so its class tells it apart.
  return dynamic_cast<aSamplePlayer*>(&object) != nullptr;
}

}  // namespace

void registerSampleCheckpoints() {
  registerFactory_aCheckpointArchetype();
  if (!aAudioSystem::created()) {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    g_sampleCheckpoints.ownsAudio = aAudioSystem::created();
  }
}

void sampleCheckpointsLevelStarted(kGameLevel& level) {
  tSampleCheckpoints& s = g_sampleCheckpoints;
  if (s.system == nullptr) s.system = new (kMemorySystem::getDefaultHeap()) aCheckpointSystem();
  if (s.system == nullptr) return;
  s.report.checkpoints = s.system;
  // The objects were made while the level loaded: the system hears of those already there.
  level.registerGameLevelSystem(*s.system);
  const kObjectMask wanted = s.system->getObjectsOfInterest();
  kGameObjectManager* objects = level.getGameObjectManager();
  const s32 ids = objects != nullptr ? objects->getRegisteredCount() : 0;
  s.playerIds.setCount(0);
  // Placed objects carry their record's id; the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; objects != nullptr && seen < ids && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    if (sampleIsPlayer(level, *object)) s.playerIds.add(id);
    if (!object->getObjectMask().intersects(wanted)) continue;
    s.system->onGameObjectCreate(*object);
  }
  if (s.system->getCheckpointCount() == 0) return;
  OSReport("sample: %d checkpoints registered\n", static_cast<int>(s.system->getCheckpointCount()));
  if (kEventManager* events = level.getEventManager()) {
    events->registerEventListener(s.report, kToken(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED),
                                  kiEventListener::eEventStatusStart);
    s.listening = &level;
  }
  aCheckpoint* start = s.system->getLevelStartCheckpoint();
  if (start == nullptr) return;
  const kVectorF3& face = start->getPlayerFaceDirection();
  OSReport("sample: the level starts at checkpoint %d (%s), facing (%.2f, %.2f, %.2f)\n",
           static_cast<int>(start->getCheckpointNumber()), start->getName().str(), face.x + 0.0f, face.y + 0.0f,
           face.z + 0.0f);
  // The players begin there: it counts as reached without an event. The objects ticked once
  // before this hook, and a player spawned inside the start checkpoint has entered it: the
  // event that raised is withdrawn, so the event's listeners first hear a checkpoint reached.
  start->activateCheckpoint();
  if (kEventManager* events = level.getEventManager())
    events->endEvent(start->getID(), kToken(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED));
  for (s32 i = 0; i < s.playerIds.getCount(); ++i) {
    kGameObject* player = objects->getGameObject(s.playerIds[i]);
    if (player == nullptr) continue;
    const kVectorF3 at = start->getSpawnPosition(i);
    player->setPosition(at);
    OSReport("sample: player %s put at (%.2f, %.2f, %.2f)\n", player->getName().str(), at.x + 0.0f, at.y + 0.0f,
             at.z + 0.0f);
  }
}

void sampleCheckpointsLevelTicked(kGameLevel&, float seconds) {
  tSampleCheckpoints& s = g_sampleCheckpoints;
  if (s.ownsAudio && aAudioSystem::created()) aAudioSystem::get()->tick(seconds);
}

void sampleCheckpointsLevelUnloading(kGameLevel& level) {
  tSampleCheckpoints& s = g_sampleCheckpoints;
  if (s.listening != &level) return;
  if (kEventManager* events = level.getEventManager())
    events->unregisterEventListener(s.report, kToken(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED),
                                    kiEventListener::eEventStatusStart);
  s.listening = nullptr;
  s.playerIds.setCount(0);
}
