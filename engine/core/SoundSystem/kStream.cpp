#include "engine/core/SoundSystem/kStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <vorbis/vorbisfile.h>

#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

namespace {
// The 3-D parameters as their own section.
struct tStreamParametersSection {
  k3dParameters& parameters;
  void scribecall_transcribe(kScribe& scribe) {
    scribe.transcribe("MinRolloff", parameters.MinRolloff);
    scribe.transcribe("MaxRolloff", parameters.MaxRolloff);
    scribe.transcribe("DistanceFactor", parameters.DistanceFactor);
    scribe.transcribe("RolloffFactor", parameters.RolloffFactor);
    scribe.transcribe("Disable3d", parameters.Disable3d);
  }
};

void transcribeStreamFlag(kScribe& scribe, const char* name, u8& flags, u8 bit) {
  bool set = (flags & bit) != 0;
  scribe.transcribe(name, set);
  if (scribe.loading() && !scribe.failed()) flags = static_cast<u8>(set ? (flags | bit) : (flags & ~bit));
}
}  // namespace

void kStreamDesc::scribecall_transcribe(kScribe& scribe) {
  scribe.transcribe("Filename", path);
  tStreamParametersSection section{parameters};
  scribe.transcribe("Parameters", section);
  transcribeStreamFlag(scribe, "Loop", flags, eLoop);
  transcribeStreamFlag(scribe, "Music", flags, eMusic);
  transcribeStreamFlag(scribe, "Mono", flags, eMono);
}


kStreamBase::~kStreamBase() { giveBackHardwareStream(); }

bool kStreamBase::initialise(const kStreamDesc& desc, kOwnerHandle owner) {
  m_path = desc.path;
  m_descParameters = desc.parameters;
  m_parameters = desc.parameters;
  m_flags = static_cast<u8>((m_flags & ~kStreamDesc::eStoredFlags) | (desc.flags & kStreamDesc::eStoredFlags));
  m_owner = owner;
  return true;
}

void kStreamBase::acquireHardware() {
  if (m_pHardwareStream != nullptr) return;
  kHardwareManagerBase* hardware = kHardwareManagerBase::get();
  if (hardware == nullptr) return;
  m_pHardwareStream = hardware->acquireHardwareStream();
  if (m_pHardwareStream == nullptr) return;
  m_pHardwareStream->setVolume(m_volume);
  m_pHardwareStream->setPitch(m_pitch);
  m_pHardwareStream->setPositional(m_owner != -1);
  m_pHardwareStream->setPosition(m_position);
  m_pHardwareStream->setParameters(m_parameters);
}

void kStreamBase::giveBackHardwareStream() {
  if (m_pHardwareStream != nullptr) {
    m_pHardwareStream->stop();
    if (kHardwareManagerBase* hardware = kHardwareManagerBase::get())
      hardware->returnHardwareStream(*m_pHardwareStream);
    m_pHardwareStream = nullptr;
  }
}

void kStreamBase::relinquishHardware() {
  giveBackHardwareStream();
  if (!testFlag(kStreamDesc::eLoop)) {
    stop();
    return;
  }
  if (m_state == kVorbisStream::ePriming || m_state == kVorbisStream::ePrimed) return;
  setFlag(eRestartPending);
  stop();
}

void kStreamBase::setPosition(const kVectorF3& position) {
  m_position = position;
  if (m_pHardwareStream != nullptr) m_pHardwareStream->setPosition(position);
}

void kStreamBase::set3dParameters(const k3dParameters& parameters, const ktPrimitiveMask<u32>& mask) {
  m_parameters = merge3dParameters(m_descParameters, parameters, mask);
  if (m_pHardwareStream != nullptr) m_pHardwareStream->setParameters(m_parameters);
}

void kStreamBase::setVolume(float db) {
  m_volume = db;
  if (m_pHardwareStream != nullptr) m_pHardwareStream->setVolume(db);
}

kVorbisStream::~kVorbisStream() {
  kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get();
  // No read may land in memory that is gone.
  if (m_pendingRead >= 0 && files != nullptr) files->returnReadHandle(m_pendingRead);
  m_pendingRead = kAsyncReadHandle();
  releaseDecoder();
  if (m_file >= 0 && files != nullptr) files->removeAsyncFile(m_file);
}

bool kVorbisStream::initialise(const kStreamDesc& desc, kOwnerHandle owner) {
  kStreamBase::initialise(desc, owner);
  kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get();
  if (files == nullptr || m_path.isEmpty()) return false;
  kTokenPath file = m_path;
  file.setExtension("OGG");
  m_file = files->addAsyncFile(file);
  if (m_file < 0) return false;
  m_state = eOpen;
  return true;
}

size_t kVorbisStream::oggRead(void* destination, size_t size, size_t count, void* source) {
  kVorbisStream& stream = *static_cast<kVorbisStream*>(source);
  const s32 length = stream.m_lengths[stream.m_readIndex];
  if (length < 0 || size == 0) {
    // Not arrived yet: the decoder reports a read error now and asks again later.
    errno = EAGAIN;
    return 0;
  }
  errno = 0;
  if (length == 0) return 0;
  // Never more than asked for; the buffer is freed once handed over completely.
  const size_t left = static_cast<size_t>(length) - stream.m_readOffset;
  const size_t items = std::min(count, left / size);
  const size_t bytes = items * size;
  std::memcpy(destination, stream.m_readBuffers[stream.m_readIndex] + stream.m_readOffset, bytes);
  stream.m_readOffset += static_cast<u32>(bytes);
  if (stream.m_readOffset >= static_cast<u32>(length)) {
    stream.m_lengths[stream.m_readIndex] = -1;
    stream.m_readIndex = (stream.m_readIndex + 1) % cReadBuffers;
    stream.m_readOffset = 0;
  }
  return items;
}

int kVorbisStream::oggSeek(void*, std::int64_t, int) { return -1; }
int kVorbisStream::oggClose(void*) { return 0; }
long kVorbisStream::oggTell(void*) { return 0; }

bool kVorbisStream::updateAsyncRead() {
  if (m_endOfData) return false;
  kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get();
  if (files == nullptr) return false;
  if (m_pendingRead >= 0) {
    kNativeAsyncFileRequestsWii::keReadResult result = kNativeAsyncFileRequestsWii::eReadCancelled;
    u32 bytes = 0;
    const bool known = files->asyncReadCompleted(m_pendingRead, result, bytes);
    if (known && result == kNativeAsyncFileRequestsWii::eReadFinished) {
      ++m_completedReads;
      // The service pads the count to 32 bytes: the decoder gets nothing past the file's end.
      const u64 offset = static_cast<u64>(m_nextSector) * kNativeAsyncFileRequestsWii::SECTOR_SIZE;
      const u64 fileLength = files->getFileLength(m_file);
      const u64 valid = fileLength > offset ? std::min<u64>(bytes, fileLength - offset) : 0;
      m_lengths[m_writeIndex] = static_cast<s32>(std::min<u64>(valid, cReadBytes));
      if (m_lengths[m_writeIndex] == 0) m_endOfData = true;
      m_writeIndex = (m_writeIndex + 1) % cReadBuffers;
      m_nextSector += cReadSectors;
      m_readDelay = 1;
      m_pendingRead = kAsyncReadHandle();
      return true;
    }
    if (!known || result != kNativeAsyncFileRequestsWii::eReadInFlight) {
      m_pendingRead = kAsyncReadHandle();
      fail();
      return false;
    }
  }
  if (m_state == eStopping) return m_pendingRead < 0;
  if (m_readDelay != 0) {
    --m_readDelay;
    return false;
  }
  if (m_pendingRead < 0 && m_lengths[m_writeIndex] == -1) {
    const kAsyncReadHandle read = files->requestAsyncRead(m_readBuffers[m_writeIndex], m_nextSector, cReadSectors, m_file);
    if (read >= 0) {
      m_pendingRead = read;
    } else if (read == kAsyncReadHandle::NOTHING_TO_READ) {
      // The end marker counts as a read, so a file shorter than one read still primes.
      m_lengths[m_writeIndex] = 0;
      m_endOfData = true;
      ++m_completedReads;
    }
  }
  return false;
}

void kVorbisStream::prime() {
  if (m_state != eOpen) return;
  updateAsyncRead();
  if (m_state != eFailed) m_state = ePriming;
}

void kVorbisStream::start() {
  if (m_state != ePrimed || m_pHardwareStream == nullptr) return;
  m_pHardwareStream->setMusic(testFlag(kStreamDesc::eMusic));
  void* memory = kMemorySystem::malloc(sizeof(OggVorbis_File), 16, kMemorySystem::whatHeap(this));
  if (memory == nullptr) {
    fail();
    return;
  }
  m_pDecoder = new (memory) OggVorbis_File();
  const ov_callbacks callbacks = {
      &kVorbisStream::oggRead,
      &kVorbisStream::oggSeek,
      &kVorbisStream::oggClose,
      &kVorbisStream::oggTell,
  };
  if (ov_open_callbacks(this, m_pDecoder, nullptr, 0, callbacks) < 0) {
    // A failed open has cleared the record already.
    kMemorySystem::free(m_pDecoder);
    m_pDecoder = nullptr;
    fail();
    return;
  }
  m_audioDecoded = false;
  m_decoderBroken = false;
  m_state = ePlaying;
}

void kVorbisStream::update() {
  switch (m_state) {
    case ePriming:
    case ePrimed:
      // A looping stream priming again at its seam keeps its part-filled staging buffer only
      // while it keeps the hardware stream that buffer belongs to.
      if (m_pHardwareStream == nullptr) m_fillPosition = 0;
      updateAsyncRead();
      if (m_state == ePriming && (m_completedReads >= 2 || m_endOfData)) m_state = ePrimed;
      break;
    case ePlaying:
      updateAsyncRead();
      if (m_state == ePlaying) updateDecode();
      break;
    case eFinishing:
      if (m_pHardwareStream == nullptr || m_pHardwareStream->hasFinished()) {
        releaseHardware();
        m_state = eStoppedState;
        restartCheck();
      }
      break;
    case eStopping:
      if (updateAsyncRead() && m_state == eStopping) {
        m_state = eStoppedState;
        restartCheck();
      }
      break;
    default:
      break;
  }
}

u32 kVorbisStream::decodeInto(u8* destination, u32 size, u32& channels, u32& sampleRate) {
  u32 done = 0;
  while (size > 0) {
    int section = 0;
    // Host-order 16-bit signed samples, as the voices and mixer hold them.
    const long n = ov_read(m_pDecoder, reinterpret_cast<char*>(destination + done), static_cast<int>(size), 0, 2, 1,
                           &section);
    if (n == OV_EBADLINK || n == OV_EFAULT) {
      // The decoder could not be made ready for this link; asked again, it would decode with
      // the half-made state of that failure.
      m_decoderBroken = true;
      break;
    }
    if (n == OV_EINVAL) {
      // Less room than one frame: a chained file gained channels part-way through the
      // buffer. The rest is silence, so that the buffer goes out and decoding goes on.
      std::memset(destination + done, 0, size);
      done += size;
      break;
    }
    if (n <= 0) break;
    done += static_cast<u32>(n);
    size -= static_cast<u32>(n);
    if (const vorbis_info* info = ov_info(m_pDecoder, section)) {
      channels = info->channels > 0 ? static_cast<u32>(info->channels) : 0;
      sampleRate = info->rate > 0 ? static_cast<u32>(info->rate) : 0;
    }
  }
  return done;
}

void kVorbisStream::updateDecode() {
  if (m_state != ePlaying || m_pHardwareStream == nullptr || m_pDecoder == nullptr) return;
  u8* buffer = nullptr;
  u32 size = 0;
  if (!m_pHardwareStream->getCurrentBuffer(buffer, size)) return;
  if (m_fillPosition > size) m_fillPosition = 0;
  const u32 n = decodeInto(buffer + m_fillPosition, size - m_fillPosition, m_channels, m_sampleRate);
  m_fillPosition += n;
  if (n > 0) m_audioDecoded = true;
  if (m_channels > 2 || m_decoderBroken) {
    // Two voices carry at most two channels; anything wider is refused, not mangled.
    fail();
    return;
  }
  bool last = false;
  if (n == 0 && m_endOfData && !m_audioDecoded) {
    // Nothing to play: a buffer of no format would make a voice that never reaches its end,
    // and a loop of nothing would never end either. The stream ends now.
    stop();
    return;
  }
  if (n == 0 && m_endOfData) {
    releaseDecoder();
    if (testFlag(kStreamDesc::eLoop)) {
      // The top of the file goes on in the same staging buffer, straight after the last
      // sample: padding it out would leave a gap at every seam. The voices play on from the
      // sub-buffers already committed while the stream primes again.
      resetReads();
      m_state = eOpen;
      prime();
      return;
    }
    std::memset(buffer + m_fillPosition, 0, size - m_fillPosition);
    m_fillPosition = size;
    m_state = eFinishing;
    last = true;
  }
  if (m_fillPosition == size) {
    m_fillPosition = 0;
    if (m_pHardwareStream != nullptr) m_pHardwareStream->commitCurrentBuffer(m_channels, m_sampleRate, 16, last);
  }
}

void kVorbisStream::releaseDecoder() {
  if (m_pDecoder == nullptr) return;
  ov_clear(m_pDecoder);
  kMemorySystem::free(m_pDecoder);
  m_pDecoder = nullptr;
}

void kVorbisStream::releaseHardware() {
  giveBackHardwareStream();
  m_fillPosition = 0;
}

void kVorbisStream::resetReads() {
  m_endOfData = false;
  m_flags = static_cast<u8>(m_flags & ~eRestartPending);
  m_nextSector = 0;
  m_completedReads = 0;
  m_writeIndex = 0;
  m_readIndex = 0;
  m_readOffset = 0;
  for (s32& length : m_lengths) length = -1;
}

void kVorbisStream::restartCheck() {
  if (!testFlag(eRestartPending)) return;
  resetReads();
  m_state = eOpen;
  prime();
}

void kVorbisStream::stop() {
  releaseDecoder();
  releaseHardware();
  if (m_pendingRead >= 0) {
    m_state = eStopping;
    return;
  }
  m_state = eStoppedState;
  restartCheck();
}

void kVorbisStream::kill() {
  releaseDecoder();
  releaseHardware();
  if (m_pendingRead >= 0) {
    if (kNativeAsyncFileRequestsWii* files = kNativeAsyncFileRequestsWii::get()) files->returnReadHandle(m_pendingRead);
    m_pendingRead = kAsyncReadHandle();
  }
  m_state = eStoppedState;
  restartCheck();
}

void kVorbisStream::fail() {
  m_flags = static_cast<u8>(m_flags & ~eRestartPending);
  kill();
  m_state = eFailed;
}
