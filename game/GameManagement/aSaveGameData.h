#pragma once
// The save record: exactly SAVE_FILE_SIZE bytes per slot, all integers big-endian.
//
//   0        4    version (SAVE_FILE_VERSION)
//   4        4    L, the length of the last level played reference
//   8        L    the reference's characters, no terminator
//   8+L      4    Puffwick collectibles collected (signed)
//   12+L     4    banana collectibles collected (signed)
//   16+L     4    N, the number of collected keys (signed)
//   20+L     4×N  the keys, one 16-bit token hash per word
//   20+L+4N  3    invert X, invert Y, use rumble: 1 or 0
//   23+L+4N       zeros to the end
//
// aSaveGameData is also the fixed-size buffer that the load and save screens move between the
// game and the console's save system.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SaveSystem/kSink.h"
#include "platform/types.h"

class aGameData;

class aSaveGameData : public kObject {
 public:
  static constexpr u32 SAVE_FILE_SIZE = 5120;
  static constexpr u32 SAVE_FILE_VERSION = 4;
  // The save slot of a game that has none.
  static constexpr s32 INVALID_SAVE_SLOT = -1;
  // The longest level reference a record may hold (the reader's work buffer).
  static constexpr u32 MAX_LEVEL_REFERENCE_LENGTH = 1011;

  enum eRecordResult {
    // Nothing taken: a wrong version, an unreadable reference, or (writing) a record that
    // would not fit its size.
    eRecordRefused,
    // Reading stopped at a short or corrupt field: the reference and the fields before that
    // point were taken, the rest keep their values.
    eRecordIncomplete,
    eRecordComplete,
  };

  // The record's one transfer routine, in the sink's direction. Writing appends the record
  // padded with zeros to size bytes, or writes nothing when its content would pass size.
  // Reading takes the stored reference into lastLevelPlayed and the rest into the game data.
  static eRecordResult transferRecord(kSink& sink, kToken& lastLevelPlayed, aGameData& gameData, u32 size);
  // Bytes of a record's content before its padding.
  static u32 getContentSize(const kToken& lastLevelPlayed, const aGameData& gameData);

  // A zero-filled buffer of SAVE_FILE_SIZE bytes, 64-byte aligned, from the heap that holds
  // this object; the cursor at its start.
  aSaveGameData();
  ~aSaveGameData();
  aSaveGameData(const aSaveGameData&) = delete;
  aSaveGameData& operator=(const aSaveGameData&) = delete;

  // False when the buffer could not be had.
  bool isValid() const { return m_pBuffer != nullptr; }
  unsigned char* getBuffer() { return m_pBuffer; }
  const unsigned char* getBuffer() const { return m_pBuffer; }
  u32 getPosition() const { return m_position; }

  // Each refuses (false, nothing copied, cursor unchanged) what would pass the buffer's end.
  bool seekTo(u32 offset);
  bool write(const unsigned char* data, u32 n);
  bool read(unsigned char* data, u32 n);

 private:
  bool fits(u32 n) const { return m_pBuffer && n <= SAVE_FILE_SIZE - m_position; }

  unsigned char* m_pBuffer;
  u32 m_position;
};
