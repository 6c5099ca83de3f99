#include "platform/dvd/dvd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/os/os.h"

namespace {

// Files from this size up (archives; loose files are smaller) are mapped while open.
constexpr u32 kDvdMapThreshold = 1u << 20;

struct dvdDiscEntry {
  std::string hostPath;  // absolute host path
  bool folder;
};

struct dvdDriveState {
  std::recursive_mutex lock;
  bool initialised = false;
  bool hasRoot = false;
  std::string root;      // as given
  std::string realRoot;  // resolved, without trailing '/'
  std::vector<dvdDiscEntry> entries;
  std::unordered_map<std::string, s32> entryByKey;  // lower-cased relative path -> entry
  std::vector<DVDCommandBlock*> queue;
  u64 nextSequence = 1;
  bool held = false;
  s32 errorState = DVD_STATE_END;
  s32 errorPolls = 0;  // remaining observations; negative: until cleared
  u32 peakQueued = 0;
  u32 finishedReads = 0;
  u64 bytesRead = 0;
  u32 repeatedCloses = 0;
};

dvdDriveState& dvdDrive() {
  static dvdDriveState state;
  return state;
}

// One field of the drive, read under its lock.
template <class T>
T dvdLockedRead(T dvdDriveState::*field) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  return d.*field;
}

std::string dvdLowerText(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool dvdEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

bool dvdResolveReal(const std::string& path, std::string& out) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return false;
  out = buffer;
  return true;
}

// True when host path p lies at or below the resolved root (symbolic links included).
bool dvdInsideRoot(const dvdDriveState& d, const std::string& p) {
  std::string real;
  if (!dvdResolveReal(p, real)) return false;
  if (real == d.realRoot) return true;
  const std::string prefix = d.realRoot == "/" ? std::string("/") : d.realRoot + "/";
  return real.compare(0, prefix.size(), prefix) == 0;
}

// Finds the directory member whose name matches without regard to case; an exact match
// wins, otherwise the first in byte order, so the choice never depends on listing order.
bool dvdFindMemberNoCase(const std::string& folder, const std::string& name, std::string& found) {
  struct stat info;
  const std::string exact = folder + "/" + name;
  if (::lstat(exact.c_str(), &info) == 0) {
    found = name;
    return true;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* item = ::readdir(dir)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    if (!dvdEqualNoCase(item->d_name, name.c_str())) continue;
    if (!any || std::strcmp(item->d_name, found.c_str()) < 0) found = item->d_name;
    any = true;
  }
  ::closedir(dir);
  return any;
}

// Splits a disc path into its parts; false for ".." or an empty path.
bool dvdSplitDiscPath(const char* path, std::vector<std::string>& parts) {
  parts.clear();
  std::string part;
  for (const char* p = path;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (part == "..") return false;
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return !parts.empty();
}

s32 dvdLookUpEntry(dvdDriveState& d, const char* path) {
  if (!d.hasRoot || !path) return -1;
  std::vector<std::string> parts;
  if (!dvdSplitDiscPath(path, parts)) return -1;
  std::string key;
  for (const std::string& part : parts) {
    if (!key.empty()) key += '/';
    key += dvdLowerText(part);
  }
  auto known = d.entryByKey.find(key);
  if (known != d.entryByKey.end()) return known->second;

  std::string host = d.realRoot;
  for (const std::string& part : parts) {
    std::string member;
    if (!dvdFindMemberNoCase(host, part, member)) return -1;
    host += "/" + member;
  }
  if (!dvdInsideRoot(d, host)) return -1;
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) return -1;
  const bool folder = S_ISDIR(info.st_mode);
  if (!folder && !S_ISREG(info.st_mode)) return -1;
  const s32 entry = static_cast<s32>(d.entries.size());
  d.entries.push_back(dvdDiscEntry{host, folder});
  d.entryByKey.emplace(key, entry);
  return entry;
}

void dvdRecordPeak(dvdDriveState& d) {
  d.peakQueued = std::max<u32>(d.peakQueued, static_cast<u32>(d.queue.size()));
}

bool dvdIsQueued(const dvdDriveState& d, const DVDCommandBlock* block) {
  return std::find(d.queue.begin(), d.queue.end(), block) != d.queue.end();
}

// Index of the next read to serve: lowest priority number, then the oldest.
size_t dvdNextInQueue(const dvdDriveState& d) {
  size_t best = 0;
  for (size_t i = 1; i < d.queue.size(); ++i) {
    const DVDCommandBlock* a = d.queue[i];
    const DVDCommandBlock* b = d.queue[best];
    if (a->prio < b->prio || (a->prio == b->prio && a->hostSequence < b->hostSequence)) best = i;
  }
  return best;
}

void dvdFinishBlock(DVDCommandBlock* block, s32 state, s32 result) {
  block->state = state;
  if (block->callback) block->callback(result, block);
}

// Serves one queued read. Returns false when there was nothing to serve.
bool dvdServeOne(dvdDriveState& d) {
  if (d.queue.empty() || d.errorState != DVD_STATE_END) return false;
  const size_t index = dvdNextInQueue(d);
  DVDCommandBlock* block = d.queue[index];
  d.queue.erase(d.queue.begin() + static_cast<std::ptrdiff_t>(index));

  u8* out = static_cast<u8*>(block->addr);
  u32 done = 0;
  if (block->hostMap != nullptr && block->offset < block->hostMapLength) {
    done = std::min(block->length, block->hostMapLength - block->offset);
    std::memcpy(out, static_cast<const u8*>(block->hostMap) + block->offset, done);
  }
  while (done < block->length) {
    const ssize_t got = ::pread(block->hostHandle - 1, out + done, block->length - done,
                                static_cast<off_t>(block->offset) + done);
    if (got <= 0) break;
    done += static_cast<u32>(got);
  }
  // The disc pads every file to whole blocks: bytes past the end read as zero.
  if (done < block->length) std::memset(out + done, 0, block->length - done);
  block->transferredSize = block->length;
  ++d.finishedReads;
  d.bytesRead += block->length;
  dvdFinishBlock(block, DVD_STATE_END, static_cast<s32>(block->length));
  return true;
}

// One look at the dvdDrive by the program: a scripted error counts down, otherwise the dvdDrive
// gets to finish one read unless held.
void dvdObserveDrive(dvdDriveState& d) {
  if (d.errorState != DVD_STATE_END) {
    if (d.errorPolls > 0 && --d.errorPolls == 0) {
      d.errorState = DVD_STATE_END;
    }
    return;
  }
  if (!d.held) dvdServeOne(d);
}

void dvdCancelAll(dvdDriveState& d) {
  std::vector<DVDCommandBlock*> pending;
  pending.swap(d.queue);
  for (DVDCommandBlock* block : pending) dvdFinishBlock(block, DVD_STATE_CANCELED, DVD_RESULT_CANCELED);
}

void dvdEnsureInitialised(dvdDriveState& d) {
  if (d.initialised) return;
  d.initialised = true;
  if (!d.hasRoot) {
    if (const char* env = std::getenv("QV_DISC_ROOT")) {
      if (*env && !DVDHostSetRoot(env)) OSReport("DVD: disc root \"%s\" is not a folder\n", env);
    }
  }
}

// Calls a file-info callback from the command-block callback the dvdDrive knows about.
void dvdFileInfoCallbackBridge(s32 result, DVDCommandBlock* block) {
  DVDFileInfo* info = reinterpret_cast<DVDFileInfo*>(block);
  if (DVDCallback callback = reinterpret_cast<DVDCallback>(block->userData)) callback(result, info);
}

}  // namespace

void DVDInit() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  dvdEnsureInitialised(d);
}

s32 DVDConvertPathToEntrynum(const char* path) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  dvdEnsureInitialised(d);
  return dvdLookUpEntry(d, path);
}

BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  if (!fileInfo) return FALSE;
  if (entrynum < 0 || static_cast<size_t>(entrynum) >= d.entries.size()) return FALSE;
  const dvdDiscEntry& entry = d.entries[static_cast<size_t>(entrynum)];
  if (entry.folder) return FALSE;
  const int fd = ::open(entry.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(0x7FFFFFFF)) {
    ::close(fd);
    return FALSE;
  }
  std::memset(fileInfo, 0, sizeof(*fileInfo));
  fileInfo->cb.state = DVD_STATE_END;
  fileInfo->cb.hostHandle = fd + 1;
  // An archive is read piece by piece for as long as it is open: from a mapping each read is
  // a copy rather than a system call. Small files, read once, keep plain reads; a failed
  // mapping leaves them too.
  if (info.st_size >= static_cast<off_t>(kDvdMapThreshold)) {
    void* map = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      fileInfo->cb.hostMap = map;
      fileInfo->cb.hostMapLength = static_cast<u32>(info.st_size);
    }
  }
  fileInfo->startAddr = static_cast<u32>(entrynum);
  fileInfo->length = static_cast<u32>(info.st_size);
  return TRUE;
}

BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo) {
  const s32 entry = DVDConvertPathToEntrynum(path);
  return entry < 0 ? FALSE : DVDFastOpen(entry, fileInfo);
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  if (!fileInfo) return FALSE;
  if (fileInfo->cb.hostHandle <= 0) {
    ++d.repeatedCloses;
    return FALSE;
  }
  DVDCancel(&fileInfo->cb);
  if (fileInfo->cb.hostMap != nullptr) {
    ::munmap(const_cast<void*>(fileInfo->cb.hostMap), fileInfo->cb.hostMapLength);
    fileInfo->cb.hostMap = nullptr;
    fileInfo->cb.hostMapLength = 0;
  }
  ::close(fileInfo->cb.hostHandle - 1);
  fileInfo->cb.hostHandle = 0;
  return TRUE;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  if (!fileInfo || fileInfo->cb.hostHandle <= 0) return FALSE;
  DVDCommandBlock* block = &fileInfo->cb;
  if (dvdIsQueued(d, block)) return FALSE;
  block->addr = addr;
  block->length = length > 0 ? static_cast<u32>(length) : 0;
  block->offset = offset > 0 ? static_cast<u32>(offset) : 0;
  block->transferredSize = 0;
  block->prio = prio;
  block->callback = dvdFileInfoCallbackBridge;
  block->userData = reinterpret_cast<void*>(callback);
  const bool aligned = addr && (reinterpret_cast<uintptr_t>(addr) % 32) == 0 && length >= 0 && length % 32 == 0 &&
                       offset >= 0 && offset % 4 == 0;
  if (!aligned) {
    OSReport("DVDReadAsyncPrio: unaligned read (address %p, length %d, offset %d) refused\n", addr,
             static_cast<int>(length), static_cast<int>(offset));
    dvdFinishBlock(block, DVD_STATE_CANCELED, DVD_RESULT_CANCELED);
    return TRUE;
  }
  block->state = DVD_STATE_BUSY;
  block->hostSequence = d.nextSequence++;
  d.queue.push_back(block);
  dvdRecordPeak(d);
  return TRUE;
}

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  if (!block) return DVD_STATE_FATAL_ERROR;
  const s32 error = d.errorState;
  dvdObserveDrive(d);
  if (!dvdIsQueued(d, block)) return block->state;
  if (error != DVD_STATE_END) return error;
  return d.queue[dvdNextInQueue(d)] == block ? DVD_STATE_BUSY : DVD_STATE_WAITING;
}

s32 DVDGetDriveStatus() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  dvdEnsureInitialised(d);
  const s32 error = d.errorState;
  dvdObserveDrive(d);
  if (error != DVD_STATE_END) return error;
  return (!d.queue.empty() && !d.held) ? DVD_STATE_BUSY : DVD_STATE_END;
}

s32 DVDCancel(DVDCommandBlock* block) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  auto it = std::find(d.queue.begin(), d.queue.end(), block);
  if (it == d.queue.end()) return -1;
  d.queue.erase(it);
  dvdFinishBlock(block, DVD_STATE_CANCELED, DVD_RESULT_CANCELED);
  return 0;
}

BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  if (!block) return FALSE;
  const bool readable = d.hasRoot && d.errorState != DVD_STATE_FATAL_ERROR;
  block->state = DVD_STATE_END;
  if (callback) callback(readable ? 1 : 0, block);
  return TRUE;
}

BOOL DVDHostSetRoot(const char* directory) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  d.initialised = true;
  dvdCancelAll(d);
  d.entries.clear();
  d.entryByKey.clear();
  d.hasRoot = false;
  d.root.clear();
  d.realRoot.clear();
  if (!directory || !*directory) return TRUE;
  std::string real;
  struct stat info;
  if (!dvdResolveReal(directory, real) || ::stat(real.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return FALSE;
  d.root = directory;
  d.realRoot = real;
  d.hasRoot = true;
  return TRUE;
}

const char* DVDHostGetRoot() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  return d.root.c_str();
}

void DVDHostHoldDrive(BOOL hold) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  d.held = hold != FALSE;
}

BOOL DVDHostIsDriveHeld() { return dvdLockedRead(&dvdDriveState::held) ? TRUE : FALSE; }

u32 DVDHostStepDrive(u32 count) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  u32 done = 0;
  while (done < count && dvdServeOne(d)) ++done;
  return done;
}

u32 DVDHostCompleteAllReads() { return DVDHostStepDrive(0xFFFFFFFFu); }

void DVDHostSetDriveError(s32 state, s32 polls) {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  if (state == DVD_STATE_END || polls == 0) {
    d.errorState = DVD_STATE_END;
    d.errorPolls = 0;
    return;
  }
  d.errorState = state;
  d.errorPolls = polls;
}

void DVDHostClearDriveError() { DVDHostSetDriveError(DVD_STATE_END, 0); }

s32 DVDHostGetDriveError() { return dvdLockedRead(&dvdDriveState::errorState); }

u32 DVDHostQueuedReadCount() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  return static_cast<u32>(d.queue.size());
}

u32 DVDHostPeakQueuedReadCount() { return dvdLockedRead(&dvdDriveState::peakQueued); }

u32 DVDHostFinishedReadCount() { return dvdLockedRead(&dvdDriveState::finishedReads); }

u64 DVDHostBytesRead() { return dvdLockedRead(&dvdDriveState::bytesRead); }

u32 DVDHostRepeatedCloseCount() { return dvdLockedRead(&dvdDriveState::repeatedCloses); }

void DVDHostResetCounters() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  d.peakQueued = static_cast<u32>(d.queue.size());
  d.finishedReads = 0;
  d.bytesRead = 0;
  d.repeatedCloses = 0;
}

void DVDHostReset() {
  dvdDriveState& d = dvdDrive();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  dvdCancelAll(d);
  d.held = false;
  d.errorState = DVD_STATE_END;
  d.errorPolls = 0;
  d.peakQueued = 0;
  d.finishedReads = 0;
  d.bytesRead = 0;
  d.repeatedCloses = 0;
}
