#pragma once
// The scene view that keeps a world's instances in space for culling and spatial queries.
// Finalized (a sphere tree read from the world archive, the static instances filed in its
// nodes): moving instances are filed into the tree again after every change and rendering
// culls whole nodes. Unfinalized (no tree below the root): each static instance gets a node
// of its own, the others sit in one flat list, rendering tests every instance and queries,
// which walk only the tree, find nothing.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kSphereTreeNode.h"

class kFrustum;
class kScribe;

class kSphereView : public kObject, public kABCSceneView, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kSphereView)
 public:
  static const kTypeInfo s_typeinfo;

  kSphereView() : m_finalized(false) {}
  // Gives every node back to the pool and unlinks every instance still filed.
  ~kSphereView() override;
  kSphereView(const kSphereView&) = delete;
  kSphereView& operator=(const kSphereView&) = delete;

  void onTransaction(const kTransaction& transaction) override;
  void scribecall_onPostLoad(kScribe& scribe) override;
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kSphereView"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  // Hands every active renderable instance that may be visible, and has all of required
  // and none of excluded, to its render.
  void render(const kFrustum& frustum, u32 required, u32 excluded);
  void renderUnfinalized(const kFrustum& frustum, u32 required, u32 excluded);
  // The tree walk from the root, which is tested too.
  void query(kABCSpatialQuery& query);

  bool isFinalized() const { return m_finalized; }
  kSphereTreeNode& getRoot() { return m_root; }
  const kSphereTreeNode& getRoot() const { return m_root; }
  const ktArray<kSphereTreeNode*>& getSingleNodes() const { return m_singleNodes; }
  const kSphereTreeNode::tInstanceList& getMovingInstances() const { return m_moving; }

 private:
  static bool qualifies(const kInstance& instance, u32 required, u32 excluded);
  void releaseTree();

  kSphereTreeNode m_root;
  ktArray<kSphereTreeNode*> m_singleNodes;
  ktArray<kInstance*> m_savedInstances;
  ktArray<s32> m_savedInstanceCounts;
  kSphereTreeNode::tInstanceList m_moving;
  bool m_finalized;
};

K_DECLARE_REGISTER_FACTORY(kSphereView);
