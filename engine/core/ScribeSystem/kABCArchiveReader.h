#pragma once
#include "engine/core/ScribeSystem/kABCArchiver.h"

class kTokenPath;

class kABCArchiveReader : public kABCArchiver {
 public:
  virtual bool load(const kTokenPath& path) = 0;
  virtual bool loadBuffer(s32 size, const void* data) = 0;
  virtual bool openSection(const char* name, s32& oid) = 0;
  virtual bool openSection(const char* name, s32& oid, kString& type, kString& pool) = 0;
  // The revision read, or -1.
  virtual s32 readRevision(const char* name) = 0;
  // Whether the data left can hold count more sections; guards counts read from data before
  // anything is sized by them.
  virtual bool canHold(s32 count) const = 0;
};
