#pragma once
// The type record of an asset kind: a name and the record of its base kind.
#include "engine/core/Foundation/kTypeInfo.h"

typedef kTypeInfo kAssetTypeInfo;
