#pragma once
// A receiver of the lines typed into the debug console.
#include "engine/core/Foundation/kString.h"

class kABCConsoleReceiver {
 public:
  virtual ~kABCConsoleReceiver() = default;
  virtual void onCommand(const kString& line) = 0;
};
