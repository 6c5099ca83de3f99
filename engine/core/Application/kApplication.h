#pragma once
// The engine's application object, base of the game's application class. It owns the core
// systems, runs start-up, the frame loop and shutdown in a fixed order, and is itself a
// temporal system whose tick runs the game's heartbeat.
#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kApplication : public kABCTemporalSystem, public ktSingleton<kApplication> {
 public:
  // Exit statuses of a run that could not start: the engine's start-up failed, or the
  // game's boot (its boot file or boot sequence). Each failure is reported in one line.
  static constexpr s32 EXIT_START_FAILED = 3;
  static constexpr s32 EXIT_BOOT_FAILED = 4;

  kApplication();
  // Deletes the system menu, if any; the core systems go with the application.
  ~kApplication() override;

  // The game's heartbeat; the time step is read with getDeltaTime().
  bool tick(float timeStep) override;
  virtual void registerClasses();
  virtual bool onInitialise() = 0;
  virtual void onKill() = 0;
  // True asks the program to quit.
  virtual bool onHeartBeat() = 0;
  virtual void render() = 0;
  virtual void finalise() {}
  virtual void onCommandLine(const ktArray<kString>& args);

  // Start-up; true when the frame loop may run.
  bool initialise(const ktArray<kString>& args);
  // Runs frames until a step asks to quit; the frame that asks always runs to its end.
  void mainLoop();
  // Shutdown, only after mainLoop.
  void kill();

  void flush() { m_systems.flushStats(); }
  // The program's exit status: 0, unless the start failed (EXIT_START_FAILED, set by
  // initialise) or the game set another.
  s32 getExitCode() const { return m_exitCode; }
  // This frame's time step in seconds, capped at 0.1.
  float getDeltaTime() const { return m_systems.getTimeStep(); }
  kTessericSystems& getSystems() { return m_systems; }

  // The console's platform start, per-frame update and stop: the asynchronous disc reader.
  bool initialisePlatformSystems();
  bool updatePlatformSystems();
  void killPlatformSystems();

 protected:
  void setExitCode(s32 code) { m_exitCode = code; }

 private:
  // Sets the exit status and reports what could not be started (nothing when null); false.
  bool startFailed(const char* what);

  kTessericSystems m_systems;
  ktArray<kString> m_args;
  s32 m_exitCode;
};

// The game's application factory, called by main with the program arguments: creates the
// error system and the application, runs it, and returns the program's exit code.
s32 kApplicationCreate(const ktArray<kString>& args);
