#pragma once
// The type record of an asset kind: a name and the record of its base kind. Type tests
// walk the parent chain.

struct kAssetTypeInfo {
  const char* name;
  const kAssetTypeInfo* parent;

  bool isKindOf(const kAssetTypeInfo& other) const {
    for (const kAssetTypeInfo* info = this; info != nullptr; info = info->parent) {
      if (info == &other) return true;
    }
    return false;
  }
};
