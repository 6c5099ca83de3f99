#pragma once
// What the program shows of the framework until the game brings its own front end: it
// starts the text-pack, DDF and state-engine systems, loads the sample level over as many
// frames as it takes (reporting each load step), makes a sample lamp beside the player,
// primes the level and runs it one frame per heart beat, and tears it all down at the end.
// Everything it does is reported through OSReport, one short line each.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kGameLevel;
class kGameObject;

class aSampleRun {
 public:
  enum kePhase { ePhaseIdle, ePhaseLoading, ePhasePriming, ePhaseRunning, ePhaseFailed };

  static const char* const LEVEL_PATH;
  static const char* const SKY_PATH;
  static const char* const DDF_PAK_DIRECTORY;
  static const char* const STATE_PAK_DIRECTORY;
  static const char* const LAMP_ARCHETYPE;
  static const char* const LAMP_NAME;
  static const char* const TIMER_ARCHETYPE;

  aSampleRun();
  ~aSampleRun();
  // The level file's record classes and the sample's object kinds.
  static void registerClasses();
  aSampleRun(const aSampleRun&) = delete;
  aSampleRun& operator=(const aSampleRun&) = delete;

  // Starts the systems and the level's load. False when the systems cannot be made; a level
  // that cannot load is reported by tick and the run goes on without it.
  bool start();
  // One frame: a load step, a priming step or a level frame.
  void tick(float timeStep);
  // Deletes the level and the systems start made. Safe to call more than once.
  void stop();

  kePhase getPhase() const { return m_phase; }
  kGameLevel* getLevel() const { return m_pLevel; }
  kGameObject* getLamp() const { return m_pLamp; }
  s32 getRunningFrames() const { return m_runningFrames; }

 private:
  // The framework systems the level needs, made and deleted here until the framework's own
  // aggregate takes this over.
  bool startFrameworkSystems();
  void stopFrameworkSystems();
  void tickLoad();
  void tickPrime();
  void makeLamp();
  s32 countActiveObjects() const;

  kePhase m_phase;
  kGameLevel* m_pLevel;
  kGameObject* m_pLamp;
  s32 m_reportedLoadStep;
  s32 m_primeFrames;
  s32 m_runningFrames;
  ktArray<kVectorF3> m_players;
  bool m_systemsStarted;
  bool m_ownsSystems = false;
};
