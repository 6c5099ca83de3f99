#pragma once
// The interface of one save device. init() and the four operations format, writeSlot,
// readSlot and deleteSlot return at once; a device that works in the background reports
// completion through isLastComplete() and failure through getLastError() (0: no error).
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

// What readSlot reports about a slot it could not read.
enum keSaveFileError {
  eSaveFileErrorNone = 0,
  eSaveFileErrorUnreadable = 1,  // the file exists but cannot be read as a save
};

// Readiness codes returned by init().
enum keSaveDeviceReadiness {
  eSaveDeviceInitialising = 0,
  eSaveDeviceUnformatted = 1,
  eSaveDeviceCorrupt = 2,
  eSaveDeviceNoSpace = 3,
  eSaveDeviceNoFiles = 4,
  eSaveDeviceInvalid = 5,
  eSaveDeviceRemoved = 6,
  eSaveDeviceReady = 7,  // and any other value
};

class kABCSaveDevice {
 public:
  virtual ~kABCSaveDevice() = default;
  // (save size, slot, session owner) -> a readiness code.
  virtual s32 init(u32 saveSize, u32 slot, u32 owner) = 0;
  virtual bool eject(u32 a, u32 b) = 0;
  virtual bool supportsEject() const = 0;
  virtual bool format() = 0;
  virtual bool supportsFormat() const = 0;
  virtual bool supportsDelete() const = 0;
  virtual u32 getSerialNumber() const = 0;
  virtual kToken getFriendlyName() const = 0;
  virtual u32 getTotalMemory() const = 0;
  virtual u32 getAvailableMemory() const = 0;
  // The space the last check found missing, as text for the player.
  virtual kToken getMemoryRequired() const = 0;
  virtual u32 getSlotMaximum() const = 0;
  virtual bool slotExists(u32 slot) const = 0;
  // 0 when there is room, 1 not enough space, 2 not enough files.
  virtual u32 isSpaceAvailable(u32 a, u32 b) = 0;
  virtual u32 getSlotBufferLength(u32 slot) const = 0;
  virtual bool writeSlot(u32 slot, const kString& description, const u8* data, u32 size) = 0;
  virtual bool readSlot(u32 slot, u8* buffer, u32 size, keSaveFileError* error) = 0;
  virtual bool readDescription(u32 slot, kString& description) const = 0;
  virtual bool deleteSlot(u32 slot) = 0;
  virtual bool isLastComplete() const = 0;
  virtual s32 getLastError() const = 0;
  virtual void clearDeviceRemovedFlag() = 0;
};
