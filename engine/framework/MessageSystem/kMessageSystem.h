#pragma once
// The framework service that makes and deletes message components.
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/MemorySystem/kObject.h"

class kMessageComponent;

class kMessageSystem : public kObject, public ktSingleton<kMessageSystem> {
 public:
  kMessageSystem() = default;
  virtual ~kMessageSystem() = default;

  // A new empty component from the heap that holds the message system; null on exhaustion.
  kMessageComponent* createMessageComponent();
  void releaseMessageComponent(kMessageComponent& component);
  void tick(float) {}
};
