#include "engine/core/WorldSystem/kSphereView.h"

#include "engine/core/Math/kFrustum.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kTransaction.h"

const kTypeInfo kSphereView::s_typeinfo = {"kSphereView", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kSphereView)

namespace {

constexpr s32 kVisibleNodeRoom = 2048;
constexpr s32 kInstanceRoom = 1024;

}  // namespace

kSphereView::~kSphereView() { releaseTree(); }

void kSphereView::releaseTree() {
  m_root.clear();
  m_root.unlinkInstances();
  for (kSphereTreeNode* node : m_singleNodes) kSphereTreeNode::releaseNode(node);
  m_singleNodes.clear();
  while (kInstance* instance = m_moving.getHead()) kSphereTreeNode::tInstanceList::remove(instance);
}

void kSphereView::onTransaction(const kTransaction& transaction) {
  kInstance& instance = transaction.getInstance();
  if (transaction.getChanged().testFlag(kTransaction::eRemoved)) {
    kSphereTreeNode::tInstanceList::remove(&instance);
    return;
  }
  const bool isStatic = instance.isStatic();
  if (m_finalized) {
    // Static instances stay where the archive put them.
    if (!isStatic) m_root.insertInstance(instance);
    return;
  }
  if (!isStatic) {
    m_moving.addHead(&instance);
    return;
  }
  // A static instance gets its node when it becomes static, or when it arrives static; any
  // other change leaves it in the node (and the node's sphere) it got then.
  const bool becameStatic = transaction.getPropertyDifference().testFlag(kInstance::ePropertyStatic) ||
                            transaction.getChanged().testFlag(kTransaction::eInserted);
  if (!becameStatic) return;
  kSphereTreeNode* node = kSphereTreeNode::allocNode(instance);
  if (node != nullptr && m_singleNodes.add(node) == nullptr) kSphereTreeNode::releaseNode(node);
}

bool kSphereView::qualifies(const kInstance& instance, u32 required, u32 excluded) {
  const u32 properties = instance.getPropertyMask();
  return instance.isActive() && (properties & required) == required && (properties & excluded) == 0u;
}

void kSphereView::render(const kFrustum& frustum, u32 required, u32 excluded) {
  if (!m_finalized) {
    renderUnfinalized(frustum, required, excluded);
    return;
  }
  kFrustum& culling = kSphereTreeNode::getFrustum();
  culling = frustum;
  culling.recalculate();
  ktArray<kSphereTreeNode*>& visible = kSphereTreeNode::getVisibleSpheres();
  visible.clear();
  visible.reserve(kVisibleNodeRoom);
  m_root.findVisible();

  ktArray<kRenderableInstance*> statics;
  ktArray<kRenderableInstance*> moving;
  statics.reserve(kInstanceRoom);
  moving.reserve(kInstanceRoom);
  for (kSphereTreeNode* node : visible) {
    for (kInstance& instance : node->getRenderableInstances()) {
      if (!qualifies(instance, required, excluded)) continue;
      kRenderableInstance* renderable = static_cast<kRenderableInstance*>(&instance);
      if (instance.isStatic())
        statics.add(renderable);
      else
        moving.add(renderable);
    }
  }
  for (kRenderableInstance* instance : statics) instance->render(culling, false);
  for (kRenderableInstance* instance : moving) {
    const s32 cull = kSphereTreeNode::cullSphere(culling, instance->getPosition(), instance->getBoundingRadius());
    if (cull != kSphereTreeNode::eCullOutside) instance->render(culling, cull == kSphereTreeNode::eCullInside);
  }
  visible.clear();
}

void kSphereView::renderUnfinalized(const kFrustum& frustum, u32 required, u32 excluded) {
  auto renderOne = [&](kInstance& instance) {
    if (!qualifies(instance, required, excluded)) return;
    const s32 cull = kSphereTreeNode::cullSphere(frustum, instance.getPosition(), instance.getBoundingRadius());
    if (cull != kSphereTreeNode::eCullOutside)
      static_cast<kRenderableInstance&>(instance).render(frustum, cull == kSphereTreeNode::eCullInside);
  };
  for (kSphereTreeNode* node : m_singleNodes)
    for (kInstance& instance : node->getRenderableInstances()) renderOne(instance);
  for (kInstance& instance : m_moving)
    if (kSphereTreeNode::isRenderable(instance)) renderOne(instance);
}

void kSphereView::query(kABCSpatialQuery& spatialQuery) { m_root.queryNode(spatialQuery, eOverlapPartial); }

void kSphereView::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kSphereView", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kSphereView::transcribe(kScribe& scribe, s32) {
  if (scribe.loading()) releaseTree();
  m_finalized = scribe.transcribeBool("Finalized", m_finalized);
  m_root.transcribe(scribe);
  if (scribe.saving()) m_root.saveInstances(m_savedInstances, m_savedInstanceCounts);
  scribe.transcribe("Instances", m_savedInstances, false);
  scribe.transcribe("InstanceCounts", m_savedInstanceCounts);
  if (scribe.saving()) {
    m_savedInstances.clear();
    m_savedInstanceCounts.clear();
  }
}

void kSphereView::scribecall_onPostLoad(kScribe& scribe) {
  s32 instanceIndex = 0;
  s32 nodeIndex = 0;
  // The counts and instances must match the tree exactly: anything else is a damaged archive.
  const bool matched = m_root.loadInstances(m_savedInstances, m_savedInstanceCounts, instanceIndex, nodeIndex) &&
                       instanceIndex == m_savedInstances.getCount() && nodeIndex == m_savedInstanceCounts.getCount();
  m_savedInstances.clear();
  m_savedInstanceCounts.clear();
  if (!matched) {
    releaseTree();
    m_finalized = false;
    scribe.flagFailure(kString("Sphere view: the stored instances do not match the sphere tree."));
  }
}
