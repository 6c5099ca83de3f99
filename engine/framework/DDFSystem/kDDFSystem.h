#pragma once
// The engine-wide service that finds DDF files in the "DDF" text pack and turns them into
// cached, reference-counted records. It is a text-pack owner (levels load and unload its
// pack) and the DDF owner through which the parser reads files and records load their DDFs.
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/DDFSystem/kDDFSystemImp.h"
#include "engine/framework/DDFSystem/kiDDFOwner.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"

class kDDFSystem : public kObject, public kiTextPakOwner, public kiDDFOwner, public ktSingleton<kDDFSystem> {
 public:
  kDDFSystem() = default;
  virtual ~kDDFSystem() = default;

  void setPakDirectory(const kString& directory, const kString& second) override;
  bool loadPak(bool synchronous) override { return m_imp.loadPak(synchronous); }
  bool isPakLoaded() override { return m_imp.isPakLoaded(); }
  bool isPakFailed() override { return m_imp.getPak() != nullptr && m_imp.getPak()->loadFailed(); }
  void unloadPak() override { m_imp.unloadPak(); }

  kDDFRecord* loadDDFRecord(const kToken& name, kString& errors, bool withMetaData) override {
    return m_imp.loadDDFRecord(name, errors, *this, withMetaData);
  }
  void releaseDDFRecord(const kDDFRecord& record) override { m_imp.releaseDDFRecord(record); }
  void getDDFNameList(ktArray<kToken>& names) override { m_imp.getDDFNameList(names); }
  bool getDDFPath(const kString& name, kTokenPath& path) override { return m_imp.getDDFPath(name, path); }
  kiTextPak* getDDFTextPak() override { return m_imp.getPak(); }

  kDDFSystemImp& getImp() { return m_imp; }

 private:
  kDDFSystemImp m_imp;
};
