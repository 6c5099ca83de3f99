#pragma once
// Reads the binary encoding in transcription order. Section names are not stored, so the
// reader trusts the structure; what it does check is the end of the data and every length,
// so that a truncated or corrupt archive fails instead of reading past its end.
#include "engine/core/ScribeSystem/kABCArchiveReader.h"
#include "engine/core/ScribeSystem/kStreamIB.h"

class kBinaryArchiveReader : public kABCArchiveReader {
 public:
  explicit kBinaryArchiveReader(bool swap);
  ~kBinaryArchiveReader() override;

  void closeSection(const char*) override {}
  void stream(bool& value) override { m_pStream->stream(value); check(); }
  void stream(char& value) override { m_pStream->stream(value); check(); }
  void stream(signed char& value) override { m_pStream->stream(value); check(); }
  void stream(short& value) override { m_pStream->stream(value); check(); }
  void stream(s32& value) override { m_pStream->stream(value); check(); }
  void stream(unsigned char& value) override { m_pStream->stream(value); check(); }
  void stream(unsigned short& value) override { m_pStream->stream(value); check(); }
  void stream(u32& value) override { m_pStream->stream(value); check(); }
  void stream(u64& value) override { m_pStream->stream(value); check(); }
  void stream(v128& value) override { m_pStream->stream(value); check(); }
  void stream(float& value) override { m_pStream->stream(value); check(); }
  void stream(double& value) override { m_pStream->stream(value); check(); }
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
  void check() {
    if (m_pStream->overrun()) setError(TRUNCATED_MESSAGE);
  }

  kStreamIB* m_pStream;
};
