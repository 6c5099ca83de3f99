#pragma once
// An animated prop without game logic riding a host object: it shows its prop where the
// attachment mechanism places it (optionally upright), plays one animation, hides the prop
// when a non-looping animation ends, and ends itself when an object attached to it is
// detached from it. Objects attached to it are recorded, so its destruction lets them go.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kPropElement;
class kPropInstance;

class aAttachmentArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aAttachmentArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  kPropElement* getPropElement() const { return m_pPropElement; }
  const kToken& getAnimName() const { return m_animName; }
  bool isLooping() const { return m_looping; }

 protected:
  kPropElement* m_pPropElement = nullptr;
  kToken m_animName;
  bool m_looping = false;
};

class aAttachment : public kGameObject, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aAttachment() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override;
  void onAttach(kGameObject& object, kAttachmentPoint& point) override;
  void onDetach(kGameObject& object, kAttachmentPoint& point) override;
  void onAnimationEnd(const kToken& name) override;

  bool initialise(const kGameObjectRecord& record, const aAttachmentArchetype& archetype, kString& error);
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  bool keepsDefaultRotation() const { return m_keepDefaultRotation; }
  bool usesLighting() const { return m_useLighting; }

 private:
  kPropInstance* m_pPropInstance = nullptr;
  bool m_keepDefaultRotation = false;
  bool m_useLighting = false;
};

K_DECLARE_REGISTER_FACTORY(aAttachmentArchetype);
