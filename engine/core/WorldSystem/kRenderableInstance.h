#pragma once
// The base of every instance that draws models. This first version carries what the
// sphere view relies on: the type record by which renderables are told apart, and the
// render call through which culled instances are handed to the renderer, and the six
// slots of the lights the light system assigns to it.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/WorldSystem/kInstance.h"

class kFrustum;

class kRenderableInstance : public kInstance {
 public:
  static const kTypeInfo s_typeinfo;

  kRenderableInstance() = default;
  kRenderableInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kInstance(element, transform, radius, properties) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  // Draws the instance in this frame; whollyInside says its bounding sphere lies wholly
  // inside the frustum (false when it was handed over without its own test).
  virtual void render(const kFrustum& frustum, bool whollyInside) = 0;

  static constexpr s32 LIGHT_SLOTS = 6;
  // Only while active: the light goes into the first free slot (not remembered when all
  // six are taken) and onto the instance's models.
  void addLight(const kLight& light);
  // Only while active: clears the first slot holding the light and takes it off the models.
  void removeLight(const kLight& light);
  const kLight& getLight(s32 slot) const { return m_lights[slot]; }

 private:
  kLight m_lights[LIGHT_SLOTS];
};
