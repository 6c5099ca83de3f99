#include "engine/core/WorldSystem/kSphereTreeNode.h"

#include <initializer_list>

#include "engine/core/Math/kMath.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

namespace {

ktLitePool<kSphereTreeNode, 128, 16, 0> g_nodePool;
kFrustum fs_frustum;
ktArray<kSphereTreeNode*> fs_visibleSpheres;

}  // namespace

s32 kSphereTreeNode::cullSphere(const kFrustum& frustum, const kVectorF3& centre, float radius) {
  const kSphere& bound = frustum.getBoundingSphere();
  const float reach = bound.getRadius() + radius;
  if ((centre - bound.getCentre()).squaredLength() > reach * reach) return eCullOutside;
  bool inside = true;
  for (s32 i = 0; i < kFrustum::PLANE_COUNT; ++i) {
    const float s = frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(i)).distance(centre);
    if (s > radius) return eCullOutside;
    if (s > -radius) inside = false;
  }
  return inside ? eCullInside : eCullCrossing;
}

kSphereTreeNode::kSphereTreeNode(kInstance& instance) : m_sphere(instanceSphere(instance)) { fileInstance(instance); }

kSphereTreeNode* kSphereTreeNode::allocNode() {
  void* memory = g_nodePool.tallocRaw();
  return memory != nullptr ? ::new (memory) kSphereTreeNode() : nullptr;
}

kSphereTreeNode* kSphereTreeNode::allocNode(kInstance& instance) {
  void* memory = g_nodePool.tallocRaw();
  return memory != nullptr ? ::new (memory) kSphereTreeNode(instance) : nullptr;
}

void kSphereTreeNode::releaseNode(kSphereTreeNode* node) {
  if (node == nullptr) return;
  node->clear();
  node->unlinkInstances();
  tChildList::remove(node);
  g_nodePool.trelease(node);
}

kFrustum& kSphereTreeNode::getFrustum() { return fs_frustum; }
ktArray<kSphereTreeNode*>& kSphereTreeNode::getVisibleSpheres() { return fs_visibleSpheres; }

kSphere kSphereTreeNode::instanceSphere(const kInstance& instance) {
  return kSphere(instance.getPosition(), instance.getBoundingRadius());
}

bool kSphereTreeNode::isRenderable(const kInstance& instance) {
  return instance.isKindOf(kRenderableInstance::s_typeinfo);
}

void kSphereTreeNode::fileInstance(kInstance& instance) {
  if (isRenderable(instance))
    m_renderable.addHead(&instance);
  else
    m_other.addHead(&instance);
}

void kSphereTreeNode::insertInstance(kInstance& instance) {
  const float r = instance.getBoundingRadius();
  const kVectorF3& p = instance.getPosition();
  kSphereTreeNode* node = this;
  for (;;) {
    kSphereTreeNode* best = nullptr;
    float bestRadius = kMath::K_FLOAT_MAX;
    for (kSphereTreeNode* child = node->m_children.getHead(); child != nullptr; child = child->getNextSibling()) {
      const float slack = child->m_sphere.getRadius() - r;
      if (slack < 0.0f) continue;
      const kVectorF3 d = p - child->m_sphere.getCentre();
      if (d.x * d.x + d.y * d.y + d.z * d.z > slack * slack) continue;
      if (child->m_sphere.getRadius() < bestRadius) {
        best = child;
        bestRadius = child->m_sphere.getRadius();
      }
    }
    if (best == nullptr) break;
    node = best;
  }
  node->fileInstance(instance);
}

void kSphereTreeNode::unlinkInstances() {
  while (kInstance* instance = m_renderable.getHead()) tInstanceList::remove(instance);
  while (kInstance* instance = m_other.getHead()) tInstanceList::remove(instance);
}

void kSphereTreeNode::clear() {
  // The instances of released nodes are unlinked, so none is left pointing into the pool.
  while (kSphereTreeNode* child = m_children.getHead()) releaseNode(child);
}

s32 kSphereTreeNode::countNodes() const {
  s32 count = 1;
  for (const kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    count += child->countNodes();
  return count;
}

void kSphereTreeNode::saveInstances(ktArray<kInstance*>& instances, ktArray<s32>& counts) const {
  s32 n = 0;
  for (const tInstanceList* list : {&m_renderable, &m_other}) {
    for (kInstance& instance : *list) {
      if (!instance.isStatic()) continue;
      instances.add(&instance);
      ++n;
    }
  }
  counts.add(n);
  for (const kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    child->saveInstances(instances, counts);
}

bool kSphereTreeNode::loadInstances(const ktArray<kInstance*>& instances, const ktArray<s32>& counts,
                                    s32& instanceIndex, s32& nodeIndex) {
  if (nodeIndex < 0 || nodeIndex >= counts.getCount()) return false;
  const s32 n = counts[nodeIndex];
  ++nodeIndex;
  if (n < 0 || instanceIndex < 0 || n > instances.getCount() - instanceIndex) return false;
  for (s32 i = 0; i < n; ++i)
    if (instances[instanceIndex + i] == nullptr) return false;
  for (s32 i = 0; i < n; ++i) fileInstance(*instances[instanceIndex++]);
  for (kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    if (!child->loadInstances(instances, counts, instanceIndex, nodeIndex)) return false;
  return true;
}

void kSphereTreeNode::transcribe(kScribe& scribe) { transcribeNode(scribe, 0); }

void kSphereTreeNode::transcribeNode(kScribe& scribe, s32 depth) {
  kVectorF3 position(m_sphere.getCentre().x, m_sphere.getCentre().y, m_sphere.getCentre().z);
  float radius = m_sphere.getRadius();
  scribe.transcribe("Position", position);
  scribe.transcribe("Radius", radius);
  if (scribe.loading()) m_sphere = kSphere(position, radius);

  s32 count = 0;
  if (scribe.saving())
    for (const kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling()) ++count;
  if (!scribe.transcribeCount("ChildCount", count)) return;

  if (scribe.saving()) {
    for (kSphereTreeNode* child = m_children.getHead(); child != nullptr && !scribe.failed();
         child = child->getNextSibling())
      child->transcribeNode(scribe, depth + 1);
    return;
  }
  if (count > 0 && depth >= MAX_DEPTH) {
    scribe.flagFailure(kString::format("Sphere tree deeper than %d levels.", MAX_DEPTH));
    return;
  }
  // Read in archive order, then linked so that the list keeps that order; nodes read before
  // a failure are linked all the same, so that clear() gives them back.
  ktArray<kSphereTreeNode*> children;
  for (s32 i = 0; i < count && !scribe.failed(); ++i) {
    kSphereTreeNode* child = allocNode();
    if (child == nullptr || children.add(child) == nullptr) {
      releaseNode(child);
      scribe.flagFailure(kString("Out of memory reading the sphere tree."));
      break;
    }
    child->transcribeNode(scribe, depth + 1);
  }
  for (s32 i = children.getCount() - 1; i >= 0; --i) m_children.addHead(children[i]);
}

keOverlap kSphereTreeNode::testNode(kABCSpatialQuery& query, keOverlap overlap) {
  if (overlap != eOverlapInside) overlap = query.intersects(m_sphere);
  if (overlap == eOverlapNone) return eOverlapNone;
  for (const tInstanceList* list : {&m_renderable, &m_other}) {
    for (kInstance* instance = list->getHead(); instance != nullptr;) {
      // Noted first: a selection may file the instance elsewhere.
      kInstance* next = instance->m_tSphereTreeList.m_pNext;
      if (query.maskInstance(*instance)) {
        const keOverlap o = overlap == eOverlapInside ? overlap : query.intersects(instanceSphere(*instance));
        if (o != eOverlapNone) query.onInstanceSelect(*instance, o);
      }
      instance = next;
    }
  }
  return overlap;
}

void kSphereTreeNode::queryNode(kABCSpatialQuery& query, keOverlap overlap) {
  const keOverlap c = testNode(query, overlap);
  if (c == eOverlapNone) return;
  for (kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    child->queryNode(query, c);
}

void kSphereTreeNode::findVisible() const {
  const s32 cull = cullSphere(fs_frustum, m_sphere.getCentre(), m_sphere.getRadius());
  if (cull == eCullOutside) return;
  if (cull == eCullInside) {
    getTreeVisible();
    return;
  }
  if (!m_renderable.isEmpty()) fs_visibleSpheres.add(const_cast<kSphereTreeNode*>(this));
  for (const kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    child->findVisible();
}

void kSphereTreeNode::getTreeVisible() const {
  if (!m_renderable.isEmpty()) fs_visibleSpheres.add(const_cast<kSphereTreeNode*>(this));
  for (const kSphereTreeNode* child = m_children.getHead(); child != nullptr; child = child->getNextSibling())
    child->getTreeVisible();
}
