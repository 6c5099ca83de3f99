#pragma once
// The play state of a profiling run: instead of play, it walks a camera over a grid laid
// across the level, primes the level at every cell that has ground under it, records how
// long that took and the memory then in use, draws four views per camera position and writes
// the records to a file named after the level's world file. A status line shows the
// progress, and at the end the run time; Start+B then returns to the menu.
#include <cfloat>

#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/PlayStates/aLevelProfileData.h"
#include "game/PlayStates/aPlayState.h"

class aProfilePlayState : public aPlayState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr u32 SUBDIVISION_LEVEL = 64;
  static constexpr u32 POSITION_TEST_COUNT = 4;

  enum aePhase {
    PHASE_NOT_SET_UP = 0,
    PHASE_NEXT_CELL = 1,
    PHASE_PRIMING = 2,
    PHASE_PRIMED = 3,
    PHASE_MEASURING = 4,
    PHASE_COMPLETE = 5,
  };

  aProfilePlayState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aProfilePlayState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  // Moves through the views and positions of the cell at the end of each measuring frame.
  void finalise(const aGameEngine& engine) override;
  // No music and no menu: a run goes on by itself.
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}
  // The play state's set-up, the output file and the status line.
  bool initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine, aiActHandler& actHandler,
                  const aLevelExtraData& extraData) override;
  using aPlayState::initialise;
  void createHud() override {}

  // The grid over the level's enabled instances; only once (phase 0).
  void initialise();
  // In phase 1: the next cell's positions, the players moved there and priming started; the
  // run is complete when no cell is left.
  void getNextPosition();
  void refreshShadows();
  void updateStatusText(float timeStep);

  // The profile file of a world file: its bare file name with the extension "KPF", so the
  // levels file cannot send it into another folder; empty when the world path has no name.
  static kTokenPath makeOutputPath(const kTokenPath& worldPath);
  // A run time as the completion line shows it: "%.2f sec", "%d min, %.0f sec" or
  // "%d hour, %d min, %.2f sec".
  static kString formatDuration(float seconds);

  aLevelProfileData& getProfileData() { return m_profileData; }
  const kTokenPath& getOutputFile() const { return m_outputFile; }
  const kDebugText& getStatusText() const { return m_statusText; }
  s32 getPhase() const { return m_phase; }
  s32 getView() const { return m_view; }
  u32 getPositionCount() const { return m_positionCount; }
  u32 getPositionIndex() const { return m_positionIndex; }
  u32 getFrameCounter() const { return m_frameCounter; }
  float getRunTime() const { return m_runTime; }
  float getPrimeTime() const { return m_primeTime; }

 protected:
  // Moves the players to the first of a cell's camera positions (1 to 4) and starts priming
  // the level there.
  void startCell(const kVectorF3* positions, u32 count);

 private:
  // The memory the level uses: the default heap's bytes less what the profile itself holds.
  u32 levelMemoryInUse() const;
  void renderDebugOnly() const;

  aLevelProfileData m_profileData;
  kTokenPath m_outputFile;
  kDebugText m_statusText;
  float m_runTime = 0.0f;
  kVectorF3 m_positions[aLevelProfileData::MAX_HEIGHTS] = {};
  u32 m_positionCount = 0;
  u32 m_positionIndex = 0;
  u32 m_frameCounter = 0;
  float m_primeTime = 0.0f;
  s32 m_phase = PHASE_NOT_SET_UP;
  s32 m_view = 0;
  u32 m_viewCounters[3] = {0, 0, 0};
  double m_viewTime = 0.0;
  float m_lowestAvailable = FLT_MAX;
  float m_highestAvailable = -FLT_MAX;
  bool m_returnReported = false;
};
