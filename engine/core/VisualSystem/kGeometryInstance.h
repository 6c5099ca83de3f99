#pragma once
// A placed geometry mesh: one renderer model while active, made from its element's model
// data (its own for dynamic geometry, which it may rewrite between lock and unlock).
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

class kGeometryInstance : public kRenderableInstance {
  // From its own pool, whatever heap is named.
  K_DECLARE_POOLED_INSTANCE_UNDER(kGeometryInstance, kRenderableInstance)
 public:
  static const kTypeInfo s_typeinfo;

  kGeometryInstance() = default;
  kGeometryInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kRenderableInstance(element, transform, radius, properties) {}
  ~kGeometryInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override { onPostLoad(scribe); }
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kGeometryInstance"; }
  const kTypeInfo& getElementType() const override;
  void scribecall_transcribe(kScribe& scribe) override;
  // Active in the element's valid rings, fading in and out.
  void ring(s32 oldRing, s32 newRing) override;
  void onActivate() override;
  void onDeactivate() override;
  void onTransformModified() override;
  void render(const kFrustum& frustum, bool whollyInside) override;
  u32 getModelCount() const override { return m_model.isValid() ? 1u : 0u; }
  kModel getModel(u32) const override { return m_model; }

  // Makes the model unless one exists. Model data whose model the renderer refused goes
  // back to the element at once.
  void createModel();

  // Editing the model data: lock, set, unlock. Non-dynamic geometry shares its model data,
  // so an edit shows on every instance of the element. Nothing without model data.
  bool lockGeometry();
  void unlockGeometry(bool recalculateNormals);
  void setVertices(const ktBuffer<kVectorF3, 16>& vertices);
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords);

  s32 getRing() const { return m_ring; }
  kModelData getModelData() const { return m_modelData; }

 private:
  void destroyModel();

  s32 m_ring = -1;
  kModel m_model;
  kModelData m_modelData;
};
