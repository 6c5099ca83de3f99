#pragma once
// Static scenery that fades while it blocks the camera: a list of world elements placed once
// at the object, its visual pieces faded through an alpha-prop component and its collision
// pieces carrying the component's bounding mask so that the camera's ray finds them.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AlphaPropSystem/aAlphaPropComponent.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"

class kInstance;
class kInstanceWithPropertiesBase;

class aAlphaPropArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aAlphaPropArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aAlphaProp : public kGameObject, public kABCCollisionListener, public aiAlphaProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const DDFVALUE_PROP_ELEMENTS;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  aAlphaProp() = default;
  ~aAlphaProp() override;

  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onDeactivate() override;
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void alphaOut() override { m_alphaProp.alphaOut(); }
  void alphaIn() override { m_alphaProp.alphaIn(); }

  bool initialise(const kGameObjectRecord& record, const aAlphaPropArchetype& archetype, kString& error);

  aAlphaPropComponent& getAlphaPropComponent() { return m_alphaProp; }
  const ktArray<kInstance*>& getInstances() const { return m_instances; }
  const ktArray<kInstanceWithPropertiesBase*>& getInstanceHandles() const { return m_handles; }

 private:
  aAlphaPropComponent m_alphaProp;
  ktArray<kInstance*> m_instances;
  ktArray<kInstanceWithPropertiesBase*> m_handles;
};

K_DECLARE_REGISTER_FACTORY(aAlphaPropArchetype);
