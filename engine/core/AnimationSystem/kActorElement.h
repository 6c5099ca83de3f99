#pragma once
// The element of actors: character-like animated objects whose instances blend animations,
// can extract root motion and switch textures.
#include "engine/core/AnimationSystem/kAnimatedElement.h"

class kActorElement : public kAnimatedElement {
  K_DECLARE_FACTORY(kActorElement, kAnimatedElement)
 public:
  static const kTypeInfo s_typeinfo;

  kActorElement() = default;
  explicit kActorElement(kWorldComponent& component) : kAnimatedElement(component) {}
  ~kActorElement() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kActorElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // A kActorInstance from the actor pool; null when the pool gives no storage.
  kInstance* createInstance(const kTransform& transform) override;
};

K_DECLARE_REGISTER_FACTORY(kActorElement);
