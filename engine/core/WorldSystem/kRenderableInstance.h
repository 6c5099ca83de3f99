#pragma once
// The base of every instance that draws models. This first version carries what the
// sphere view relies on: the type record by which renderables are told apart, and the
// render call through which culled instances are handed to the renderer.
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
};
