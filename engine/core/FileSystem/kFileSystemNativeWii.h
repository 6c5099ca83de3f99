#pragma once
// The file system of the console's disc: finds files by path and opens them read-only.
#include "engine/core/FileSystem/kABCFileSystem.h"
#include "engine/core/Foundation/kString.h"

struct DVDFileInfo;

class kFileSystemNativeWii : public kABCFileSystem {
public:
  kFileSystemNativeWii() = default;
  ~kFileSystemNativeWii() override = default;

  // Stores the root lower-cased (it plays no part in lookups) and becomes valid.
  bool initialise(const kString& root) override;
  bool isValid() override { return m_valid; }

  // Null for an empty or absent path; mode and permissions are ignored: every file
  // opened here is read-only.
  kFile* open(const kTokenPath& path, s32 mode, s32 permissions) override;
  bool exists(const kTokenPath& path) override;
  u32 size(const kTokenPath& path) override;
  bool lockFilesys(bool) override { return true; }
  bool unlockFilesys(bool) override { return true; }

  const kString& getRoot() const { return m_root; }

private:
  s32 entryOf(const kTokenPath& path);

  kString m_root;
  bool m_valid = false;
};
