#pragma once
// The carrier of a camera fly-through authored as an animation: a placed object driving one
// prop instance of the world ("propInstance"), whose "Active" clip is the fly-through and
// whose "Inactive" clip barely moves. Asked to follow, it plays "Active" once and places
// itself every tick where the prop's "AnimNode" bone is, taken against its own placement, so
// it traces the bone as if the prop stood where the path was placed; the prop follows it.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kPropInstance;

class aScriptedCameraAnimatedPath : public kGameObject, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_PROP_INSTANCE;
  static const kToken ANIMATION_ACTIVE;
  static const kToken ANIMATION_INACTIVE;
  // The play speed of "Inactive": slow enough to hold the pose.
  static constexpr float INACTIVE_SPEED = 0.001f;

  // Stops listening to the prop and removes it from the world when no other object holds it.
  ~aScriptedCameraAnimatedPath() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // A "propInstance" that names no prop leaves the path without one, which then never moves.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void tick(float frameTime) override;
  // The prop follows the path.
  void onFinalizeTransform(const kTransform& transform) override;
  // Each of them ends a fly-through: the path idles on "Inactive".
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // Ends following when "Active" ends; other clips change nothing.
  void onAnimationEnd(const kToken& animation) override;

  // Plays "Active" once; while following, or without a prop, a model that can be made or an
  // "Active" clip, asking does nothing (the last three with a message).
  void startFollowinPath();
  // True when not following, a path never started included.
  bool hasFinishedPath() const { return !m_following; }
  // The prop's bone of the name; 255 without a prop, a model or such a bone.
  u32 getBoneIDFromName(const kToken& name) const;

  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  const kTransform& getInitialTransform() const { return m_initialTransform; }

 private:
  void idle();
  // False, with a message, without a prop, when the prop's model can never be made (its element
  // failed to load or is not animated) or when it has no "Active" clip; a model not made yet
  // that may still come gives no answer (true).
  bool canPlayActive() const;

  kPropInstance* m_pPropInstance = nullptr;
  kTransform m_initialTransform;
  bool m_following = false;
};

class aScriptedCameraAnimatedPathArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aScriptedCameraAnimatedPathArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aScriptedCameraAnimatedPathArchetype);
