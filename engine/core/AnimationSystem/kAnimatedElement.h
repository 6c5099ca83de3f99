#pragma once
// The shared definition of an animated world object: an animation template, the animated
// data built from it, and the radius and outermost ring its instances use. The element needs
// no loading of its own; its assets are the animated data. Actors and props are the kinds.
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/WorldSystem/kElement.h"

class kAnimatedElement : public kElement {
 public:
  // Holds the actor and prop elements; the class itself is never made by name.
  static void* instantiate(kABCHeap&) { return nullptr; }
  static kFactory& getFactory() {
    static kFactory s_factory(&kElement::getFactory());
    return s_factory;
  }

  static const kTypeInfo s_typeinfo;
  static constexpr float DEFAULT_RADIUS = 10.0f;
  static constexpr s32 DEFAULT_MAX_RING = 0;

  // Made by an archive: no component until the record is read.
  kAnimatedElement();
  explicit kAnimatedElement(kWorldComponent& component);
  ~kAnimatedElement() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kAnimationElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  s32 getMaxRing() const override { return m_maxRing; }
  // Starts the animated data's load.
  u8 onAssetLoad() override;
  void onAssetUnload() override;
  // Once loaded, the template's radius and maximum ring (where it gives them) replace the
  // element's.
  u8 onAssetUpdateLoad() override;

  // Takes the template, radius and maximum ring; the element counts as loaded at once.
  void loadElement(const kAnimationTemplate& animationTemplate, float radius, s32 maxRing);

  kAnimatedData& getAnimatedData() { return m_data; }
  const kAnimatedData& getAnimatedData() const { return m_data; }
  const kAnimationTemplate& getTemplate() const { return m_data.getTemplate(); }
  float getRadius() const { return m_radius; }

  // The element's own fields (revision "kAnimationElement"), for the kinds' records.
  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe& scribe);

 private:
  kAnimatedData m_data;
  float m_radius;
  s32 m_maxRing;
};
