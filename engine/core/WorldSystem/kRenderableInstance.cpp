#include "engine/core/WorldSystem/kRenderableInstance.h"

#include <cmath>

#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kPebble.h"
#include "engine/core/WorldSystem/kRenderGroupManager.h"
#include "engine/core/WorldSystem/kWorld.h"

const kTypeInfo kRenderableInstance::s_typeinfo = {"kRenderableInstance", &kInstance::s_typeinfo};

void kRenderableInstance::addLight(const kLight& light) {
  if (!isActive()) return;
  for (kLight& slot : m_lights) {
    if (slot.isValid()) continue;
    slot = light;
    break;
  }
  if (!light.isValid()) return;
  for (u32 i = 0; i < getModelCount(); ++i)
    if (kABCModel* model = getModel(i).getObject()) model->addLight(*light.getObject());
}

void kRenderableInstance::removeLight(const kLight& light) {
  if (!isActive()) return;
  for (kLight& slot : m_lights) {
    if (slot != light) continue;
    slot = kLight::invalidHandle();
    break;
  }
  if (!light.isValid()) return;
  for (u32 i = 0; i < getModelCount(); ++i)
    if (kABCModel* model = getModel(i).getObject()) model->removeLight(*light.getObject());
}

void kRenderableInstance::addModelToLights(const kModel& model) const {
  if (!model.isValid()) return;
  for (const kLight& light : m_lights)
    if (light.isValid()) model.getObject()->addLight(*light.getObject());
}

void kRenderableInstance::removeModelFromLights(const kModel& model) const {
  if (!model.isValid()) return;
  for (const kLight& light : m_lights)
    if (light.isValid()) model.getObject()->removeLight(*light.getObject());
}

void kRenderableInstance::setModelsFade(float fade) const {
  for (u32 i = 0; i < getModelCount(); ++i)
    if (kABCModel* model = getModel(i).getObject()) model->setFade(fade);
}

void kRenderableInstance::onModelCreate() {
  for (u32 i = 0; i < getModelCount(); ++i) addModelToLights(getModel(i));
  setModelsFade(getFade());
  updateFade(0.0f);
  if (kWorld* world = getWorld()) world->getRenderGroupManager().onActivate(*this);
}

void kRenderableInstance::onModelDestroy() {
  if (kWorld* world = getWorld()) world->getRenderGroupManager().onDeactivate(*this);
  for (u32 i = 0; i < getModelCount(); ++i) removeModelFromLights(getModel(i));
}

kRenderGroup* kRenderableInstance::createGroup(u32 model, const ktMask<u32, 4>& geometry) {
  kWorld* world = getWorld();
  return world != nullptr ? world->getRenderGroupManager().createGroup(*this, model, geometry) : nullptr;
}

void kRenderableInstance::destroyGroup(kRenderGroup& group) {
  if (kWorld* world = getWorld()) world->getRenderGroupManager().destroyGroup(group);
}

void kRenderableInstance::onActivate() {
  if (!m_properties.testFlag(ePropertyLightReceiver)) changeFlag(eFlagLit, true);
}

void kRenderableInstance::onDeactivate() {
  changeFlag(eFlagLit, false);
  changeFlag(eFlagFading, false);
  for (kLight& slot : m_lights) slot = kLight::invalidHandle();
}

void kRenderableInstance::onFlagModified(ktPrimitiveMask<u32> changed) {
  kInstance::onFlagModified(changed);
  if (changed.testFlag(eFlagLit) && m_flags.testFlag(eFlagLit)) {
    m_fadeDirection = 1.0f;
    changeFlag(eFlagFading, true);
  }
}

void kRenderableInstance::activateWithFade() {
  if (!isActive()) {
    submitActivationTransaction();
    return;
  }
  if (getFadeDirection() < 0.0f) {
    m_fadeDirection = 1.0f;
    changeFlag(eFlagFading, true);
  }
}

void kRenderableInstance::deactivateWithFade() {
  if (!isActive()) {
    submitDeactivationTransaction();
    return;
  }
  m_fadeDirection = -1.0f;
  changeFlag(eFlagFading, true);
}

float kRenderableInstance::calculateFade(bool fadingIn) const {
  const kWorld* world = getWorld();
  const kElement* element = getElement();
  if (world == nullptr || element == nullptr) return 0.0f;
  const float R = getBoundingRadius();
  const s32 maxRing = element->getMaxRing();
  float result = 0.0f;
  for (s32 v = 0; v < world->getViewerCount(); ++v) {
    const kPebble* pebble = world->getViewerPebble(v);
    s32 ring = pebble->getRingCount() - 1;
    if (maxRing < ring) ring = maxRing;
    // Without a ring band this viewer shows nothing.
    if (ring < 0) continue;
    const float inner = ring == 0 ? 0.0f : pebble->getRadius(ring - 1);
    const float outer = pebble->getRadius(ring);
    const float full = fadingIn ? R + (inner + outer) * 0.5f : R + outer;
    const float none = fadingIn ? R + outer : R + outer + (outer - inner) * 0.5f;
    const kVectorF3& at = pebble->getPosition();
    const kVectorF3& position = getPosition();
    const float x = position.x - at.x, y = position.y - at.y, z = position.z - at.z;
    const float d2 = x * x + y * y + z * z;
    if (d2 <= full * full) return 1.0f;
    if (d2 >= none * none) continue;
    const float value = (none - std::sqrt(d2)) / (none - full);
    if (value > result) result = value;
  }
  return result;
}

void kRenderableInstance::updateFade(float timeStep) {
  const float direction = getFadeDirection();
  if (direction == 0.0f) return;
  const bool fadingIn = direction > 0.0f;
  const float current = getFade();
  const float target = calculateFade(fadingIn);
  float stepped = current + timeStep * direction;
  if (stepped < 0.0f) stepped = 0.0f;
  if (stepped > 1.0f) stepped = 1.0f;
  float next;
  if (!fadingIn) {
    next = target < stepped ? target : stepped;
    if (next == 0.0f) {
      submitDeactivationTransaction();
      m_fadeDirection = 0.0f;
      changeFlag(eFlagFading, false);
    }
  } else if (!m_flags.testFlag(eFlagLit)) {
    next = current;  // the fade waits for the lighting
  } else {
    next = target > stepped ? target : stepped;
    if (next == 1.0f) {
      m_fadeDirection = 0.0f;
      changeFlag(eFlagFading, false);
    }
  }
  if (next != current) {
    m_fade = next;
    setModelsFade(getFade());
  }
}
