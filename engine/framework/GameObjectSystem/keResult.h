#pragma once
// The outcome of a level load step and of the object factory's creation passes.
#include "platform/types.h"

enum keResult : s32 {
  eResultFailed = 0,              // the load stops
  eResultSucceeded = 1,
  eResultSucceededWithErrors = 2,  // the load goes on
  eResultWaiting = 3,
};
