#pragma once
// The teaching pop-ups shown during play. A tutorial file lists events, each started by a
// named level event and made of a short script: show a translated text in the pop-up, start
// a level event, or wait for a level event, for an input of any player or for a time. Each
// runs at most once per attempt: a checkpoint keeps the events shown, a back-track lets
// those shown since the last checkpoint run again, and the level's end forgets them all.
// The application makes it at start-up and ticks it; the play state attaches its level.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "game/TutorialSystem/aTutorialEvent.h"
#include "game/UtilitySystem/aCommandWaits.h"

class kGameLevel;
class kXmlElement;

class aTutorialSystem : public kObject, public kiEventListener, public ktSingleton<aTutorialSystem> {
 public:
  static const kToken TUTORIAL_EVENT_ELEMENT;  // "TutorialEvent"
  static const kToken TRIGGER_ATTRIBUTE;       // "trigger"
  static const kToken COMMAND_ELEMENT;         // "Command"
  static const kToken TYPE_ATTRIBUTE;          // "type"
  static const kToken DATA_ATTRIBUTE;          // "data"
  static const kToken COMMAND_DIALOG_BUBBLE;   // "dialogBubble"
  static const kToken COMMAND_FIRE_EVENT;      // "fireEvent"
  static const kToken COMMAND_WAIT_FOR_EVENT;  // "waitForEvent"
  static const kToken COMMAND_WAIT_FOR_INPUT;  // "waitForInput"
  static const kToken COMMAND_WAIT_FOR_TIME;   // "waitForTime"
  static const kToken MESSAGE_SET_TUTORIAL_POPUP;  // "message_setTutorialPopup"
  static const kToken LEVEL_EVENT_LEVEL_COMPLETE;  // "levelEvent_levelComplete"
  static const kToken LEVEL_COMPLETE;              // "LEVEL_COMPLETE"
  static const kToken LEVEL_EVENT_CHECKPOINT_REACHED;
  static const kToken LEVEL_EVENT_BACKTRACK_LEVEL;

  aTutorialSystem() = default;
  virtual ~aTutorialSystem() = default;
  aTutorialSystem(const aTutorialSystem&) = delete;
  aTutorialSystem& operator=(const aTutorialSystem&) = delete;

  // Loads and reads the tutorial file; false with the reason in error. Events read before
  // a fault stay usable.
  bool initialise(const kString& path, kString& error);
  bool loadXmlData(const kXmlElement* root, kString& error);

  // Resets, then attaches the level (null detaches) and listens to its triggers and to the
  // level's completion, checkpoints and back-tracks.
  void setGameLevel(kGameLevel* level);
  kGameLevel* getGameLevel() const { return m_pLevel; }
  // Every event back to not run, nothing running or awaited, the pop-up hidden.
  void reset();
  void tick(float timeStep);
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 count,
                           const kMessageVariantArray& args) override;
  void event_checkpointReached();
  void event_backtrackLevel();

  const ktArrayMap<kToken, aTutorialEvent>& getEvents() const { return m_events; }
  const aTutorialEvent* getRunningEvent() const { return m_pRunningEvent; }
  s32 getCommandIndex() const { return m_commandIndex; }
  bool isWaiting() const { return m_waits.isWaiting(); }
  bool isWaitingForEvent() const { return m_waits.isWaitingForEvent(); }
  bool isWaitingForInput() const { return m_waits.isWaitingForInput(); }
  bool isWaitingForTime() const { return m_waits.isWaitingForTime(); }
  float getWaitTime() const { return m_waits.getRemainingTime(); }

 private:
  // Clears what is running and awaited and hides the pop-up; event states stay.
  void clearRunningState();
  // Registers with (or leaves) the attached level's event manager for every trigger and the
  // four level events.
  void listen(bool on);
  void runTutorialEvent();
  // True when the command began a wait.
  bool runCommand(const aTutorialEvent::tCommand& command);
  void sendPopup(const kToken& text);

  ktArrayMap<kToken, aTutorialEvent> m_events;
  aCommandWaits m_waits;
  kGameLevel* m_pLevel = nullptr;
  aTutorialEvent* m_pRunningEvent = nullptr;
  s32 m_commandIndex = 0;
};
