#pragma once
// The engine core's systems aggregate, held by value in the application. It creates the
// engine's global services in a fixed order and destroys them in a fixed order, keeps the
// list of temporal systems ticked once a frame, measures the frame time and brackets each
// frame for the renderer.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kTessericSystems {
 public:
  struct kRegisteredTemporalSystem {
    kABCTemporalSystem* system;  // not owned
    s32 priority;                // smaller ticks first
  };

  // The product name and the constant that identify the game's saves to the save system.
  static constexpr const char* PRODUCT_NAME = "Quorvel";
  static constexpr u32 SAVE_GAME_CONSTANT = 0x51564C31u;
  static constexpr float MAX_TIME_STEP = 0.1f;
  static constexpr const char* MAIN_ARCHIVE = "MAIN.PAK";

  kTessericSystems();
  virtual ~kTessericSystems();

  kTessericSystems(const kTessericSystems&) = delete;
  kTessericSystems& operator=(const kTessericSystems&) = delete;

  // Creates every service; inputWanted says whether the input system is made. On failure
  // the service that failed is reported, everything made so far is destroyed again and
  // false is returned.
  bool initialise(bool inputWanted, ktArray<kString>& args);
  void kill();

  // priority -1 takes the next place in the program-wide registration sequence.
  void registerTemporalSystem(kABCTemporalSystem& system, s32 priority);
  // Removes every entry holding the system.
  void removeTemporalSystem(kABCTemporalSystem& system);

  void startFrame();
  // Measures the frame's time step (capped at 0.1 s) and ticks every temporal system in
  // order, all of them even after one asked to quit. True when any asked to quit.
  bool heartBeat();
  void endFrame();

  void updateStats() {}
  void flushStats() {}
  void addDebugHandlers() {}
  void removeDebugHandlers() {}
  void registerTessericClasses();

  float getTimeStep() const { return m_timeStep; }
  s32 getTemporalSystemCount() const { return m_tickList.getCount(); }
  const kRegisteredTemporalSystem& getTemporalSystem(s32 index) const { return m_tickList[index]; }

  // Host diagnostics: receives every creation and deletion step of the services as it
  // happens ("create kTaskSystem", "delete kWorldSystem", ...). Null removes it.
  typedef void (*tLifecycleHook)(const char* step, void* context);
  static void setLifecycleHook(tLifecycleHook hook, void* context);

  // The one line that says what could not be started ("ERROR: kSaveSystem could not be
  // started"); false.
  static bool reportStartFailure(const char* what);

 private:
  bool initialiseTesseric(bool inputWanted);
  void killTesseric();
  static void lifecycle(const char* step);

  // Kept as a timer count: two float clock readings lose the step's precision after hours.
  u64 m_previousCount;
  float m_timeStep;
  float m_maxTimeStep;
  ktArray<kRegisteredTemporalSystem> m_tickList;

  static s32 s_nextTickOrder;
  static tLifecycleHook s_lifecycleHook;
  static void* s_lifecycleContext;
};

// Registers the class factories of the engine core.
void registerTessericClasses();
