#pragma once
// A world's render groups, kept per instance: an instance has an entry exactly while it has
// a group. The groups' geometry groups follow the instance's models.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/WorldSystem/kRenderGroup.h"

class kRenderGroupManager {
 public:
  kRenderGroupManager() = default;
  // Forgets the entries; the groups themselves belong to their instances' owners.
  ~kRenderGroupManager() = default;

  // A new group (its geometry group built at once for an active instance); null when
  // memory ran out.
  kRenderGroup* createGroup(kRenderableInstance& instance, u32 model, const kGeometryMask& geometry);
  // Destroys and forgets the group; a group the manager does not hold is left alone.
  void destroyGroup(kRenderGroup& group);
  // Builds the geometry groups of the instance's groups whose model exists and applies them.
  void onActivate(kRenderableInstance& instance);
  // Destroys the geometry groups; the overrides stay recorded.
  void onDeactivate(kRenderableInstance& instance);
  s32 getInstanceCount() const { return m_groups.getCount(); }

 private:
  ktHashMap<kRenderableInstance*, ktArray<kRenderGroup*>, 1, 31, 32> m_groups;
};
