#pragma once
// The kinds of game object, object script and game camera that levels and DDF files may name,
// registered in one fixed order so the framework can create each by its class name through
// its family root and every intermediate base.
#include "platform/types.h"

struct tBrindleObjectKind {
  const char* className;
  void (*registerFactory)();
};

// The kind table in registration order; count receives its length.
const tBrindleObjectKind* getBrindleObjectKinds(u32& count);

// Registers every kind of the table, in order.
void registerBrindleObjectClasses();
