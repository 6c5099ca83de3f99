#pragma once
// Writes the text encoding: one line per section, "name: value", nested sections indented by
// tabs, lines ended by CR LF, and an empty line after every section of weight 6 or more.
#include "engine/core/ScribeSystem/kABCArchiveWriter.h"
#include "engine/core/ScribeSystem/kStreamOT.h"
#include "engine/core/ScribeSystem/kTextArchiver.h"
#include "engine/core/ScribeSystem/ktStreamedArchive.h"

class kTextArchiveWriter : public ktStreamedArchive<kTextArchiveWriter, kABCArchiveWriter, kStreamOT>,
                           public kTextArchiver {
 public:
  kTextArchiveWriter();

  using ktStreamedArchive::stream;
  void closeSection(const char* name) override;
  void stream(kString& value) override { streamString(value); }

  void setBuffer(ktArray<char>& buffer) override;
  bool save(const kTokenPath& path) override { return m_pStream->save(path); }
  void finalize(const ktArray<kScribeOidAt>& oids) override;
  s32 createSection(const char* name) override;
  s32 createSection(const char* name, s32 oid) override;
  s32 createSection(const char* name, const kString& type, const kString& pool) override;
  void writeRevision(const char* name, s32 revision) override;

  const ktArray<char>& getBuffer() const { return m_pStream->getBuffer(); }

  static const char* const STRING_TOO_LONG_MESSAGE;

 private:
  void streamString(const kString& value);

  ktArray<s32> m_weights;
  s32 m_depth;
  ktArray<char>* m_pCallerBuffer;
};
