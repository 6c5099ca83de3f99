#pragma once
// The type record of an engine class: its name and the record of its base class. Type
// tests walk the parent chain, so a class is a kind of itself and of every base.

struct kTypeInfo {
  const char* name;
  const kTypeInfo* parent;

  bool isKindOf(const kTypeInfo& other) const {
    for (const kTypeInfo* info = this; info != nullptr; info = info->parent) {
      if (info == &other) return true;
    }
    return false;
  }
};
