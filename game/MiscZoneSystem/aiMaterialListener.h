#pragma once
// The listener side of material zones: told the material and priority of each zone the
// object enters and leaves.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiMaterialListener {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void enterMaterialZone(const kToken& material, const float& priority) = 0;
  virtual void exitMaterialZone(const kToken& material, const float& priority) = 0;

 protected:
  ~aiMaterialListener() = default;
};
