#pragma once
// A moving point for the watching eyes to stare at: a placed object driving one prop
// instance of the world ("propInstance"). While the prop animates, the target places itself
// every tick where the prop's "AnimNode" bone is, taken against its own placement; the prop
// follows the target. The target never plays an animation itself.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kPropInstance;

class aLookAtTarget : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_PROP_INSTANCE;

  // Removes the prop from the world when no other object holds it.
  ~aLookAtTarget() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // A "propInstance" that names no prop leaves the target without one, which never moves.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void tick(float frameTime) override;
  // The prop follows the target.
  void onFinalizeTransform(const kTransform& transform) override;
  // 255 without a prop, a model or such a bone.
  u32 getBoneIDFromName(const kToken& name) const;

  // The record's "propInstance" as a path prop for an object that follows its "AnimNode" bone:
  // false with "Could not get item: propInstance" when the item is missing or no instance
  // reference; a prop is bound to the caller and stops casting and taking shadows, any other
  // instance leaves `prop` null.
  static bool takePathProp(const kGameObjectRecord& record, kPropInstance*& prop, kString& error);
  // The object placed on the path prop's animating bone against its placement; false (the
  // caller stays where it is) while the prop is missing, inactive, resting or without the bone.
  static bool followPathProp(kPropInstance* prop, const kTransform& initial, kTransform& placed);
  // Gives back the caller's binding, destroying the prop when it was the last.
  static void releasePathProp(kPropInstance*& prop);

  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  const kTransform& getInitialTransform() const { return m_initialTransform; }

 private:
  kPropInstance* m_pPropInstance = nullptr;
  kTransform m_initialTransform;
};

class aLookAtTargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aLookAtTargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aLookAtTargetArchetype);
