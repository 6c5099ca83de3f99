#pragma once
// The outcome of a level load step and of the object factory's creation passes.
#include "platform/types.h"

enum keResult : s32 {
  eResultFailed = 0,              // the load stops
  eResultSucceeded = 1,
  eResultSucceededWithErrors = 2,  // the load goes on
  eResultWaiting = 3,
};

// The worse of two outcomes: a failure, then a success with errors, then anything else.
inline keResult worseResult(keResult a, keResult b) {
  if (a == eResultFailed || b == eResultFailed) return eResultFailed;
  if (a == eResultSucceededWithErrors || b == eResultSucceededWithErrors) return eResultSucceededWithErrors;
  return a;
}
