#pragma once
// One loaded world. Until the world subsystem fills it in, a world is a persistent object
// that owns its elements and the instances that place them, so that DDF values can refer to
// both and have the references resolved when a level is read.
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"

class kABCSceneReplicator;
class kFrustum;
class kScribe;

class kWorld : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kWorld)
 public:
  kWorld();
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kWorld"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  ~kWorld() override;

  // Commits the queued scene-database transactions.
  virtual void flushSceneDatabase();

  // The world takes ownership.
  void addElement(kElement* element) { m_elements.add(element); }
  void addInstance(kInstance* instance) { m_instances.add(instance); }
  const ktArray<kElement*>& getElements() const { return m_elements; }
  const ktArray<kInstance*>& getInstances() const { return m_instances; }

  void transcribe(kScribe& scribe, s32 revision);

  // ---- the world's frame ---------------------------------------------------------------
  // Until the world subsystem brings pebbles, the pond and the scene database, a world has
  // its components, a clock, its viewers (the centres of its distance rings) and counts of
  // its flushes and renders.

  // Ticks the components, updates the pond and flushes the scene database.
  virtual void tick(float timeStep);
  // Draws the visible instances seen through the frustum.
  virtual void render(const kFrustum& frustum, u32 renderGroups, u32 flags);
  // Refreshes every instance, flushes, marks the world as priming and records the work
  // outstanding.
  virtual void startPrime();
  // Flushes; progress is the share of the recorded work done. True (and no longer priming)
  // when nothing is outstanding.
  virtual bool updatePrime(float& progress);
  bool isPriming() const { return m_priming; }

  s32 getViewerCount() const { return m_viewers.getCount(); }
  // At least one viewer; the new ones are at the origin.
  void setViewerCount(s32 count);
  void setViewerPosition(s32 index, const kVectorF3& position);
  const kVectorF3& getViewerPosition(s32 index) const;

  float getMaximumRingRadius() const { return m_maximumRingRadius; }
  void setMaximumRingRadius(float radius) { m_maximumRingRadius = radius; }
  // Replication is not part of this program.
  void addReplicator(kABCSceneReplicator&) {}

  // The component that the worldable system S gives this world (getWorldComponent<kCollisionSystem>()).
  template <class S>
  typename S::tComponent* getWorldComponent();

  float getTime() const { return m_time; }
  u32 getTickCount() const { return m_tickCount; }
  u32 getFlushCount() const { return m_flushCount; }
  u32 getRenderCount() const { return m_renderCount; }

 protected:
  // Test worlds and world kinds replace a component; the world owns what it is given.
  void setCollisionComponent(kCollisionComponent* component);

 private:
  ktArray<kElement*> m_elements;
  ktArray<kInstance*> m_instances;

  kCollisionComponent* m_pCollisionComponent;
  kLightComponent* m_pLightComponent;
  kVisualComponent* m_pVisualComponent;
  ktArray<kVectorF3> m_viewers;
  float m_maximumRingRadius;
  float m_time;
  s32 m_outstandingWork;
  s32 m_initialWork;
  u32 m_tickCount;
  u32 m_flushCount;
  u32 m_renderCount;
  bool m_priming;
};

template <>
kCollisionComponent* kWorld::getWorldComponent<kCollisionSystem>();
template <>
kLightComponent* kWorld::getWorldComponent<kLightSystem>();
template <>
kVisualComponent* kWorld::getWorldComponent<kVisualSystem>();

K_DECLARE_REGISTER_FACTORY(kWorld);
