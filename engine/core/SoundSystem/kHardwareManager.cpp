#include "engine/core/SoundSystem/kHardwareManager.h"

#include <cfloat>
#include <cmath>

#include "engine/core/MemorySystem/kMemorySystem.h"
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

kHardwareManagerBase::~kHardwareManagerBase() {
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
  if (!m_initialised) return;
  AXQuit();
  AIReset();
}

bool kHardwareManagerWii::initialise() {
  AIInit(nullptr);
  AXInit();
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
