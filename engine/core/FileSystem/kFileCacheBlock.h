#pragma once
// A contiguous run of archive members (in directory order) read from the disc together
// with one asynchronous read of whole sectors into a buffer from the file-data pool.
#include "engine/core/FileSystem/kFileDirectoryFile.h"
#include "engine/core/FileSystem/kNativeAsyncFile.h"
#include "engine/core/MemorySystem/kObject.h"

class kFileSystemPAK;

class kFileCacheBlock : public kObject {
public:
  static constexpr u32 NO_DISTANCE = 0xFFFFFFFFu;
  // How far a block may reach from its anchor, in sectors, and how many bytes it may read.
  static constexpr u32 MAX_SECTOR_REACH = 256;
  static constexpr u32 MAX_SPAN = 0x100000;

  kFileCacheBlock(const kFileSystemPAK* owner, kFileDirectoryFile* member);
  ~kFileCacheBlock();
  kFileCacheBlock(const kFileCacheBlock&) = delete;
  kFileCacheBlock& operator=(const kFileCacheBlock&) = delete;

  void addFile(kFileDirectoryFile* member);
  // Bytes the block would read to take in the member, or NO_DISTANCE.
  u32 calcSectorDistance(const kFileDirectoryFile* member) const;
  void allocateBuffer();
  void startLoad();
  bool tickLoading();
  const void* getFileData(const kFileDirectoryFile* member) const;
  void releaseFileData(kFileDirectoryFile* member);
  void flush();
  void forceFlush();
  void abandon();
  void _dump(bool) const {}

  bool contains(const kFileDirectoryFile* member) const { return member >= m_pFirst && member <= m_pLast; }
  bool isFullyLoaded() const { return m_pLoadedMark > m_pLast; }
  bool hasBuffer() const { return m_pData != nullptr; }
  bool isReading() const { return hasBuffer() && !isFullyLoaded(); }

  kFileDirectoryFile* getFirst() const { return m_pFirst; }
  kFileDirectoryFile* getLast() const { return m_pLast; }
  kFileDirectoryFile* getAnchor() const { return m_pAnchor; }
  s32 getReferenceCount() const { return m_referenceCount; }
  u32 getBufferSize() const { return m_bufferSize; }
  u32 getAge() const { return m_age; }
  void age() { ++m_age; }
  // Sectors a buffer for the block must hold, at least 1.
  u32 sectorCount() const;

  // Links of the file system's block list, kept in directory order.
  kFileCacheBlock* m_pPrevBlock = nullptr;
  kFileCacheBlock* m_pNextBlock = nullptr;

private:
  void setFlags(kFileDirectoryFile* from, kFileDirectoryFile* to, u16 flags);
  void clearFlags(u16 flags);
  void releaseAllocation();

  kFileDirectoryFile* m_pAnchor;
  kFileDirectoryFile* m_pFirst;
  kFileDirectoryFile* m_pLast;
  kFileDirectoryFile* m_pLoadedMark;
  s32 m_referenceCount = 0;
  u8* m_pData = nullptr;
  u32 m_bufferSize = 0;
  const kFileSystemPAK* m_pOwner;
  void* m_pAllocation = nullptr;
  u32 m_age = 0;
  kNativeAsyncFile m_read;
};
