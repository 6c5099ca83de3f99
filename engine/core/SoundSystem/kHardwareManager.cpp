#include "engine/core/SoundSystem/kHardwareManager.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/SoundSystem/kSoundUtil.h"
#include "engine/core/SoundSystem/kWaveBank.h"
#include "platform/os/os.h"
#include "platform/os/osArena.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/sc/sc.h"

namespace {

// A pool entry leaves one list for the other; the order of the rest is kept.
template <class T>
void moveEntry(ktArray<T*>& from, ktArray<T*>& to, T* entry) {
  if (T** found = from.find(entry)) from.remove(found);
  to.add(entry);
}

// Lends the last free entry; null when none is free.
template <class T>
T* lend(ktArray<T*>& free, ktArray<T*>& used) {
  const s32 count = free.getCount();
  if (count == 0) return nullptr;
  T* entry = free[count - 1];
  if (used.add(entry) == nullptr) return nullptr;
  free.removeAt(count - 1);
  return entry;
}

// Makes entries in the heap until the pool holds size; false when one cannot be had.
template <class T>
bool fill(ktArray<T*>& free, const ktArray<T*>& used, s32 size, kABCHeap& heap) {
  for (s32 i = free.getCount() + used.getCount(); i < size; ++i) {
    T* entry = new (heap) T();
    if (entry == nullptr) return false;
    if (free.add(entry) == nullptr) {
      delete entry;
      return false;
    }
  }
  return true;
}

// Exact for axis-aligned vectors; below 1e-6 squared length the vector becomes zero.
kVectorF3 unitOrZero(const kVectorF3& v) {
  const float sq = v.squaredLength();
  if (!(sq >= 1e-6f)) return kVectorF3();
  const float inverse = 1.0f / std::sqrt(sq);
  return kVectorF3(v.x * inverse, v.y * inverse, v.z * inverse);
}

float clamp(float value, float lo, float hi) { return value < lo ? lo : value > hi ? hi : value; }

float clampMaster(float db) {
  if (db != db) return -80.0f;
  return db >= 0.0f ? 0.0f : db;
}

u16 headerWord16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 headerWord32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Input samples per output sample as 16.16, capped where the mixer stops following.
void setVoiceRate(AXVPB* voice, u32 rate) {
  const double ratio = static_cast<double>(rate) / AX_SAMPLE_RATE * 65536.0;
  AXPBSRC src{};
  src.ratio = ratio >= AX_SRC_MAX_RATIO ? AX_SRC_MAX_RATIO : static_cast<u32>(ratio);
  AXSetVoiceSrcType(voice, rate == AX_SAMPLE_RATE ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrc(voice, &src);
}

u16 mixVolume(float gain) {
  if (!(gain > 0.0f)) return 0;
  if (gain >= 1.0f) return AX_VOLUME_UNITY;
  return static_cast<u16>(32768.0f * gain);
}

kHardwareManagerWii* consoleManager() {
  kHardwareManagerBase* manager = kHardwareManagerBase::get();
  return manager != nullptr ? &manager->getPlatform() : nullptr;
}

}  // namespace

// From the single-precision 2 pi, as the table was laid out.
const float kHardwareManagerBase::cCountOverRad = 720.0f / 6.2831855f;

kHardwareManagerBase::kHardwareManagerBase() {
  m_freeChannels.reserve(cMaxChannels);
  m_usedChannels.reserve(cMaxChannels);
  m_freeStreams.reserve(cMaxStreams);
  m_usedStreams.reserve(cMaxStreams);
  m_listeners.add(kListener{kVectorF3(), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1), kVectorF3(1, 0, 0)});
}

kHardwareManagerBase::~kHardwareManagerBase() { deletePools(); }

void kHardwareManagerBase::deletePools() {
  // The sound manager goes first, so every channel and stream is back in its free list;
  // any still lent are deleted too rather than leaked.
  for (kHardwareChannelWii* channel : m_usedChannels) m_freeChannels.add(channel);
  for (kHardwareStreamWii* stream : m_usedStreams) m_freeStreams.add(stream);
  m_usedChannels.clear();
  m_usedStreams.clear();
  freeChannels();
  freeStreams();
}

bool kHardwareManagerBase::initialise() {
  init3d();
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  return fill(m_freeChannels, m_usedChannels, cMaxChannels, heap) &&
         fill(m_freeStreams, m_usedStreams, cMaxStreams, heap);
}

void kHardwareManagerBase::startUpdate(float dt) {
  for (kHardwareChannelWii* channel : m_usedChannels) channel->tick(dt, m_levelsChanged);
  for (kHardwareStreamWii* stream : m_usedStreams) stream->tick(dt, m_levelsChanged);
  m_levelsChanged = false;
}

void kHardwareManagerBase::setMasterSoundVolume(float db) {
  m_masterSoundVolume = clampMaster(db);
  m_levelsChanged = true;
}

void kHardwareManagerBase::setMasterStreamVolume(float db) {
  m_masterStreamVolume = clampMaster(db);
  m_levelsChanged = true;
}

bool kHardwareManagerBase::setListenerCount(u32 count) {
  if (count > static_cast<u32>(cMaxListeners)) return false;
  return m_listeners.setCount(static_cast<s32>(count));
}

void kHardwareManagerBase::setListener(u32 index, const kVectorF3& position, const kVectorF3& forward,
                                       const kVectorF3& up) {
  if (index >= getListenerCount()) return;
  const kVectorF3 f = unitOrZero(forward);
  const kVectorF3 r = unitOrZero(f.crossed(up));
  kListener& listener = m_listeners[static_cast<s32>(index)];
  listener.position = position;
  listener.forward = f;
  listener.up = r.crossed(f);
  listener.right = r;
}

void kHardwareManagerBase::init3d() {
  const s32 speakers = getSpeakerCount();
  const float exponent = speakers == 1 ? 0.5f : speakers == 3 ? 0.85f : 0.75f;
  // The step is accumulated, not multiplied: the table's values follow from that.
  const float step = 1.0f / 359.0f;
  float x = 0.0f;
  for (s32 i = 0; i < cGainTableSize / 2; ++i) {
    m_gainTable[i] = std::pow(x, exponent);
    x += step;
  }
  for (s32 i = cGainTableSize / 2; i < cGainTableSize; ++i) {
    x -= step;
    m_gainTable[i] = std::pow(x < 0.0f ? 0.0f : x, exponent);
  }
  m_speakerPositions.clear();
  if (speakers == 1) {
    m_speakerPositions.add(kVectorF3(0, 0, 0));
  } else if (speakers == 3) {
    m_speakerPositions.add(kVectorF3(-1, 1, 0));
    m_speakerPositions.add(kVectorF3(1, 1, 0));
    m_speakerPositions.add(kVectorF3(0, -1, 0));
  } else {
    m_speakerPositions.add(kVectorF3(-1, 0, 0));
    m_speakerPositions.add(kVectorF3(1, 0, 0));
  }
}

void kHardwareManagerBase::calculate3d(float gain, const kVectorF3& position, const k3dParameters& parameters,
                                       ktFixedArray<float, 9>& gains, bool) {
  const s32 speakers = m_speakerPositions.getCount();
  for (s32 k = 0; k < speakers; ++k) gains[k] = 0.0f;
  float maximum = parameters.MaxRolloff / parameters.DistanceFactor;
  if (!(maximum > 0.0f)) maximum = 0.0f;
  const float minimum = clamp(parameters.MinRolloff / parameters.DistanceFactor, 0.0f, maximum);
  const float range = maximum - minimum;
  float table[9];
  for (const kListener& listener : m_listeners) {
    const kVectorF3 d = listener.position - position;
    const float distance = std::sqrt(d.squaredLength());
    float attenuation;
    if (range < cMinimumRolloffRange) {
      attenuation = distance < maximum ? 1.0f : 0.0f;
    } else if (distance < minimum) {
      attenuation = 1.0f;
    } else {
      const float x = (distance - minimum < range ? distance - minimum : range) * parameters.RolloffFactor;
      attenuation = clamp(1.0f - x / range, 0.0f, 1.0f);
    }
    const kVectorF3 v = unitOrZero(kVectorF3(d.dot(listener.right), d.dot(listener.forward), d.dot(listener.up)));
    float sum = 0.0f;
    for (s32 k = 0; k < speakers; ++k) {
      const float c = clamp(v.dot(m_speakerPositions[k]), -1.0f, 1.0f);
      // Not a number (a position of infinities) reads the table's first entry.
      const float index = std::acos(c) * cCountOverRad;
      table[k] = m_gainTable[index >= 0.0f && index < cGainTableSize ? static_cast<s32>(index) : 0];
      sum += table[k];
    }
    if (!(sum > 0.0f)) continue;
    for (s32 k = 0; k < speakers; ++k) {
      const float share = table[k] / sum * attenuation;
      if (share > gains[k]) gains[k] = share;
    }
  }
  for (s32 k = 0; k < speakers; ++k) gains[k] = clamp(gain * gains[k], 0.0f, 1.0f);
}

float kHardwareManagerBase::getNearestListenerDistanceSquared(const kVectorF3& position) const {
  float nearest = FLT_MAX;
  for (const kListener& listener : m_listeners) {
    const float d = (position - listener.position).squaredLength();
    if (d < nearest) nearest = d;
  }
  return nearest;
}

kHardwareChannelWii* kHardwareManagerBase::acquireHardwareChannel() { return lend(m_freeChannels, m_usedChannels); }

void kHardwareManagerBase::returnHardwareChannel(kHardwareChannelWii& channel) {
  channel.clearQueue();
  moveEntry(m_usedChannels, m_freeChannels, &channel);
}

kHardwareStreamWii* kHardwareManagerBase::acquireHardwareStream() { return lend(m_freeStreams, m_usedStreams); }

void kHardwareManagerBase::returnHardwareStream(kHardwareStreamWii& stream) {
  stream.stop();
  moveEntry(m_usedStreams, m_freeStreams, &stream);
}

void kHardwareManagerBase::freeChannels() {
  for (kHardwareChannelWii* channel : m_freeChannels) delete channel;
  m_freeChannels.clear();
}

void kHardwareManagerBase::freeStreams() {
  for (kHardwareStreamWii* stream : m_freeStreams) delete stream;
  m_freeStreams.clear();
}

kHardwareManagerWii::~kHardwareManagerWii() {
  // Channels and streams stop their voices through this manager, so they go while it is whole.
  deletePools();
  if (m_initialised) {
    AXQuit();
    AIReset();
  }
  {
    OSHostInterruptScope off;
    releaseDeferred();
  }
  for (u32 i = 0; i < cVoiceSlots; ++i) {
    kMemorySystem::physicalFree(m_buffers[i]);
    m_buffers[i] = nullptr;
    m_voices[i] = nullptr;
    m_owners[i] = nullptr;
  }
  if (s_pInstance == this) s_pInstance = nullptr;
}

bool kHardwareManagerWii::initialise() {
  AIInit(nullptr);
  AXInit();
  s_pInstance = this;
  AXRegisterCallback(&kHardwareManagerWii::updateAudio);
  switch (SCGetSoundMode() & 0xFF) {
    case SC_SOUND_MODE_MONO:
      AXSetMode(AX_MODE_STEREO);
      m_speakerCount = 1;
      break;
    case SC_SOUND_MODE_STEREO:
      AXSetMode(AX_MODE_STEREO);
      m_speakerCount = 2;
      break;
    case SC_SOUND_MODE_SURROUND:
      AXSetMode(AX_MODE_SURROUND);
      m_speakerCount = 3;
      break;
    default:
      m_speakerCount = 2;
      break;
  }
  if (!kHardwareManagerBase::initialise()) {
    // Not initialised, so the destructor will not stop what was started above.
    AXQuit();
    AIReset();
    return false;
  }
  m_initialised = true;
  return true;
}

void kHardwareManagerWii::onWaveBankLoad(kWaveBank& bank) {
  for (s32 i = 0; i < bank.getWaveCount(); ++i) {
    const kSoundWave* wave = bank.getWave(static_cast<u32>(i));
    if (wave != nullptr && wave->getData() != nullptr) DCFlushRange(const_cast<u8*>(wave->getData()), wave->getDataLength());
  }
}

AXVPB* kHardwareManagerWii::createVoice(const void* owner, const u8* data, u32 dataLength, u32 priority, bool loop) {
  // The header's addresses are nibble offsets into the frames after it; none may point
  // outside them, and only DSP-ADPCM is read this way.
  if (data == nullptr || dataLength <= cAdpcmHeaderBytes) return nullptr;
  const u64 nibbles = static_cast<u64>(dataLength - cAdpcmHeaderBytes) * 2;
  const u32 rate = headerWord32(data + 8);
  const u16 format = headerWord16(data + 14);
  const u32 loopStart = headerWord32(data + 16), loopEnd = headerWord32(data + 20), current = headerWord32(data + 24);
  if (format != AX_PB_FORMAT_ADPCM || rate == 0 || loopStart >= nibbles || loopEnd >= nibbles || current >= nibbles)
    return nullptr;
  const u32 physical = OSCachedToPhysical(data);
  if (physical == 0 || OSHostPhysicalRange(physical, dataLength) == nullptr) return nullptr;

  OSHostInterruptScope off;
  AXVPB* voice = AXAcquireVoice(priority, &kHardwareManagerWii::dropVoice, 0);
  if (voice == nullptr) return nullptr;
  m_voices[voice->index] = voice;
  m_owners[voice->index] = owner;

  const u32 base = (physical + cAdpcmHeaderBytes) * 2;
  AXPBADDR addr{};
  addr.loopFlag = loop ? 1 : 0;
  addr.format = format;
  addr.loopAddress = base + loopStart;
  addr.endAddress = base + loopEnd;
  addr.currentAddress = base + current;
  AXSetVoiceAddr(voice, &addr);

  AXPBADPCM adpcm{};
  for (u32 i = 0; i < 16; ++i) adpcm.coefficients[i] = static_cast<s16>(headerWord16(data + 28 + i * 2));
  adpcm.gain = headerWord16(data + 60);
  adpcm.predScale = headerWord16(data + 62);
  adpcm.history1 = static_cast<s16>(headerWord16(data + 64));
  adpcm.history2 = static_cast<s16>(headerWord16(data + 66));
  AXSetVoiceAdpcm(voice, &adpcm);

  AXPBADPCMLOOP adpcmLoop{};
  if (loop) {
    adpcmLoop.predScale = headerWord16(data + 68);
    adpcmLoop.history1 = static_cast<s16>(headerWord16(data + 70));
    adpcmLoop.history2 = static_cast<s16>(headerWord16(data + 72));
  }
  AXSetVoiceAdpcmLoop(voice, &adpcmLoop);
  setVoiceRate(voice, rate);
  return voice;
}

AXVPB* kHardwareManagerWii::createVoice(const void* owner, u32 priority, u32 sampleRate, u32 bitsPerSample, u32 bytes,
                                        bool loop) {
  // A voice at no rate would never advance, and so never end.
  if (sampleRate == 0) return nullptr;
  OSHostInterruptScope off;
  AXVPB* voice = AXAcquireVoice(priority, &kHardwareManagerWii::dropVoice, 0);
  if (voice == nullptr) return nullptr;
  releaseDeferred();
  // From the arenas, which the mixer addresses in every build (the heaps may hand out
  // host memory); at least a pointer's size for the deferred list's link.
  const u32 size = bytes < sizeof(u8*) ? static_cast<u32>(sizeof(u8*)) : bytes;
  u8* buffer = static_cast<u8*>(kMemorySystem::physicalAlloc(size, 0, 64, 0));
  const u32 physical = buffer != nullptr ? OSCachedToPhysical(buffer) : 0;
  if (physical == 0) {
    kMemorySystem::physicalFree(buffer);
    AXFreeVoice(voice);
    return nullptr;
  }
  std::memset(buffer, 0, size);
  m_voices[voice->index] = voice;
  m_buffers[voice->index] = buffer;
  m_owners[voice->index] = owner;

  const bool sixteen = bitsPerSample == 16;
  const u32 start = sixteen ? physical / 2 : physical;
  const u32 length = sixteen ? size / 2 : size;
  AXPBADDR addr{};
  addr.loopFlag = loop ? 1 : 0;
  addr.format = sixteen ? AX_PB_FORMAT_PCM16 : AX_PB_FORMAT_PCM8;
  addr.loopAddress = start;
  addr.endAddress = start + length - 1;
  addr.currentAddress = start;
  AXSetVoiceAddr(voice, &addr);
  setVoiceRate(voice, sampleRate);
  return voice;
}

void kHardwareManagerWii::stopVoice(const void* owner, u32 index) {
  if (index >= cVoiceSlots) return;
  OSHostInterruptScope off;
  if (m_owners[index] == owner && m_voices[index] != nullptr) m_voices[index]->userContext = eVoiceStopRequested;
}

bool kHardwareManagerWii::isVoiceValid(const void* owner, u32 index) const {
  return index < cVoiceSlots && m_owners[index] == owner && m_voices[index] != nullptr;
}

void kHardwareManagerWii::updateParameters(AXVPB* left, AXVPB* right, float db, float pitch, u32 sampleRate,
                                           bool positional, const kVectorF3& position,
                                           const k3dParameters& parameters) {
  if (left == nullptr) return;
  const float rate = static_cast<float>(sampleRate) * pitch;
  const bool exact = rate >= 0.0f && rate < 4.0e9f && static_cast<u32>(rate) == AX_SAMPLE_RATE;
  const float ratio = rate / static_cast<float>(AX_SAMPLE_RATE);
  for (AXVPB* voice : {left, right}) {
    if (voice == nullptr) continue;
    AXSetVoiceSrcType(voice, exact ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR);
    AXSetVoiceSrcRatio(voice, ratio == ratio ? ratio : 0.0f);
  }
  const float gain = std::pow(10.0f, db * kSoundUtil::cInvdBScalar);
  AXPBMIX mixLeft{}, mixRight{};
  if (positional) {
    ktFixedArray<float, 9> gains;
    for (float& g : gains) g = 0.0f;
    calculate3d(gain, position, parameters, gains, true);
    switch (getSpeakerCount()) {
      case 1:
        mixLeft.left = mixVolume(gains[0]);
        mixRight.right = mixVolume(gains[0]);
        break;
      case 3:
        mixLeft.surround = mixRight.surround = mixVolume(gains[2]);
        [[fallthrough]];
      default:
        mixLeft.left = mixVolume(gains[0]);
        mixRight.right = mixVolume(gains[1]);
        break;
    }
  } else {
    mixLeft.left = mixRight.right = mixVolume(clamp(gain, 0.0f, 1.0f));
  }
  if (right != nullptr) {
    AXSetVoiceMix(left, &mixLeft);
    AXSetVoiceMix(right, &mixRight);
  } else {
    mixLeft.right = mixRight.right;
    AXSetVoiceMix(left, &mixLeft);
  }
}

void kHardwareManagerWii::updateAudio() {
  if (s_pInstance != nullptr) s_pInstance->runVoices();
}

void kHardwareManagerWii::runVoices() {
  for (u32 i = 0; i < cVoiceSlots; ++i) {
    AXVPB* voice = m_voices[i];
    if (voice == nullptr) continue;
    bool over = false;
    switch (voice->userContext) {
      case eVoiceCreated:
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
        voice->userContext = eVoiceStarting;
        break;
      case eVoiceStarting:
        voice->userContext = eVoiceRunning;
        break;
      case eVoiceRunning:
        over = voice->pb.state == AX_PB_STATE_STOP;
        break;
      case eVoiceStopRequested:
        over = true;
        break;
      default:
        break;
    }
    if (!over) continue;
    AXSetVoiceState(voice, AX_PB_STATE_STOP);
    AXFreeVoice(voice);
    deferRelease(m_buffers[i]);
    clearSlot(i);
  }
}

void kHardwareManagerWii::dropVoice(void* voice) {
  if (s_pInstance != nullptr && voice != nullptr) s_pInstance->onDrop(static_cast<AXVPB*>(voice));
}

void kHardwareManagerWii::onDrop(AXVPB* voice) {
  for (kHardwareChannelWii* channel : getUsedChannels()) channel->onDroppedVoice(voice);
  for (kHardwareStreamWii* stream : getUsedStreams()) stream->onDroppedVoice(voice);
  const u32 index = voice->index;
  if (index >= cVoiceSlots || m_voices[index] != voice) return;
  // Heap memory is never released in interrupt context.
  deferRelease(m_buffers[index]);
  clearSlot(index);
}

void kHardwareManagerWii::clearSlot(u32 index) {
  m_voices[index] = nullptr;
  m_buffers[index] = nullptr;
  m_owners[index] = nullptr;
}

void kHardwareManagerWii::deferRelease(u8* buffer) {
  if (buffer == nullptr) return;
  std::memcpy(buffer, &m_pDeferred, sizeof(u8*));
  m_pDeferred = buffer;
}

void kHardwareManagerWii::releaseDeferred() {
  while (m_pDeferred != nullptr) {
    u8* next = nullptr;
    std::memcpy(&next, m_pDeferred, sizeof(u8*));
    kMemorySystem::physicalFree(m_pDeferred);
    m_pDeferred = next;
  }
}

u32 kHardwareManagerWii::getDeferredCount() const {
  OSHostInterruptScope off;
  u32 count = 0;
  for (u8* at = m_pDeferred; at != nullptr;) {
    ++count;
    std::memcpy(&at, at, sizeof(u8*));
  }
  return count;
}

// ---- Channels ------------------------------------------------------------------------

void kHardwareChannelBase::tick(float dt, bool levelsChanged) {
  kHardwareManagerBase* manager = kHardwareManagerBase::get();
  const float master = manager != nullptr ? manager->getMasterSoundVolume() : 0.0f;
  const float factor = manager != nullptr ? manager->getSoundPitchFactor() : 1.0f;
  const float level = m_soundVolume + m_trackVolume + master;
  const float pitch = m_soundPitch * m_trackPitch * factor;
  if (!m_queueEmpty && m_queued.start <= m_time) {
    stop();
    prepare(m_queued);
    updateParameters(level, pitch);
    start(m_queued);
    m_queueEmpty = true;
  }
  m_time += dt;
  if (m_dirty || levelsChanged || (m_positional && !m_parameters.Disable3d)) {
    updateParameters(level, pitch);
    m_dirty = false;
  }
}

void kHardwareChannelBase::queueSound(const kQueuedSound& queued) {
  m_queued = queued;
  m_queued.start = m_time + queued.start;
  m_queueEmpty = false;
}

void kHardwareChannelBase::clearQueue() {
  m_queueEmpty = true;
  stop();
}

kHardwareChannelWii::~kHardwareChannelWii() { stop(); }

void kHardwareChannelWii::prepare(const kQueuedSound& queued) {
  // Only compressed waves carry the header a channel voice is made from; any other wave
  // plays as if no voice were free.
  kSoundWave* wave = queued.wave;
  kHardwareManagerWii* manager = consoleManager();
  if (wave == nullptr || manager == nullptr || wave->getCompressed() == 0) return;
  m_pVoice = manager->createVoice(this, wave->getData(), wave->getDataLength(), cPriority, queued.loop);
  if (m_pVoice == nullptr) return;
  m_voiceIndex = m_pVoice->index;
  m_sampleRate = headerWord32(wave->getData() + 8);
  const AXPBVE ve{AX_VOLUME_UNITY, 0};
  AXSetVoiceVe(m_pVoice, &ve);
}

void kHardwareChannelWii::stop() {
  if (m_pVoice == nullptr) return;
  if (kHardwareManagerWii* manager = consoleManager()) manager->stopVoice(this, m_voiceIndex);
  m_pVoice = nullptr;
}

void kHardwareChannelWii::updateParameters(float db, float pitch) {
  if (hasSoundCompleted()) return;
  if (kHardwareManagerWii* manager = consoleManager())
    manager->updateParameters(m_pVoice, nullptr, db, pitch, m_sampleRate, m_positional && !m_parameters.Disable3d,
                              m_position, m_parameters);
}

bool kHardwareChannelWii::hasSoundCompleted() const {
  if (m_pVoice == nullptr) return true;
  kHardwareManagerWii* manager = consoleManager();
  if (manager != nullptr && manager->isVoiceValid(this, m_voiceIndex)) return false;
  if (manager != nullptr) manager->stopVoice(this, m_voiceIndex);
  m_pVoice = nullptr;
  return true;
}

void kHardwareChannelWii::onDroppedVoice(AXVPB* voice) {
  if (voice == m_pVoice) m_pVoice = nullptr;
}

// ---- Hardware streams ----------------------------------------------------------------

kHardwareStreamBase::kHardwareStreamBase(u32 bufferSize) : m_bufferSize(bufferSize) {
  m_pBuffer = static_cast<u8*>(kMemorySystem::malloc(bufferSize, 64, kMemorySystem::whatHeap(this)));
}

kHardwareStreamBase::~kHardwareStreamBase() { kMemorySystem::free(m_pBuffer); }

void kHardwareStreamBase::tick(float, bool force) {
  if (getParametersChanged() || force || (isPositional() && !m_parameters.Disable3d)) forceUpdate();
}

void kHardwareStreamBase::forceUpdate() {
  kHardwareManagerBase* manager = kHardwareManagerBase::get();
  const float master = manager != nullptr ? manager->getMasterStreamVolume() : 0.0f;
  const float factor = manager != nullptr ? manager->getStreamPitchFactor() : 1.0f;
  updateParameters(m_volume + master, m_pitch * factor);
  setBit(eParametersChanged, false);
}

bool kHardwareStreamBase::getCurrentBuffer(u8*& buffer, u32& size) {
  if (m_pBuffer == nullptr || !isBufferAvailable()) return false;
  buffer = m_pBuffer;
  size = m_bufferSize;
  return true;
}

kHardwareStreamWii::~kHardwareStreamWii() { stop(); }

void kHardwareStreamWii::stopVoices() {
  kHardwareManagerWii* manager = consoleManager();
  for (u32 i = 0; i < 2; ++i) {
    if (m_pVoices[i] != nullptr && manager != nullptr) manager->stopVoice(this, m_voiceSlots[i]);
    m_pVoices[i] = nullptr;
    m_pVoiceMemory[i] = nullptr;
  }
  m_writeIndex = 0;
}

void kHardwareStreamWii::stop() {
  OSHostInterruptScope off;
  stopVoices();
}

void kHardwareStreamWii::onDroppedVoice(AXVPB* voice) {
  if (voice == nullptr || (voice != m_pVoices[0] && voice != m_pVoices[1])) return;
  // The dropped voice's slot is emptied by the caller; the partner is stopped here.
  if (voice == m_pVoices[0]) m_pVoices[0] = nullptr;
  if (voice == m_pVoices[1]) m_pVoices[1] = nullptr;
  stopVoices();
}

void kHardwareStreamWii::commitCurrentBuffer(u32 channels, u32 sampleRate, u32 bitsPerSample, bool last) {
  if (m_pVoices[0] == nullptr) {
    kHardwareManagerWii* manager = consoleManager();
    // A buffer of no channels has nothing to play: it is dropped like one no voice is free for.
    if (manager == nullptr || m_pBuffer == nullptr || channels == 0) return;
    setStreamBit(eStereo, channels > 1);
    setStreamBit(eSixteenBit, bitsPerSample == 16);
    m_subBufferSize = channels > 1 ? m_bufferSize / 2 : m_bufferSize;
    m_sampleRate = sampleRate;
    m_writeIndex = 0;
    const u32 bytes = cSubBuffers * m_subBufferSize;
    const u32 voices = channels > 1 ? 2 : 1;
    for (u32 i = 0; i < voices; ++i) {
      AXVPB* voice = manager->createVoice(this, cPriority, sampleRate, bitsPerSample, bytes, true);
      if (voice == nullptr) {
        stop();
        return;
      }
      OSHostInterruptScope off;
      m_pVoices[i] = voice;
      m_voiceSlots[i] = voice->index;
      m_pVoiceMemory[i] = manager->getVoiceBuffer(voice->index);
      const AXPBVE ve{AX_VOLUME_UNITY, 0};
      AXSetVoiceVe(voice, &ve);
    }
    forceUpdate();
  }
  fillBuffer(last);
}

void kHardwareStreamWii::fillBuffer(bool last) {
  OSHostInterruptScope off;
  // A voice dropped since the caller looked: nothing of ours to write to.
  if (m_pVoiceMemory[0] == nullptr || (isStereo() && m_pVoiceMemory[1] == nullptr)) return;
  setStreamBit(eLastCommitted, last);
  if (last) {
    m_endIndex = m_writeIndex;
    setStreamBit(eSilencePlaced, false);
  }
  u8* left = m_pVoiceMemory[0] + m_writeIndex * m_subBufferSize;
  if (isStereo()) {
    u8* right = m_pVoiceMemory[1] + m_writeIndex * m_subBufferSize;
    copyStereo(m_pBuffer, left, right, m_subBufferSize, (m_streamFlags & eSixteenBit) != 0);
    DCFlushRange(right, m_subBufferSize);
  } else {
    std::memcpy(left, m_pBuffer, m_subBufferSize);
  }
  DCFlushRange(left, m_subBufferSize);
  m_writeIndex = (m_writeIndex + 1) % cSubBuffers;
}

void kHardwareStreamWii::copyStereo(const u8* source, u8* left, u8* right, u32 bytes, bool sixteenBit) {
  if (sixteenBit) {
    const u32 samples = bytes / 2;
    for (u32 i = 0; i < samples; ++i) {
      std::memcpy(left + i * 2, source + i * 4, 2);
      std::memcpy(right + i * 2, source + i * 4 + 2, 2);
    }
  } else {
    for (u32 i = 0; i < bytes; ++i) {
      left[i] = source[i * 2];
      right[i] = source[i * 2 + 1];
    }
  }
}

u32 kHardwareStreamWii::getPlayIndex() const {
  OSHostInterruptScope off;
  AXVPB* voice = m_pVoices[0];
  if (voice == nullptr || m_subBufferSize == 0) return 0;
  u32 offset = voice->pb.addr.currentAddress - voice->pb.addr.loopAddress;
  if ((m_streamFlags & eSixteenBit) != 0) offset *= 2;
  return offset / m_subBufferSize;
}

bool kHardwareStreamWii::isBufferAvailable() const {
  if (m_pVoiceMemory[0] == nullptr) return true;
  return m_writeIndex != getPlayIndex();
}

bool kHardwareStreamWii::hasFinished() const {
  if (m_pVoiceMemory[0] == nullptr) return true;
  if ((m_streamFlags & eLastCommitted) == 0) return false;
  OSHostInterruptScope off;
  const u32 play = getPlayIndex();
  const bool silence = (m_streamFlags & eSilencePlaced) != 0;
  if (play == m_endIndex && !silence) {
    m_streamFlags = static_cast<u8>(m_streamFlags | eSilencePlaced);
    for (u32 i = 0; i < 2; ++i) {
      if (m_pVoiceMemory[i] == nullptr) continue;
      u8* at = m_pVoiceMemory[i] + m_writeIndex * m_subBufferSize;
      std::memset(at, 0, m_subBufferSize);
      DCFlushRange(at, m_subBufferSize);
    }
    return false;
  }
  return play != m_endIndex && silence;
}

void kHardwareStreamWii::updateParameters(float db, float pitch) {
  if (m_pVoices[0] == nullptr) return;
  if (kHardwareManagerWii* manager = consoleManager())
    manager->updateParameters(m_pVoices[0], m_pVoices[1], db, pitch, m_sampleRate,
                              isPositional() && !m_parameters.Disable3d, m_position, m_parameters);
}
