#pragma once
// A pack of text files keyed by path, read from one archive file.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kiTextPak {
 public:
  // Copies the file's text into out; false (out unchanged) when the pack has no such file.
  virtual bool getFile(const kTokenPath& path, kString& out) const = 0;
  virtual const ktArray<kTokenPath>& getFileList() const = 0;
  // Starts loading the pack's file; false when it cannot be had.
  virtual bool load(bool synchronous) = 0;
  virtual bool savePakFile(const kTokenPath& path, bool swap) = 0;
  // Polled after a successful load: true once the contents are in (or the load failed and
  // the pack was marked loaded and empty).
  virtual bool isLoaded() = 0;
  // True once a load ended without contents (the pack then counts as loaded and empty).
  virtual bool loadFailed() const = 0;
  virtual void unload() = 0;
  virtual ~kiTextPak() {}
};
