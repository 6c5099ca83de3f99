#pragma once
// Reading game-object record items in order, mask-name lists among them, for any subsystem's
// components.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

namespace aRecordUtil {

// The OR of the categories of the names; a new name gets the next free bit.
u32 parseStringArrayIntoObjectMask(const ktArray<kToken>& names);

// Reads one item into out.
using kRecordItems::readItem;
bool readMaskItem(const kGameObjectRecord& record, const char* name, u32& out, kString& error);

}  // namespace aRecordUtil
