#include "engine/core/WorldSystem/kMainPebbleTask.h"

#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kViewerSetup.h"

void kMainPebbleTask::onInstanceUpdate(kInstance& instance, s32 oldRing, s32 newRing) { instance.ring(oldRing, newRing); }

void kMainPebbleTask::setViewers(const kViewerSetup& setup) {
  clearPebbles();
  for (s32 i = 0; i < setup.getViewerCount(); ++i) acceptPebble(*setup.getPebble(i));
}

void kMainPebbleTask::setViewerPosition(s32 viewer, const kVectorF3& position) {
  if (viewer < 0 || viewer >= pebbles().getCount()) return;
  pebbles()[viewer].setPosition(position);
}

const kPebble* kMainPebbleTask::getViewerPebble(s32 viewer) const {
  return viewer >= 0 && viewer < pebbles().getCount() ? &pebbles()[viewer] : nullptr;
}
