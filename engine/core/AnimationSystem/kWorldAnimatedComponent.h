#pragma once
// A world's animated part, written as "kAnimationComponent": the clock every animated
// instance of the world plays against, the per-tick evaluation of the active instances'
// models, and the sharing of animated elements: one actor element per template path and one
// prop element per template path and default animation, so that every object made from one
// template draws on one loaded kAnimatedData. The maps only index the elements; like every
// element they belong to the world's scene database.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

class kActorElement;
class kAnimationTemplate;
class kPropElement;

class kWorldAnimatedComponent : public kWorldComponent {
  K_DECLARE_FACTORY(kWorldAnimatedComponent, kWorldComponent)
 public:
  // The prop map's key.
  struct kPropDefinition {
    kTokenPath path;
    kToken animation;
    bool operator==(const kPropDefinition& other) const { return path == other.path && animation == other.animation; }
  };
  struct tPropHash {
    static u32 hash(const kPropDefinition& key) { return key.path.getHash() ^ key.animation.getHash(); }
  };
  typedef ktHashMap<kTokenPath, kActorElement*, 1, 31, 32> tActorMap;
  typedef ktHashMap<kPropDefinition, kPropElement*, 1, 31, 32, 4, tPropHash> tPropMap;

  static const kTypeInfo s_typeinfo;
  // What callers pass when their definition gives no radius or maximum ring.
  static constexpr float cDefaultRadius = 10.0f;
  static constexpr s32 cDefaultMaxRing = 0;

  kWorldAnimatedComponent() : m_clock(0.0f) {}
  explicit kWorldAnimatedComponent(kWorld& world) : kWorldComponent(world), m_clock(0.0f) {}
  // Frees the map entries; the elements stay with the scene database.
  ~kWorldAnimatedComponent() override = default;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kAnimationComponent"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Advances the clock, ticks the active instances, then evaluates their models.
  bool tick(float timeStep) override;
  // The system's singleton.
  kABCWorldableSystem* getParentSystem() const override;
  // Drops the element's map entry, if it has one.
  void onElementRemove(kElement& element) override;

  // The shared actor element of a template path (made and loaded on first request; a later
  // request's radius and maximum ring are ignored). Null for an empty path or no memory.
  kActorElement* loadActorElement(const kTokenPath& path, float radius, s32 maxRing);
  // The shared prop element of a template path and default animation. Null for an empty path.
  kPropElement* loadPropElement(const kTokenPath& path, float radius, s32 maxRing, const kToken& defaultAnimation);
  // A template without a path (inline data) makes an element of its own, never shared.
  kPropElement* loadPropElement(const kAnimationTemplate& animationTemplate, float radius, s32 maxRing,
                                const kToken& defaultAnimation);

  // Seconds of ticks since the component was made; not archived.
  float getClock() const { return m_clock; }
  const tActorMap& getActorMap() const { return m_actors; }
  const tPropMap& getPropMap() const { return m_props; }

 private:
  float m_clock;
  tActorMap m_actors;
  tPropMap m_props;
};

K_DECLARE_REGISTER_FACTORY(kWorldAnimatedComponent);
