#pragma once
// Writes the binary encoding: values one after the other, no names, a 4-byte oid field at
// the start of every section.
#include "engine/core/ScribeSystem/kABCArchiveWriter.h"
#include "engine/core/ScribeSystem/kStreamOB.h"

class kBinaryArchiveWriter : public kABCArchiveWriter {
 public:
  kBinaryArchiveWriter(s32 placeholderOid, bool swap);
  ~kBinaryArchiveWriter() override;

  void closeSection(const char*) override {}
  void stream(bool& value) override { m_pStream->stream(value); }
  void stream(char& value) override { m_pStream->stream(value); }
  void stream(signed char& value) override { m_pStream->stream(value); }
  void stream(short& value) override { m_pStream->stream(value); }
  void stream(s32& value) override { m_pStream->stream(value); }
  void stream(unsigned char& value) override { m_pStream->stream(value); }
  void stream(unsigned short& value) override { m_pStream->stream(value); }
  void stream(u32& value) override { m_pStream->stream(value); }
  void stream(u64& value) override { m_pStream->stream(value); }
  void stream(v128& value) override { m_pStream->stream(value); }
  void stream(float& value) override { m_pStream->stream(value); }
  void stream(double& value) override { m_pStream->stream(value); }
  void stream(kString& value) override { m_pStream->stream(value); }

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
  kStreamOB* m_pStream;
};
