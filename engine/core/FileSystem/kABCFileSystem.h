#pragma once
// The interface of one file system: the facade asks each in turn for a path.
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kFile;
class kString;
class kTokenPath;

class kABCFileSystem : public kObject {
public:
  // Open-mode bits: reading and writing. The bits 0x8000 and 0x0100 travel with requests
  // and no file system tests them.
  static constexpr s32 OPEN_READ = 0x0001;
  static constexpr s32 OPEN_WRITE = 0x0002;
  // What every reader passes.
  static constexpr s32 READ_MODE = 0x8001;
  static constexpr s32 DEFAULT_PERMISSIONS = 0x1FF;

  virtual ~kABCFileSystem() = default;
  virtual bool exists(const kTokenPath& path) = 0;
  // The file's length; 0 when it is missing.
  virtual u32 size(const kTokenPath& path) = 0;
  // A new file owned by the caller, or null.
  virtual kFile* open(const kTokenPath& path, s32 mode, s32 permissions) = 0;
  virtual bool lockFilesys(bool wait) = 0;
  virtual bool unlockFilesys(bool wait) = 0;
  virtual bool isValid() = 0;
  virtual bool initialise(const kString& root) = 0;

protected:
  kABCFileSystem() = default;
  kABCFileSystem(const kABCFileSystem&) = delete;
  kABCFileSystem& operator=(const kABCFileSystem&) = delete;
};
