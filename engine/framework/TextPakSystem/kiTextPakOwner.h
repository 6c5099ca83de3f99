#pragma once
// A system that reads its data files from one text pack.
#include "engine/core/Foundation/kString.h"

class kiTextPakOwner {
 public:
  virtual void setPakDirectory(const kString& directory, const kString& unused) = 0;
  virtual bool loadPak(bool synchronous) = 0;
  virtual bool isPakLoaded() = 0;
  virtual void unloadPak() = 0;
  // True when the pack's load ended without contents; level loading then fails.
  virtual bool isPakFailed() { return false; }

 protected:
  ~kiTextPakOwner() {}
};
