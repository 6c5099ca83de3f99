#include "engine/core/FileSystem/kFileSystemPAK.h"

#include <cstring>

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileCacheBlock.h"
#include "engine/core/FileSystem/kFileDataMemory.h"
#include "engine/core/FileSystem/kFilePAK.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "platform/os/os.h"

kTokenPath kFileSystemPAK::cDefaultPakFileName(kString("MAIN.PAK"));

namespace {

// Smallest directory record: size, offset in sector, sector and the part count.
constexpr u32 kPakRecordHeader = 13;

}  // namespace

kFileSystemPAK::kFileSystemPAK() = default;

kFileSystemPAK::~kFileSystemPAK() {
  m_suspended = true;
  deleteAllBlocks(true);
  stopTask();
  m_lookup.clear();
  m_directory.clear();
  delete m_pArchive;
  m_pArchive = nullptr;
}

u32 kFileSystemPAK::readU32(const u8* p) const {
  if (m_byteSwap) return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
  return u32(p[3]) | u32(p[2]) << 8 | u32(p[1]) << 16 | u32(p[0]) << 24;
}

u64 kFileSystemPAK::readU64(const u8* p) const {
  u64 value = 0;
  for (int i = 0; i < 8; ++i) value |= u64(p[m_byteSwap ? i : 7 - i]) << (8 * i);
  return value;
}

bool kFileSystemPAK::initialise(const kString& name) {
  m_valid = false;
  m_directoryLoaded = false;
  m_byteSwap = false;
  m_archiveSize = 0;
  delete m_pArchive;
  m_pArchive = nullptr;
  deleteAllBlocks(true);
  m_lookup.clear();
  m_directory.clear();
  if (!openArchive(name)) {
    m_lookup.clear();
    m_directory.clear();
    delete m_pArchive;
    m_pArchive = nullptr;
    return false;
  }
  m_directoryLoaded = true;
  init_memory_management(POOL_SIZE);
  if (kTaskSystem* tasks = kTaskSystem::get()) {
    tasks->executeContinuous(this, static_cast<eTaskPriority>(TASK_WEIGHT), kTaskSystem::tCompletion());
  }
  m_suspended = false;
  m_valid = true;
  return true;
}

bool kFileSystemPAK::openArchive(const kString& name) {
  kFileSystem* facade = kFileSystem::get();
  if (facade == nullptr) return false;
  kTokenPath path = cDefaultPakFileName;
  if (!name.isEmpty()) path = kTokenPath(name);
  m_pArchive = facade->open(path, READ_MODE, DEFAULT_PERMISSIONS);
  if (m_pArchive == nullptr) return false;
  const s64 archiveSize = m_pArchive->size();
  if (archiveSize < static_cast<s64>(HEADER_SIZE)) return false;
  m_archiveSize = static_cast<u64>(archiveSize);

  u8 header[HEADER_SIZE];
  std::memset(header, 0, sizeof(header));
  if (m_pArchive->read(header, 4) != 4) return false;
  const u32 magic = u32(header[3]) | u32(header[2]) << 8 | u32(header[1]) << 16 | u32(header[0]) << 24;
  if (magic == MAGIC_SWAPPED) {
    m_byteSwap = true;
  } else if (magic != MAGIC) {
    return false;
  }
  if (m_pArchive->read(header + 4, 4) != 4 || readU32(header + 4) != 1) return false;
  if (m_pArchive->read(header + 8, 24) != 24) std::memset(header + 8, 0, 24);
  const u64 directoryEnd = readU64(header + 8);
  const u64 dataStart = readU64(header + 16);
  const u32 fileCount = static_cast<u32>(readU64(header + 24));
  if (dataStart < directoryEnd || fileCount == 0) return false;
  // The directory must lie inside the file and hold at least the fixed part of every
  // record it claims.
  if (directoryEnd < HEADER_SIZE || directoryEnd > static_cast<u64>(archiveSize)) return false;
  const u32 directoryLength = static_cast<u32>(directoryEnd - HEADER_SIZE);
  if (fileCount > directoryLength / kPakRecordHeader) return false;

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  u8* bytes = static_cast<u8*>(kMemorySystem::malloc(directoryLength, 16, heap));
  if (bytes == nullptr) return false;
  const bool ok = m_pArchive->read(bytes, directoryLength) == static_cast<s32>(directoryLength) &&
                  parseDirectory(bytes, directoryLength, fileCount);
  kMemorySystem::free(bytes);
  return ok;
}

bool kFileSystemPAK::parseDirectory(const u8* bytes, u32 length, u32 count) {
  if (!m_directory.setCount(static_cast<s32>(count))) return false;
  if (!m_lookup.reserve(static_cast<s32>(count))) return false;
  u32 at = 0;
  for (u32 i = 0; i < count; ++i) {
    if (length - at < kPakRecordHeader) return false;
    kFileDirectoryFile& entry = m_directory[static_cast<s32>(i)];
    entry.size = readU32(bytes + at);
    entry.offsetInSector = static_cast<u16>(readU32(bytes + at + 4) & 0xFFFF);
    entry.sector = readU32(bytes + at + 8);
    entry.status = 0;
    const u32 partCount = bytes[at + 12];
    at += kPakRecordHeader;
    // Records out of disc order, or lying past the archive's end, are still listed: the
    // cache does not read them together with others, and one that lies outside fails on
    // its own when it is opened or requested.

    kTokenPath::Elements elements;
    u32 elementCount = 0;
    u32 flags = 0;
    bool tooMany = false;
    for (u32 k = 0; k < partCount; ++k) {
      if (at >= length) return false;
      const u32 partLength = bytes[at++];
      if (length - at < partLength) return false;
      char text[256];
      std::memcpy(text, bytes + at, partLength);
      text[partLength] = '\0';
      at += partLength;
      const bool last = k + 1 == partCount;
      if (last && partCount >= 2) flags |= kTokenPath::FLAG_FILENAME;
      if (last && partLength == 0) continue;  // an empty last part: no extension
      if (last) flags |= kTokenPath::FLAG_EXTENSION;
      if (elementCount >= kTokenPath::MAX_ELEMENTS) {
        tooMany = true;
        continue;
      }
      elements[elementCount++] = kTokenPath::toToken(text, true);
    }
    if (tooMany || (elementCount == 0 && flags == 0)) continue;  // unnamed: stays in the directory
    kTokenPath path;
    path.set(elements, elementCount, ktPrimitiveMask<u32>(flags));
    if (path.isEmpty()) continue;
    const s32 position = lowerBound(path);
    if (lookUp(path) != nullptr) continue;  // the first record of a path wins
    const tLookup item = {path, &entry};
    if (m_lookup.insertAt(position, item) == nullptr) return false;
  }
  return true;
}

s32 kFileSystemPAK::lowerBound(const kTokenPath& path) const {
  s32 lo = -1;
  s32 hi = m_lookup.getCount();
  while (hi - lo > 1) {
    const s32 mid = (lo + hi) / 2;
    if (m_lookup[mid].path < path) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

kFileDirectoryFile* kFileSystemPAK::lookUp(const kTokenPath& path) const {
  if (path.isEmpty()) return nullptr;
  // Paths with the same elements and different flags sort as equals: look through all of
  // them for the identical one.
  for (s32 i = lowerBound(path); i < m_lookup.getCount(); ++i) {
    const tLookup& item = m_lookup[i];
    if (item.path == path) return item.entry;
    if (path < item.path) break;
  }
  return nullptr;
}

bool kFileSystemPAK::exists(const kTokenPath& path) { return lookUp(path) != nullptr; }

u32 kFileSystemPAK::size(const kTokenPath& path) {
  const kFileDirectoryFile* entry = lookUp(path);
  return entry != nullptr ? entry->size : 0;
}

bool kFileSystemPAK::liesInside(const kFileDirectoryFile& entry, const kTokenPath& path) const {
  if (entry.end() <= m_archiveSize) return true;
  const kString name = path.asString('/');
  OSReport("kFileSystemPAK: %s lies past the end of the archive and cannot be read\n", name.str());
  return false;
}

bool kFileSystemPAK::isReadableRun(const kFileDirectoryFile* from, const kFileDirectoryFile* to) const {
  u64 previousStart = 0;
  for (const kFileDirectoryFile* entry = from; entry <= to; ++entry) {
    if (entry->start() < previousStart || entry->end() > m_archiveSize) return false;
    previousStart = entry->start();
  }
  return true;
}

kFile* kFileSystemPAK::open(const kTokenPath& path, s32 mode, s32) {
  if (path.isEmpty() || (mode & OPEN_WRITE) != 0 || !m_valid) return nullptr;
  const kFileDirectoryFile* entry = lookUp(path);
  if (entry == nullptr || !liesInside(*entry, path)) return nullptr;
  kFilePAK* file = new (kMemorySystem::whatHeap(this)) kFilePAK();
  if (file == nullptr) return nullptr;
  file->initialise(entry, this);
  return file;
}

s32 kFileSystemPAK::resolveFileName(const kTokenPath& path, kFileDirectoryFile*& entry) {
  if (!m_directoryLoaded) return eAsyncNotFound;
  if (path.isEmpty() || !m_valid) return eAsyncRefused;
  entry = lookUp(path);
  return entry != nullptr ? eResolveFound : eAsyncNotFound;
}

bool kFileSystemPAK::anyBlockReading() const {
  for (kFileCacheBlock* block = m_pFirstBlock; block != nullptr; block = block->m_pNextBlock) {
    if (block->isReading()) return true;
  }
  return false;
}

void kFileSystemPAK::waitForBlockReads() {
  while (anyBlockReading()) {
    for (kFileCacheBlock* block = m_pFirstBlock; block != nullptr; block = block->m_pNextBlock) {
      if (block->isReading()) block->tickLoading();
    }
    if (kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get()) reader->pollAsyncReadRequests();
  }
}

s32 kFileSystemPAK::read(s64 offset, void* buffer, u32 length) {
  if (!m_valid || m_pArchive == nullptr) return -1;
  // Synchronous reads never overlap the cache's disc reads.
  waitForBlockReads();
  if (m_pArchive->tell() != offset && m_pArchive->lseek(offset, kFile::eSeekSet) != offset) return -1;
  return m_pArchive->read(buffer, length);
}

// ---- Read cache ----------------------------------------------------------------------

kFileCacheBlock* kFileSystemPAK::blockCovering(const kFileDirectoryFile* entry) const {
  for (kFileCacheBlock* block = m_pFirstBlock; block != nullptr; block = block->m_pNextBlock) {
    if (block->contains(entry)) return block;
  }
  return nullptr;
}

void kFileSystemPAK::linkBlockAfter(kFileCacheBlock* block, kFileCacheBlock* after) {
  block->m_pPrevBlock = after;
  block->m_pNextBlock = after != nullptr ? after->m_pNextBlock : m_pFirstBlock;
  if (block->m_pNextBlock != nullptr) {
    block->m_pNextBlock->m_pPrevBlock = block;
  } else {
    m_pLastBlock = block;
  }
  if (after != nullptr) {
    after->m_pNextBlock = block;
  } else {
    m_pFirstBlock = block;
  }
  ++m_blockCount;
}

void kFileSystemPAK::unlinkBlock(kFileCacheBlock* block) {
  if (block->m_pPrevBlock != nullptr) {
    block->m_pPrevBlock->m_pNextBlock = block->m_pNextBlock;
  } else {
    m_pFirstBlock = block->m_pNextBlock;
  }
  if (block->m_pNextBlock != nullptr) {
    block->m_pNextBlock->m_pPrevBlock = block->m_pPrevBlock;
  } else {
    m_pLastBlock = block->m_pPrevBlock;
  }
  block->m_pPrevBlock = nullptr;
  block->m_pNextBlock = nullptr;
  --m_blockCount;
}

void kFileSystemPAK::deleteAllBlocks(bool abandon) {
  while (kFileCacheBlock* block = m_pFirstBlock) {
    unlinkBlock(block);
    if (abandon) block->abandon();
    delete block;
  }
}

s32 kFileSystemPAK::requestAsyncLoad(const kTokenPath& path) {
  if (m_suspended) return eAsyncSuspended;
  kFileDirectoryFile* member = nullptr;
  const s32 found = resolveFileName(path, member);
  if (found != eResolveFound) return found;

  if (!liesInside(*member, path)) return eAsyncRefused;

  const u16 loadedAndRequested = kFileDirectoryFile::eLoaded | kFileDirectoryFile::eRequested;
  if ((member->status & loadedAndRequested) == loadedAndRequested) return eAsyncLoaded;
  if ((member->status & kFileDirectoryFile::eRequested) != 0) return eAsyncPending;

  if (kFileCacheBlock* block = blockCovering(member)) {
    block->addFile(member);
    return eAsyncAccepted;
  }

  // A member that cannot fit in the pool on its own would wait for a buffer for ever.
  const u64 ownSectors = (member->offsetInSector + static_cast<u64>(member->size) + 2047) / 2048;
  if ((ownSectors == 0 ? 1 : ownSectors) * 2048 > get_total_memory()) return eAsyncRefused;

  kFileCacheBlock* preceding = nullptr;
  kFileCacheBlock* following = nullptr;
  u32 precedingDistance = kFileCacheBlock::NO_DISTANCE;
  u32 followingDistance = kFileCacheBlock::NO_DISTANCE;
  for (kFileCacheBlock* block = m_pFirstBlock; block != nullptr; block = block->m_pNextBlock) {
    if (block->getFirst() > member) {
      following = block;
      followingDistance = block->calcSectorDistance(member);
      break;
    }
    if (block->getLast() < member) {
      preceding = block;
      precedingDistance = block->calcSectorDistance(member);
    }
  }
  if (followingDistance < precedingDistance) {
    following->addFile(member);
  } else if (preceding != nullptr && precedingDistance != kFileCacheBlock::NO_DISTANCE) {
    preceding->addFile(member);
  } else {
    kFileCacheBlock* block = new (kMemorySystem::whatHeap(this)) kFileCacheBlock(this, member);
    if (block == nullptr) return eAsyncRefused;
    linkBlockAfter(block, preceding);
  }
  return eAsyncAccepted;
}

const void* kFileSystemPAK::getAsyncFileData(const kTokenPath& path, u32* size) {
  if (size != nullptr) *size = 0;
  if (m_suspended) return nullptr;
  kFileDirectoryFile* member = nullptr;
  if (resolveFileName(path, member) != eResolveFound) return nullptr;
  kFileCacheBlock* block = blockCovering(member);
  if (block == nullptr) return nullptr;
  if (size != nullptr) *size = member->size;
  return block->getFileData(member);
}

void kFileSystemPAK::releaseAsyncFileData(const kTokenPath& path) {
  if (m_suspended) return;
  kFileDirectoryFile* member = nullptr;
  if (resolveFileName(path, member) != eResolveFound) return;
  if (kFileCacheBlock* block = blockCovering(member)) block->releaseFileData(member);
}

void kFileSystemPAK::onUpdate() {
  if (m_suspended) return;
  for (kFileCacheBlock* block = m_pFirstBlock; block != nullptr; block = block->m_pNextBlock) {
    block->age();
    if (block->isReading()) block->tickLoading();
  }
}

void kFileSystemPAK::onSetupStages() {
  addStage(this, &kFileSystemPAK::tickAsyncLoading_stage0);
  addStage(this, &kFileSystemPAK::tickAsyncLoading_stage1);
}

eStageResult kFileSystemPAK::tickAsyncLoading_stage0() {
  if (m_suspended) return eStageYield;
  bool outOfMemory = false;
  kFileCacheBlock* block = m_pFirstBlock;
  while (block != nullptr) {
    if (!block->isFullyLoaded() && !block->hasBuffer() && block->getAge() > GATHER_UPDATES) {
      block->allocateBuffer();
      if (!block->hasBuffer()) {
        outOfMemory = true;
        break;
      }
      block->startLoad();
      block = block->m_pNextBlock;
    } else if (block->isFullyLoaded() && block->getReferenceCount() == 0 && block->getAge() > EVICT_AGE) {
      kFileCacheBlock* before = block->m_pPrevBlock;
      block->flush();
      unlinkBlock(block);
      delete block;
      if (before == nullptr) break;
      block = before;
    } else {
      block = block->m_pNextBlock;
    }
  }
  if (outOfMemory) {
    bool removed = false;
    kFileCacheBlock* next = nullptr;
    for (kFileCacheBlock* candidate = m_pFirstBlock; candidate != nullptr; candidate = next) {
      next = candidate->m_pNextBlock;
      if (candidate->isFullyLoaded() && candidate->getReferenceCount() == 0) {
        candidate->flush();
        unlinkBlock(candidate);
        delete candidate;
        removed = true;
      }
    }
    if (!removed) return eStageYield;
  }
  return m_pFirstBlock == nullptr ? eStageYield : eStageAgain;
}

void kFileSystemPAK::suspendAsyncLoading() {
  if (m_suspended) return;
  while (anyBlockReading()) {
    onUpdate();
    tickAsyncLoading_stage0();
    if (kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get()) reader->pollAsyncReadRequests();
  }
  deleteAllBlocks(true);
  sys_mem_reset();
  m_suspended = true;
}

void kFileSystemPAK::resumeAsyncLoading() {
  if (!m_suspended) return;
  init_memory_management(POOL_SIZE);
  m_suspended = false;
}
