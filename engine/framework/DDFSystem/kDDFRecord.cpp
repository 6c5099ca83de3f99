#include "engine/framework/DDFSystem/kDDFRecord.h"

#include "engine/framework/DDFSystem/kDDFParser.h"

kDDFRecord::keParseResult kDDFRecord::load(const kString& name, bool withMetaData, kiDDFOwner& owner) {
  kDDFParser parser;
  const keParseResult result = parser.parse(name, itemsMap, withMetaData ? &itemMetaDataMap : nullptr, owner);
  if (result != eParseOk) errorMessage = parser.getErrorMessage();
  ddfName = name;
  return result;
}

const kDDFVariant* kDDFRecord::getVariant(const kToken& name) const {
  const tItemsMap::tPair* pair = itemsMap.find(name);
  return pair != itemsMap.end() ? &pair->data().Variant : nullptr;
}

bool kDDFRecord::hasFlag(const kToken& name, u32 flag) const {
  const tItemsMap::tPair* pair = itemsMap.find(name);
  return pair != itemsMap.end() && pair->data().Scope.testFlag(flag);
}
