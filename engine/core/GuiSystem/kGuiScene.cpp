#include "engine/core/GuiSystem/kGuiScene.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiPickable.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

// A light shines along the forward axis of its own space.
const kVectorF3 cForwardVector(0.0f, 1.0f, 0.0f);

}  // namespace

kGuiCamera::kGuiCamera(const kToken& name, kGuiContext& context, const kCameraParams& params)
    : kGuiObject(name, context),
      m_localDirection(params.getDirection()),
      m_localUp(params.getUp()),
      m_localPosition(params.getPosition()),
      m_params(params) {}

void kGuiCamera::queue(kiGuiRenderQueue& queue) {
  if (!isVisible()) return;
  refreshFromParent();
  const kTransform& world = getWorldTransform();
  m_params.setPosition(world.getTranslate() + world.getRotate().rotated(m_localPosition * world.getScale()));
  m_params.setViewDirection(world.getRotate().rotated(m_localDirection), world.getRotate().rotated(m_localUp));
  queue.queueCamera(*this);
}

void kGuiCamera::handleEvent(const kGuiEvent& event) {
  if (!isEventEnabled()) return;
  kGuiObject::handleEvent(event);
  // A move finds its way on the screen this camera shows, as the pointer does.
  if (event.getName() == kGuiCursorEvent::name() || event.getName() == kGuiMoveEvent::name())
    getContext().getPickQueue().queueCamera(getRootName(), *this);
}

void kGuiCamera::setFloatProperty(const kToken& name, float value, u32 channel) {
  if (name == kGuiProperties::nearPlane()) {
    m_params.setNear(value);
  } else if (name == kGuiProperties::farPlane()) {
    m_params.setFar(value);
  } else if (name == kGuiProperties::fovHeight()) {
    const bool perspective = m_params.getProjectionType() == kCameraParams::PROJECTION_PERSPECTIVE;
    m_params.setFovVerticalRad(perspective ? value * kMath::K_DEG_TO_RAD : value);
  } else if (name == kGuiProperties::aspectRatio()) {
    m_params.setAspectRatio(value);
  } else {
    kGuiObject::setFloatProperty(name, value, channel);
  }
}

float kGuiCamera::getFloatProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::nearPlane()) return m_params.getNear();
  if (name == kGuiProperties::farPlane()) return m_params.getFar();
  if (name == kGuiProperties::fovHeight()) {
    const bool perspective = m_params.getProjectionType() == kCameraParams::PROJECTION_PERSPECTIVE;
    return perspective ? m_params.getFovVerticalRad() * kMath::K_RAD_TO_DEG : m_params.getFovVerticalRad();
  }
  if (name == kGuiProperties::aspectRatio()) return m_params.getAspectRatio();
  return kGuiObject::getFloatProperty(name, channel);
}

void kGuiCamera::setIntegerProperty(const kToken& name, s32 value, u32) {
  // Only the two projections exist; any other number would leave the camera without one.
  if (name != kGuiProperties::projection()) return;
  if (value == kCameraParams::PROJECTION_PERSPECTIVE || value == kCameraParams::PROJECTION_ORTHOGRAPHIC)
    m_params.setProjectionType(static_cast<kCameraParams::keProjectionType>(value));
}

s32 kGuiCamera::getIntegerProperty(const kToken& name, u32) const {
  return name == kGuiProperties::projection() ? static_cast<s32>(m_params.getProjectionType()) : 0;
}

void kGuiLayer::queue(kiGuiRenderQueue& queue) {
  if (!isVisible()) return;
  refreshFromParent();
  queue.queueLayer(*this);
}

void kGuiLayer::setFloatProperty(const kToken& name, float value, u32 channel) {
  if (name == kGuiProperties::renderOrder())
    m_renderOrder = value;
  else
    kGuiObject::setFloatProperty(name, value, channel);
}

float kGuiLayer::getFloatProperty(const kToken& name, u32 channel) const {
  return name == kGuiProperties::renderOrder() ? m_renderOrder : kGuiObject::getFloatProperty(name, channel);
}

void kGuiLayer::setIntegerProperty(const kToken& name, s32 value, u32) {
  if (name == kGuiProperties::blendMode()) m_blendMode = value;
}

s32 kGuiLayer::getIntegerProperty(const kToken& name, u32) const {
  return name == kGuiProperties::blendMode() ? m_blendMode : 0;
}

kGuiLight::kGuiLight(const kToken& name, kGuiContext& context, const kLightDesc& desc)
    : kGuiObject(name, context), m_desc(desc) {
  setTintAmbient(desc.getColour(eLightColourAmbient));
  setTintDiffuse(desc.getColour(eLightColourDiffuse));
  setTintSpecular(desc.getColour(eLightColourSpecular));
  kRenderer renderer = kRenderer::get();
  if (renderer.isValid()) m_light = renderer.createLight(m_desc);
}

kGuiLight::~kGuiLight() {
  kRenderer renderer = kRenderer::get();
  if (renderer.isValid() && m_light.isValid()) renderer.destroyLight(m_light);
}

void kGuiLight::queue(kiGuiRenderQueue& queue) {
  if (!isVisible()) return;
  refreshFromParent();
  if (kABCLight* light = m_light.getObject()) {
    const kTransform& world = getWorldTransform();
    light->setDirection(world.getRotate().rotated(cForwardVector));
    light->setPosition(world.getTranslate());
    light->setColour(eLightColourAmbient, getEffectiveTint(eTintAmbient));
    light->setColour(eLightColourDiffuse, getEffectiveTint(eTintDiffuse));
    light->setColour(eLightColourSpecular, getEffectiveTint(eTintSpecular));
  }
  queue.queueLight(*this);
}

void kGuiLight::addLayer(const kToken& layer) {
  if (m_layers.find(layer) == m_layers.end()) m_layers.add(layer);
}

void kGuiLight::setStrength(float strength) {
  if (kABCLight* light = m_light.getObject()) light->setStrength(strength);
  m_desc.strength = strength;
}

void kGuiLight::setFloatProperty(const kToken& name, float value, u32 channel) {
  if (name == kGuiProperties::strength())
    setStrength(value);
  else if (name == kGuiProperties::radius())
    m_desc.radius = value;
  else if (name == kGuiProperties::exponent())
    m_desc.exponent = value;
  else if (name == kGuiProperties::spotAngle())
    m_desc.spotAngle = value;
  else if (name == kGuiProperties::spotExponent())
    m_desc.spotExponent = value;
  else
    kGuiObject::setFloatProperty(name, value, channel);
}

float kGuiLight::getFloatProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::strength()) return m_desc.strength;
  if (name == kGuiProperties::radius()) return m_desc.radius;
  if (name == kGuiProperties::exponent()) return m_desc.exponent;
  if (name == kGuiProperties::spotAngle()) return m_desc.spotAngle;
  if (name == kGuiProperties::spotExponent()) return m_desc.spotExponent;
  return kGuiObject::getFloatProperty(name, channel);
}

void kGuiPickable::handleEvent(const kGuiEvent& event) {
  if (!isEventEnabled()) return;
  kGuiObject::handleEvent(event);
  if (event.getName() == kGuiCursorEvent::name()) getContext().getPickQueue().queuePickable(getRootName(), *this);
}
