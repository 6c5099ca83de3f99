#pragma once
// A connected controller as the platform lists it: its port and what it is made of.
#include "platform/types.h"

struct kInputControllerInfo {
  s32 port = 0;
  u32 flags = 0;
};
