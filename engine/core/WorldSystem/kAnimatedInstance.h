#pragma once
// A placed, animated occurrence of an animated element. While active it owns an animated
// model; play requests wait in a queue until its next tick, so that requests made while it
// is inactive take effect when it becomes active again. Its animation runs against its
// component's clock; listeners hear the model's animation events. Bone queries serve
// attachments, effects and game code. Actors and props are the kinds in use.
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

class kAnimatedInstance : public kRenderableInstance {
  // Its factory holds the actor and prop instances; the class itself is never made by name.
  K_DECLARE_FACTORY(kAnimatedInstance, kRenderableInstance)
 public:
  typedef kAnimatedModel::tListeners tListeners;
  static constexpr u32 NO_BONE = kAnimatedModel::NO_BONE;
  // Visible, lit, shadowed, occlusion-culled: what actors and props are made with.
  static constexpr u32 NEW_PROPERTIES = 0x19001E;

  struct kQueuedAnimation {
    float time;  // the component's clock when the request was made
    kToken name;
    kAnimationParams params;
  };

  static const kTypeInfo s_typeinfo;

  // Made by an archive: the radius is not re-submitted at the first tick.
  kAnimatedInstance();
  kAnimatedInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties);
  // A model still held (an instance deleted without being deactivated) goes with it.
  ~kAnimatedInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kAnimationInstance"; }
  const kTypeInfo& getElementType() const override;
  void scribecall_transcribe(kScribe& scribe) override;
  // Fades, re-submits the radius when due, hands the queued plays to the model and advances it.
  void tick(float timeStep) override;
  // Active up to the element's maximum ring.
  void ring(s32 oldRing, s32 newRing) override;
  void onActivate() override;
  void onDeactivate() override;
  void onTransformModified() override { m_transformChanged = true; }
  void render(const kFrustum& frustum, bool whollyInside) override;
  u32 getModelCount() const override;
  kModel getModel(u32 index) const override;

  // Queued with the component's clock; handed to the model at the next active tick.
  virtual void playAnimation(const kToken& name, const kAnimationParams& params);
  // A new model over the element's animated data with the saved state and time scale.
  virtual kAnimatedModel* createModel();
  // Keeps the model's state and time scale, then deletes it.
  virtual void destroyModel();

  // Once per listener; unregistering drops every occurrence.
  void registerListener(kiAnimationStateListener& listener);
  void unregisterListener(kiAnimationStateListener& listener);

  // Bone queries; without a model they answer 0, the empty token, 255 or false.
  u32 getBoneCount() const;
  kToken getBoneName(u32 bone) const;
  u32 getBoneId(const kToken& name) const;
  bool getModelSpaceBoneTransform(u32 bone, kTransform& out);
  // Refused for 255, bones the skeleton lacks and bones past the override set. The bone stays
  // overridden for the model's lifetime.
  bool overrideLocalSpaceBoneTransform(u32 bone, const kTransform& local);

  kAnimatedModel* getAnimatedModel() const { return m_pModel; }
  // The state kept while there is no model.
  kAnimationState& getAnimationState() { return m_state; }
  const kAnimationState& getAnimationState() const { return m_state; }
  float getTimeScale() const { return m_pModel != nullptr ? m_pModel->m_timeScale : m_timeScale; }
  void setTimeScale(float scale);
  const tListeners& getListeners() const { return m_listeners; }
  s32 getQueuedCount() const { return m_queue.getCount(); }
  bool isRadiusPending() const { return m_radiusPending; }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe& scribe);

 protected:
  // The clock of the component the instance belongs to; 0 without one.
  float getClock() const;
  // Deletes the model without keeping anything.
  void deleteModel();
  // The kind's own marker (current 3, oldest 2, no fields): instances read from revision 2
  // gain properties 0x80000 and 0x100000.
  void transcribeKind(kScribe& scribe, const char* kind);

  kAnimationState m_state;
  float m_timeScale;
  kAnimatedModel* m_pModel;

 private:
  tListeners m_listeners;
  ktLinkedList<kQueuedAnimation> m_queue;
  bool m_transformChanged : 1;
  bool m_radiusPending : 1;
};

