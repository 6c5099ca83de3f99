#pragma once
// Reads the binary encoding in transcription order. Section names are not stored, so the
// reader trusts the structure; what it does check is the end of the data and every length,
// so that a truncated or corrupt archive fails instead of reading past its end.
#include "engine/core/ScribeSystem/kABCArchiveReader.h"
#include "engine/core/ScribeSystem/kStreamIB.h"
#include "engine/core/ScribeSystem/ktStreamedArchive.h"

class kBinaryArchiveReader
    : public ktStreamedArchive<kBinaryArchiveReader, kABCArchiveReader, kStreamIB> {
 public:
  explicit kBinaryArchiveReader(bool swap);

  using ktStreamedArchive::stream;
  void closeSection(const char*) override {}
  void stream(kString& value) override;

  bool load(const kTokenPath& path) override;
  bool loadBuffer(s32 size, const void* data) override;
  bool openSection(const char* name, s32& oid) override;
  bool openSection(const char* name, s32& oid, kString& type, kString& pool) override;
  s32 readRevision(const char* name) override;
  bool canHold(s32 count) const override;

  static const char* const TRUNCATED_MESSAGE;
  static const char* const BAD_LENGTH_MESSAGE;

 private:
  friend class ktStreamedArchive<kBinaryArchiveReader, kABCArchiveReader, kStreamIB>;

  // Every value read notes a read past the end of the data.
  void afterStream() { check(); }
  void check() {
    if (m_pStream->overrun()) setError(TRUNCATED_MESSAGE);
  }
};
