#pragma once
// The pebble task every world owns: its viewers come from the world's viewer setup, it
// takes every instance and tells each instance its ring changes.
#include "engine/core/WorldSystem/kPebbleTask.h"

class kViewerSetup;

class kMainPebbleTask : public kPebbleTask {
 public:
  explicit kMainPebbleTask(kWorld& world) : kPebbleTask(world) {}
  ~kMainPebbleTask() override = default;

  const char* taskName() const override { return "kMainPebbleTask"; }
  bool maskInstance(const kInstance&) const override { return true; }
  void onInstanceUpdate(kInstance& instance, s32 oldRing, s32 newRing) override;
  void onInstanceRemove(kInstance&, s32) override {}

  // Replaces the pebbles with the setup's. Viewers without rings, and viewers whose ring
  // count differs from the first accepted one (ever), are left out.
  void setViewers(const kViewerSetup& setup);
  s32 getViewerCount() const { return getPebbleCount(); }
  // Ignored for an index outside the viewers.
  void setViewerPosition(s32 viewer, const kVectorF3& position);
  // Null for an index outside the viewers.
  const kPebble* getViewerPebble(s32 viewer) const;
};
