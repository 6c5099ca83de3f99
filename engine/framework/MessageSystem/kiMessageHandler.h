#pragma once
// Anything that receives named messages with an argument list.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kiMessageHandler {
 public:
  virtual bool processMessage(const kToken& name, const kMessageVariantArray& args) = 0;

 protected:
  ~kiMessageHandler() = default;
};
