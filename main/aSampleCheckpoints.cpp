#include "main/aSampleCheckpoints.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/CheckpointSystem/aCheckpoint.h"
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
  }
};

struct tSampleCheckpoints {
  SampleCheckpointReport report;
  kGameLevel* listening = nullptr;
  bool ownsAudio = false;
};
tSampleCheckpoints g_sampleCheckpoints;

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
  kGameObjectManager* objects = level.getGameObjectManager();
  const s32 ids = objects != nullptr ? objects->getRegisteredCount() : 0;
  s32 count = 0;
  const aCheckpoint* start = nullptr;
  // Placed objects carry their record's id; the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; objects != nullptr && seen < ids && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    if (!object->typeinfo().isKindOf(aCheckpoint::s_typeinfo)) continue;
    const aCheckpoint* checkpoint = static_cast<const aCheckpoint*>(object);
    ++count;
    // The level starts at its lowest-numbered checkpoint.
    if (start == nullptr || checkpoint->getCheckpointNumber() < start->getCheckpointNumber()) start = checkpoint;
  }
  if (count == 0) return;
  OSReport("sample: %d checkpoints registered\n", static_cast<int>(count));
  if (kEventManager* events = level.getEventManager()) {
    events->registerEventListener(s.report, kToken(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED),
                                  kiEventListener::eEventStatusStart);
    s.listening = &level;
  }
  const kVectorF3& face = start->getPlayerFaceDirection();
  OSReport("sample: the level starts at checkpoint %d (%s), facing (%.2f, %.2f, %.2f)%s\n",
           static_cast<int>(start->getCheckpointNumber()), start->getName().str(), face.x + 0.0f, face.y + 0.0f,
           face.z + 0.0f, start->isReached() ? ", reached" : "");
  for (s32 i = 0; i < level.getActualPlayerObjectCount(); ++i) {
    const kGameObject* player = level.getActualPlayerObject(i);
    if (player == nullptr) continue;
    const kVectorF3 at = player->getPosition();
    OSReport("sample: player %s at (%.2f, %.2f, %.2f)\n", player->getName().str(), at.x + 0.0f, at.y + 0.0f,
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
}
