#pragma once
// The error system deals with the console events the game must not handle itself: disc
// drive errors, the reset button and the power button. It is the last temporal system of
// every frame. The console version is kErrorSystemWii, which create() makes.
#include "engine/core/Foundation/kABCTemporalSystem.h"

class kErrorSystem : public kABCTemporalSystem {
 public:
  bool tick(float) override { return false; }
  virtual void render() {}
  virtual void onApplicationExit() {}
  ~kErrorSystem() override = default;
  virtual void initialise() {}

  // Creates the console error system in the calling thread's default heap, sets the
  // singleton and initialises it.
  static void create();
  // The singleton, created as by create() when none exists.
  static kErrorSystem* get();
  static void destroy();

 protected:
  kErrorSystem() = default;

 private:
  static kErrorSystem* s_pSelf;
};
