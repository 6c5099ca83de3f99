#pragma once
// Writes the binary encoding: values one after the other, no names, a 4-byte oid field at
// the start of every section.
#include "engine/core/ScribeSystem/kABCArchiveWriter.h"
#include "engine/core/ScribeSystem/kStreamOB.h"
#include "engine/core/ScribeSystem/ktStreamedArchive.h"

class kBinaryArchiveWriter
    : public ktStreamedArchive<kBinaryArchiveWriter, kABCArchiveWriter, kStreamOB> {
 public:
  kBinaryArchiveWriter(s32 placeholderOid, bool swap);

  using ktStreamedArchive::stream;
  void closeSection(const char*) override {}

  void setBuffer(ktArray<char>& buffer) override { m_pStream->setBuffer(buffer); }
  bool save(const kTokenPath& path) override { return m_pStream->save(path); }
  void finalize(const ktArray<kScribeOidAt>& oids) override;
  s32 createSection(const char* name) override;
  s32 createSection(const char* name, s32 oid) override;
  s32 createSection(const char* name, const kString& type, const kString& pool) override;
  void writeRevision(const char* name, s32 revision) override;

  const ktArray<char>& getBuffer() const { return m_pStream->getBuffer(); }

 private:
  s32 m_placeholderOid;
};
