#include "game/PropSystem/aPlacedPropBinding.h"

#include "engine/core/StandardLibrary/ktArrayMap.h"

namespace {
ktArrayMap<const kPropInstance*, s32>& placedPropBindings() {
  static ktArrayMap<const kPropInstance*, s32> s_bindings;
  return s_bindings;
}
}  // namespace

void aPlacedPropBinding::bind(kPropInstance& instance) { ++placedPropBindings().get(&instance); }

bool aPlacedPropBinding::release(kPropInstance& instance) {
  ktArrayMap<const kPropInstance*, s32>& bindings = placedPropBindings();
  const s32 at = bindings.lowerBound(&instance);
  if (at >= bindings.getCount() || bindings[at].key() != &instance) return true;
  if (--bindings[at].data() > 0) return false;
  bindings.removeAt(at);
  return true;
}

s32 aPlacedPropBinding::getCount(const kPropInstance& instance) {
  const ktArrayMap<const kPropInstance*, s32>& bindings = placedPropBindings();
  const auto* found = bindings.find(&instance);
  return found != bindings.end() ? found->data() : 0;
}
