#pragma once
// One node of a world's bounding-sphere hierarchy. The tree's shape is data read from the
// world archive; at run time instances are only filed among the existing nodes, each in
// the smallest node sphere that wholly contains its own. Renderable instances and the
// others sit in two intrusive lists per node (through the instance's sphere-tree link, so
// an instance is filed in one place only). Nodes other than a view's root come from one
// pool. Culling uses one file-level frustum and visible-node list shared by every tree, so
// one render runs at a time.
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/WorldSystem/kABCSpatialQuery.h"
#include "engine/core/WorldSystem/kInstance.h"

class kScribe;

class kSphereTreeNode {
 public:
  // The link by which the node sits in its parent's child list.
  ktLiteLink<kSphereTreeNode> m_tChildNodeList;

  typedef ktLiteList<kInstance, &kInstance::m_tSphereTreeList> tInstanceList;
  typedef ktLiteList<kSphereTreeNode, &kSphereTreeNode::m_tChildNodeList> tChildList;

  // A tree read from an archive is refused beyond this depth.
  static constexpr s32 MAX_DEPTH = 64;

  kSphereTreeNode() = default;
  // A node around the instance's sphere, with the instance filed at it.
  explicit kSphereTreeNode(kInstance& instance);
  kSphereTreeNode(const kSphereTreeNode&) = delete;
  kSphereTreeNode& operator=(const kSphereTreeNode&) = delete;

  // Nodes from the shared pool; null when memory ran out.
  static kSphereTreeNode* allocNode();
  static kSphereTreeNode* allocNode(kInstance& instance);
  static void releaseNode(kSphereTreeNode* node);
  // The culling state of the render in progress.
  static kFrustum& getFrustum();
  static ktArray<kSphereTreeNode*>& getVisibleSpheres();
  // The instance's sphere: its position, radius times scale.
  static kSphere instanceSphere(const kInstance& instance);
  static bool isRenderable(const kInstance& instance);
  // How a sphere lies against a frustum: its bounding sphere first, then the six planes
  // (touching a plane from inside counts as inside it).
  enum keCull : s32 { eCullOutside = 0, eCullCrossing = 1, eCullInside = 2 };
  static s32 cullSphere(const kFrustum& frustum, const kVectorF3& centre, float radius);

  // Files the instance in the smallest child (at any depth) that wholly contains it
  // (touching allowed; the first of equal radius wins), else here.
  void insertInstance(kInstance& instance);
  // Files the instance here, unlinked from wherever it was.
  void fileInstance(kInstance& instance);
  // Gives every descendant back to the pool, unlinking the instances filed in them.
  void clear();
  // Unlinks the instances filed at this node.
  void unlinkInstances();

  // Appends the static instances and one count per node, pre-order.
  void saveInstances(ktArray<kInstance*>& instances, ktArray<s32>& counts) const;
  // Files what saveInstances listed back into the same nodes. False (nothing more filed)
  // when a count is missing or negative, an index runs past its array or an instance is null.
  bool loadInstances(const ktArray<kInstance*>& instances, const ktArray<s32>& counts, s32& instanceIndex,
                     s32& nodeIndex);
  // The node and its subtree; reading fails the archive beyond MAX_DEPTH.
  void transcribe(kScribe& scribe);

  keOverlap testNode(kABCSpatialQuery& query, keOverlap overlap);
  void queryNode(kABCSpatialQuery& query, keOverlap overlap);
  // Culls against getFrustum() and appends the visible nodes with renderable instances.
  void findVisible() const;
  // Appends every node of the subtree that has renderable instances.
  void getTreeVisible() const;

  const kSphere& getSphere() const { return m_sphere; }
  void setSphere(const kSphere& sphere) { m_sphere = sphere; }
  const tInstanceList& getRenderableInstances() const { return m_renderable; }
  const tInstanceList& getOtherInstances() const { return m_other; }
  const tChildList& getChildren() const { return m_children; }
  kSphereTreeNode* getNextSibling() const { return m_tChildNodeList.m_pNext; }
  // Links child at the front of the children.
  void addChild(kSphereTreeNode& child) { m_children.addHead(&child); }
  s32 countNodes() const;

 private:
  void transcribeNode(kScribe& scribe, s32 depth);

  kSphere m_sphere;
  tInstanceList m_renderable;
  tInstanceList m_other;
  tChildList m_children;
};
