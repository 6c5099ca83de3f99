#pragma once
// The archive file system: serves the members of one PAK archive ("MAIN.PAK") as
// read-only files, and runs the asynchronous read cache that gathers requests for nearby
// members into blocks read with one disc read each. It is itself the cache's loading task.
#include "engine/core/FileSystem/kABCFileSystem.h"
#include "engine/core/FileSystem/kFileDirectoryFile.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/TaskSystem/kManagedTask.h"

class kFile;
class kFileCacheBlock;

class kFileSystemPAK : public kABCFileSystem, public kManagedTask {
public:
  // Results of requestAsyncLoad.
  enum {
    eAsyncRefused = 0,    // empty path, archive not valid, or a member too big for the pool
    eAsyncNotFound = 1,   // not in the archive (or the directory is not loaded)
    eAsyncAccepted = 2,   // the member belongs to a cache block now
    eAsyncSuspended = 3,  // asynchronous loading is suspended
    eAsyncPending = 4,    // requested, bytes not here yet
    eAsyncLoaded = 5,     // requested and loaded: getAsyncFileData returns it
  };
  // Result of resolveFileName when the path is found.
  static constexpr s32 eResolveFound = 6;

  static constexpr u32 HEADER_SIZE = 32;
  static constexpr u32 MAGIC = 0xD00FD00Fu;
  static constexpr u32 MAGIC_SWAPPED = 0x0FD00FD0u;
  static constexpr u32 POOL_SIZE = 0x300000;
  static constexpr s32 TASK_WEIGHT = 4;
  // Updates a new block waits for neighbours, and the age at which an unused block goes.
  static constexpr u32 GATHER_UPDATES = 8;
  static constexpr u32 EVICT_AGE = 128;

  static kTokenPath cDefaultPakFileName;

  kFileSystemPAK();
  ~kFileSystemPAK() override;

  // Opens and indexes the archive (through the kFileSystem facade) and starts the
  // loading task. Silent false on any failure.
  bool initialise(const kString& name) override;
  bool isValid() override { return m_valid; }
  bool exists(const kTokenPath& path) override;
  u32 size(const kTokenPath& path) override;
  // Null for an empty or unknown path, a write mode or an archive that is not valid.
  kFile* open(const kTokenPath& path, s32 mode, s32 permissions) override;
  bool lockFilesys(bool) override { return true; }
  bool unlockFilesys(bool) override { return true; }

  const char* taskName() const override { return "kFileSystemPAK"; }
  void onUpdate() override;
  void onReset() override {}
  void onSetupStages() override;

  // Raw archive bytes at an offset; waits for the cache's reads first. -1 when not valid.
  s32 read(s64 offset, void* buffer, u32 length);

  s32 resolveFileName(const kTokenPath& path, kFileDirectoryFile*& entry);
  const kFileDirectoryFile* getDirectoryBase() const { return m_directory.getCount() ? &m_directory[0] : nullptr; }
  s32 getDirectoryCount() const { return m_directory.getCount(); }

  // ---- Read cache ----
  s32 requestAsyncLoad(const kTokenPath& path);
  const void* getAsyncFileData(const kTokenPath& path, u32* size);
  void releaseAsyncFileData(const kTokenPath& path);
  void suspendAsyncLoading();
  void resumeAsyncLoading();
  bool isSuspended() const { return m_suspended; }

  eStageResult tickAsyncLoading_stage0();
  eStageResult tickAsyncLoading_stage1() { return eStageDone; }

  // Whether the records from..to (directory order) lie in disc order and inside the archive,
  // so that one run of sectors from the first holds them all.
  bool isReadableRun(const kFileDirectoryFile* from, const kFileDirectoryFile* to) const;

  // Blocks in directory order, for inspection.
  kFileCacheBlock* getFirstBlock() const { return m_pFirstBlock; }
  s32 getBlockCount() const { return m_blockCount; }
  void _dumpCacheBlocks(bool) const {}

private:
  struct tLookup {
    kTokenPath path;
    kFileDirectoryFile* entry;
  };

  bool openArchive(const kString& name);
  bool parseDirectory(const u8* bytes, u32 length, u32 count);
  // A member that runs past the archive's end cannot be read: said once per attempt.
  bool liesInside(const kFileDirectoryFile& entry, const kTokenPath& path) const;
  s32 lowerBound(const kTokenPath& path) const;
  kFileDirectoryFile* lookUp(const kTokenPath& path) const;
  kFileCacheBlock* blockCovering(const kFileDirectoryFile* entry) const;
  void linkBlockAfter(kFileCacheBlock* block, kFileCacheBlock* after);
  void unlinkBlock(kFileCacheBlock* block);
  void deleteAllBlocks(bool abandon);
  bool anyBlockReading() const;
  void waitForBlockReads();
  u32 readU32(const u8* p) const;
  u64 readU64(const u8* p) const;

  ktArray<kFileDirectoryFile> m_directory;
  ktArray<tLookup> m_lookup;
  kFile* m_pArchive = nullptr;
  kFileCacheBlock* m_pFirstBlock = nullptr;
  kFileCacheBlock* m_pLastBlock = nullptr;
  s32 m_blockCount = 0;
  u64 m_archiveSize = 0;
  bool m_valid = false;
  bool m_directoryLoaded = false;
  bool m_suspended = true;
  bool m_byteSwap = false;
};
