#pragma once
// A system ticked once a frame by the core systems, in registration order.

class kABCTemporalSystem {
 public:
  virtual ~kABCTemporalSystem() = default;
  // timeStep: the frame's time step in seconds. Returns true to ask the application to quit.
  virtual bool tick(float timeStep) = 0;
};
