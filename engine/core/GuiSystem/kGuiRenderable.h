#pragma once
// Objects that draw: the renderable base keeps the layer it draws in, and the model shows
// an animated model on data its presentation shares among equal templates.
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/GuiSystem/kGuiObject.h"

class kGuiRenderable : public kGuiObject, public kiGuiRenderable {
 public:
  enum keExtentsCalculation : s32 { eExtentsAlways = 0, eExtentsOnce = 1, eExtentsManual = 2 };

  kGuiRenderable(const kToken& name, kGuiContext& context)
      : kGuiObject(name, context), m_layerName(kGuiAction::cTargetDefaultLayer) {}

  void render(const kFrustum&) override {}
  void addLights(const ktArray<kiGuiLight*>&) override {}
  void removeLights(const ktArray<kiGuiLight*>&) override {}
  const kToken& getLayerName() const override { return m_layerName; }
  bool isMask() const override { return kGuiObject::isMask(); }
  bool isInverseMask() const override { return kGuiObject::isInverseMask(); }
  virtual void setExtents(const kVectorF3& extents) { kGuiObject::setExtents(extents); }

  void setLayerName(const kToken& layer) { m_layerName = layer; }
  void setExtentsCalculation(keExtentsCalculation mode) { m_extentsCalculation = mode; }
  keExtentsCalculation getExtentsCalculation() const { return m_extentsCalculation; }

  // "layerName".
  void setStringProperty(const kToken& name, const kString& value, u32 channel) override;
  kString getStringProperty(const kToken& name, u32 channel) const override;

 private:
  kToken m_layerName;
  keExtentsCalculation m_extentsCalculation = eExtentsAlways;
};

class kGuiModel : public kGuiRenderable {
 public:
  // Registers "playAnimation".
  kGuiModel(const kToken& name, kGuiContext& context, kAnimatedData& data);

  kAnimatedData& getData() const { return m_data; }

 private:
  kAnimatedData& m_data;
};
