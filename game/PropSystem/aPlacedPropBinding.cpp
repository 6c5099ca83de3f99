#include "game/PropSystem/aPlacedPropBinding.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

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

kPropInstance* aPlacedPropBinding::take(const kGameObjectRecord& record, const char* missingItem, const char* notAProp,
                                        kString& error) {
  const kDDFVariant* prop = record.getVariant(kToken("propInstance"));
  if (prop == nullptr || !prop->isType<kInstance*>()) {
    error = missingItem;
    return nullptr;
  }
  kInstance* instance = prop->get<kInstance*>();
  if (instance == nullptr || !instance->isKindOf(kPropInstance::s_typeinfo)) {
    error = notAProp;
    return nullptr;
  }
  kPropInstance* placed = static_cast<kPropInstance*>(instance);
  bind(*placed);
  return placed;
}
