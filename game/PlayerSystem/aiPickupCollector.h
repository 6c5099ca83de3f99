#pragma once
// What pickups ask of the object that may collect them, found through
// getThunk("aiPickupCollector"): ordinary pickups by their pickup message, value and string,
// collectibles by their collectible type and the pickup object's name.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiPickupCollector {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual bool shouldCollectPickup(const kToken& message) const = 0;
  virtual void collectPickup(const kToken& message, float value, const kToken& text) = 0;
  virtual bool shouldCollectCollectiblePickup(const kToken& type) const = 0;
  virtual void collectCollectiblePickup(const kToken& type, const kToken& objectName) = 0;

 protected:
  ~aiPickupCollector() = default;
};
