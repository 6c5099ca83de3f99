#pragma once
// A placed visual element: while active, one renderer model per model slot of its ring,
// each placed by the instance's transform combined with the ring's transform for it and,
// when the ring gives a box per model, culled alone by that box turned into world space.
// A ring change swaps the models only when the new ring's model data differ.
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kOBB.h"
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

class kFrustum;
class kVisualElement;

class kVisualInstance : public kRenderableInstance {
  // From its own pool, whatever heap is named.
  K_DECLARE_POOLED_INSTANCE_UNDER(kVisualInstance, kRenderableInstance)
 public:
  static const kTypeInfo s_typeinfo;

  kVisualInstance() = default;
  kVisualInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kRenderableInstance(element, transform, radius, properties) {}
  ~kVisualInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override { onPostLoad(scribe); }
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kVisualInstance"; }
  const kTypeInfo& getElementType() const override;
  // Records older than the third revision gain the properties they lacked.
  void scribecall_transcribe(kScribe& scribe) override;
  // A valid ring fades in (and swaps models while active); any other fades out.
  void ring(s32 oldRing, s32 newRing) override;
  void onActivate() override;
  // Destroys the models; both rings become -1.
  void onDeactivate() override;
  void onTransformModified() override;
  // Models whose box lies outside the frustum are skipped; without boxes all are drawn.
  void render(const kFrustum& frustum, bool whollyInside) override;
  u32 getModelCount() const override { return m_models.getCount(); }
  kModel getModel(u32 index) const override {
    return index < m_models.getCount() ? m_models[index] : kModel::invalidHandle();
  }

  // Builds the current ring's models when they differ from the existing ones; nothing
  // without a valid current ring.
  void createModel();
  bool needsUpdating() const;

  s32 getCurrentRing() const { return m_currentRing; }
  s32 getModelRing() const { return m_modelRing; }
  u32 getBoxCount() const { return m_boxes.getCount(); }
  const kOBB& getBox(u32 index) const { return m_boxes[index]; }

  // Outside when, for some plane, the box's centre lies at least its projected extent in
  // front of it (touching counts as outside, and so does a NaN).
  static bool isOutside(const kOBB& box, const kFrustum& frustum);
  // A box given in an object's space, placed by the object's world transform.
  static kOBB placeBox(const kAABB& bounds, const kTransform& world);

 private:
  const kVisualElement* visualElement() const;
  void destroyModels();
  // The world placement of model i of the ring (identity for a slot past the ring's transforms).
  kTransform modelTransform(s32 ring, u32 index) const;
  kOBB modelBox(s32 ring, u32 index, const kTransform& world) const;

  s16 m_currentRing = -1;
  s16 m_modelRing = -1;
  ktBuffer<kModel, 16> m_models;
  ktBuffer<kOBB, 16> m_boxes;
};

K_DECLARE_REGISTER_FACTORY(kVisualInstance);
