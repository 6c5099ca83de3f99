#pragma once
// A world's animated actors and props, written as "kAnimationComponent". It writes only the base
// "kWorldComponent" record until its own record lands.
#include "engine/core/WorldSystem/kWorldComponent.h"

class kWorldAnimatedComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kWorldAnimatedComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kWorldAnimatedComponent() = default;
  explicit kWorldAnimatedComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kAnimationComponent"; }
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
};

K_DECLARE_REGISTER_FACTORY(kWorldAnimatedComponent);
