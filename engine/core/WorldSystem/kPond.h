#pragma once
// The scene view that keeps the pebble tasks up to date between their passes: inserted
// instances, and moved ones with property 0x80, are refreshed at the next update; removed
// instances leave every task at once.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kABCSceneView.h"

class kInstance;
class kPebbleTask;

class kPond : public kABCSceneView {
 public:
  kPond() = default;
  ~kPond() override = default;

  // A task registered twice is kept once.
  void registerPebbleTask(kPebbleTask& task);
  void unregisterPebbleTask(kPebbleTask& task);
  void onTransaction(const kTransaction& transaction) override;
  // Refreshes every pending instance, in arrival order, then forgets them.
  void update();
  // The instance's ring on every task, at once.
  void refreshInstance(kInstance& instance);

  s32 getPendingCount() const { return m_pending.getCount(); }
  s32 getTaskCount() const { return m_tasks.getCount(); }

 private:
  ktArray<kPebbleTask*> m_tasks;
  ktArray<kInstance*> m_pending;
};
