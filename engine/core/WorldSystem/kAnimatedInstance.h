#pragma once
// A placed, animated occurrence of an animated element. This first version carries what
// attachments and game objects ask of it: the instance flags and property mask (bit 0 of
// the flags: the instance is live and its bones can be asked for), its animated model while
// it has one, and its own animation state for when it has none.
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kAnimatedInstance : public kInstance {
 public:
  kAnimatedInstance() : m_flags(0u), m_propertyMask(0u), m_pModel(nullptr) {}
  ~kAnimatedInstance() override = default;

  const ktPrimitiveMask<u32>& getFlags() const { return m_flags; }
  ktPrimitiveMask<u32>& getFlags() { return m_flags; }
  u32 getPropertyMask() const { return m_propertyMask; }
  void setPropertyMask(u32 mask) { m_propertyMask = mask; }

  // The model is not owned by this first version.
  kAnimatedModel* getAnimatedModel() const { return m_pModel; }
  void setAnimatedModel(kAnimatedModel* model) { m_pModel = model; }
  kAnimationState& getAnimationState() { return m_state; }
  const kAnimationState& getAnimationState() const { return m_state; }

 private:
  ktPrimitiveMask<u32> m_flags;
  u32 m_propertyMask;
  kAnimatedModel* m_pModel;
  kAnimationState m_state;
};
