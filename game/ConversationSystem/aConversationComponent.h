#pragma once
// A character's scripted exchanges with the hero. The conversation file loads in the
// background; asked to start, the component chooses an encounter (the first conditional one
// whose conditions hold, else the default one), takes its next response and runs its
// commands tick by tick: speech bubbles and the hint popup through the level, events, cues,
// voice-over, and waits for time, an event or a player's input. Both participants hear when
// the encounter starts and ends.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/ConversationSystem/aEncounterData.h"
#include "game/UtilitySystem/aCommandWaits.h"
#include "platform/types.h"

class aAudioComponent;
class aiConversant;
class kAssetBase;
class kXmlElement;
class kiGameLevel;

class aConversationComponent {
 public:
  static const kToken COMMAND_DIALOG_BUBBLE;
  static const kToken COMMAND_FIRE_EVENT;
  static const kToken COMMAND_PLAY_SOUND;
  static const kToken COMMAND_PLAY_VO;
  static const kToken COMMAND_WAIT_FOR_EVENT;
  static const kToken COMMAND_WAIT_FOR_INPUT;
  static const kToken COMMAND_WAIT_FOR_TIME;
  static const kToken MESSAGE_SET_DIALOG_BUBBLE;
  static const kToken MESSAGE_SET_HINT_POPUP;
  static const kToken HINT_ACTION_NEXT;

  aConversationComponent() = default;
  // Gives back a file still loading.
  ~aConversationComponent();
  aConversationComponent(const aConversationComponent&) = delete;
  aConversationComponent& operator=(const aConversationComponent&) = delete;

  // Starts loading the file; the encounters arrive in a later tick.
  bool initialise(kiGameLevel* level, aiConversant* conversant, aAudioComponent* audio, const kToken& name,
                  const kString& path, kString& error);
  void tick(float dt);
  bool hasValidEncounter() const;
  bool startEncounter(s32 otherParticipant);
  bool startOnHitEncounter();
  // Forgets the running response and every wait; cues, fired events and response order stay.
  void reset();
  // A back-track ends the events this component started; an advance keeps them running.
  void onLevelProgressionBackTrackInitialiseState();
  void onLevelProgressionAdvance();

  // Reads the chosen Conversation element; stops at the first failure, keeping what was read.
  bool loadXmlData(const kXmlElement* conversation, kString& error);
  // The Conversation of the root that this component uses: the first named like it, the
  // first without a name, or the last.
  const kXmlElement* findConversation(const kXmlElement* root) const;

  bool isLoading() const { return m_pPendingAsset != nullptr; }
  bool isRunning() const { return m_pCurrentResponse != nullptr; }
  bool isBlocked() const { return m_waits.isWaiting(); }
  bool isWaitingForEvent() const { return m_waits.isWaitingForEvent(); }
  bool isWaitingForInput() const { return m_waits.isWaitingForInput(); }
  bool isWaitingForTime() const { return m_waits.isWaitingForTime(); }
  float getRemainingWaitTime() const { return m_waits.getRemainingTime(); }
  s32 getCommandIndex() const { return m_commandIndex; }
  s32 getOtherParticipant() const { return m_otherParticipant; }
  const aEncounterResponse* getCurrentResponse() const { return m_pCurrentResponse; }
  const ktArray<aEncounterData>& getConditionalEncounters() const { return m_conditionalEncounters; }
  const aEncounterData& getDefaultEncounter() const { return m_defaultEncounter; }
  const aEncounterData& getOnHitEncounter() const { return m_onHitEncounter; }
  const ktArray<kToken>& getFiredEvents() const { return m_firedEvents; }
  s32 getSoundHandle() const { return m_soundHandle; }

 private:
  void loadAsyncData();
  aEncounterData* chooseEncounter();
  void begin(aEncounterData& encounter, s32 otherParticipant);
  void runEncounter();
  // True when the command left the component waiting.
  bool runCommand(const aResponseCommand& command);
  void sendHint(const kToken& text) const;
  aiConversant* participant(s32 id) const;

  ktArray<aEncounterData> m_conditionalEncounters;
  aEncounterData m_defaultEncounter;
  aEncounterData m_onHitEncounter;
  ktArray<kToken> m_firedEvents;
  kToken m_conversationName;
  aCommandWaits m_waits;
  kiGameLevel* m_pLevel = nullptr;
  aiConversant* m_pConversant = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  const aEncounterResponse* m_pCurrentResponse = nullptr;
  kAssetBase* m_pPendingAsset = nullptr;
  s32 m_soundHandle = -1;
  s32 m_commandIndex = 0;
  s32 m_otherParticipant = -1;
};
