#pragma once
// An archetype record with items the DDF cannot hold (elements), in front of another record.
#include <map>
#include <string>

#include "engine/framework/RecordSystem/kArchetypeRecord.h"

namespace proptest {

class ExtraItemsRecord : public kArchetypeRecord {
 public:
  const kDDFVariant* getVariant(const kToken& name) const override {
    const auto found = extra.find(name.str());
    if (found != extra.end()) return &found->second;
    return base != nullptr ? base->getVariant(name) : nullptr;
  }
  const kArchetypeRecord* base = nullptr;
  std::map<std::string, kDDFVariant> extra;
};

}  // namespace proptest
