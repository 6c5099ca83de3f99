#pragma once
// One loaded world. Its scene database owns its elements and instances and commits their
// changes; its sphere view (registered first with the database) files them for culling and
// spatial queries; its pond and main pebble task give every instance near a viewer its
// distance ring; its components tick their instances. A world made directly files its
// instances at once but has no viewers; it is initialised when created with a viewer setup
// or when its record has been read, and from then until it is released the main pebble
// task runs continuously. The main pebble task keeps the ring count of the first viewers it
// accepted.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

class kABCSceneReplicator;
class kABCSceneView;
class kABCSpatialQuery;
class kABCWorldableSystem;
class kMainPebbleTask;
class kPebble;
class kPond;
class kRenderGroupManager;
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
  // Releases the world, then deletes its parts and gives its asset settings back.
  ~kWorld() override;

  static constexpr s32 CURRENT_REVISION = 8;
  static constexpr s32 OLDEST_REVISION = 3;
  enum keFogType : s32 { eFogNone = 0, eFogOn = 1, eFogScreenEffect = 2 };

  // Copies the viewer setup, width and asset file, then initialise().
  bool initialise(const kViewerSetup& setup, float width, const kTokenPath& assetFile);
  // Loads the asset settings, registers the sphere view and the pond (once) and restarts the
  // main pebble task with the viewer setup.
  bool initialise();
  // Stops the pebble task, deletes every instance and element and releases the components.
  bool release();

  // Commits the queued scene-database transactions.
  virtual void flushSceneDatabase();

  kSceneDatabase& getSceneDatabase() const { return *m_pSceneDatabase; }
  kSphereView& getSphereView() const { return *m_pSphereView; }
  kPond& getPond() const { return *m_pPond; }
  kMainPebbleTask& getMainPebbleTask() const { return *m_pMainPebbleTask; }
  kRenderGroupManager& getRenderGroupManager() const { return *m_pRenderGroupManager; }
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

  // Ticks the components, updates the pond and flushes the scene database.
  virtual void tick(float timeStep);
  // Sets up the fog, then hands the visible instances with every required and no excluded
  // property bit to the renderer, through the sphere view.
  virtual void render(const kFrustum& frustum, u32 required, u32 excluded);
  // Gives every instance its ring at once, flushes and records the loads outstanding
  // (elements loading and activations waiting).
  virtual void startPrime();
  // Flushes; progress is the share of the recorded loads done (the record grows when the
  // loads outstanding do). True (and no longer priming) when nothing is outstanding.
  virtual bool updatePrime(float& progress);
  bool isPriming() const { return m_priming; }

  // The viewers of the main pebble task.
  s32 getViewerCount() const;
  // Ignored for an index outside the viewers.
  void setViewerPosition(s32 index, const kVectorF3& position);
  // Null for an index outside the viewers.
  const kPebble* getViewerPebble(s32 index) const;
  // The origin for an index outside the viewers.
  const kVectorF3& getViewerPosition(s32 index) const;
  const kViewerSetup& getViewerSetup() const { return m_viewerSetup; }

  // The largest ring radius of any viewer, at least 1.
  float getMaximumRingRadius() const;

  float getWidth() const { return m_width; }
  const kTokenPath& getAssetFile() const { return m_assetFile; }
  s32 getFogType() const { return m_fogType; }
  void setFogType(s32 type) { m_fogType = type; }
  // Type 0 draws no fog; a value below 0 counts as 0.
  void setFog(s32 type, const kColour& colour, float value, float nearDistance, float farDistance);
  // Replication is not part of this program.
  void addReplicator(kABCSceneReplicator&) {}

  // The component of the worldable system S (getWorldComponent<kLightSystem>()): the first
  // component its singleton made, when it is of S's component class; null otherwise.
  template <class S>
  typename S::tComponent* getWorldComponent() {
    S* system = S::get();
    kWorldComponent* component = system != nullptr ? getComponentOf(*system) : nullptr;
    if (component == nullptr || !component->typeinfo().isKindOf(S::tComponent::s_typeinfo)) return nullptr;
    return static_cast<typename S::tComponent*>(component);
  }

  float getTime() const { return m_time; }
  u32 getTickCount() const { return m_tickCount; }
  u32 getFlushCount() const { return m_flushCount; }
  u32 getRenderCount() const { return m_renderCount; }

 private:
  void releaseLoaded();
  void addViews();
  s32 pendingLoads() const;

  kColour m_fogColour;
  float m_fogValue;
  float m_fogNear;
  float m_fogFar;
  s32 m_fogType;
  kSceneDatabase* m_pSceneDatabase;
  kPond* m_pPond;
  kMainPebbleTask* m_pMainPebbleTask;
  kRenderGroupManager* m_pRenderGroupManager;
  kSphereView* m_pSphereView;
  kViewerSetup m_viewerSetup;
  s32 m_primeTotal;
  float m_width;
  kTokenPath m_assetFile;
  // The asset settings this world holds a reference to (empty: none).
  kTokenPath m_settingsHeld;
  bool m_viewsAdded;
  ktArray<kWorldComponent*> m_components;
  // What an archive being read made, until its post-load steps have registered it.
  ktArray<kElement*> m_loadedElements;
  ktArray<kInstance*> m_loadedInstances;

  float m_time;
  u32 m_tickCount;
  u32 m_flushCount;
  u32 m_renderCount;
  bool m_priming;
};

K_DECLARE_REGISTER_FACTORY(kWorld);
