#pragma once
// Objects that draw: the renderable base keeps the layer it draws in and pushes the tints
// and alpha set on its path into its geometry group, and the model shows an animated model
// on data its presentation shares among equal templates.
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/GuiSystem/kGuiObject.h"

class kGuiRenderable : public kGuiObject, public kiGuiRenderable {
 public:
  enum keExtentsCalculation : s32 { eExtentsAlways = 0, eExtentsOnce = 1, eExtentsManual = 2 };

  kGuiRenderable(const kToken& name, kGuiContext& context)
      : kGuiObject(name, context), m_layerName(kGuiAction::cTargetDefaultLayer) {}

  // While visible: derives the effective values, pushes into the geometry group those
  // whose set flag is on, and hands the object to the queue (with or without a group).
  void queue(kiGuiRenderQueue& queue) override;

  void render(const kFrustum&) override {}
  void addLights(const ktArray<kiGuiLight*>&) override {}
  void removeLights(const ktArray<kiGuiLight*>&) override {}
  const kToken& getLayerName() const override { return m_layerName; }
  bool isMask() const override { return kGuiObject::isMask(); }
  bool isInverseMask() const override { return kGuiObject::isInverseMask(); }
  virtual void setExtents(const kVectorF3& extents) { kGuiObject::setExtents(extents); }

  void setLayerName(const kToken& layer) { m_layerName = layer; }
  // The computed flag stays as it is.
  void setExtentsCalculation(keExtentsCalculation mode) { m_extentsCalculation = mode; }
  keExtentsCalculation getExtentsCalculation() const { return m_extentsCalculation; }
  bool isExtentsComputed() const { return m_extentsComputed; }
  const kGeometryGroup& getGeometryGroup() const { return m_geometryGroup; }

  // "layerName".
  void setStringProperty(const kToken& name, const kString& value, u32 channel) override;
  kString getStringProperty(const kToken& name, u32 channel) const override;

  // The byte the renderer takes for an alpha: clamped to 0..1 first, so that alphas past
  // the ends saturate instead of wrapping.
  static u8 alphaByte(float alpha);

 protected:
  // Whether the extents are fixed: manual, or computed once already.
  bool hasFixedExtents() const {
    return m_extentsCalculation == eExtentsManual || (m_extentsCalculation == eExtentsOnce && m_extentsComputed);
  }
  void setExtentsComputed(bool computed) { m_extentsComputed = computed; }
  void setGeometryGroup(const kGeometryGroup& group) { m_geometryGroup = group; }
  // Through the renderer, when valid; the handle becomes invalid.
  void destroyGeometryGroup();

 private:
  kToken m_layerName;
  kGeometryGroup m_geometryGroup;
  keExtentsCalculation m_extentsCalculation = eExtentsAlways;
  bool m_extentsComputed = false;
};

class kGuiModel : public kGuiRenderable {
 public:
  // Registers "playAnimation".
  kGuiModel(const kToken& name, kGuiContext& context, kAnimatedData& data);
  // Releases the model and gives back the loads this model took.
  ~kGuiModel() override;

  kAnimatedData& getData() const { return m_data; }
  kAnimatedModel* getModel() const { return m_pModel; }
  float getAnimationTime() const { return m_animationTime; }

  // "animationName", "reset", "loop", "manual", "timeScale": starts the animation at the
  // current animation time, unless it is the one playing and "reset" is false.
  void actionPlayAnimation(const kGuiNamedArgs& args) override;
  // Advances the animation time and the model (animation events are not listened to).
  void tick(float dt) override;
  // Extents: the box through the skeleton's transforms with a tenth more, unless fixed.
  void layout(const kVectorF3& offered) override;
  void populateAssets() override;
  void depopulateAssets() override;
  // Makes the model and its geometry group once the data is in; a failed load counts as
  // populated, so the presentation does not wait for it.
  bool isPopulated() override;
  // "animTime" and "animTimeFraction" scrub a manual animation.
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;
  void render(const kFrustum& frustum) override;
  void addLights(const ktArray<kiGuiLight*>& lights) override;
  void removeLights(const ktArray<kiGuiLight*>& lights) override;

 private:
  void releaseModel();

  kAnimatedData& m_data;
  kAnimatedModel* m_pModel = nullptr;
  float m_animationTime = 0.0f;
  u32 m_dataLoads = 0;
};
