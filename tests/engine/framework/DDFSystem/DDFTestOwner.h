#pragma once
// An in-memory DDF owner for tests: files are added by name (held under
// "DDF\<NAME>.DDF" in a pack double) and records are loaded, counted and released here.
#include <map>
#include <set>
#include <string>

#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kiDDFOwner.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

namespace ddftest {

inline std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Files keyed by the upper-case path text with backslashes.
class tMemoryPak : public kiTextPak {
 public:
  bool getFile(const kTokenPath& path, kString& text) const override {
    auto it = files.find(path.asString('\\').str());
    if (it == files.end()) return false;
    text.set(it->second.data(), static_cast<s32>(it->second.size()));
    return true;
  }
  const ktArray<kTokenPath>& getFileList() const override { return list; }
  bool load(bool) override { return true; }
  bool savePakFile(const kTokenPath&, bool) override { return false; }
  bool isLoaded() override { return true; }
  bool loadFailed() const override { return false; }
  void unload() override {}

  std::map<std::string, std::string> files;
  ktArray<kTokenPath> list;
};

class tMemoryDDFOwner : public kiDDFOwner {
 public:
  ~tMemoryDDFOwner() {
    for (auto& entry : records) delete entry.second.record;
  }

  static std::string pathOf(const std::string& name) { return "DDF\\" + upper(name) + ".DDF"; }
  void add(const std::string& name, const std::string& text) { pak.files[pathOf(name)] = text; }
  // A name that the owner lists but whose text the pack cannot give.
  void addListedOnly(const std::string& name) { listedOnly.insert(upper(name)); }

  kDDFRecord* loadDDFRecord(const kToken& name, kString& errors, bool withMetaData) override {
    ++loads;
    auto it = records.find(name.str());
    if (it != records.end()) {
      ++it->second.count;
      return it->second.record;
    }
    kDDFRecord* record = new (kMemorySystem::getDefaultHeap()) kDDFRecord;
    const s32 result = record->load(kString(name), withMetaData, *this);
    if (result > 1) {
      errors = record->errorMessage;
      delete record;
      return nullptr;
    }
    records[name.str()] = tEntry{1, record};
    return record;
  }
  void releaseDDFRecord(const kDDFRecord& record) override {
    ++releases;
    auto it = records.find(record.ddfName.str());
    if (it == records.end() || it->second.record != &record) return;
    if (--it->second.count == 0) {
      delete it->second.record;
      records.erase(it);
    }
  }
  void getDDFNameList(ktArray<kToken>& names) override {
    for (auto& file : pak.files) names.add(kToken(file.first.c_str()));
  }
  bool getDDFPath(const kString& name, kTokenPath& path) override {
    const std::string key = pathOf(name.str());
    if (pak.files.count(key) == 0 && listedOnly.count(upper(name.str())) == 0) return false;
    path = kTokenPath(kString(key.c_str()));
    return true;
  }
  kiTextPak* getDDFTextPak() override { return &pak; }

  s32 countOf(const char* name) const {
    auto it = records.find(name);
    return it == records.end() ? 0 : it->second.count;
  }

  struct tEntry {
    s32 count;
    kDDFRecord* record;
  };
  tMemoryPak pak;
  std::map<std::string, tEntry> records;
  std::set<std::string> listedOnly;
  s32 loads = 0;
  s32 releases = 0;
};

}  // namespace ddftest
