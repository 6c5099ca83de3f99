#pragma once
// Reads the text encoding as a sequence of expected tokens: each section must come where
// the transcription asks for it; layout and white space carry no meaning.
#include "engine/core/ScribeSystem/kABCArchiveReader.h"
#include "engine/core/ScribeSystem/kStreamIT.h"
#include "engine/core/ScribeSystem/kTextArchiver.h"
#include "engine/core/ScribeSystem/ktStreamedArchive.h"

class kTextArchiveReader : public ktStreamedArchive<kTextArchiveReader, kABCArchiveReader, kStreamIT>,
                           public kTextArchiver {
 public:
  kTextArchiveReader();

  using ktStreamedArchive::stream;
  void closeSection(const char*) override {}

  bool load(const kTokenPath& path) override;
  bool loadBuffer(s32 size, const void* data) override;
  bool openSection(const char* name, s32& oid) override;
  bool openSection(const char* name, s32& oid, kString& type, kString& pool) override;
  s32 readRevision(const char* name) override;
  bool canHold(s32 count) const override;
};
