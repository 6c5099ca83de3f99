#pragma once
// A placed water surface: while active, a renderer model of the element's surface and,
// when the renderer supports water, a renderer water object fed with the setup's surface
// values. It shows in rings 0 to the setup's maximum ring, fading in and out, and culls
// itself by the setup's box placed in the world, when the setup has one.
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/Math/kOBB.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

class kFrustum;
class kWaterElement;

class kWaterInstance : public kRenderableInstance {
  // From its own pool, whatever heap is named.
  K_DECLARE_POOLED_INSTANCE_UNDER(kWaterInstance, kRenderableInstance)
 public:
  static const kTypeInfo s_typeinfo;

  kWaterInstance() = default;
  kWaterInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kRenderableInstance(element, transform, radius, properties) {}
  ~kWaterInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override { onPostLoad(scribe); }
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kWaterInstance"; }
  const kTypeInfo& getElementType() const override;
  // A read record keeps only the static property and gets the water's own.
  void scribecall_transcribe(kScribe& scribe) override;
  // Rings 0 to the maximum ring fade in, any other fades out.
  void ring(s32 oldRing, s32 newRing) override;
  void onActivate() override;
  void onDeactivate() override;
  // Moves the model and the box; the reflection plane stays.
  void onTransformModified() override;
  // Asks the renderer to draw the water unless its box lies outside the frustum; the model
  // is drawn by the water, never on its own.
  void render(const kFrustum& frustum, bool whollyInside) override;
  u32 getModelCount() const override { return m_model.isValid() ? 1u : 0u; }
  kModel getModel(u32) const override { return m_model; }

  // Makes the model, the water object and the box anew (removing any existing ones first).
  void create();
  // Removes the model and the water object and gives up the occlusion handle and the box.
  void destroy();

  kWater getWater() const { return m_water; }
  s32 getOcclusionHandle() const { return m_occlusionHandle; }
  bool isBoxUsed() const { return m_boxUsed; }
  const kOBB& getBox() const { return m_box; }

 private:
  const kWaterElement* waterElement() const;

  kModel m_model;
  kWater m_water;
  s32 m_occlusionHandle = -1;
  kOBB m_box{kVectorF3(), kOrthoBasis3(kMathIdentity), kVectorF3()};
  bool m_boxUsed = false;
};

K_DECLARE_REGISTER_FACTORY(kWaterInstance);
