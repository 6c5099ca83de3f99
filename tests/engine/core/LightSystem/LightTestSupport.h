#pragma once
// Stand-alone lights and renderables for light-system tests: elements without a world, so
// instances are placed at once and no transaction is submitted, and a registry view that
// records every notification in order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"

namespace lighttest {

// A renderable with no models; it counts what the light system does to it.
class tCountingRenderable : public kRenderableInstance {
 public:
  tCountingRenderable(kElement& element, const kVectorF3& at, float radius, u32 properties)
      : kRenderableInstance(element, kTransform(at, kQuatF4()), radius, properties) {}
  void render(const kFrustum&, bool) override { ++renders; }
  u32 getModelCount() const override { return 0; }
  kModel getModel(u32) const override { return kModel(); }
  void ring(s32, s32) override {}
  void moveTo(const kVectorF3& at) { m_transform.setTranslate(at); }
  void setProperties(u32 properties) { m_properties = properties; }
  int renders = 0;
};

inline kLightDesc lightDesc(keLightType type, float radius = 10.0f, float strength = 1.0f) {
  kLightDesc desc;
  desc.setType(type);
  desc.setRadius(radius);
  desc.setStrength(strength);
  return desc;
}

// Owns elements and instances; names them for the recorded notifications.
class tLightScene {
 public:
  tLightScene() = default;
  tLightScene(const tLightScene&) = delete;
  tLightScene& operator=(const tLightScene&) = delete;
  ~tLightScene() {
    // Instances first: each points at its element.
    for (tCountingRenderable* renderable : m_renderables) renderable->del();
    for (kLightInstance* light : m_lights) light->del();
    for (kLightElement* element : m_elements) element->del();
  }

  kLightInstance& light(const std::string& name, const kLightDesc& desc, const kVectorF3& at,
                        const kQuatF4& rotation = kQuatF4(), u32 properties = kLightElement::INSTANCE_PROPERTIES,
                        bool castsShadows = false) {
    m_elements.push_back(new (kMemorySystem::getDefaultHeap()) kLightElement);
    m_elements.back()->loadElement(desc, castsShadows, 0);
    auto* made = static_cast<kLightInstance*>(m_elements.back()->createInstance(kTransform(at, rotation)));
    made->setPropertyMask(properties);
    m_lights.push_back(made);
    m_names[made] = name;
    return *made;
  }

  tCountingRenderable& renderable(const std::string& name, const kVectorF3& at, float radius = 1.0f,
                                  u32 properties = 0x4) {
    m_renderables.push_back(new (kMemorySystem::getDefaultHeap()) tCountingRenderable(m_element, at, radius, properties));
    m_names[m_renderables.back()] = name;
    return *m_renderables.back();
  }

  std::string name(const void* object) const {
    auto it = m_names.find(object);
    return it != m_names.end() ? it->second : std::string("?");
  }

 private:
  worldtest::tPlainElement m_element;
  std::vector<kLightElement*> m_elements;
  std::vector<kLightInstance*> m_lights;
  std::vector<tCountingRenderable*> m_renderables;
  std::map<const void*, std::string> m_names;
};

class tRecordingView : public kABCRegistryView {
 public:
  tRecordingView(const tLightScene& scene, std::vector<std::string>& log, std::string tag = "")
      : m_scene(scene), m_log(log), m_tag(std::move(tag)) {}
  void onLightAddition(kLightInstance& l) override { note("lightAdd " + m_scene.name(&l)); }
  void onLightRemoval(kLightInstance& l) override { note("lightRemove " + m_scene.name(&l)); }
  void onLightUpdate(kLightInstance& l) override { note("lightUpdate " + m_scene.name(&l)); }
  void onInstanceActivation(kRenderableInstance& r) override { note("activate " + m_scene.name(&r)); }
  void onInstanceAddition(kRenderableInstance& r) override { note("instanceAdd " + m_scene.name(&r)); }
  void onInstanceRemoval(kRenderableInstance& r) override { note("instanceRemove " + m_scene.name(&r)); }
  void onInstanceUpdate(kRenderableInstance& r) override { note("update " + m_scene.name(&r)); }
  void onInstanceToLightAddition(kLightInstance& l, kRenderableInstance& r) override {
    note("pair " + m_scene.name(&l) + " " + m_scene.name(&r));
  }
  void onInstanceFromLightRemoval(kLightInstance& l, kRenderableInstance& r) override {
    note("unpair " + m_scene.name(&l) + " " + m_scene.name(&r));
  }

 private:
  void note(const std::string& text) { m_log.push_back(m_tag + text); }
  const tLightScene& m_scene;
  std::vector<std::string>& m_log;
  std::string m_tag;
};

}  // namespace lighttest
