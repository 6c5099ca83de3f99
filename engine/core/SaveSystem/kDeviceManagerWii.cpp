#include "engine/core/SaveSystem/kDeviceManagerWii.h"

#include <cstdio>
#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kBannerTpl.h"
#include "platform/os/os.h"
#include "platform/tpl/tpl.h"

namespace {

constexpr u8 kSaveFilePermissions = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;  // 0x30
constexpr u32 kBannerFlags = 0x10;
constexpr u32 kUnsetSlot = 0xFFFFFFFFu;
// A slot's data is never larger than the whole flash memory; anything bigger is damage.
constexpr u32 kLargestSlotData = 16777216;
const char* const kPlaceholderDescription = "Save Description";
// The placeholder data: written from here so that a save allocates nothing for it.
const u8 kPlaceholderBytes[kDeviceManagerWii::PLACEHOLDER_SIZE] = {};

u32 blocksFor(u64 bytes) { return static_cast<u32>((bytes + kDeviceManagerWii::BLOCK_SIZE - 1) / kDeviceManagerWii::BLOCK_SIZE); }

}  // namespace

kDeviceManagerWii::kDeviceManagerWii()
    : m_fileCount(0),
      m_bannerSize(0),
      m_availableBlocks(0),
      m_neededBlocks(0),
      m_neededFiles(0),
      m_cachedResult(0),
      m_cacheValid(false),
      m_bannerExists(false) {
  std::memset(m_workBuffer, 0, sizeof m_workBuffer);
  std::memset(m_headers, 0, sizeof m_headers);
  std::memset(m_slotLengths, 0, sizeof m_slotLengths);
  std::memset(m_files, 0, sizeof m_files);
  std::memset(&m_banner, 0, sizeof m_banner);
}

kDeviceManagerWii::~kDeviceManagerWii() = default;

void kDeviceManagerWii::slotFileName(u32 slot, char (&name)[16]) { std::snprintf(name, sizeof name, "%u", slot); }

bool kDeviceManagerWii::fileListHas(const char* name) const {
  for (u32 i = 0; i < m_fileCount; ++i)
    if (std::strcmp(m_files[i], name) == 0) return true;
  return false;
}

u32 kDeviceManagerWii::checkResult(s32 call, u32 answer) {
  if (call != NAND_RESULT_OK) return 1;
  if (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE)) return 1;
  if (answer & (NAND_CHECK_HOME_NOINODE | NAND_CHECK_SYS_NOINODE)) return 2;
  return 0;
}

bool kDeviceManagerWii::initialise() {
  if (NANDInit() != NAND_RESULT_OK) {
    OSReport("kDeviceManagerWii: the flash memory does not start\n");
    return false;
  }
  const unsigned char* icon = getIconTpl(kMemorySystem::whatHeap(this));
  if (!icon) {
    OSReport("kDeviceManagerWii: the save icon cannot be unpacked\n");
    return false;
  }
  TPLPalette palette;
  const bool bound = TPLBind(&palette, icon, c_iconTplSize) != FALSE;
  const u32 icons = bound ? (palette.numDescriptors < NAND_BANNER_ICON_MAX ? palette.numDescriptors : NAND_BANNER_ICON_MAX) : 0;
  returnIconTpl(icon);
  if (!bound || icons == 0) {
    OSReport("kDeviceManagerWii: the save icon is damaged\n");
    return false;
  }
  m_bannerSize = BANNER_ICONS_OFFSET + BANNER_ICON_SIZE * icons;
  if (!updateFileList()) return false;
  u32 files = 0;
  if (NANDGetAvailableArea(&m_availableBlocks, &files) != NAND_RESULT_OK) return false;
  for (u32 slot = 0; slot < SLOT_MAXIMUM; ++slot) readSlot(slot, nullptr, 0, nullptr);
  return true;
}

void kDeviceManagerWii::doLotCheckClearFileThanks(u32 slot) {
  if (slot >= GAME_SLOTS) return;
  char name[16];
  slotFileName(slot, name);
  if (fileListHas(name)) {
    NANDDelete(name);
    cleanUp();
  }
}

kToken kDeviceManagerWii::getFriendlyName() const { return kToken(kStaticString(SYSTEM_MEMORY)); }

kToken kDeviceManagerWii::getMemoryRequired() const {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<u32>(m_neededBlocks));
  return kToken(text);
}

bool kDeviceManagerWii::slotExists(u32 slot) const { return slot < SLOT_MAXIMUM && m_slotLengths[slot] != 0; }

u32 kDeviceManagerWii::getSlotBufferLength(u32 slot) const { return slot < SLOT_MAXIMUM ? m_slotLengths[slot] : 0; }

bool kDeviceManagerWii::readDescription(u32 slot, kString& description) const {
  if (!slotExists(slot)) return false;
  description = m_headers[slot];
  return true;
}

s32 kDeviceManagerWii::init(u32 saveSize, u32 slot, u32) {
  if (saveSize == 0) {
    m_neededBlocks = 0;
    m_neededFiles = 0;
    return eSaveDeviceReady;
  }
  s32 blocks = static_cast<s32>(blocksFor(static_cast<u64>(saveSize) + HEADER_SIZE));
  s32 files = 1;
  if (!m_bannerExists) {
    blocks += static_cast<s32>(blocksFor(m_bannerSize));
    files = 2;
  }
  if (slot != kUnsetSlot && slotExists(slot)) {
    blocks -= static_cast<s32>(blocksFor(static_cast<u64>(m_slotLengths[slot]) + HEADER_SIZE));
    files -= 1;
  }
  if (blocks < 0) blocks = 0;
  if (blocks != m_neededBlocks || files != m_neededFiles) {
    m_neededBlocks = blocks;
    m_neededFiles = files;
    m_cacheValid = false;
  }
  if (!m_cacheValid) {
    if (blocks == 0 && files == 0) {
      m_cachedResult = 0;
    } else {
      u32 answer = 0;
      const s32 call = NANDCheck(static_cast<u32>(blocks), static_cast<u32>(files), &answer);
      m_cachedResult = checkResult(call, answer);
    }
    if (m_bannerExists) m_cachedResult = 0;
    m_cacheValid = true;
  }
  if (m_cachedResult == 1) return eSaveDeviceNoSpace;
  if (m_cachedResult == 2) return eSaveDeviceNoFiles;
  return eSaveDeviceReady;
}

u32 kDeviceManagerWii::isSpaceAvailable(u32, u32) {
  if (m_bannerExists) return 0;
  m_neededBlocks = static_cast<s32>(blocksFor(m_bannerSize) + GAME_SLOTS);
  u32 answer = 0;
  const s32 call = NANDCheck(static_cast<u32>(m_neededBlocks), GAME_SLOTS + 1, &answer);
  return checkResult(call, answer);
}

bool kDeviceManagerWii::writeFile(u32 slot, const kString& description, const u8* data, u32 size) {
  char name[16];
  slotFileName(slot, name);
  const s32 created = NANDCreate(name, kSaveFilePermissions, 0);
  if (created != NAND_RESULT_OK && created != NAND_RESULT_EXISTS) return false;
  NANDFileInfo info;
  if (NANDSafeOpen(name, &info, NAND_ACCESS_WRITE, m_workBuffer, sizeof m_workBuffer) != NAND_RESULT_OK) return false;
  char header[HEADER_SIZE];
  std::memset(header, 0, sizeof header);
  description.copyTo(header, HEADER_SIZE - 1);  // at most 94 characters and the terminator
  bool written = NANDWrite(&info, header, HEADER_SIZE) == static_cast<s32>(HEADER_SIZE);
  written = written && (size == 0 || NANDWrite(&info, data, size) == static_cast<s32>(size));
  // A failed write is never committed: the previous file stays whole.
  const bool closed = written ? NANDSafeClose(&info) == NAND_RESULT_OK : (NANDClose(&info), false);
  m_cacheValid = false;
  if (!closed) return false;
  std::memcpy(m_headers[slot], header, HEADER_SIZE);
  m_headers[slot][HEADER_SIZE - 1] = '\0';
  m_slotLengths[slot] = size;
  return true;
}

bool kDeviceManagerWii::writeSlot(u32 slot, const kString& description, const u8* data, u32 size) {
  if (slot >= SLOT_MAXIMUM || (size > 0 && !data)) return false;
  // Only the game slots have placeholders; other slot numbers must not lose another save.
  if (slot < GAME_SLOTS) {
    char placeholder[16];
    slotFileName(slot + GAME_SLOTS, placeholder);
    NANDDelete(placeholder);
  }
  const bool written = writeFile(slot, description, data, size);
  cleanUp();
  // The answer is the slot's: a banner that could not be written is written by the next save.
  if (!saveBanner()) OSReport("kDeviceManagerWii: the save banner could not be written\n");
  updateFileList();
  return written;
}

bool kDeviceManagerWii::readSlot(u32 slot, u8* buffer, u32 size, keSaveFileError* error) {
  if (slot >= SLOT_MAXIMUM) return false;
  char name[16];
  slotFileName(slot, name);
  NANDFileInfo info;
  const s32 opened = NANDOpen(name, &info, NAND_ACCESS_READ);
  if (opened != NAND_RESULT_OK) {
    if (opened == NAND_RESULT_NOEXISTS) {
      m_slotLengths[slot] = 0;
      std::memset(m_headers[slot], 0, HEADER_SIZE);
    }
    return false;
  }
  u32 fileLength = 0;
  s32 lastRead = -1;
  const bool sized = NANDGetLength(&info, &fileLength) == NAND_RESULT_OK;
  if (sized && static_cast<u64>(fileLength) >= static_cast<u64>(size) + HEADER_SIZE) {
    const u32 dataLength = fileLength - HEADER_SIZE;
    m_slotLengths[slot] = dataLength;
    std::memset(m_headers[slot], 0, HEADER_SIZE);
    lastRead = NANDRead(&info, m_headers[slot], HEADER_SIZE);
    m_headers[slot][HEADER_SIZE - 1] = '\0';
    if (lastRead == static_cast<s32>(HEADER_SIZE) && buffer) {
      lastRead = -1;
      if (dataLength <= kLargestSlotData) {
        const u32 rounded = (dataLength + 31) & ~31u;
        if (rounded == 0) {
          // A slot that holds only its header reads as empty: there is nothing to copy.
          lastRead = 0;
        } else if (u8* temp = static_cast<u8*>(kMemorySystem::malloc(rounded, 32, kMemorySystem::whatHeap(this)))) {
          lastRead = NANDRead(&info, temp, dataLength);
          if (lastRead == static_cast<s32>(size) && size > 0) std::memcpy(buffer, temp, size);
          kMemorySystem::free(temp);
        }
      }
    }
  }
  // Set whatever the outcome: the caller reads it only when the call failed, and then the
  // file exists but cannot be read as a save.
  if (error) *error = eSaveFileErrorUnreadable;
  NANDClose(&info);
  return buffer ? lastRead == static_cast<s32>(size) : lastRead == static_cast<s32>(HEADER_SIZE);
}

bool kDeviceManagerWii::deleteSlot(u32 slot) {
  if (slot >= SLOT_MAXIMUM) return false;
  char name[16];
  slotFileName(slot, name);
  if (fileListHas(BANNER_FILENAME) && fileListHas(name) && m_fileCount == 2) {
    const s32 r = NANDDelete(BANNER_FILENAME);
    if (r != NAND_RESULT_OK && r != NAND_RESULT_NOEXISTS) return false;
  }
  const s32 r = NANDDelete(name);
  if (r != NAND_RESULT_OK && r != NAND_RESULT_NOEXISTS) return false;
  cleanUp();
  return true;
}

void kDeviceManagerWii::cleanUp() {
  updateFileList();
  for (u32 i = 0; i < GAME_SLOTS; ++i) {
    readSlot(i, nullptr, 0, nullptr);
    readSlot(i + GAME_SLOTS, nullptr, 0, nullptr);
    char name[16], placeholder[16];
    slotFileName(i, name);
    slotFileName(i + GAME_SLOTS, placeholder);
    if (fileListHas(name)) {
      NANDDelete(placeholder);
    } else if (!fileListHas(placeholder)) {
      writeFile(i + GAME_SLOTS, kString(kPlaceholderDescription), kPlaceholderBytes, PLACEHOLDER_SIZE);
    }
  }
  // The placeholders just written or deleted are part of the list from here on.
  updateFileList();
  u32 files = 0;
  NANDGetAvailableArea(&m_availableBlocks, &files);
}

bool kDeviceManagerWii::saveBanner() {
  if (m_bannerExists && fileListHas(BANNER_FILENAME)) return true;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  const unsigned char* bannerTpl = getBannerTpl(heap);
  const unsigned char* iconTpl = getIconTpl(heap);
  bool ok = bannerTpl && iconTpl;

  // The banner title is 16-bit characters on the flash memory; the product name is Latin-1.
  char16_t title[NAND_BANNER_TITLE_MAX] = {};
  const kToken& product = getProductName();
  for (u32 i = 0; i < product.length() && i < NAND_BANNER_TITLE_MAX - 1; ++i)
    title[i] = static_cast<char16_t>(static_cast<unsigned char>(product.str()[i]));
  NANDInitBanner(&m_banner, kBannerFlags, title, u"");

  u32 icons = 0;
  if (ok) {
    TPLPalette palette;
    const TPLDescriptor* image = TPLBind(&palette, bannerTpl, c_bannerTplSize) ? TPLGet(&palette, 0) : nullptr;
    ok = image && image->textureHeader->dataSize >= BANNER_IMAGE_SIZE;
    if (ok) std::memcpy(m_banner.bannerTexture, image->textureHeader->data, BANNER_IMAGE_SIZE);
  }
  if (ok) {
    TPLPalette palette;
    ok = TPLBind(&palette, iconTpl, c_iconTplSize) != FALSE;
    for (u32 i = 0; ok && i < palette.numDescriptors && i < NAND_BANNER_ICON_MAX; ++i) {
      const TPLDescriptor* image = TPLGet(&palette, i);
      ok = image && image->textureHeader->dataSize >= BANNER_ICON_SIZE;
      if (!ok) break;
      std::memcpy(m_banner.iconTexture[i], image->textureHeader->data, BANNER_ICON_SIZE);
      NANDSetIconSpeed(&m_banner, i, 3);
      icons = i + 1;
    }
    if (icons < NAND_BANNER_ICON_MAX) NANDSetIconSpeed(&m_banner, icons, 0);
    ok = ok && icons > 0;
  }
  if (bannerTpl) returnBannerTpl(bannerTpl);
  if (iconTpl) returnIconTpl(iconTpl);
  if (!ok) {
    OSReport("kDeviceManagerWii: the save banner images are damaged\n");
    return false;
  }

  // No create first: the safe write makes the file at its close, so a failed or interrupted
  // write leaves no empty banner behind.
  NANDFileInfo info;
  if (NANDSafeOpen(BANNER_FILENAME, &info, NAND_ACCESS_WRITE, m_workBuffer, sizeof m_workBuffer) != NAND_RESULT_OK)
    return false;
  const u32 size = NANDBannerSize(icons);
  const bool written = NANDWrite(&info, &m_banner, size) == static_cast<s32>(size);
  const bool closed = written ? NANDSafeClose(&info) == NAND_RESULT_OK : (NANDClose(&info), false);
  m_cacheValid = false;
  return closed;
}

bool kDeviceManagerWii::updateFileList() {
  m_fileCount = 0;
  char home[NAND_MAX_PATH];
  if (NANDGetHomeDir(home) != NAND_RESULT_OK) return false;
  u32 count = 0;
  if (NANDReadDir(home, nullptr, &count) != NAND_RESULT_OK) return false;
  if (count > FILE_MAXIMUM) count = FILE_MAXIMUM;
  if (count != 0) {
    char names[FILE_MAXIMUM * (NAND_MAX_NAME + 1)];
    if (NANDReadDir(home, names, &count) != NAND_RESULT_OK) return false;
    const char* at = names;
    const char* const end = names + sizeof names;
    for (u32 i = 0; i < count && i < FILE_MAXIMUM && at < end; ++i) {
      const size_t length = strnlen(at, static_cast<size_t>(end - at));
      if (length > NAND_MAX_NAME || at + length >= end) break;
      std::memcpy(m_files[m_fileCount], at, length + 1);
      ++m_fileCount;
      at += length + 1;
    }
  }
  m_bannerExists = fileListHas(BANNER_FILENAME) && bannerIsWhole();
  return true;
}

bool kDeviceManagerWii::bannerIsWhole() {
  NANDFileInfo info;
  if (NANDOpen(BANNER_FILENAME, &info, NAND_ACCESS_READ) != NAND_RESULT_OK) return false;
  u32 length = 0;
  u8 signature[4] = {};
  const bool whole = NANDGetLength(&info, &length) == NAND_RESULT_OK && length == m_bannerSize &&
                     NANDRead(&info, signature, sizeof signature) == static_cast<s32>(sizeof signature) &&
                     (static_cast<u32>(signature[0]) << 24 | static_cast<u32>(signature[1]) << 16 |
                      static_cast<u32>(signature[2]) << 8 | signature[3]) == NAND_BANNER_SIGNATURE;
  NANDClose(&info);
  return whole;
}
