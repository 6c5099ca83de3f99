// Conversation files as a civilian reads them: the input is the file, served from the disc and
// loaded through the asset system by the component's own ticks, for the sample civilian's
// conversation name. The encounters read are then started, plain and on-hit, and their
// commands run tick by tick (waits for time pass, awaited events are started, and between
// rounds the events the conditions name), then reset and the fired events ended.
#include <cstdint>

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ConversationSystem/aConversationComponent.h"
#include "game/ConversationSystem/aiConversant.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

// The level as a conversation sees it: an event manager and nothing else.
class EventLevel : public kiGameLevel {
 public:
  kWorld* getWorld() override { return nullptr; }
  void broadcastLevelMessage(const kToken&, const kMessageVariantArray&) const override {}
  void registerPlayerObject(kGameObject&) override {}
  void deregisterPlayerObject(kGameObject&) override {}
  kGameObject* getLogicalPlayer(s32) const override { return nullptr; }
  kGameObject* getActualPlayerObject(s32) const override { return nullptr; }
  s32 getLogicalPlayerCount() const override { return 0; }
  s32 getActualPlayerObjectCount() const override { return 0; }
  s32 getLogicalPlayerNumberFromGameObject(const kGameObject&) const override { return -1; }
  kInventory* getInventory() override { return nullptr; }
  const kInventory* getInventory() const override { return nullptr; }
  kiCollectiblePickupManager* getCollectiblePickupManager() override { return nullptr; }
  const kiCollectiblePickupManager* getCollectiblePickupManager() const override { return nullptr; }
  kAuralNotificationManager* getAuralNotificationManager() override { return nullptr; }
  const kAuralNotificationManager* getAuralNotificationManager() const override { return nullptr; }
  kGameObjectManager* getGameObjectManager() override { return nullptr; }
  const kGameObjectManager* getGameObjectManager() const override { return nullptr; }
  kGameCameraManager* getGameCameraManager() override { return nullptr; }
  const kGameCameraManager* getGameCameraManager() const override { return nullptr; }
  kEventManager* getEventManager() override { return &events; }
  const kEventManager* getEventManager() const override { return &events; }
  kMediator* getMediator() override { return nullptr; }
  const kMediator* getMediator() const override { return nullptr; }
  kDynamicsBody* createBody(kGameObject&, const kVectorF3&) override { return nullptr; }
  void initializeDerivedBody(kDynamicsBody&, kGameObject&, const kVectorF3&) override {}
  void releaseBody(kDynamicsBody&) override {}
  kSphereQuery* createSphereQuery() override { return nullptr; }
  void releaseSphereQuery(kSphereQuery&) override {}
  void enqueueScriptedSequence(kiScriptedSequence&) override {}
  void dequeueScriptedSequence(kiScriptedSequence&) override {}
  bool isScriptedSequenceActive() const override { return false; }
  bool usesDynamicShadows() const override { return false; }
  bool usesProjectedShadows() const override { return false; }
  bool usesPhysics() const override { return false; }
  bool beConservativeForNetwork() const override { return false; }
  s32 getDifficulty() const override { return 1; }

  kEventManager events;
};

// The civilian: not a game object, so only the component's own calls reach it.
class Civilian : public aiConversant {
 public:
  s32 getThunk(const char*) const override { return -1; }
  kVectorF3 getSpeechBubbleSourcePosition() const override { return kVectorF3(); }
  s32 getGameObjectID() const override { return 7; }
  void onEncounterStart() override {}
  void onEncounterEnd() override {}
};

// Starts, once, each event the encounters' conditions name.
void startConditionEvents(const aConversationComponent& conversation, kEventManager& events) {
  const ktArray<aEncounterData>& encounters = conversation.getConditionalEncounters();
  for (s32 e = 0; e < encounters.getCount(); ++e)
    for (s32 c = 0; c < encounters[e].getConditionCount(); ++c)
      events.startEvent(3, encounters[e].getCondition(c).getEvent(), kMessageVariantArray());
}

// A wait for an event ends when the response's own waitForEvent arguments are started.
void runFor(aConversationComponent& conversation, kEventManager& events, int ticks) {
  for (int t = 0; t < ticks && conversation.isRunning(); ++t) {
    conversation.tick(0.5f);
    const aEncounterResponse* response = conversation.getCurrentResponse();
    if (!conversation.isWaitingForEvent() || response == nullptr) continue;
    for (s32 c = 0; c < response->getCommandCount(); ++c)
      if (response->getCommand(c).getCommand() == aConversationComponent::COMMAND_WAIT_FOR_EVENT)
        events.startEvent(3, response->getCommand(c).getArgument(), kMessageVariantArray());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serve("GAMEDATA/CONVERSATIONS/FUZZ.XML", data, size)) return 0;
  EventLevel level;
  Civilian civilian;
  aAudioComponent audio;
  aConversationComponent conversation;
  kString error;
  if (!conversation.initialise(&level, &civilian, &audio, kToken("arenaCivilian"),
                               kString("GAMEDATA/CONVERSATIONS/FUZZ.XML"), error))
    return 0;
  for (int frame = 0; frame < 60 && conversation.isLoading(); ++frame) {
    disc.frame();
    conversation.tick(0.0f);
  }
  for (int round = 0; round < 3; ++round) {
    if (conversation.hasValidEncounter() && conversation.startEncounter(11)) runFor(conversation, level.events, 40);
    conversation.reset();
    if (conversation.startOnHitEncounter()) runFor(conversation, level.events, 40);
    conversation.reset();
    startConditionEvents(conversation, level.events);
  }
  conversation.onLevelProgressionBackTrackInitialiseState();
  conversation.onLevelProgressionAdvance();
  return 0;
}
