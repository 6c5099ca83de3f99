#pragma once
// The receiver of a prompt state's answer, told the prompt's identifier.
#include "engine/core/Foundation/kToken.h"

class aiPromptListener {
 public:
  virtual void onPromptOk(const kToken& id) = 0;
  virtual void onPromptCancel(const kToken& id) = 0;

 protected:
  ~aiPromptListener() = default;
};
