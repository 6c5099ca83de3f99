#pragma once
// The value of a DDF item, of a meta-data entry, of a placed object's instance value and of
// a derived archetype's override. The kind index (the position in the list below) is stored
// in archives: the list must never be reordered.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/ktVariant.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/DDFSystem/kChildElement.h"

typedef ktVariant<ktTypeList<bool,                       // 0
                             s32,                        // 1
                             float,                      // 2
                             kString,                    // 3: only read from older archives
                             kVectorF3,                  // 4
                             kInstance*,                 // 5
                             ktArray<bool>,              // 6
                             ktArray<s32>,               // 7
                             ktArray<float>,             // 8
                             ktArray<kString>,           // 9: only read from older archives
                             ktArray<kVectorF3>,         // 10
                             ktArray<kInstance*>,        // 11
                             kElement*,                  // 12
                             ktArray<kElement*>,         // 13
                             kChildElement,              // 14
                             ktArray<kChildElement>,     // 15
                             kToken,                     // 16
                             ktArray<kToken>>>           // 17
    kDDFVariant;

// Kind indexes, as stored in archives.
enum keDDFVariantKind : s32 {
  eDDFKindBool = 0,
  eDDFKindLong = 1,
  eDDFKindFloat = 2,
  eDDFKindString = 3,
  eDDFKindVector = 4,
  eDDFKindInstance = 5,
  eDDFKindBoolArray = 6,
  eDDFKindLongArray = 7,
  eDDFKindFloatArray = 8,
  eDDFKindStringArray = 9,
  eDDFKindVectorArray = 10,
  eDDFKindInstanceArray = 11,
  eDDFKindElement = 12,
  eDDFKindElementArray = 13,
  eDDFKindChildElement = 14,
  eDDFKindChildElementArray = 15,
  eDDFKindToken = 16,
  eDDFKindTokenArray = 17,
};

// A keyed map of DDF values in insertion order: instance values, overridden items and the
// inner level of meta data. Archived as "Count", then "Key" and "Data" per entry, newest
// first.
typedef ktHashMap<kToken, kDDFVariant, 1> kDDFVariantMap;

// The meta data of one item (or of the file itself): entry name to value, in insertion
// order. A copy is a fresh map holding the same (shared) values in the same order.
class kDDFItemMetaData : public kDDFVariantMap {
 public:
  kDDFItemMetaData() = default;
  kDDFItemMetaData(const kDDFItemMetaData& other) : kDDFVariantMap() {
    for (auto it = other.begin(); it != other.end(); ++it) insert(it->key(), it->data());
  }
  kDDFItemMetaData& operator=(const kDDFItemMetaData& other) {
    if (this == &other) return *this;
    clear();
    for (auto it = other.begin(); it != other.end(); ++it) insert(it->key(), it->data());
    return *this;
  }
};

// The meta data of a parsed file: item name (or "self") to that item's entries.
typedef ktHashMap<kToken, kDDFItemMetaData> kDDFMetaDataMap;

// Older archives hold text values as strings; records turn them into tokens. Returns the
// converted value, or the value itself when it is of another kind.
kDDFVariant kDDFStringsToTokens(const kDDFVariant& value);
