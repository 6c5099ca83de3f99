#include "engine/core/WorldSystem/kRenderGroupManager.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

kRenderGroup* kRenderGroupManager::createGroup(kRenderableInstance& instance, u32 model, const kGeometryMask& geometry) {
  kRenderGroup* group = new (kMemorySystem::whatHeap(this)) kRenderGroup(instance, model, geometry);
  if (group == nullptr) return nullptr;
  auto entry = m_groups.insert(&instance, ktArray<kRenderGroup*>());
  if (entry == m_groups.end() || entry->data().add(group) == nullptr) {
    if (entry != m_groups.end() && entry->data().getCount() == 0) m_groups.remove(entry);
    delete group;
    return nullptr;
  }
  if (instance.isActive()) onActivate(instance);
  return group;
}

void kRenderGroupManager::destroyGroup(kRenderGroup& group) {
  if (group.getGeometryGroup().isValid()) {
    kRenderer::get().destroyGeometryGroup(group.getGeometryGroup());
    group.setGeometryGroup(kGeometryGroup());
  }
  for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
    ktArray<kRenderGroup*>& groups = it->data();
    kRenderGroup** found = groups.find(&group);
    if (found == groups.end()) continue;
    groups.remove(found);
    if (groups.getCount() == 0) m_groups.remove(it);
    delete &group;
    return;
  }
}

void kRenderGroupManager::onActivate(kRenderableInstance& instance) {
  auto entry = m_groups.find(&instance);
  if (entry == m_groups.end()) return;
  for (kRenderGroup* group : entry->data()) {
    if (group->getGeometryGroup().isValid() || group->getModel() >= instance.getModelCount()) continue;
    const kModel model = instance.getModel(group->getModel());
    if (!model.isValid()) continue;
    group->setGeometryGroup(kRenderer::get().createGeometryGroup(model, group->getGeometry()));
    group->apply();
  }
}

void kRenderGroupManager::onDeactivate(kRenderableInstance& instance) {
  auto entry = m_groups.find(&instance);
  if (entry == m_groups.end()) return;
  for (kRenderGroup* group : entry->data()) {
    if (!group->getGeometryGroup().isValid()) continue;
    kRenderer::get().destroyGeometryGroup(group->getGeometryGroup());
    group->setGeometryGroup(kGeometryGroup());
  }
}
