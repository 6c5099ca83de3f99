#pragma once
// A world's placed sounds. It writes only the base
// "kWorldComponent" record until its own record lands.
#include "engine/core/WorldSystem/kWorldComponent.h"

class kSoundComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kSoundComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kSoundComponent() = default;
  explicit kSoundComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kSoundComponent"; }
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
};

K_DECLARE_REGISTER_FACTORY(kSoundComponent);
