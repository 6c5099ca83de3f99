#pragma once
// A world's visual part: the owner of its visual, geometry and water elements, which report
// their instances' activation here. It builds geometry elements from procedural setups and
// carries the per-frame water hook; the level caches it for the play state's rendering.
#include "engine/core/WorldSystem/kWorldComponent.h"

class kCameraParams;
class kGeometryElement;
class kGeometrySetup;

class kVisualComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kVisualComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kVisualComponent() = default;
  explicit kVisualComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kVisualComponent"; }
  // The base record, then its own marker (revision 3, no fields).
  void scribecall_transcribe(kScribe& scribe) override;
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;

  // A new geometry element of this component, from the component's heap, loaded with a
  // copy of the setup; null when memory ran out. The world's scene database deletes it.
  kGeometryElement* loadGeometryElement(const kGeometrySetup& setup);
  // Water has nothing to update on this platform.
  void updateWater(const kCameraParams&, u32, kWorld*) {}
};

K_DECLARE_REGISTER_FACTORY(kVisualComponent);
