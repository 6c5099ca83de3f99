#include "engine/core/FileSystem/kFileCacheBlock.h"

#include "engine/core/FileSystem/kFileDataMemory.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"

kFileCacheBlock::kFileCacheBlock(const kFileSystemPAK* owner, kFileDirectoryFile* member)
    : m_pAnchor(member), m_pFirst(member), m_pLast(member), m_pLoadedMark(member), m_pOwner(owner) {
  member->status |= kFileDirectoryFile::ePending;
  addFile(member);
}

kFileCacheBlock::~kFileCacheBlock() {
  // The read must end before its buffer goes back to the pool.
  m_read.waitAndForget();
  releaseAllocation();
}

void kFileCacheBlock::setFlags(kFileDirectoryFile* from, kFileDirectoryFile* to, u16 flags) {
  for (kFileDirectoryFile* entry = from; entry < to; ++entry) {
    // A member already loaded keeps its flags.
    if ((entry->status & kFileDirectoryFile::eLoaded) != 0) continue;
    entry->status |= flags;
  }
}

void kFileCacheBlock::clearFlags(u16 flags) {
  for (kFileDirectoryFile* entry = m_pFirst; entry <= m_pLast; ++entry) entry->status &= static_cast<u16>(~flags);
}

void kFileCacheBlock::addFile(kFileDirectoryFile* member) {
  member->status |= kFileDirectoryFile::eRequested;
  ++m_referenceCount;
  if (member < m_pFirst) {
    setFlags(member, m_pFirst, kFileDirectoryFile::ePending);
    m_pFirst = member;
    m_pLoadedMark = member;
  } else if (member > m_pLast) {
    setFlags(m_pLast + 1, member + 1, kFileDirectoryFile::ePending);
    m_pLast = member;
  }
}

u32 kFileCacheBlock::calcSectorDistance(const kFileDirectoryFile* member) const {
  // A block that is reading or loaded never grows.
  if (m_pData != nullptr) return NO_DISTANCE;
  const s64 reach = static_cast<s64>(member->sector) - static_cast<s64>(m_pAnchor->sector);
  if (reach > MAX_SECTOR_REACH || reach < -static_cast<s64>(MAX_SECTOR_REACH)) return NO_DISTANCE;
  s64 span;
  if (member > m_pLast) {
    span = (static_cast<s64>(member->sector) - m_pFirst->sector) * 2048 + member->size + member->offsetInSector -
           m_pFirst->offsetInSector;
  } else {
    span = (static_cast<s64>(m_pLast->sector) - member->sector) * 2048 + m_pLast->size + m_pLast->offsetInSector -
           member->offsetInSector;
  }
  if (span < 0 || span > MAX_SPAN) return NO_DISTANCE;
  // One read must hold every record between the ends, so they must lie in disc order.
  const kFileDirectoryFile* from = member < m_pFirst ? member : m_pFirst;
  const kFileDirectoryFile* to = member > m_pLast ? member : m_pLast;
  if (!m_pOwner->isReadableRun(from, to)) return NO_DISTANCE;
  return static_cast<u32>(span);
}

u32 kFileCacheBlock::sectorCount() const {
  // The buffer runs from the first member's sector to the furthest end of any member of
  // the block, so a member can never lie outside it.
  u64 end = 0;
  for (const kFileDirectoryFile* entry = m_pFirst; entry <= m_pLast; ++entry) {
    if (entry->end() > end) end = entry->end();
  }
  const u64 firstByte = static_cast<u64>(m_pFirst->sector) * 2048;
  const u64 sectors = end > firstByte ? (end - firstByte + 2047) / 2048 : 0;
  if (sectors == 0) return 1;
  return sectors > 0xFFFFFu ? 0xFFFFFu : static_cast<u32>(sectors);
}

void kFileCacheBlock::allocateBuffer() {
  const u64 size = static_cast<u64>(sectorCount()) * 2048;
  m_bufferSize = 0;
  if (size > get_total_memory() || size > total_free_memory()) return;
  m_pAllocation = allocate_memory(static_cast<u32>(size));
  if (m_pAllocation != nullptr) {
    m_pData = static_cast<u8*>(m_pAllocation);
    m_bufferSize = static_cast<u32>(size);
  }
}

void kFileCacheBlock::startLoad() { m_read.startRead(m_pData, m_pFirst->sector, sectorCount(), 0); }

bool kFileCacheBlock::tickLoading() {
  if (!m_read.pollCompletion()) return false;
  m_pLoadedMark = m_pLast + 1;
  for (kFileDirectoryFile* entry = m_pFirst; entry <= m_pLast; ++entry) {
    entry->status = static_cast<u16>((entry->status | kFileDirectoryFile::eLoaded) & ~kFileDirectoryFile::ePending);
  }
  return true;
}

const void* kFileCacheBlock::getFileData(const kFileDirectoryFile* member) const {
  if (m_pData == nullptr) return nullptr;
  const u16 both = kFileDirectoryFile::eLoaded | kFileDirectoryFile::eRequested;
  if ((member->status & both) != both) return nullptr;
  const u64 firstByte = static_cast<u64>(m_pFirst->sector) * 2048;
  if (member->start() < firstByte || member->end() - firstByte > m_bufferSize) return nullptr;
  return m_pData + (member->start() - firstByte);
}

void kFileCacheBlock::releaseFileData(kFileDirectoryFile* member) {
  // Only a requested member holds a reference: a stray release must not free a block that
  // others still use.
  if ((member->status & kFileDirectoryFile::eRequested) == 0) return;
  member->status &= static_cast<u16>(~kFileDirectoryFile::eRequested);
  if (m_referenceCount > 0) --m_referenceCount;
}

void kFileCacheBlock::releaseAllocation() {
  if (m_pAllocation != nullptr) free_memory(m_pAllocation);
  m_pAllocation = nullptr;
  m_pData = nullptr;
  m_bufferSize = 0;
}

void kFileCacheBlock::flush() {
  clearFlags(kFileDirectoryFile::ePending | kFileDirectoryFile::eLoaded | kFileDirectoryFile::eRequested);
  releaseAllocation();
}

void kFileCacheBlock::forceFlush() { releaseAllocation(); }

void kFileCacheBlock::abandon() {
  m_referenceCount = 0;
  clearFlags(kFileDirectoryFile::ePending | kFileDirectoryFile::eLoaded | kFileDirectoryFile::eRequested);
  releaseAllocation();
}
