#pragma once
// The element of props: animated level objects whose instances loop a default animation in
// step with the world clock until the game plays something else.
#include "engine/core/AnimationSystem/kAnimatedElement.h"

class kPropElement : public kAnimatedElement {
 public:
  static const kTypeInfo s_typeinfo;
  // The conventional default animation name.
  static const kToken DEFAULT_ANIMATION;

  // Made by an archive (so marked archived).
  static void* instantiate(kABCHeap& heap);
  static kFactory& getFactory() {
    static kFactory s_factory(&kAnimatedElement::getFactory());
    return s_factory;
  }

  kPropElement() = default;
  explicit kPropElement(kWorldComponent& component) : kAnimatedElement(component) {}
  ~kPropElement() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kPropElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // A kPropInstance from the prop pool; null when the pool gives no storage.
  kInstance* createInstance(const kTransform& transform) override;

  // Stores the default animation, then loads like any animated element.
  void loadElement(const kAnimationTemplate& animationTemplate, float radius, s32 maxRing,
                   const kToken& defaultAnimation);

  const kToken& getDefaultAnimation() const { return m_defaultAnimation; }
  // Read from a world archive; such props draw in alpha layer 0.
  bool isArchived() const { return m_archived; }

 private:
  kToken m_defaultAnimation;
  bool m_archived = false;
};

K_DECLARE_REGISTER_FACTORY(kPropElement);
