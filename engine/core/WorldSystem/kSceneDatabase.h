#pragma once
// A world's owner of elements and instances. Every change of an instance is queued as a
// request (one per instance, pooled) and the instance waits on the pending list; flush()
// commits them all, runs the asset loads that activations need and tells every registered
// view, in registration order, one kTransaction per instance. Each instance sits on exactly
// one of the committed, pending and activating lists from its insertion to its deletion.
// Hooks and views may submit while a flush runs; a submission always moves its instance to
// the head of the pending list.
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"

class kABCSceneView;
class kTransaction;

class kSceneDatabase : public kObject {
 public:
  typedef ktLiteList<kInstance, &kInstance::m_tSceneDatabaseList> tInstanceList;
  typedef ktLiteList<kElement, &kElement::m_tElementLoadingList> tElementList;

  static const kTypeInfo s_typeinfo;

  kSceneDatabase() = default;
  // Deletes no element or instance: the owner calls release() first.
  ~kSceneDatabase();
  kSceneDatabase(const kSceneDatabase&) = delete;
  kSceneDatabase& operator=(const kSceneDatabase&) = delete;

  // Submissions.
  void submitInsertTransaction(kInstance& instance);
  void submitRemovalTransaction(kInstance& instance);
  void submitTransformTransaction(kInstance& instance, const kTransform& transform);
  void submitRadiusTransaction(kInstance& instance, float radius);
  void submitPropertyTransaction(kInstance& instance, u32 bits, bool on);
  void submitActiveTransaction(kInstance& instance, bool on);
  void submitLoadingTransaction(kElement& element);
  void submitUnloadingTransaction(kElement& element);

  void flush();
  // Flushes, tells the new view of every instance, then appends it.
  void addView(kABCSceneView& view);
  // Appends a view that only follows later commits: no flush, nothing told now.
  void addWatcher(kABCSceneView& view) { m_views.add(&view); }
  // The view is told nothing.
  void removeView(kABCSceneView& view);
  s32 getViewCount() const { return m_views.getCount(); }

  // Appends the committed, then the activating, then the pending instances.
  void getInstanceList(ktArray<kInstance*>& instances) const;
  const ktArray<kElement*>& getElementList() const { return m_elements; }
  const tInstanceList& getActivatingList() const { return m_activating; }
  const tElementList& getElementLoadingList() const { return m_elementLoading; }
  s32 getActivatingCount() const;
  s32 getElementLoadingCount() const;

  void insertElement(kElement& element);
  // The element leaves the database and is deleted at the end of the next flush. Instances
  // it still has are reported and removed in that flush, so none outlives its element.
  // Returns how many there were.
  s32 destroyElement(kElement& element);
  void flushElements();
  // The count before the call.
  u32 preloadElement(kElement& element);
  void unPreloadElement(kElement& element);
  void unloadPreloadedElements();
  // Removes and deletes every instance and element.
  void release();

 private:
  typedef ktHashMap<kElement*, u32, 1, 31, 32> tPreloadMap;

  kInstance::kRequested* takeRequest(kInstance& instance);
  void releaseRequest(kInstance::kRequested* request);
  void pushPending(kInstance& instance);
  void commit(kInstance& instance);
  // Gives back the assets of an activation that will not happen.
  void abandonActivation(kInstance& instance);
  // True when the activation is settled (done, or abandoned on an error).
  bool settleActivation(kInstance& instance);
  bool isElementSettled(kElement& element);
  void deliver(const kTransaction& transaction);

  ktArray<kElement*> m_elements;
  ktArray<kElement*> m_elementsToDelete;
  tPreloadMap m_preloadCounts;
  tInstanceList m_committed;
  tInstanceList m_pending;
  tInstanceList m_activating;
  ktLitePool<kInstance::kRequested, 32, 16, 0> m_requestPool;
  tElementList m_elementLoading;
  ktArray<kABCSceneView*> m_views;
};
