#pragma once
// Reads the text encoding as a sequence of expected tokens: each section must come where
// the transcription asks for it; layout and white space carry no meaning.
#include "engine/core/ScribeSystem/kABCArchiveReader.h"
#include "engine/core/ScribeSystem/kStreamIT.h"
#include "engine/core/ScribeSystem/kTextArchiver.h"

class kTextArchiveReader : public kABCArchiveReader, public kTextArchiver {
 public:
  kTextArchiveReader();
  ~kTextArchiveReader() override;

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

  bool load(const kTokenPath& path) override;
  bool loadBuffer(s32 size, const void* data) override;
  bool openSection(const char* name, s32& oid) override;
  bool openSection(const char* name, s32& oid, kString& type, kString& pool) override;
  s32 readRevision(const char* name) override;
  bool canHold(s32 count) const override;

 private:
  kStreamIT* m_pStream;
};
