#pragma once
// The end-of-level results screen. It picks one of four layouts of the statistics screen,
// fills it once with the last completed level's numbers, keeps the screen's music on while
// shown and leaves when a local player accepts. It changes no statistics.
#include "engine/core/Foundation/kString.h"
#include "game/PresentationStates/aPresentationState.h"

class aBasePresentation;
class aGamePlayStatistics;
class aLevelOptions;

// Seconds as " HH : MM : SS" (hours not limited to two digits).
void formatTimeString(kString& out, const float& seconds);

class aStatisticsState : public aPresentationState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken GAMEPLAYTYPE_PLATFORMING;  // "Platforming"
  static const kToken GAMETYPE_SUDDEN_DEATH;     // "SuddenDeath"
  static const kToken STATS_EVENT;               // "statsEvent"
  static const kToken MUSIC_EVENT;               // "musicEvent"

  // The statistics screen's layouts.
  enum eStatsType : s32 {
    eStatsStoryPlatforming = 0,
    eStatsStoryFlying = 1,
    eStatsArcade = 2,
    eStatsArcadeCoop = 3,
  };

  aStatisticsState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aStatisticsState() override;

  // False, changing nothing, without level options. Otherwise chooses the layout and
  // starts loading the screen.
  bool setStatistics(const aGamePlayStatistics& statistics, aLevelOptions* options, float goalTime);
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine& engine) override;
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;

  void initializeStoryStatsPresention();
  void initializeArcadeStatsPresention();

  // The layout for the options: arcade (play mode 1 or 2) by an exact player count of two,
  // story by the game type.
  static eStatsType chooseLayout(const aLevelOptions& options);
  // The screen's rows of kinds the last completed level held (aStatsPresentation::eHeldRows):
  // enemies, Puffwicks or a banana bonus counted there, however many were taken.
  static u32 heldRows(const aGamePlayStatistics& statistics);

  const aGamePlayStatistics* getStatistics() const { return m_pStatistics; }
  const aLevelOptions* getLevelOptions() const { return m_pLevelOptions; }
  float getGoalTime() const { return m_goalTime; }
  aBasePresentation* getPresentation() const { return m_pPresentation; }
  eStatsType getLayout() const { return m_layout; }

 private:
  bool isArcade() const;
  void fireMusic(bool enabled);

  const aGamePlayStatistics* m_pStatistics = nullptr;
  aLevelOptions* m_pLevelOptions = nullptr;
  // Owned; made by kind, so null when no statistics screen is registered.
  aBasePresentation* m_pPresentation = nullptr;
  float m_goalTime = 0.0f;
  // Set as the screen opens; cleared once accept is seen up.
  bool m_acceptHeldAtOpen = false;
  eStatsType m_layout = eStatsStoryPlatforming;
};
