#pragma once
#include "engine/core/ScribeSystem/kABCArchiver.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kTokenPath;

// One (section position, oid) pair handed to finalize.
struct kScribeOidAt {
  s32 position;
  s32 oid;
};

class kABCArchiveWriter : public kABCArchiver {
 public:
  virtual void setBuffer(ktArray<char>& buffer) = 0;
  virtual bool save(const kTokenPath& path) = 0;
  // Writes each oid into the section at its position.
  virtual void finalize(const ktArray<kScribeOidAt>& oids) = 0;
  // Each createSection returns the position of the new section in the output.
  virtual s32 createSection(const char* name) = 0;
  virtual s32 createSection(const char* name, s32 oid) = 0;
  virtual s32 createSection(const char* name, const kString& type, const kString& pool) = 0;
  virtual void writeRevision(const char* name, s32 revision) = 0;
};
