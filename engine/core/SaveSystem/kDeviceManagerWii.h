#pragma once
// The console's save device manager, which is also its only device: the internal flash
// memory. Saves are files in the game's home directory: one per slot, named by the slot's
// decimal number (a 96-byte description header, then the data), a placeholder for each
// empty game slot so that the space for every slot stays reserved, and the save banner
// "banner.bin". Every operation completes before it returns.
#include "engine/core/SaveSystem/kABCSaveDevice.h"
#include "engine/core/SaveSystem/kDeviceManagerBase.h"
#include "platform/nand/nand.h"
#include "platform/types.h"

class kDeviceManagerWii : public kDeviceManagerBase, public kABCSaveDevice {
 public:
  static constexpr u32 FILE_MAXIMUM = 32;
  static constexpr u32 SLOT_MAXIMUM = 10;
  static constexpr u32 GAME_SLOTS = 3;  // slots 0 to 2; the placeholder of slot i is slot i + 3
  static constexpr u32 HEADER_SIZE = 96;
  static constexpr u32 BLOCK_SIZE = 16384;
  static constexpr u32 PLACEHOLDER_SIZE = 5120;
  static constexpr u32 BANNER_ICONS_OFFSET = 24736;
  static constexpr u32 BANNER_ICON_SIZE = 4608;
  static constexpr u32 BANNER_IMAGE_SIZE = 24576;
  static constexpr const char* BANNER_FILENAME = "banner.bin";
  static constexpr const char* SYSTEM_MEMORY = "System Memory";

  kDeviceManagerWii();
  ~kDeviceManagerWii() override;

  using kDeviceManagerBase::initialise;

  // Manager side.
  s32 getPlatform() const override { return 0; }
  void update(float) override {}
  u32 getSupportedDeviceCount() const override { return 1; }
  u32 getConnectedDeviceCount() const override { return 1; }
  kABCSaveDevice* getConnectedDevice(u32) override { return this; }
  void doLotCheckClearFileThanks(u32 slot) override;
  bool initialise() override;

  // Device side.
  s32 init(u32 saveSize, u32 slot, u32 owner) override;
  bool eject(u32, u32) override { return false; }
  bool supportsEject() const override { return false; }
  bool format() override { return false; }
  bool supportsFormat() const override { return false; }
  bool supportsDelete() const override { return true; }
  u32 getSerialNumber() const override { return 1; }
  kToken getFriendlyName() const override;
  u32 getTotalMemory() const override { return 16777216; }
  u32 getAvailableMemory() const override { return m_availableBlocks * BLOCK_SIZE; }
  kToken getMemoryRequired() const override;
  u32 getSlotMaximum() const override { return SLOT_MAXIMUM; }
  bool slotExists(u32 slot) const override;
  u32 isSpaceAvailable(u32 a, u32 b) override;
  u32 getSlotBufferLength(u32 slot) const override;
  bool writeSlot(u32 slot, const kString& description, const u8* data, u32 size) override;
  bool readSlot(u32 slot, u8* buffer, u32 size, keSaveFileError* error) override;
  bool readDescription(u32 slot, kString& description) const override;
  bool deleteSlot(u32 slot) override;
  bool isLastComplete() const override { return true; }
  s32 getLastError() const override { return 0; }
  void clearDeviceRemovedFlag() override {}

  // The banner file's size for the icon images the program carries.
  u32 getBannerSize() const { return m_bannerSize; }

 private:
  static void slotFileName(u32 slot, char (&name)[16]);
  bool fileListHas(const char* name) const;
  bool writeFile(u32 slot, const kString& description, const u8* data, u32 size);
  void cleanUp();
  bool saveBanner();
  bool updateFileList();
  // Whether "banner.bin" holds a whole banner: its full size and signature. A short or
  // damaged one counts as missing, so the next save writes it again.
  bool bannerIsWhole();
  // Result of a NANDCheck answer: 0 room, 1 not enough space, 2 not enough files.
  static u32 checkResult(s32 call, u32 answer);

  alignas(32) u8 m_workBuffer[4096];
  char m_headers[SLOT_MAXIMUM][HEADER_SIZE];
  u32 m_slotLengths[SLOT_MAXIMUM];
  char m_files[FILE_MAXIMUM][NAND_MAX_NAME + 1];
  u32 m_fileCount;
  u32 m_bannerSize;
  u32 m_availableBlocks;
  s32 m_neededBlocks;
  s32 m_neededFiles;
  u32 m_cachedResult;
  bool m_cacheValid;
  bool m_bannerExists;  // a whole "banner.bin" is on the flash memory
  NANDBanner m_banner;
};
