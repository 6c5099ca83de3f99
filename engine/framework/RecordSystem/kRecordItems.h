#pragma once
// Reading archetype and placement record items into fields. Each read fails once the error
// text is set, by this item or an earlier one, so a chain `a && b && c` stops at and reports
// the first item that is missing or of another kind.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

namespace kRecordItems {

// The item into out; false (with "Could not get item: %s") when it is missing or of another
// kind, out then unchanged.
template <class T, class R>
bool readItem(const R& record, const kToken& name, T& out, kString& error) {
  const T& value = kGameObjectArchetype::getValueFromRecord<T>(record, name, error);
  if (!error.isEmpty()) return false;
  out = value;
  return true;
}

// The categories of the item's list of names replace out (M is a token mask class).
template <class M, class R>
bool readMask(const R& record, const kToken& name, M& out, kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, name, error);
  if (!error.isEmpty()) return false;
  out = M();
  for (s32 i = 0; i < names.getCount(); ++i) out += names[i];
  return true;
}

// The categories of the item's list of names join those out already has.
template <class M, class R>
bool addMask(const R& record, const kToken& name, M& out, kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, name, error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < names.getCount(); ++i) out += names[i];
  return true;
}

}  // namespace kRecordItems
