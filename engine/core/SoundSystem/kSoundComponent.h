#pragma once
// A world's placed sounds: the base "kWorldComponent" record and an empty record of its own;
// sound elements are made in it or read with the world.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SoundSystem/kStream.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

class kSoundElement;

class kSoundComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kSoundComponent, kWorldComponent)
 public:
  static const kTypeInfo s_typeinfo;

  kSoundComponent() = default;
  explicit kSoundComponent(kWorld& world) : kWorldComponent(world) {}

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kSoundComponent"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
  // A loaded element in this component's world with copies of both lists; null without
  // memory. The component's world owns it.
  kSoundElement* loadSoundElement(float radius, const ktArray<kToken>& startupCues,
                                  const ktArray<kStreamDesc>& startupStreams);
};

K_DECLARE_REGISTER_FACTORY(kSoundComponent);
