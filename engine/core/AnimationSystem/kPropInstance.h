#pragma once
// A placed prop: a plain animated model that plays its element's default animation, looping
// and in step with the world clock, at every activation until the game plays something else.
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"

class kPropInstance : public kAnimatedInstance {
  K_DECLARE_POOLED_INSTANCE(kPropInstance)
 public:
  static const kTypeInfo s_typeinfo;

  kPropInstance() : m_playDefault(true) {}
  kPropInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kAnimatedInstance(element, transform, radius, properties), m_playDefault(true) {}
  ~kPropInstance() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kPropInstance"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Queues the default animation (looping, clock-synchronised) while no play was asked for.
  void onActivate() override;
  // The first explicit play ends the default animation's turn.
  void playAnimation(const kToken& name, const kAnimationParams& params) override;

  bool getPlayDefault() const { return m_playDefault; }

 private:
  bool m_playDefault : 1;
};

K_DECLARE_REGISTER_FACTORY(kPropInstance);
