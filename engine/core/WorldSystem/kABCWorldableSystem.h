#pragma once
// A world-attached system (animation, collision, light, sound, visuals): it gives every
// world one component of its own kind. Registered with the world system by the core
// systems.
#include "engine/core/Foundation/kToken.h"

class kWorld;
class kWorldComponent;

class kABCWorldableSystem {
 public:
  virtual ~kABCWorldableSystem() = default;
  // The system's class name.
  virtual kToken getName() const = 0;
  virtual kABCWorldableSystem* getSystem() { return this; }
  // A new component for the world, from the heap that holds the system; null while the
  // system gives worlds no component of the scene core's kind.
  virtual kWorldComponent* createWorldComponent(kWorld&) { return nullptr; }
  // Destroys the component; nothing for null.
  virtual void releaseWorldComponent(kWorldComponent* component);
};
