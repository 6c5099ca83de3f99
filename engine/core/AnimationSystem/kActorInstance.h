#pragma once
// A placed actor: its model is a kBlendedModel, whose blend state, second state, time scale
// and root-motion switch the instance keeps while it has no model. Texture switches wait
// for the next tick, in order.
#include "engine/core/AnimationSystem/kBlendState.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"

class kActorInstance : public kAnimatedInstance {
  K_DECLARE_POOLED_INSTANCE(kActorInstance)
 public:
  static const kTypeInfo s_typeinfo;

  kActorInstance();
  kActorInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties);
  ~kActorInstance() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kActorInstance"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Applies the pending texture switches, then ticks as any animated instance.
  void tick(float timeStep) override;
  kAnimatedModel* createModel() override;
  void destroyModel() override;

  // Applied at the next active tick.
  void switchTexture(const kToken& name);
  // Plays the first animation, then cross-fades into the second without end: the caller
  // sets the weight on the model (and on the saved blend state).
  void blendAnimations(const kToken& first, const kToken& second, bool looping, float speed);
  // Root motion: the model extracts it; callers read its drive after each tick.
  void setDriveEnabled(bool on);
  bool isDriveEnabled() const { return m_driveEnabled; }

  kBlendedModel* getBlendedModel() const { return static_cast<kBlendedModel*>(m_pModel); }
  kBlendState& getBlendState() { return m_blend; }
  const kAnimationState& getSecondState() const { return m_secondState; }
  s32 getPendingTextureSwitchCount() const { return m_textureSwitches.getCount(); }

 private:
  kBlendState m_blend;
  kAnimationState m_secondState;
  ktLinkedList<kToken> m_textureSwitches;
  bool m_driveEnabled : 1;
};

K_DECLARE_REGISTER_FACTORY(kActorInstance);
