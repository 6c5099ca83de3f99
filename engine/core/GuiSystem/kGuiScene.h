#pragma once
// The scene objects of a presentation: the camera it draws a slide with, the layers that
// order the drawing and the lights that shine in layers. Each hands itself to the render
// queue while visible, after deriving its world values from its parent.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/GuiSystem/kGuiObject.h"
#include "engine/core/LightSystem/kLightDesc.h"

class kGuiCamera : public kGuiObject, public kiGuiCamera, public kiGuiPickCamera {
 public:
  kGuiCamera(const kToken& name, kGuiContext& context, const kCameraParams& params);

  const kCameraParams& getParams() const override { return m_params; }
  const kVectorF3& getLocalDirection() const { return m_localDirection; }
  // Places the output parameters by the world transform, then queues the camera.
  void queue(kiGuiRenderQueue& queue) override;
  // Object event handling; on "cursor" the camera also queues itself for picking.
  void handleEvent(const kGuiEvent& event) override;
  const kVectorF3& getLocalUp() const { return m_localUp; }
  const kVectorF3& getLocalPosition() const { return m_localPosition; }

  // "nearPlane", "farPlane", "fovHeight" (degrees for a perspective camera, the view height
  // otherwise) and "aspectRatio".
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;
  // "projection": 0 perspective, 1 orthographic.
  void setIntegerProperty(const kToken& name, s32 value, u32 channel) override;
  s32 getIntegerProperty(const kToken& name, u32 channel) const override;

 private:
  kVectorF3 m_localDirection;
  kVectorF3 m_localUp;
  kVectorF3 m_localPosition;
  kCameraParams m_params;
};

class kGuiLayer : public kGuiObject, public kiGuiLayer {
 public:
  kGuiLayer(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}

  const kToken& getLayerName() const override { return getName(); }
  float getRenderOrder() const override { return m_renderOrder; }
  s32 getBlendMode() const override { return m_blendMode; }
  bool getClearMask() const override { return m_clearMask; }
  bool getClearDepth() const override { return m_clearDepth; }
  void setClearDepth(bool clear) { m_clearDepth = clear; }
  void queue(kiGuiRenderQueue& queue) override;

  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;
  void setIntegerProperty(const kToken& name, s32 value, u32 channel) override;
  s32 getIntegerProperty(const kToken& name, u32 channel) const override;

 private:
  float m_renderOrder = 0.0f;
  s32 m_blendMode = 118;
  bool m_clearMask = false;
  bool m_clearDepth = false;
};

class kGuiLight : public kGuiObject, public kiGuiLight {
 public:
  // The description's colours become the ambient, diffuse and specular tints; the renderer
  // light exists only when a renderer does.
  kGuiLight(const kToken& name, kGuiContext& context, const kLightDesc& desc);
  ~kGuiLight() override;

  void addLayer(const kToken& layer);
  void setStrength(float strength);
  const ktArray<kToken>& getLayers() const override { return m_layers; }
  kLight getLight() const override { return m_light; }
  void renderLight(const kCameraParams&) override {}
  const kLightDesc& getDesc() const { return m_desc; }
  // Gives the renderer light its world direction and position and the effective tints as
  // its colours, then queues the light.
  void queue(kiGuiRenderQueue& queue) override;

  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;

 private:
  ktArray<kToken> m_layers;
  kLightDesc m_desc;
  kLight m_light;
};
