#pragma once
// A world's visual, geometry and water instances; the level caches it for the play state's rendering. It writes only the base
// "kWorldComponent" record until its own record lands.
#include "engine/core/WorldSystem/kWorldComponent.h"

class kVisualComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kVisualComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kVisualComponent() = default;
  explicit kVisualComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kVisualComponent"; }
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
};

K_DECLARE_REGISTER_FACTORY(kVisualComponent);
