#pragma once
// The level state: it sits on the stack below everything of one level for as long as the
// level runs, restarts included, and owns the data that lives that long. Whenever it becomes
// the top state while the level has not ended it loads the level; once the level has ended
// it pushes the outro states (after a completed act) and pops itself. It also hears the act's
// end and forwards it to the game mediator.
//
// The level runs in a play state (story, arcade or profile) that the level state makes and
// pushes with the level's intro states and the load state above it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "game/GameEngine/aGameState.h"
#include "game/PlayStates/aiActHandler.h"
#include "platform/types.h"

class aEnemyOverseer;
class aGameData;
class aGamePlayStatistics;
class aLevelOptions;
class aPlayState;
class aiPresentationServices;
class kABCHeap;
class kGameLevel;

// The level's sequence number and goal time as the levels file gives them.
class aLevelExtraData {
 public:
  virtual ~aLevelExtraData() = default;
  s32 sequence = 0;
  float goalTime = 0.0f;
};

// What every attempt at one level shares: the player's data, the statistics, the level's
// inventory, the last checkpoint reached and whether the level has ended.
class aLevelWorkingData : public kObject {
 public:
  // Points the game data's event recorder at the statistics.
  aLevelWorkingData(aGameData& gameData, aGamePlayStatistics& statistics);
  virtual ~aLevelWorkingData() = default;
  aLevelWorkingData(const aLevelWorkingData&) = delete;
  aLevelWorkingData& operator=(const aLevelWorkingData&) = delete;

  aGameData& getGameData() { return m_gameData; }
  aGamePlayStatistics& getGameplayStatistics() { return m_statistics; }
  kInventory& getInventory() { return m_inventory; }
  s32 getLastReachedCheckpoint() const { return m_lastReachedCheckpoint; }
  void setLastReachedCheckpoint(s32 checkpoint) { m_lastReachedCheckpoint = checkpoint; }
  bool isLevelEnded() const { return m_levelEnded; }
  void endLevel() { m_levelEnded = true; }

 private:
  aGameData& m_gameData;
  aGamePlayStatistics& m_statistics;
  kInventory m_inventory;
  s32 m_lastReachedCheckpoint;
  bool m_levelEnded;
};

// The level's options as the play state sees them.
class aPlayOptions : public kObject {
 public:
  explicit aPlayOptions(aLevelOptions& options) : m_options(options) {}
  virtual ~aPlayOptions() = default;
  aLevelOptions& getLevelOptions() { return m_options; }
  const aLevelOptions& getLevelOptions() const { return m_options; }

 private:
  aLevelOptions& m_options;
};

class aLevelState : public aGameState, public aiActHandler {
 public:
  typedef ktLinkedList<kXmlElement*> tStateList;

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken GAMEPLAYTYPE_FLYING;
  static const kToken STATISTICS_STATE_NAME;
  static const kToken FUNCNAME_MESSAGE_SET_NEXT_SPLIT;
  static const kToken FUNCNAME_MESSAGE_SPAWN_PATTERN;
  static const kToken FUNCNAME_MESSAGE_SPEED_MODIFY;
  aLevelState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aLevelState() override;

  // The level runs in the play state above; alone on top, this state has nothing to tick.
  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine&) override { renderEmptyFrame(false); }
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine&) override {}

  void setActComplete(const tActCompleteData& data) override;

  // The state lists are copied (the elements stay the caller's). Always true.
  bool initialise(aGameData& gameData, aLevelOptions& options, aiActHandler& actHandler,
                  aiPresentationServices* services, aGamePlayStatistics& statistics, const tStateList& intro,
                  const tStateList& outro, s32 sequence, float goalTime);
  using aGameState::initialise;
  // Bracket the level with the engine services that hold level content.
  void startup();
  void shutdown();
  // Makes and initialises the play and load states and pushes, in this order, the play
  // state, the intro states (first load only) and the load state. When either state cannot
  // be made or initialised, the act is reported not completed and the level is left.
  void loadLevel(aGameEngine& engine);
  // The play state for the options: profile when profiling, arcade for play modes 1 and 2,
  // story otherwise; null when the heap is exhausted.
  static aPlayState* createPlayState(const aLevelOptions& options, kABCHeap& heap);
  // The enemy overseer's pacing for the level's arcade game type: "SuddenDeath" plays at
  // difficulty 2 with a group every 5 s, "TimeAttack" at difficulty 1 every 10 s; story play
  // and "Classic" keep the overseer's own defaults.
  static void setOverseerPacing(aEnemyOverseer& overseer, const aLevelOptions& options);

  // Arcade levels and flying levels run on rails.
  bool isRailLevel() const;
  // The flying level's messages, passed to the rail and the enemy overseer.
  void message_setNextSplit(float from, float to);
  void message_speedModify(float modifier);
  void message_spawnEnemyPattern(s32 group);

  aLevelWorkingData* getWorkingData() const { return m_pWorkingData; }
  aPlayOptions* getPlayOptions() const { return m_pPlayOptions; }
  const aLevelExtraData& getExtraData() const { return m_extraData; }
  const tStateList& getIntroStates() const { return m_introStates; }
  const tStateList& getOutroStates() const { return m_outroStates; }
  bool isActCompleted() const { return m_actCompleted; }
  bool isStarted() const { return m_started; }

 private:
  void pushStates(tStateList& states, aGameEngine& engine);
  // The rail and the enemy overseer join the play state's level and hear its messages.
  void wireRailLevel(aPlayState& play);
  // The level failed: the act is reported not completed, the level ends and the state leaves.
  void failLevel(aGameEngine& engine);

  tStateList m_introStates;
  tStateList m_outroStates;
  aLevelWorkingData* m_pWorkingData;
  aLevelOptions* m_pLevelOptions;
  aPlayOptions* m_pPlayOptions;
  aiActHandler* m_pActHandler;
  bool m_started;
  bool m_actCompleted;
  aiPresentationServices* m_pServices;
  aLevelExtraData m_extraData;
};
