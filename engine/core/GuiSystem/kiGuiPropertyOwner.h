#pragma once
// Typed properties by name and channel. A name the owner does not know is ignored on set
// and reads as the type's default.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kiGuiPropertyOwner {
 public:
  virtual ~kiGuiPropertyOwner() = default;
  virtual void setBooleanProperty(const kToken&, bool, u32) {}
  virtual bool getBooleanProperty(const kToken&, u32) const { return false; }
  virtual void setIntegerProperty(const kToken&, s32, u32) {}
  virtual s32 getIntegerProperty(const kToken&, u32) const { return 0; }
  virtual void setFloatProperty(const kToken&, float, u32) {}
  virtual float getFloatProperty(const kToken&, u32) const { return 0.0f; }
  virtual void setStringProperty(const kToken&, const kString&, u32) {}
  virtual kString getStringProperty(const kToken&, u32) const { return kString(); }
  virtual void setVectorProperty(const kToken&, const kVectorF3&, u32) {}
  virtual kVectorF3 getVectorProperty(const kToken&, u32) const { return kVectorF3(0.0f, 0.0f, 0.0f); }
  virtual void setQuaternionProperty(const kToken&, const kQuatF4&, u32) {}
  virtual kQuatF4 getQuaternionProperty(const kToken&, u32) const { return kQuatF4(); }
  virtual void setColourProperty(const kToken&, const kColour&, u32) {}
  virtual kColour getColourProperty(const kToken&, u32) const { return kColour(); }
};
