#pragma once
// Host stand-in for the console's internal flash memory (NAND) file library. The game's
// home directory is a host directory, the save root. Names are flat (no sub-folders) and
// at most 12 characters. Safe writes go to a hidden temporary file that replaces the
// target only at the safe close, so a failed or interrupted write leaves the previous
// file whole. Space and file limits are simulated in 16 KiB blocks and are settable.
#include "platform/types.h"

enum {
  NAND_RESULT_OK = 0,
  NAND_RESULT_ACCESS = -1,
  NAND_RESULT_ALLOC_FAILED = -2,
  NAND_RESULT_BUSY = -3,
  NAND_RESULT_CORRUPT = -4,
  NAND_RESULT_ECC_CRIT = -5,
  NAND_RESULT_EXISTS = -6,
  NAND_RESULT_INVALID = -8,
  NAND_RESULT_MAXBLOCKS = -9,
  NAND_RESULT_MAXFD = -10,
  NAND_RESULT_MAXFILES = -11,
  NAND_RESULT_NOEXISTS = -12,
  NAND_RESULT_NOTEMPTY = -13,
  NAND_RESULT_OPENFD = -14,
  NAND_RESULT_AUTHENTICATION = -15,
  NAND_RESULT_UNKNOWN = -64,
  NAND_RESULT_FATAL_ERROR = -128,
};

enum { NAND_ACCESS_READ = 1, NAND_ACCESS_WRITE = 2, NAND_ACCESS_RW = 3 };
enum { NAND_SEEK_SET = 0, NAND_SEEK_CUR = 1, NAND_SEEK_END = 2 };

// Permission bits of NANDCreate (owner, group, other; read 0x1/0x4/0x10, write 0x2/0x8/0x20
// shifted by owner class): 0x30 is owner read and write.
enum { NAND_PERM_OWNER_READ = 0x10, NAND_PERM_OWNER_WRITE = 0x20 };

// NANDCheck answer bits.
enum {
  NAND_CHECK_HOME_NOSPACE = 0x1,
  NAND_CHECK_HOME_NOINODE = 0x2,
  NAND_CHECK_SYS_NOSPACE = 0x4,
  NAND_CHECK_SYS_NOINODE = 0x8,
};

constexpr u32 NAND_FSBLOCK_SIZE = 16384;
constexpr u32 NAND_MAX_PATH = 64;
constexpr u32 NAND_MAX_NAME = 12;

struct NANDFileInfo {
  s32 handle;  // host file-table index, -1 when closed
};

s32 NANDInit();
s32 NANDGetHomeDir(char* path);  // at least NAND_MAX_PATH bytes
s32 NANDCreate(const char* path, u8 permissions, u8 attributes);
s32 NANDDelete(const char* path);
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access);
s32 NANDClose(NANDFileInfo* info);
// Opens a copy of the file for the duration of a safe write: write access starts the copy
// empty, read-write access starts it with the file's bytes. Write access also takes a file
// that does not exist yet: it appears whole at the safe close, or not at all, so that a
// failed or interrupted first write leaves no empty file behind. The work buffer is the
// caller's scratch memory, as on the console; the host does not need it.
s32 NANDSafeOpen(const char* path, NANDFileInfo* info, u8 access, void* buffer, u32 length);
// Commits a safely opened file in one step. When a write through the handle failed, the
// copy is dropped, the previous file stays, and the failure is returned.
s32 NANDSafeClose(NANDFileInfo* info);
// Bytes read or written, or a negative result.
s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length);
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);
s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence);
s32 NANDGetLength(NANDFileInfo* info, u32* length);
// With a null name list, *count receives the number of entries; otherwise at most *count
// NUL-terminated names are written back to back and *count receives how many.
s32 NANDReadDir(const char* path, char* nameList, u32* count);
s32 NANDGetAvailableArea(u32* blocks, u32* files);
s32 NANDCheck(u32 blocks, u32 files, u32* answer);

// ---- Save banner ------------------------------------------------------------------
// The banner file image, stored big-endian as it lies on the flash memory: a 160-byte
// header (signature, flags, icon speeds, title and subtitle of 32 UTF-16 units each),
// the 192 x 64 banner texture and up to 8 icon frames of 48 x 48, 16 bits per texel.
constexpr u32 NAND_BANNER_SIGNATURE = 0x5749424Eu;  // "WIBN"
constexpr u32 NAND_BANNER_TITLE_MAX = 32;
constexpr u32 NAND_BANNER_HEADER_SIZE = 160;
constexpr u32 NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;
constexpr u32 NAND_BANNER_ICON_SIZE = 48 * 48 * 2;
constexpr u32 NAND_BANNER_ICON_MAX = 8;
constexpr u32 NAND_BANNER_OFFSET_FLAG = 4;
constexpr u32 NAND_BANNER_OFFSET_ICON_SPEED = 8;
constexpr u32 NAND_BANNER_OFFSET_TITLE = 32;
constexpr u32 NAND_BANNER_OFFSET_SUBTITLE = 96;
constexpr u32 NAND_BANNER_ICON_SPEED_MASK = 3;

struct NANDBanner {
  u8 header[NAND_BANNER_HEADER_SIZE];
  u8 bannerTexture[NAND_BANNER_TEXTURE_SIZE];
  u8 iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
static_assert(sizeof(NANDBanner) == 160 + 24576 + 8 * 4608, "banner image layout");

constexpr u32 NANDBannerSize(u32 icons) { return NAND_BANNER_HEADER_SIZE + NAND_BANNER_TEXTURE_SIZE + icons * NAND_BANNER_ICON_SIZE; }

// Clears the banner and fills its header: signature, flags, title and subtitle (each cut
// to 31 units and terminated; a null text is empty), icon speeds 0.
void NANDInitBanner(NANDBanner* banner, u32 flags, const char16_t* title, const char16_t* subtitle);
// Icon frame i's speed is held in bits 2i and 2i+1 of the 16-bit speed field.
void NANDSetIconSpeed(NANDBanner* banner, u32 frame, u32 speed);
u32 NANDGetIconSpeed(const NANDBanner* banner, u32 frame);

// ---- Host-only ----------------------------------------------------------------------
// The save root; when never set, NANDInit takes the environment variable QV_SAVE_ROOT.
void NANDHostSetRoot(const char* directory);
const char* NANDHostGetRoot();
// Simulated capacity of the home directory in blocks and files (defaults 1024 and 32).
void NANDHostSetCapacity(u32 blocks, u32 files);
// Faults for tests: NANDInit returns the given result (OK for none); writes fail with
// NAND_RESULT_ECC_CRIT once the given number of bytes has been written from now on
// (0xFFFFFFFF for never).
void NANDHostSetInitResult(s32 result);
void NANDHostFailWritesAfter(u32 bytes);
// Drops every open file without committing (a power cut); faults and capacity return to
// their defaults.
void NANDHostReset();
