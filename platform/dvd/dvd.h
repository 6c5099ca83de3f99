#pragma once
// Host stand-in for the console's disc library. The disc is a read-only directory tree on
// the host (the disc root). Paths are looked up without regard to case and never leave the
// root: ".." is refused and a leading '/' names the disc root, not the host's.
//
// Reads are queued and served by a simulated drive in priority order (0 highest, then
// first come first served). The drive only works while the program observes it: each call
// of DVDGetCommandBlockStatus or DVDGetDriveStatus lets it finish one queued read first, so
// a read always completes on a later poll, never inside DVDReadAsyncPrio. Tests can hold the
// drive and step it by hand, and can script drive errors that last for a number of polls.
//
// Everything here is meant for the main thread; the calls are nevertheless serialised.
#include "platform/types.h"

// ---- Command block and drive states ------------------------------------------------
enum {
  DVD_STATE_FATAL_ERROR = -1,
  DVD_STATE_END = 0,  // finished; as a drive status: idle and ready
  DVD_STATE_BUSY = 1,
  DVD_STATE_WAITING = 2,
  DVD_STATE_COVER_CLOSED = 3,
  DVD_STATE_NO_DISK = 4,
  DVD_STATE_COVER_OPEN = 5,
  DVD_STATE_WRONG_DISK = 6,
  DVD_STATE_MOTOR_STOPPED = 7,
  DVD_STATE_PAUSING = 8,
  DVD_STATE_IGNORED = 9,
  DVD_STATE_CANCELED = 10,
  DVD_STATE_RETRY = 11,
};

// Results handed to completion callbacks besides a byte count.
enum { DVD_RESULT_FATAL_ERROR = -1, DVD_RESULT_CANCELED = -3 };

struct DVDCommandBlock;
typedef void (*DVDCBCallback)(s32 result, DVDCommandBlock* block);

struct DVDCommandBlock {
  volatile s32 state;  // DVD_STATE_*; END when idle
  u32 offset;          // of the running read, bytes
  u32 length;          // of the running read, bytes
  void* addr;          // destination of the running read
  u32 transferredSize; // bytes delivered by the last finished read
  s32 prio;
  DVDCBCallback callback;
  void* userData;
  // Host bookkeeping: the open host file behind the block (its descriptor + 1; 0 when
  // none, so a zero-filled block is closed) and the read's place in the drive queue.
  s32 hostHandle;
  u64 hostSequence;
  // Large files are also mapped read-only while open; their reads copy from the mapping.
  const void* hostMap;
  u32 hostMapLength;
};

struct DVDFileInfo;
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

struct DVDFileInfo {
  DVDCommandBlock cb;
  u32 startAddr;  // entry number of the open file on the host
  u32 length;     // file length in bytes
  DVDCallback callback;
};

inline u32 DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }

// ---- Console calls ---------------------------------------------------------------
// Starts the drive; takes the disc root from QV_DISC_ROOT when the host set none.
void DVDInit();

// Path text to entry number; negative when absent, outside the root or malformed.
// Folders have entry numbers too (they cannot be opened).
s32 DVDConvertPathToEntrynum(const char* path);

// Opens the file of an entry number into a caller-owned DVDFileInfo; the length is then in
// fileInfo->length. FALSE for unknown entries, folders and files that cannot be opened.
BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo);
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);

// Cancels a read still queued on the file, then closes it. FALSE when it was not open.
BOOL DVDClose(DVDFileInfo* fileInfo);

// Queues a read of length bytes at offset. The destination must be 32-byte aligned, the
// length a multiple of 32 and the offset a multiple of 4; a read that breaks these rules is
// reported and ends cancelled. Bytes past the end of the file read as zero. The callback
// (may be null) runs inside the poll that finishes the read. FALSE when the file is not open
// or a read is already running on this file info.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio);

// State of a command block: END, BUSY or WAITING, CANCELED, or the drive's error state while
// a scripted error lasts and the block's read is queued.
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);

// Drive status: the scripted error state while one lasts, BUSY while reads are queued and
// the drive is not held, END (idle) otherwise.
s32 DVDGetDriveStatus();

// Removes a queued read: its block ends CANCELED and its callback gets DVD_RESULT_CANCELED.
// Returns 0 when a read was cancelled, -1 when nothing was queued on the block.
s32 DVDCancel(DVDCommandBlock* block);

// Disc identification check; the callback runs before the call returns with 1 when a disc
// is readable (no scripted error, or a recoverable one) and 0 on a fatal drive state.
BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback);

// ---- Host-only calls ---------------------------------------------------------------
// Sets the disc root (a host directory); null or "" leaves no disc. FALSE when the folder
// does not exist. Cancels every queued read and forgets all entry numbers.
BOOL DVDHostSetRoot(const char* directory);
const char* DVDHostGetRoot();

// Holding the drive stops polls from finishing reads; DVDHostStepDrive finishes up to count
// queued reads (highest priority first) and returns how many it finished. Reads do not
// progress while a scripted drive error lasts, held or not.
void DVDHostHoldDrive(BOOL hold);
BOOL DVDHostIsDriveHeld();
u32 DVDHostStepDrive(u32 count);
u32 DVDHostCompleteAllReads();

// Scripts a drive error: the drive reports state (a DVD_STATE_* error value) for the next
// polls observations (DVDGetDriveStatus calls and status polls of queued reads), then
// recovers. A negative count keeps the error until DVDHostClearDriveError.
void DVDHostSetDriveError(s32 state, s32 polls);
void DVDHostClearDriveError();
s32 DVDHostGetDriveError();  // current error state, END when none

// Reads queued now, the most ever queued at once, reads finished and bytes delivered since
// the last DVDHostResetCounters.
u32 DVDHostQueuedReadCount();
u32 DVDHostPeakQueuedReadCount();
u32 DVDHostFinishedReadCount();
u64 DVDHostBytesRead();
// DVDClose calls on a file that was already closed (or never opened): the console's library
// does not allow them.
u32 DVDHostRepeatedCloseCount();
void DVDHostResetCounters();

// Cancels every queued read, clears errors, hold and counters; the root stays.
void DVDHostReset();
