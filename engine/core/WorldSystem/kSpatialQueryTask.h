#pragma once
// A spatial query spread over ticks: a managed task that is the query at the same time. Its
// one stage walks the world's sphere tree depth first with an explicit stack and stops
// whenever the task's time slice is used up; a walk spread over ticks may meet an instance
// twice, or miss it, when the instance is filed again between two slices.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/TaskSystem/kManagedTask.h"
#include "engine/core/WorldSystem/kABCSpatialQuery.h"

class kSphereTreeNode;
class kWorld;

class kSpatialQueryTask : public kManagedTask, public kABCSpatialQuery {
 public:
  explicit kSpatialQueryTask(kWorld& world) : m_world(world) {}
  ~kSpatialQueryTask() override;

  void stopTask() override;
  const char* taskName() const override { return "kSpatialQueryTask"; }
  // The stack becomes the root of the world's sphere view, with overlap partial.
  void onReset() override;
  void onSetupStages() override;
  // eStageAgain while nodes remain, eStageDone when the walk is complete.
  eStageResult queryTree();

  kWorld& getWorld() const { return m_world; }
  s32 getStackSize() const { return m_stack.getCount(); }

 private:
  struct tEntry {
    kSphereTreeNode* node;
    keOverlap overlap;
  };

  kWorld& m_world;
  ktArray<tEntry> m_stack;
};
