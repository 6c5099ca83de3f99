#pragma once
// The type record of a framework class: its name and its parent's record; kind tests walk
// the parent chain.
struct kFrameworkTypeInfo {
  const char* name;
  const kFrameworkTypeInfo* parent;

  bool isKindOf(const kFrameworkTypeInfo& other) const {
    for (const kFrameworkTypeInfo* info = this; info != nullptr; info = info->parent)
      if (info == &other) return true;
    return false;
  }
};
