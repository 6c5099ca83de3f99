#pragma once
// A second, separately animated prop that an enemy kind owns beside its own model (the
// sandworm's ground opening, the shinobis's shadow, the piranha plant's base): the archetype
// loads its element once, each enemy makes its own instance, listens to its animations,
// shows, hides and fades it, and takes it out of the world when it goes.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "platform/types.h"

class kArchetypeRecord;
class kInstance;
class kPropElement;
class kPropInstance;
class kRenderGroup;
class kiAnimationStateListener;
class kiGameLevel;

// The archetype's half: the element and the placement offset under the enemy's bone.
class aCompanionPropElement {
 public:
  // Reads the offset key (when named) and the actor file key, then loads the element through
  // the level world's animated component. An empty path or a failed load gives
  // "<failureName> <path> failed to load" with backslash separators.
  bool load(const kArchetypeRecord& record, kiGameLevel& level, const char* offsetKey, const char* fileKey,
            const char* failureName, kString& error);

  kPropElement* element = nullptr;  // owned by the world's animated component
  kTransform offset;
};

// The visibility an instance will have after the next flush: the last one submitted, or the
// instance's own until then.
class aPendingVisibility {
 public:
  void track(const kInstance& instance);
  // Submits the visible property when it differs from the pending one.
  void set(kInstance& instance, bool visible);
  // Submits it whatever it was.
  void submit(kInstance& instance, bool visible);

 private:
  bool m_visible = false;
};

class aCompanionProp {
 public:
  aCompanionProp() = default;
  aCompanionProp(const aCompanionProp&) = delete;
  aCompanionProp& operator=(const aCompanionProp&) = delete;

  // A ∘ B: B expressed in A's frame.
  static kTransform compose(const kTransform& a, const kTransform& b);

  // Makes the instance at base ∘ offset ∘ bone, registers the listener on it and gives it a
  // render group for its alpha. The messages name what is missing.
  bool create(const aCompanionPropElement& from, const kTransform& base, const kTransform& bone,
              kiAnimationStateListener* listener, const char* noElement, const char* noInstance, kString& error);
  // Moves the instance to base ∘ offset ∘ bone.
  void place(const kTransform& base, const kTransform& offset, const kTransform& bone);
  // Plays with the default play parameters.
  void play(const kToken& animation);
  // The visible property, submitted only when it differs from the last one asked for: a
  // change waiting for the flush counts, so a hide and a show in one frame leave it shown.
  void setVisible(bool visible);
  // The visible property, submitted whatever it was.
  void show(bool visible);
  // The translucent-object material values of the instance alpha: blending on, source-alpha
  // blend, then the alpha.
  void setAlpha(u8 alpha);
  // Group, listener and instance go; the instance leaves the world at the next flush.
  void destroy(kiAnimationStateListener* listener);

  kPropInstance* getInstance() const { return instance; }
  kRenderGroup* getGroup() const { return group; }

 private:
  kPropInstance* instance = nullptr;
  kRenderGroup* group = nullptr;
  aPendingVisibility visibility;
};
