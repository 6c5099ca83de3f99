#pragma once
// The file-system facade: an ordered list of file systems, asked last added first, so the
// archive "MAIN.PAK" (added after the native disc file system) hides loose disc files of
// the same path. It only orders, forwards and owns.
#include "engine/core/FileSystem/kABCFileSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kFileSystemNativeWii;
class kFileSystemPAK;

class kFileSystem : public kABCFileSystem, public ktSingleton<kFileSystem> {
public:
  // Kept for users of the facade; nothing here reads them.
  static kTokenPath BASE_PATH;
  static kTokenPath PLATFORM_PATH;

  // Adds a native file system with an empty root, so disc files open at once.
  kFileSystem();
  // Deletes the archive file system first, then the others.
  ~kFileSystem() override;

  bool initialise(const kString&) override { return true; }
  kFile* open(const kTokenPath& path, s32 mode, s32 permissions) override;
  bool exists(const kTokenPath& path) override;
  u32 size(const kTokenPath& path) override;
  virtual bool addNativeFileSystem(const kString& root);
  virtual kFileSystemNativeWii* getNativeFileSystem() { return m_pNative; }
  bool lockFilesys(bool) override { return true; }
  bool unlockFilesys(bool) override { return true; }
  bool isValid() override;

  // Opens and indexes an archive ("MAIN.PAK" when name is empty) through this facade;
  // false leaves the facade without an archive.
  bool addPakFileSystem(const kString& name);
  kFileSystemPAK* getPAKFileSystem() { return m_pPak; }

  // The archive's asynchronous loading (see kFileSystemPAK). Without an archive a
  // request answers 1 (not found) and there is no data.
  s32 requestAsyncLoad(const kTokenPath& path);
  const void* getAsyncFileData(const kTokenPath& path, u32* size);
  // Forwarded only while the data is there, so a release before it arrived is ignored.
  void releaseAsyncFileData(const kTokenPath& path);

private:
  ktArray<kABCFileSystem*> m_fileSystems;
  kFileSystemNativeWii* m_pNative = nullptr;
  kFileSystemPAK* m_pPak = nullptr;
};
