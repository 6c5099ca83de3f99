#pragma once
// The arguments of messages, broadcasts and level events: a shared, reference-counted value
// of one of six kinds (0 long, 1 float, 2 bool, 3 kToken, 4 kVectorF3, 5 kGameObject*).
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/ktVariant.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "platform/types.h"

class kGameObject;

typedef ktVariant<ktTypeList<s32,            // 0
                             float,          // 1
                             bool,           // 2
                             kToken,         // 3
                             kVectorF3,      // 4
                             kGameObject*>>  // 5
    kMessageVariant;

typedef ktVariantArray<kMessageVariant> kMessageVariantArray;

// Kind indexes of message arguments.
enum keMessageVariantKind : s32 {
  eMessageKindLong = 0,
  eMessageKindFloat = 1,
  eMessageKindBool = 2,
  eMessageKindToken = 3,
  eMessageKindVector = 4,
  eMessageKindGameObject = 5,
};
