#pragma once
// The value of one animated channel at a normalised time, interpolated between the two keys
// that bracket it. The bracket and its two decoded keys are cached: while time stays inside
// it only the interpolation runs, moving forward steps to the next pair decoding one key,
// and a jump finds the pair by bisection. N selects the channel (where its key count, times
// and values lie in a track record, and how a key decodes).
#include "engine/core/AnimationSystem/kAnimationBytes.h"
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

// The corrected normalised lerp from q0 to q1 by t: the shorter arc, with a cubic
// correction of the fraction in place of a spherical interpolation.
kQuatF4 kAnimationNlerp(const kQuatF4& q0, const kQuatF4& q1, float t);

namespace kInterpolatorChannel {

// A track's record when the track is of the channel's kind, else null: the checks made when
// the clip was accepted hold only for records read as their own kind.
inline const u8* boneRecord(const kAnimationData& clip, u32 track) {
  return track < clip.getBoneTrackCount() ? clip.getTrackRecord(track) : nullptr;
}
inline const u8* textureRecord(const kAnimationData& clip, u32 track) {
  const u32 first = clip.getBoneTrackCount();
  return track >= first && track - first < clip.getTextureTrackCount() ? clip.getTrackRecord(track) : nullptr;
}
inline const u8* materialRecord(const kAnimationData& clip, u32 track) {
  const u32 first = clip.getBoneTrackCount() + clip.getTextureTrackCount();
  return track >= first && track - first < clip.getMaterialTrackCount() ? clip.getTrackRecord(track) : nullptr;
}
struct tBoneKind {
  static const u8* record(const kAnimationData& clip, u32 track) { return boneRecord(clip, track); }
};

inline float textureByte(const kAnimationData& clip, const u8* rec, u32 before, u32 key) {
  const u8* values = rec + 16 + kAnimReadBig16(rec + 6) + before;
  const float min = clip.getTextureMin();
  return min + (static_cast<float>(values[key]) * (1.0f / 255.0f)) * (clip.getTextureMax() - min);
}

// Material colour c: its bytes follow the alpha bytes and the earlier colours' three rows.
inline kColour colourBytes(const u8* rec, u32 c, u32 key) {
  u32 before = kAnimReadBig16(rec);
  for (u32 i = 0; i < c; ++i) before += 3u * rec[2 + i];
  const u32 n = rec[2 + c];
  const u8* values = rec + 12 + kAnimReadBig16(rec + 6) + before;
  const float s = 1.0f / 255.0f;
  return kColour(values[key] * s, values[n + key] * s, values[2 * n + key] * s, 1.0f);
}

template <int N>
struct tTraits;

template <>
struct tTraits<0> : tBoneKind {
  typedef kVectorF3 T;
  static u32 count(const u8* rec) { return kAnimReadBig16(rec); }
  static u32 times(const u8*) { return 12; }
  static T decode(const kAnimationData& clip, const u8*, u32 bone, u32 track, u32 key) {
    return clip.restorePosition(track, key, static_cast<s32>(bone));
  }
  static void lerp(const T& a, const T& b, float f, T& out) {
    out.x = (1.0f - f) * a.x + f * b.x;
    out.y = (1.0f - f) * a.y + f * b.y;
    out.z = (1.0f - f) * a.z + f * b.z;
  }
};

template <>
struct tTraits<1> : tBoneKind {
  typedef kQuatF4 T;
  static u32 count(const u8* rec) { return kAnimReadBig16(rec + 2); }
  static u32 times(const u8* rec) { return 12 + 2u * kAnimReadBig16(rec); }
  static T decode(const kAnimationData& clip, const u8*, u32, u32 track, u32 key) {
    return clip.restoreRotation(track, key);
  }
  static void lerp(const T& a, const T& b, float f, T& out) { out = kAnimationNlerp(a, b, f); }
};

struct tFloatLerp {
  static void lerp(float a, float b, float f, float& out) { out = a + f * (b - a); }
};

template <>
struct tTraits<2> : tFloatLerp, tBoneKind {
  typedef float T;
  static u32 count(const u8* rec) { return kAnimReadBig16(rec + 4); }
  static u32 times(const u8* rec) { return 12 + 2u * (kAnimReadBig16(rec) + kAnimReadBig16(rec + 2)); }
  static T decode(const kAnimationData& clip, const u8*, u32, u32 track, u32 key) { return clip.restoreScale(track, key); }
};

// Texture channels 3 to 7: rotation (16-bit count), then U and V translation and scale.
template <int C>
struct tTextureTraits : tFloatLerp {
  typedef float T;
  static const u8* record(const kAnimationData& clip, u32 track) { return textureRecord(clip, track); }
  static u32 countOf(const u8* rec, int c) { return c == 0 ? kAnimReadBig16(rec) : rec[1 + c]; }
  static u32 before(const u8* rec) {
    u32 n = 0;
    for (int c = 0; c < C; ++c) n += countOf(rec, c);
    return n;
  }
  static u32 count(const u8* rec) { return countOf(rec, C); }
  static u32 times(const u8* rec) { return 16 + 2u * before(rec); }
  static T decode(const kAnimationData& clip, const u8* rec, u32, u32, u32 key) {
    return textureByte(clip, rec, before(rec), key);
  }
};
template <> struct tTraits<3> : tTextureTraits<0> {};
template <> struct tTraits<4> : tTextureTraits<1> {};
template <> struct tTraits<5> : tTextureTraits<2> {};
template <> struct tTraits<6> : tTextureTraits<3> {};
template <> struct tTraits<7> : tTextureTraits<4> {};

template <>
struct tTraits<8> {
  typedef unsigned char T;
  static const u8* record(const kAnimationData& clip, u32 track) { return materialRecord(clip, track); }
  static u32 count(const u8* rec) { return kAnimReadBig16(rec); }
  static u32 times(const u8*) { return 12; }
  static T decode(const kAnimationData&, const u8* rec, u32, u32, u32 key) {
    return rec[12 + kAnimReadBig16(rec + 6) + key];
  }
  static void lerp(T a, T b, float f, T& out) {
    out = static_cast<T>(static_cast<float>(a) + f * (static_cast<float>(b) - static_cast<float>(a)));
  }
};

// Material colours 9 to 12.
template <int C>
struct tColourTraits {
  typedef kColour T;
  static const u8* record(const kAnimationData& clip, u32 track) { return materialRecord(clip, track); }
  static u32 count(const u8* rec) { return rec[2 + C]; }
  static u32 times(const u8* rec) {
    u32 n = kAnimReadBig16(rec);
    for (int c = 0; c < C; ++c) n += rec[2 + c];
    return 12 + 2 * n;
  }
  static T decode(const kAnimationData&, const u8* rec, u32, u32, u32 key) { return colourBytes(rec, C, key); }
  static void lerp(const T& a, const T& b, float f, T& out) {
    out.setF(a.getRedF() + (b.getRedF() - a.getRedF()) * f, a.getGreenF() + (b.getGreenF() - a.getGreenF()) * f,
             a.getBlueF() + (b.getBlueF() - a.getBlueF()) * f, a.getAlphaF() + (b.getAlphaF() - a.getAlphaF()) * f);
  }
};
template <> struct tTraits<9> : tColourTraits<0> {};
template <> struct tTraits<10> : tColourTraits<1> {};
template <> struct tTraits<11> : tColourTraits<2> {};
template <> struct tTraits<12> : tColourTraits<3> {};

}  // namespace kInterpolatorChannel

template <class T, int N>
class ktInterpolatorCache {
 public:
  typedef kInterpolatorChannel::tTraits<N> tTraits;
  static_assert(sizeof(typename tTraits::T) == sizeof(T), "the channel decodes another type");

  static constexpr u32 BEFORE_FIRST = 0xFFFE;
  static constexpr u32 AFTER_LAST = 0xFFFF;

  ktInterpolatorCache() : m_value0(), m_value1(), m_lower(BEFORE_FIRST), m_upper(AFTER_LAST), m_interpolating(0), m_valid(0) {}

  // The channel's value at the time; true when it may have changed since the last call. A
  // channel without keys (or a track the clip does not have) leaves the output untouched.
  bool getValue(kAnimationData& clip, u32 bone, u32 track, u16 time, T& out) {
    const u8* rec = tTraits::record(clip, track);
    if (rec == nullptr) return false;
    const u32 n = tTraits::count(rec);
    if (n == 0) return false;
    bool changed = false;
    if (!m_valid || time < keyTime(rec, m_lower) || time > keyTime(rec, m_upper)) {
      updateCache(clip, bone, track, time, n);
      m_valid = 1;
      changed = true;
    }
    if (m_interpolating) {
      const s32 lower = static_cast<s32>(keyTime(rec, m_lower));
      const s32 span = static_cast<s32>(keyTime(rec, m_upper)) - lower;
      // Two keys at one time (a malformed channel) take the upper key.
      const float f = span != 0 ? static_cast<float>(static_cast<s32>(time) - lower) / static_cast<float>(span) : 1.0f;
      tTraits::lerp(m_value0, m_value1, f, out);
      return true;
    }
    out = m_value0;
    return changed;
  }

  void updateCache(kAnimationData& clip, u32 bone, u32 track, u16 time, u32 n) {
    const u8* rec = tTraits::record(clip, track);
    m_interpolating = 0;
    if (rec == nullptr || n == 0) return;
    if (n == 1) {
      m_value0 = decode(clip, rec, bone, track, 0);
      m_lower = BEFORE_FIRST;
      m_upper = AFTER_LAST;
      return;
    }
    if (m_upper != AFTER_LAST && m_upper < n - 1 && keyTime(rec, m_upper) <= time && time <= keyTime(rec, m_upper + 1)) {
      m_lower = m_upper;
      ++m_upper;
      m_value0 = m_value1;
      m_value1 = decode(clip, rec, bone, track, m_upper);
      m_interpolating = 1;
      return;
    }
    s32 lo = -1, hi = static_cast<s32>(n);
    while (hi - lo > 1) {
      const s32 mid = (hi + lo) / 2;
      if (storedTime(rec, static_cast<u32>(mid)) < time) lo = mid;
      else hi = mid;
    }
    m_upper = static_cast<u32>(hi);
    m_lower = static_cast<u32>(hi - 1);
    if (hi > 0 && hi < static_cast<s32>(n)) {
      m_value1 = decode(clip, rec, bone, track, m_upper);
      m_value0 = decode(clip, rec, bone, track, m_lower);
      m_interpolating = 1;
    } else if (hi == 0) {
      m_value0 = m_value1 = decode(clip, rec, bone, track, 0);
      m_lower = BEFORE_FIRST;
    } else {
      m_value0 = decode(clip, rec, bone, track, n - 1);
      m_upper = AFTER_LAST;
    }
  }

  const T& getValue0() const { return m_value0; }
  const T& getValue1() const { return m_value1; }
  void setValues(const T& value) { m_value0 = m_value1 = value; }
  u32 getLowerKey() const { return m_lower; }
  u32 getUpperKey() const { return m_upper; }
  bool isInterpolating() const { return m_interpolating != 0; }
  bool isValid() const { return m_valid != 0; }

 private:
  static u32 storedTime(const u8* rec, u32 key) { return kAnimReadBig16(rec + tTraits::times(rec) + 2 * key); }
  static u32 keyTime(const u8* rec, u32 key) {
    if (key == AFTER_LAST) return 65535;
    if (key == BEFORE_FIRST) return 0;
    return storedTime(rec, key);
  }
  static T decode(const kAnimationData& clip, const u8* rec, u32 bone, u32 track, u32 key) {
    return static_cast<T>(tTraits::decode(clip, rec, bone, track, key));
  }

  T m_value0;
  T m_value1;
  u32 m_lower;
  u32 m_upper;
  s32 m_interpolating;
  s32 m_valid;
};
