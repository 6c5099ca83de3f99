#pragma once
// The character that owns a body component: names the part behind a collision instance and
// receives the hit messages of its parts.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kCollisionInstance;

class aiBodyComponentOwner {
 public:
  virtual void getBodyPartName(const kCollisionInstance* instance, kToken& name) const = 0;
  virtual bool processMessage(const kToken& name, const kMessageVariantArray& arguments) = 0;

 protected:
  ~aiBodyComponentOwner() = default;
};
