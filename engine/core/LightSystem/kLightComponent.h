#pragma once
// A world's lights, light maps and projected shadows; the level caches it for the play state's rendering. It writes only the base
// "kWorldComponent" record until its own record lands.
#include "engine/core/WorldSystem/kWorldComponent.h"

class kLightComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kLightComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kLightComponent() = default;
  explicit kLightComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kLightComponent"; }
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
};

K_DECLARE_REGISTER_FACTORY(kLightComponent);
