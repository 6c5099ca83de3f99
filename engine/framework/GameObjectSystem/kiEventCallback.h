#pragma once
// A callback that another object registered on a broadcasting object.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kGameObject;

class kiEventCallback : public kObject {
 public:
  virtual ~kiEventCallback() {}
  // Hands the broadcast to the listener.
  virtual bool call(kGameObject& listener, const kMessageVariantArray& args) = 0;
  // A copy owned by the caller, from the heap that holds this callback; null on exhaustion.
  virtual kiEventCallback* clone() const = 0;
};
