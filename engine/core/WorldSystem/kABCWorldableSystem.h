#pragma once
// A system that contributes a component to every world (animation, collision, light,
// sound, visuals). Registered with the world system by the core systems.

class kABCWorldableSystem {
 public:
  virtual ~kABCWorldableSystem() = default;
};
