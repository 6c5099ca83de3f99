#pragma once
// One directory record of a PAK archive, plus the read cache's flags for the member.
#include "platform/types.h"

struct kFileDirectoryFile {
  enum : u16 {
    ePending = 0x0100,    // inside a cache block whose read has not finished
    eLoaded = 0x0200,     // its bytes are in a cache block's buffer
    eRequested = 0x0400,  // a client asked for it and has not released it
  };

  u32 size;
  u32 sector;
  u16 offsetInSector;
  u16 status;

  // Byte offset of the member in the archive, in 64-bit arithmetic.
  u64 start() const { return static_cast<u64>(sector) * 2048u + offsetInSector; }
  u64 end() const { return start() + size; }
};
