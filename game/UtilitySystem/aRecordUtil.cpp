#include "game/UtilitySystem/aRecordUtil.h"

#include "engine/framework/WardlowCommon/kObjectMask.h"

namespace aRecordUtil {

u32 parseStringArrayIntoObjectMask(const ktArray<kToken>& names) {
  kObjectMask mask;
  for (const kToken& name : names) mask += name;
  return mask.toMask();
}

bool readMaskItem(const kGameObjectRecord& record, const char* name, u32& out, kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken(name), error);
  if (!error.isEmpty()) return false;
  out = parseStringArrayIntoObjectMask(names);
  return true;
}

}  // namespace aRecordUtil
