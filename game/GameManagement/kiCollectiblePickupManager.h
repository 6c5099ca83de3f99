#pragma once
// How pickup code asks whether a placed collectible was already taken and reports a new one.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class kiCollectiblePickupManager {
 public:
  virtual bool isCollectiblePickedUp(const kToken& name) const = 0;
  virtual void addCollectablePickupToCollectedList(const kToken& name, const kToken& type) = 0;
  virtual s32 getTotalPuffwicksCollected() const = 0;
  virtual s32 getTotalRedoVizudusCollected() const = 0;

 protected:
  ~kiCollectiblePickupManager() = default;
};
