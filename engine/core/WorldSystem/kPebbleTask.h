#pragma once
// A time-sliced query that keeps, for every instance near a viewer, the distance ring it is
// in and reports each change. A pass walks the world's sphere tree for instances reaching
// some viewer's outermost ring, then re-examines the instances it tracked before and drops
// those that left every ring. An instance's ring is the lowest k such that every ring from
// k out to the outermost is reached by some viewer; -1 when none is.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/WorldSystem/kPebble.h"
#include "engine/core/WorldSystem/kSpatialQueryTask.h"

class kSphere;

// What the task last reported to one instance.
struct kRingedInstance {
  kInstance* instance;
  s32 ring;  // -1 for none
  s32 pass;  // the pass in which the ring last changed
};

class kPebbleTask : public kSpatialQueryTask {
 public:
  typedef ktHashMap<kInstance*, kRingedInstance, 1, 1009, 256, 4> tInstanceMap;

  explicit kPebbleTask(kWorld& world);
  // Forgets every entry without reporting; the owner stops the task first.
  ~kPebbleTask() override;

  // Reports ring -1 to every tracked instance, newest first, forgets them and leaves the
  // task system.
  void stopTask() override;
  const char* taskName() const override { return "kPebbleTask"; }
  // The walk starts again at the root; a new pass begins.
  void onReset() override;
  // The tree walk, then removeOldInstances.
  void onSetupStages() override;

  // Against the outermost ring of every pebble.
  keOverlap intersects(const kSphere& sphere) const override;
  void onInstanceSelect(kInstance& instance, keOverlap overlap) override;

  virtual void onInstanceUpdate(kInstance& instance, s32 oldRing, s32 newRing) = 0;
  virtual void onInstanceRemove(kInstance& instance, s32 ring) = 0;

  // Computes, records and reports the instance's ring; returns it.
  s32 updateInstanceRing(kInstance& instance);
  // Recomputes the ring at once when the instance is masked in and reaches some outermost ring.
  void refreshInstance(kInstance& instance);
  // Forgets a tracked instance (onInstanceRemove first); nothing for an untracked one.
  void removeInstance(kInstance& instance);
  // The second stage: re-examines, newest first, the entries whose ring did not change in
  // this pass and drops those in no ring.
  eStageResult removeOldInstances();

  // Whether the sphere reaches ring `ring` of any pebble (squared distances).
  bool reachesRing(const kSphere& sphere, s32 ring) const;
  // The sphere against ring `ring` of every pebble: inside wins, else the last non-none.
  keOverlap classifyRing(const kSphere& sphere, s32 ring) const;

  s32 getRingCount() const { return m_ringCount; }
  s32 getPebbleCount() const { return m_pebbles.getCount(); }
  s32 getPass() const { return m_pass; }
  s32 getTrackedCount() const { return m_instances.getCount(); }
  // The ring last reported to the instance, -1 when it is not tracked.
  s32 getInstanceRing(const kInstance& instance) const;

 protected:
  // Appends a copy unless the pebble has no rings or its ring count differs from the
  // first accepted pebble's; true when it was taken.
  bool acceptPebble(const kPebble& pebble);
  void clearPebbles() { m_pebbles.clear(); }
  ktArray<kPebble>& pebbles() { return m_pebbles; }
  const ktArray<kPebble>& pebbles() const { return m_pebbles; }

 private:
  void forget(tInstanceMap::iterator entry);

  ktArray<kPebble> m_pebbles;
  s32 m_ringCount;
  tInstanceMap m_instances;
  s32 m_pass;
  tInstanceMap::reverse_iterator m_cursor;
  // The removal stage has placed its cursor in this pass.
  bool m_cursorPlaced;
};
