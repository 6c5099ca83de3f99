#pragma once
// A placed object without a body that gathers world instances placed by the level and acts
// on all of them through messages: shows or hides the visual ones, switches collision on the
// collision ones, plays animations and sets the time scale of the animated ones. The members
// keep their placement relative to the group and follow it when it moves. The group owns no
// member: it watches the world and forgets a member at its removal.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kInstance;
class kSceneDatabase;

class aInstanceGroupArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aInstanceGroupArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override {}
  void onDeload() const override {}
};

class aInstanceGroup : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aInstanceGroup() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;

  bool initialise(const kGameObjectRecord& record, const aInstanceGroupArchetype& archetype, kString& error);

  void showVisuals() { setVisible(true); }
  void hideVisuals() { setVisible(false); }
  void enableCollisions() { setCollisionEnabled(true); }
  void disableCollisions() { setCollisionEnabled(false); }
  // The float is the request's speed, as in the prop's message of the same arguments.
  void playAnimation(const kToken& name, bool looping, float speed);
  void stopAnimation() {}
  void setAnimationTimeScale(float scale);

  // Members the world has removed read null.
  const ktArray<kInstance*>& getInstances() const { return m_instances; }
  const ktArray<kTransform>& getLocalTransforms() const { return m_localTransforms; }

 private:
  // Hears the removals of the group's world, to forget members that go.
  class tRemovalWatch : public kABCSceneView {
   public:
    explicit tRemovalWatch(aInstanceGroup& group) : m_pGroup(&group) {}
    void onTransaction(const kTransaction& transaction) override;

   private:
    aInstanceGroup* m_pGroup;
  };

  void setVisible(bool visible);
  void setCollisionEnabled(bool enabled);
  void forget(const kInstance& instance);

  ktArray<kTransform> m_localTransforms;
  ktArray<kInstance*> m_instances;
  tRemovalWatch m_watch{*this};
  kSceneDatabase* m_pWatchedDatabase = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aInstanceGroupArchetype);
