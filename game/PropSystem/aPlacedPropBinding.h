#pragma once
// Placed prop instances (a placement record's "propInstance") may be bound by several
// objects: each binding counts, and only the last object to let go destroys the instance.
#include "platform/types.h"

class kGameObjectRecord;
class kPropInstance;
class kString;

namespace aPlacedPropBinding {
// Counts one more object bound to the instance.
void bind(kPropInstance& instance);
// Counts one object fewer; true when none is left, and the caller then destroys the
// instance. An instance never bound counts as having its last binding released.
bool release(kPropInstance& instance);
// The record's "propInstance", bound to the caller: null with `error` set when the record
// names no item (`missingItem`) or no prop instance (`notAProp`).
kPropInstance* take(const kGameObjectRecord& record, const char* missingItem, const char* notAProp, kString& error);
// How many objects hold the instance now.
s32 getCount(const kPropInstance& instance);
}  // namespace aPlacedPropBinding
