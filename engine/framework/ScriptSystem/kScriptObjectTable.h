#pragma once
// Scripts never hold game-object pointers: they hold a handle that is resolved on every call,
// so an object that has died reads as null instead of a dangling pointer.
#include "platform/types.h"

class kGameObject;

class kScriptObjectTable {
public:
  // The object's handle, given on first use; never 0.
  static u32 acquire(kGameObject& object);
  // The live object of the handle, or null.
  static kGameObject* resolve(u32 handle);
  // The object is going away: its handle resolves to null from now on.
  static void forget(kGameObject& object);
  static s32 getLiveCount();
};
