#pragma once
// Records over one DDF text held in memory, for the components that read their items.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace damagetest {

class tRecord {
 public:
  explicit tRecord(const std::string& text) {
    owner.add("Subject", text);
    kString errors;
    ddf = owner.loadDDFRecord(kToken("Subject"), errors, false);
    EXPECT_NE(ddf, nullptr) << errors.str();
    if (ddf == nullptr) return;
    archetype = new (kMemorySystem::getDefaultHeap()) kArchetypeRecord(*ddf, kToken("Subject"), kToken("Subject"));
    object.emplace(*archetype, kTransform(), kToken("subject"), 1);
  }
  ~tRecord() {
    object.reset();
    if (archetype != nullptr) archetype->del();
    if (ddf != nullptr) owner.releaseDDFRecord(*ddf);
  }
  const kArchetypeRecord& kind() const { return *archetype; }
  const kGameObjectRecord& placed() const { return *object; }

 private:
  ddftest::tMemoryDDFOwner owner;
  kDDFRecord* ddf = nullptr;
  kArchetypeRecord* archetype = nullptr;
  std::optional<kGameObjectRecord> object;
};

// A DDF token-list item of the given elements.
inline std::string listItem(const char* item, std::initializer_list<const char*> elements) {
  std::string text = std::string("string[] ") + item + " = {";
  bool first = true;
  for (const char* e : elements) {
    text += (first ? "\"" : ", \"") + std::string(e) + "\"";
    first = false;
  }
  return text + "};\n";
}

}  // namespace damagetest
