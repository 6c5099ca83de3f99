#pragma once
#include "platform/types.h"
// A dead character that others may revive, found through getThunk("aiRevivable"). While
// revivers wait for it, its removal is postponed.
#include "engine/core/Math/kVectorF3.h"

class kGameObject;

class aiRevivable {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual bool canBeRevived() const = 0;
  virtual void waitForRevival(const kGameObject& reviver) = 0;
  virtual void cancelWaitForRevival(const kGameObject& reviver) = 0;
  virtual kVectorF3 getRevivablePosition() const = 0;
  virtual void revive() = 0;

 protected:
  ~aiRevivable() = default;
};
