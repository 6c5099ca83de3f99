#pragma once
// One loaded world. Its scene database owns its elements and instances and commits their
// changes; its sphere view (registered first with the database) files them for culling and
// spatial queries; its components tick their instances. Until the world subsystem completes
// it (pond, viewer rings, render groups, fog and the full archive record), the rest of a
// world is a stand-in: a clock, viewer positions and counts of its ticks and renders.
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
class kABCSceneView;
class kABCSpatialQuery;
class kABCWorldableSystem;
class kSceneDatabase;
class kSphereView;
class kWorldComponent;
class kFrustum;
class kScribe;

class kWorld : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kWorld)
 public:
  kWorld();
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kWorld"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  // Deletes what the archive made but nothing took over: elements whose component and
  // instances whose element did not resolve to this world.
  void scribecall_onPostLoad(kScribe& scribe) override;
  // Releases everything the scene database holds, then the components.
  ~kWorld() override;

  // Commits the queued scene-database transactions.
  virtual void flushSceneDatabase();

  kSceneDatabase& getSceneDatabase() const { return *m_pSceneDatabase; }
  kSphereView& getSphereView() const { return *m_pSphereView; }
  void addView(kABCSceneView& view);
  void removeView(kABCSceneView& view);
  // Empties the array (freeing its storage), then lists the committed, activating and
  // pending instances.
  void getInstances(ktArray<kInstance*>& instances) const;
  // Runs the query over the sphere view's tree at once.
  void query(kABCSpatialQuery& query);

  // Appends the system's component for this world (none when the system makes none).
  void registerWorldableSystem(kABCWorldableSystem& system);
  // The first component that the system made, or null.
  kWorldComponent* getComponentOf(const kABCWorldableSystem& system) const;
  const ktArray<kWorldComponent*>& getComponents() const { return m_components; }

  void transcribe(kScribe& scribe, s32 revision);

  // ---- the world's frame ---------------------------------------------------------------
  // Until the world subsystem brings pebbles and the pond, a world has a clock, its viewers
  // (the centres of its distance rings) and counts of its flushes and renders.

  // Ticks the components, updates the pond and flushes the scene database.
  virtual void tick(float timeStep);
  // Hands the visible instances with every required and no excluded property bit to the
  // renderer, through the sphere view.
  virtual void render(const kFrustum& frustum, u32 required, u32 excluded);
  // Flushes, marks the world as priming and records the loads outstanding (elements
  // loading and activations waiting).
  virtual void startPrime();
  // Flushes; progress is the share of the recorded loads done (the record grows when the
  // loads outstanding do). True (and no longer priming)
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
  void releaseLoaded();

  kSceneDatabase* m_pSceneDatabase;
  kSphereView* m_pSphereView;
  ktArray<kWorldComponent*> m_components;
  // What an archive being read made, until its post-load steps have registered it.
  ktArray<kElement*> m_loadedElements;
  ktArray<kInstance*> m_loadedInstances;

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
