#include "engine/core/WorldSystem/kRenderableInstance.h"

const kTypeInfo kRenderableInstance::s_typeinfo = {"kRenderableInstance", &kInstance::s_typeinfo};

void kRenderableInstance::addLight(const kLight& light) {
  if (!isActive()) return;
  for (kLight& slot : m_lights) {
    if (slot.isValid()) continue;
    slot = light;
    break;
  }
}

void kRenderableInstance::removeLight(const kLight& light) {
  if (!isActive()) return;
  for (kLight& slot : m_lights) {
    if (slot != light) continue;
    slot = kLight::invalidHandle();
    break;
  }
}
