#pragma once
// A placed, animated occurrence of an animated element. This first version carries what
// attachments and game objects ask of it: the instance's flags and property mask (bit 0x01
// of the flags: the instance is active and its bones can be asked for), its animated model
// while it has one, and its own animation state for when it has none.
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kAnimatedInstance : public kInstance {
 public:
  kAnimatedInstance() : m_pModel(nullptr) {}
  ~kAnimatedInstance() override = default;

  using kInstance::getFlags;
  // Until animated instances take part in a scene database, their owners set the flags.
  ktPrimitiveMask<u32>& getFlags() { return m_flags; }
  void ring(s32, s32) override {}

  // The model is not owned by this first version.
  kAnimatedModel* getAnimatedModel() const { return m_pModel; }
  void setAnimatedModel(kAnimatedModel* model) { m_pModel = model; }
  kAnimationState& getAnimationState() { return m_state; }
  const kAnimationState& getAnimationState() const { return m_state; }

 private:
  kAnimatedModel* m_pModel;
  kAnimationState m_state;
};
