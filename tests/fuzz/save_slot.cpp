// Save slots on the flash memory: the input is the file of slot 0 (a description header,
// then the data). The device starts as the save system starts it, then the slot is read
// whole, as a record of the game's size and as an empty record, and its description taken.
#include <cstdint>
#include <vector>

#include "engine/core/SaveSystem/kDeviceManagerWii.h"
#include "platform/nand/nand.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::flashWithSlot0(data, size);
  {
    kDeviceManagerWii device;
    if (device.initialise()) {
      constexpr u32 kRecordSize = 5120;
      keSaveFileError error = eSaveFileErrorNone;
      std::vector<u8> whole(device.getSlotBufferLength(0) + 1);
      device.readSlot(0, whole.data(), device.getSlotBufferLength(0), &error);
      std::vector<u8> record(kRecordSize);
      device.readSlot(0, record.data(), kRecordSize, &error);
      u8 none = 0;
      device.readSlot(0, &none, 0, &error);
      kString description;
      device.readDescription(0, description);
      device.slotExists(0);
    }
  }
  NANDHostReset();
  return 0;
}
