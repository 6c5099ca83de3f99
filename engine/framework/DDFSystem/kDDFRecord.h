#pragma once
// One parsed DDF file: its items (own and inherited), sorted by name, each with its scope
// flags and value, and, when asked for, the file's meta data.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"

class kiDDFOwner;

class kDDFRecord : public kObject {
 public:
  // The result of parsing a file: 0 and 1 are success (1: items left unspecified, the
  // archetype is abstract); 5 and 6 never leave the parser.
  enum keParseResult : s32 {
    eParseOk = 0,
    eParseUnspecified = 1,
    eParseFileNotFound = 2,
    eParseRuleBroken = 4,
    eParseDone = 5,
    eParseAbsent = 6,
    eParseBadBool = 7,
    eParseBadInt = 8,
    eParseBadFloat = 9,
    eParseBadString = 10,
    eParseBadVector = 11,
    eParseBadIdentifier = 12,
    eParseBadType = 13,
    eParseNoAssignment = 14,
    eParseNoSemicolon = 15,
    eParseNoBrace = 17,
    eParseInheritFailed = 19,
  };

  // Scope flags of an item: exactly one of instance and static.
  enum : u32 {
    eScopeInstance = 1,
    eScopeStatic = 2,
    eScopeDerivable = 4,
    eScopeUnspecified = 8,
  };

  struct tDDFRecordItem {
    ktPrimitiveMask<u32> Scope;
    kDDFVariant Variant;
  };
  typedef ktArrayMap<kToken, tDDFRecordItem> tItemsMap;

  kDDFRecord() = default;
  ~kDDFRecord() = default;
  kDDFRecord(const kDDFRecord&) = delete;
  kDDFRecord& operator=(const kDDFRecord&) = delete;

  // Parses the file and its ancestors into this (new) record; keeps the parser's message
  // when the result is not 0.
  keParseResult load(const kString& name, bool withMetaData, kiDDFOwner& owner);

  bool hasInstanceScope(const kToken& name) const { return hasFlag(name, eScopeInstance); }
  bool isItemDerivable(const kToken& name) const { return hasFlag(name, eScopeDerivable); }
  bool isItemUnspecified(const kToken& name) const { return hasFlag(name, eScopeUnspecified); }
  // The item's value, or null when the record has no such item.
  const kDDFVariant* getVariant(const kToken& name) const;

  const tItemsMap& getItems() const { return itemsMap; }
  const kDDFMetaDataMap& getMetaData() const { return itemMetaDataMap; }
  const kString& getDDFName() const { return ddfName; }
  const kString& getErrorMessage() const { return errorMessage; }

  tItemsMap itemsMap;
  kDDFMetaDataMap itemMetaDataMap;
  kString ddfName;
  kString errorMessage;

 private:
  bool hasFlag(const kToken& name, u32 flag) const;
};
