#pragma once
// The argument list of messages and events: variants over long, float, bool, kToken,
// kVectorF3 and game-object pointers, kinds 0 to 5 in that order. The same instantiation
// is named wherever messages are passed, so every name for it is one type.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/ktVariant.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/Math/kVectorF3.h"

class kGameObject;

typedef ktVariant<ktTypeList<s32, float, bool, kToken, kVectorF3, kGameObject*>> kMessageVariant;
typedef ktVariantArray<kMessageVariant> kMessageVariantArray;
