#include "game/GameManagement/aSaveGameData.h"

#include <cstring>

#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aSaveTransfer.h"

namespace {

const char kZeros[1024] = {};

// The reference as kSink::put writes a string (its length in four big-endian bytes, then its
// characters), read into a work buffer of the longest length a record may hold. Neither
// direction allocates.
bool transferReference(kSink& sink, kToken& reference) {
  u32 length = reference.length();
  if (!aSaveTransfer::transfer(sink, length)) return false;
  if (sink.isWriting()) {
    sink.write(reference.str(), static_cast<s32>(length));
    return sink.isGood();
  }
  if (length > aSaveGameData::MAX_LEVEL_REFERENCE_LENGTH || length > static_cast<u32>(aSaveTransfer::remaining(sink)))
    return false;
  char text[aSaveGameData::MAX_LEVEL_REFERENCE_LENGTH + 1];
  sink.read(text, static_cast<s32>(length));
  if (!sink.isGood()) return false;
  text[length] = 0;
  reference = kToken(text);
  return true;
}

}  // namespace

u32 aSaveGameData::getContentSize(const kToken& lastLevelPlayed, const aGameData& gameData) {
  return 8u + lastLevelPlayed.length() + gameData.getSaveSize();
}

aSaveGameData::eRecordResult aSaveGameData::transferRecord(kSink& sink, kToken& lastLevelPlayed, aGameData& gameData,
                                                           u32 size) {
  const bool writing = sink.isWriting();
  if (writing) {
    const u64 end = static_cast<u64>(sink.getSize()) + getContentSize(lastLevelPlayed, gameData);
    if (end > size || lastLevelPlayed.length() > MAX_LEVEL_REFERENCE_LENGTH) return eRecordRefused;
  }

  u32 version = writing ? SAVE_FILE_VERSION : 0;
  if (!aSaveTransfer::transfer(sink, version) || version != SAVE_FILE_VERSION) return eRecordRefused;

  // An unreadable reference refuses the whole record; it is taken only when it reads.
  kToken reference = lastLevelPlayed;
  if (!transferReference(sink, reference)) return eRecordRefused;
  lastLevelPlayed = reference;

  if (!gameData.saveGameData(sink, size)) return eRecordIncomplete;

  if (writing) {
    for (u32 length = static_cast<u32>(sink.getSize()); length < size && sink.isGood();) {
      const u32 n = size - length < sizeof(kZeros) ? size - length : static_cast<u32>(sizeof(kZeros));
      sink.write(kZeros, static_cast<s32>(n));
      length += n;
    }
  }
  return sink.isGood() ? eRecordComplete : eRecordIncomplete;
}

aSaveGameData::aSaveGameData() : m_pBuffer(nullptr), m_position(0) {
  m_pBuffer = static_cast<unsigned char*>(kMemorySystem::malloc(SAVE_FILE_SIZE, 64, kMemorySystem::whatHeap(this)));
  if (m_pBuffer) std::memset(m_pBuffer, 0, SAVE_FILE_SIZE);
}

aSaveGameData::~aSaveGameData() { kMemorySystem::free(m_pBuffer); }

bool aSaveGameData::seekTo(u32 offset) {
  if (!m_pBuffer || offset > SAVE_FILE_SIZE) return false;
  m_position = offset;
  return true;
}

bool aSaveGameData::write(const unsigned char* data, u32 n) {
  if (!fits(n) || (n > 0 && !data)) return false;
  if (n > 0) std::memcpy(m_pBuffer + m_position, data, n);
  m_position += n;
  return true;
}

bool aSaveGameData::read(unsigned char* data, u32 n) {
  if (!fits(n) || (n > 0 && !data)) return false;
  if (n > 0) std::memcpy(data, m_pBuffer + m_position, n);
  m_position += n;
  return true;
}
