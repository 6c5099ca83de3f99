#include "engine/core/WorldSystem/kSpatialQueryTask.h"

#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorld.h"

kSpatialQueryTask::~kSpatialQueryTask() { m_stack.clear(); }

void kSpatialQueryTask::stopTask() {
  m_stack.clear();
  kManagedTask::stopTask();
}

void kSpatialQueryTask::onReset() {
  m_stack.clear();
  m_stack.add(tEntry{&m_world.getSphereView().getRoot(), eOverlapPartial});
}

void kSpatialQueryTask::onSetupStages() { addStage(this, &kSpatialQueryTask::queryTree); }

eStageResult kSpatialQueryTask::queryTree() {
  while (m_stack.getCount() > 0) {
    if (timeUp()) return eStageAgain;
    const tEntry entry = m_stack[m_stack.getCount() - 1];
    m_stack.removeAt(m_stack.getCount() - 1);
    const keOverlap c = entry.node->testNode(*this, entry.overlap);
    if (c == eOverlapNone) continue;
    for (kSphereTreeNode* child = entry.node->getChildren().getHead(); child != nullptr; child = child->getNextSibling())
      m_stack.add(tEntry{child, c});
  }
  return eStageDone;
}
