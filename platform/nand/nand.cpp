#include "platform/nand/nand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/osHostKill.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNandHomeDir = "/home";
// Temporary copies of safely written files live here, hidden from directory listings.
constexpr const char* kNandTempDir = ".nand-safe";
constexpr u32 kNandMaxOpenFiles = 15;

struct NandOpenFile {
  bool used = false;
  int fd = -1;
  bool safe = false;
  bool failed = false;  // a write through this handle failed
  u8 access = 0;
  fs::path target;      // the file as named
  fs::path temp;        // the safe copy (safe handles only)
};

struct NandState {
  std::recursive_mutex lock;
  std::string root;
  bool rootSet = false;
  u32 capacityBlocks = 1024;
  u32 capacityFiles = 32;
  s32 initResult = NAND_RESULT_OK;
  u64 writeBudget = ~0ull;  // bytes that may still be written before writes fail
  u32 tempSerial = 0;
  NandOpenFile files[kNandMaxOpenFiles];
};

NandState& nandState() {
  static NandState state;
  return state;
}

const std::string& nandRoot(NandState& s) {
  if (!s.rootSet) {
    const char* env = std::getenv("QV_SAVE_ROOT");
    s.root = env ? env : "";
    s.rootSet = true;
  }
  return s.root;
}

bool nandValidName(const std::string& name) {
  if (name.empty() || name.size() > NAND_MAX_NAME) return false;
  if (name[0] == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Resolves a NAND path to a host file: a bare name or "/home/<name>". Anything else lies
// outside the game's home directory.
s32 nandResolve(NandState& s, const char* path, fs::path& out) {
  if (!path) return NAND_RESULT_INVALID;
  const std::string& root = nandRoot(s);
  if (root.empty()) return NAND_RESULT_FATAL_ERROR;
  std::string p(path);
  const std::string home = std::string(kNandHomeDir) + "/";
  if (p.compare(0, home.size(), home) == 0) p = p.substr(home.size());
  else if (!p.empty() && p[0] == '/') return NAND_RESULT_ACCESS;
  if (!nandValidName(p)) return NAND_RESULT_INVALID;
  out = fs::path(root) / p;
  return NAND_RESULT_OK;
}

bool nandIsHomeDir(const char* path) {
  return path && (std::strcmp(path, kNandHomeDir) == 0 || std::strcmp(path, "/home/") == 0);
}

struct NandUsage {
  u64 blocks = 0;
  u32 files = 0;
};

u64 nandBlocksFor(u64 bytes) { return (bytes + NAND_FSBLOCK_SIZE - 1) / NAND_FSBLOCK_SIZE; }

std::vector<std::string> nandListNames(NandState& s) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(nandRoot(s), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!nandValidName(name)) continue;
    if (!it->is_regular_file(ec)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

NandUsage nandUsage(NandState& s) {
  NandUsage usage;
  std::error_code ec;
  for (const std::string& name : nandListNames(s)) {
    const auto size = fs::file_size(fs::path(nandRoot(s)) / name, ec);
    if (ec) continue;
    usage.blocks += nandBlocksFor(size);
    ++usage.files;
  }
  return usage;
}

NandOpenFile* nandFile(NandState& s, NANDFileInfo* info) {
  if (!info || info->handle < 0 || info->handle >= static_cast<s32>(kNandMaxOpenFiles)) return nullptr;
  NandOpenFile& f = s.files[info->handle];
  return f.used ? &f : nullptr;
}

s32 nandTakeSlot(NandState& s) {
  for (u32 i = 0; i < kNandMaxOpenFiles; ++i)
    if (!s.files[i].used) return static_cast<s32>(i);
  return -1;
}

void nandDrop(NandOpenFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  if (f.safe && !f.temp.empty()) {
    std::error_code ec;
    fs::remove(f.temp, ec);
  }
  f = NandOpenFile{};
}

bool nandCopyFile(const fs::path& from, int toFd) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    if (::write(toFd, buffer, static_cast<size_t>(n)) != n) { ok = false; break; }
  }
  ::close(in);
  return ok;
}

s32 nandOpenFile(const char* path, NANDFileInfo* info, u8 access, bool safe) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (!info) return NAND_RESULT_INVALID;
  info->handle = -1;
  if (access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) return NAND_RESULT_INVALID;
  fs::path target;
  if (s32 r = nandResolve(s, path, target); r != NAND_RESULT_OK) return r;
  std::error_code ec;
  const bool creates = safe && access == NAND_ACCESS_WRITE && !fs::exists(target, ec);
  if (!creates && !fs::is_regular_file(target, ec)) return NAND_RESULT_NOEXISTS;
  if (creates && nandUsage(s).files + 1 > s.capacityFiles) return NAND_RESULT_MAXFILES;
  const s32 slot = nandTakeSlot(s);
  if (slot < 0) return NAND_RESULT_MAXFD;
  NandOpenFile f;
  f.used = true;
  f.access = access;
  f.target = target;
  f.safe = safe && (access & NAND_ACCESS_WRITE);
  if (f.safe) {
    const fs::path tempDir = fs::path(nandRoot(s)) / kNandTempDir;
    fs::create_directories(tempDir, ec);
    f.temp = tempDir / (target.filename().string() + "." + std::to_string(++s.tempSerial));
    f.fd = ::open(f.temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f.fd < 0) return NAND_RESULT_UNKNOWN;
    if (access == NAND_ACCESS_RW && (!nandCopyFile(target, f.fd) || ::lseek(f.fd, 0, SEEK_SET) != 0)) {
      nandDrop(f);
      return NAND_RESULT_UNKNOWN;
    }
  } else {
    const int flags = access == NAND_ACCESS_READ ? O_RDONLY : access == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
    f.fd = ::open(target.c_str(), flags | O_CLOEXEC);
    if (f.fd < 0) return NAND_RESULT_UNKNOWN;
  }
  s.files[slot] = f;
  info->handle = slot;
  return NAND_RESULT_OK;
}

void nandPutBE16(u8* at, u16 v) {
  at[0] = static_cast<u8>(v >> 8);
  at[1] = static_cast<u8>(v);
}

void nandPutTitle(u8* at, const char16_t* text) {
  u32 i = 0;
  if (text)
    for (; i < NAND_BANNER_TITLE_MAX - 1 && text[i] != 0; ++i) nandPutBE16(at + 2 * i, static_cast<u16>(text[i]));
  nandPutBE16(at + 2 * i, 0);
}

}  // namespace

s32 NANDInit() {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (s.initResult != NAND_RESULT_OK) return s.initResult;
  const std::string& root = nandRoot(s);
  if (root.empty()) {
    OSReport("NAND: no save root (set QV_SAVE_ROOT)\n");
    return NAND_RESULT_FATAL_ERROR;
  }
  std::error_code ec;
  fs::create_directories(root, ec);
  if (!fs::is_directory(root, ec)) {
    OSReport("NAND: the save root %s is not a directory\n", root.c_str());
    return NAND_RESULT_FATAL_ERROR;
  }
  // Copies left by an interrupted safe write are dropped; their targets are untouched.
  bool anyOpen = false;
  for (const NandOpenFile& f : s.files) anyOpen = anyOpen || f.used;
  if (!anyOpen) fs::remove_all(fs::path(root) / kNandTempDir, ec);
  return NAND_RESULT_OK;
}

s32 NANDGetHomeDir(char* path) {
  if (!path) return NAND_RESULT_INVALID;
  std::snprintf(path, NAND_MAX_PATH, "%s", kNandHomeDir);
  return NAND_RESULT_OK;
}

s32 NANDCreate(const char* path, u8 permissions, u8 attributes) {
  (void)permissions;
  (void)attributes;
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  fs::path target;
  if (s32 r = nandResolve(s, path, target); r != NAND_RESULT_OK) return r;
  std::error_code ec;
  if (fs::exists(target, ec)) return NAND_RESULT_EXISTS;
  if (nandUsage(s).files + 1 > s.capacityFiles) return NAND_RESULT_MAXFILES;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? NAND_RESULT_EXISTS : NAND_RESULT_UNKNOWN;
  ::close(fd);
  return NAND_RESULT_OK;
}

s32 NANDDelete(const char* path) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  fs::path target;
  if (s32 r = nandResolve(s, path, target); r != NAND_RESULT_OK) return r;
  std::error_code ec;
  if (!fs::is_regular_file(target, ec)) return NAND_RESULT_NOEXISTS;
  for (const NandOpenFile& f : s.files)
    if (f.used && f.target == target) return NAND_RESULT_OPENFD;
  return fs::remove(target, ec) ? NAND_RESULT_OK : NAND_RESULT_UNKNOWN;
}

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access) { return nandOpenFile(path, info, access, false); }

s32 NANDSafeOpen(const char* path, NANDFileInfo* info, u8 access, void* buffer, u32 length) {
  (void)length;
  if (!buffer) return NAND_RESULT_INVALID;
  return nandOpenFile(path, info, access, true);
}

s32 NANDClose(NANDFileInfo* info) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f) return NAND_RESULT_INVALID;
  // Closing a safe copy without the safe close abandons it.
  nandDrop(*f);
  info->handle = -1;
  return NAND_RESULT_OK;
}

s32 NANDSafeClose(NANDFileInfo* info) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f) return NAND_RESULT_INVALID;
  info->handle = -1;
  if (!f->safe) {
    nandDrop(*f);
    return NAND_RESULT_OK;
  }
  if (f->failed) {
    nandDrop(*f);
    return NAND_RESULT_ECC_CRIT;
  }
  if (::fsync(f->fd) != 0) {
    nandDrop(*f);
    return NAND_RESULT_UNKNOWN;
  }
  // A file that the safe write creates must still find a free entry when it appears.
  std::error_code missing;
  if (!fs::exists(f->target, missing) && nandUsage(s).files + 1 > s.capacityFiles) {
    nandDrop(*f);
    return NAND_RESULT_MAXFILES;
  }
  ::close(f->fd);
  f->fd = -1;
  OSHostKillIfKillFrame();
  std::error_code ec;
  fs::rename(f->temp, f->target, ec);
  const s32 result = ec ? NAND_RESULT_UNKNOWN : NAND_RESULT_OK;
  // Runs and crash tests learn when a save took its place.
  if (result == NAND_RESULT_OK)
    OSReport("nand: %s written in frame %u\n", f->target.filename().string().c_str(), OSHostGetFrameCount() + 1);
  nandDrop(*f);
  return result;
}

s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f || (!buffer && length)) return NAND_RESULT_INVALID;
  if (!(f->access & NAND_ACCESS_READ)) return NAND_RESULT_ACCESS;
  if (length > 0x7FFFFFFFu) length = 0x7FFFFFFFu;
  u32 done = 0;
  while (done < length) {
    const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, length - done);
    if (n < 0) return NAND_RESULT_ECC_CRIT;
    if (n == 0) break;
    done += static_cast<u32>(n);
  }
  OSHostKillIfKillFrame();
  return static_cast<s32>(done);
}

s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f || (!buffer && length) || length > 0x7FFFFFFFu) return NAND_RESULT_INVALID;
  if (!(f->access & NAND_ACCESS_WRITE)) return NAND_RESULT_ACCESS;
  struct stat st{};
  const off_t position = ::lseek(f->fd, 0, SEEK_CUR);
  if (position < 0 || ::fstat(f->fd, &st) != 0) return NAND_RESULT_UNKNOWN;
  // The blocks the file grows by must fit in what the other files leave free.
  const u64 newSize = std::max<u64>(static_cast<u64>(st.st_size), static_cast<u64>(position) + length);
  NandUsage usage = nandUsage(s);
  std::error_code ec;
  const u64 targetSize = fs::exists(f->target, ec) ? fs::file_size(f->target, ec) : 0;
  const u64 others = usage.blocks - std::min(usage.blocks, nandBlocksFor(targetSize));
  if (others + nandBlocksFor(newSize) > s.capacityBlocks) {
    f->failed = true;
    return NAND_RESULT_MAXBLOCKS;
  }
  if (length > s.writeBudget) {
    f->failed = true;
    s.writeBudget = 0;
    return NAND_RESULT_ECC_CRIT;
  }
  if (s.writeBudget != ~0ull) s.writeBudget -= length;
  u32 done = 0;
  while (done < length) {
    const ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, length - done);
    if (n <= 0) {
      f->failed = true;
      return NAND_RESULT_ECC_CRIT;
    }
    done += static_cast<u32>(n);
  }
  return static_cast<s32>(done);
}

s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f) return NAND_RESULT_INVALID;
  const int how = whence == NAND_SEEK_SET ? SEEK_SET : whence == NAND_SEEK_CUR ? SEEK_CUR : whence == NAND_SEEK_END ? SEEK_END : -1;
  if (how < 0) return NAND_RESULT_INVALID;
  const off_t at = ::lseek(f->fd, offset, how);
  if (at < 0 || at > 0x7FFFFFFF) return NAND_RESULT_INVALID;
  return static_cast<s32>(at);
}

s32 NANDGetLength(NANDFileInfo* info, u32* length) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  NandOpenFile* f = nandFile(s, info);
  if (!f || !length) return NAND_RESULT_INVALID;
  struct stat st{};
  if (::fstat(f->fd, &st) != 0 || st.st_size > 0xFFFFFFFF) return NAND_RESULT_UNKNOWN;
  *length = static_cast<u32>(st.st_size);
  return NAND_RESULT_OK;
}

s32 NANDReadDir(const char* path, char* nameList, u32* count) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (!count) return NAND_RESULT_INVALID;
  if (!nandIsHomeDir(path)) return NAND_RESULT_NOEXISTS;
  if (nandRoot(s).empty()) return NAND_RESULT_FATAL_ERROR;
  std::error_code ec;
  if (!fs::is_directory(nandRoot(s), ec)) return NAND_RESULT_NOEXISTS;
  const std::vector<std::string> names = nandListNames(s);
  if (!nameList) {
    *count = static_cast<u32>(names.size());
    return NAND_RESULT_OK;
  }
  u32 written = 0;
  char* at = nameList;
  for (const std::string& name : names) {
    if (written >= *count) break;
    std::memcpy(at, name.c_str(), name.size() + 1);
    at += name.size() + 1;
    ++written;
  }
  *count = written;
  return NAND_RESULT_OK;
}

s32 NANDGetAvailableArea(u32* blocks, u32* files) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (nandRoot(s).empty()) return NAND_RESULT_FATAL_ERROR;
  const NandUsage usage = nandUsage(s);
  if (blocks) *blocks = usage.blocks >= s.capacityBlocks ? 0 : static_cast<u32>(s.capacityBlocks - usage.blocks);
  if (files) *files = usage.files >= s.capacityFiles ? 0 : s.capacityFiles - usage.files;
  return NAND_RESULT_OK;
}

s32 NANDCheck(u32 blocks, u32 files, u32* answer) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (!answer) return NAND_RESULT_INVALID;
  if (nandRoot(s).empty()) return NAND_RESULT_FATAL_ERROR;
  const NandUsage usage = nandUsage(s);
  *answer = 0;
  if (usage.blocks + blocks > s.capacityBlocks) *answer |= NAND_CHECK_HOME_NOSPACE;
  if (static_cast<u64>(usage.files) + files > s.capacityFiles) *answer |= NAND_CHECK_HOME_NOINODE;
  return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, u32 flags, const char16_t* title, const char16_t* subtitle) {
  std::memset(banner, 0, sizeof *banner);
  u8* h = banner->header;
  h[0] = static_cast<u8>(NAND_BANNER_SIGNATURE >> 24);
  h[1] = static_cast<u8>(NAND_BANNER_SIGNATURE >> 16);
  h[2] = static_cast<u8>(NAND_BANNER_SIGNATURE >> 8);
  h[3] = static_cast<u8>(NAND_BANNER_SIGNATURE);
  h[NAND_BANNER_OFFSET_FLAG + 0] = static_cast<u8>(flags >> 24);
  h[NAND_BANNER_OFFSET_FLAG + 1] = static_cast<u8>(flags >> 16);
  h[NAND_BANNER_OFFSET_FLAG + 2] = static_cast<u8>(flags >> 8);
  h[NAND_BANNER_OFFSET_FLAG + 3] = static_cast<u8>(flags);
  nandPutTitle(h + NAND_BANNER_OFFSET_TITLE, title);
  nandPutTitle(h + NAND_BANNER_OFFSET_SUBTITLE, subtitle);
}

void NANDSetIconSpeed(NANDBanner* banner, u32 frame, u32 speed) {
  if (frame >= NAND_BANNER_ICON_MAX) return;
  u8* at = banner->header + NAND_BANNER_OFFSET_ICON_SPEED;
  u16 v = static_cast<u16>((at[0] << 8) | at[1]);
  v = static_cast<u16>((v & ~(NAND_BANNER_ICON_SPEED_MASK << (2 * frame))) |
                       ((speed & NAND_BANNER_ICON_SPEED_MASK) << (2 * frame)));
  nandPutBE16(at, v);
}

u32 NANDGetIconSpeed(const NANDBanner* banner, u32 frame) {
  if (frame >= NAND_BANNER_ICON_MAX) return 0;
  const u8* at = banner->header + NAND_BANNER_OFFSET_ICON_SPEED;
  const u32 v = static_cast<u32>((at[0] << 8) | at[1]);
  return (v >> (2 * frame)) & NAND_BANNER_ICON_SPEED_MASK;
}

void NANDHostSetRoot(const char* directory) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.root = directory ? directory : "";
  s.rootSet = true;
}

const char* NANDHostGetRoot() {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  return nandRoot(s).c_str();
}

void NANDHostSetCapacity(u32 blocks, u32 files) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.capacityBlocks = blocks;
  s.capacityFiles = files;
}

void NANDHostSetInitResult(s32 result) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.initResult = result;
}

void NANDHostFailWritesAfter(u32 bytes) {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.writeBudget = bytes == 0xFFFFFFFFu ? ~0ull : bytes;
}

void NANDHostReset() {
  NandState& s = nandState();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  for (NandOpenFile& f : s.files) {
    if (!f.used) continue;
    // A power cut: the descriptor goes, the safe copy stays behind until the next NANDInit.
    if (f.fd >= 0) ::close(f.fd);
    f = NandOpenFile{};
  }
  s.initResult = NAND_RESULT_OK;
  s.writeBudget = ~0ull;
  s.capacityBlocks = 1024;
  s.capacityFiles = 32;
}
