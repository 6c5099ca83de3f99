#include <bit>
#include <cmath>

#include "kit/main/NiColor.h"
#include "kit/main/NiPoint2.h"
#include "kit/main/NiQuaternion.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTransform.h"

constinit const NiPoint2 NiPoint2::ZERO(0.0f, 0.0f);
constinit const NiPoint2 NiPoint2::UNIT_X(1.0f, 0.0f);
constinit const NiPoint2 NiPoint2::UNIT_Y(0.0f, 1.0f);
constinit const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);
constinit const NiPoint3 NiPoint3::UNIT_X(1.0f, 0.0f, 0.0f);
constinit const NiPoint3 NiPoint3::UNIT_Y(0.0f, 1.0f, 0.0f);
constinit const NiPoint3 NiPoint3::UNIT_Z(0.0f, 0.0f, 1.0f);
constinit const NiPoint3 NiPoint3::UNIT_ALL(1.0f, 1.0f, 1.0f);
constinit const NiMatrix3 NiMatrix3::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0);
constinit const NiMatrix3 NiMatrix3::IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);
constinit const NiQuaternion NiQuaternion::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f);
constinit const NiTransform NiTransform::IDENTITY = {NiMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 1), NiPoint3(0, 0, 0), 1.0f};
constinit const NiColor NiColor::BLACK(0.0f, 0.0f, 0.0f);
constinit const NiColor NiColor::WHITE(1.0f, 1.0f, 1.0f);
constinit const NiColorA NiColorA::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
constinit const NiColorA NiColorA::WHITE(1.0f, 1.0f, 1.0f, 1.0f);

u32* NiPoint3::ms_pSqrtTable = nullptr;

// ---- NiPoint3 ----------------------------------------------------------------------------

f32 NiPoint3::Length() const { return std::sqrt(SqrLength()); }

f32 NiPoint3::Unitize() {
  const f32 length = Length();
  if (length > 0.0f) {
    *this = *this * (1.0f / length);
  } else {
    *this = ZERO;
  }
  return length;
}

u32 NiPoint3::SqrtTableEntry(u32 i) {
  const u32 bits = i < 128 ? (0x3F800000u | (i << 16)) : (0x40000000u | ((i - 128) << 16));
  return std::bit_cast<u32>(std::sqrt(std::bit_cast<f32>(bits))) & 0x7FFFFFu;
}

u32* NiPoint3::InitSqrtTable() {
  u32* table = static_cast<u32*>(_NiMalloc(256 * sizeof(u32), NI_MEM_ALIGNMENT, nullptr, nullptr, 0));
  if (table)
    for (u32 i = 0; i < 256; ++i) table[i] = SqrtTableEntry(i);
  return table;
}

void NiPoint3::_SDMInit(const NiMemObject*) { ms_pSqrtTable = InitSqrtTable(); }

void NiPoint3::_SDMShutdown() {
  _NiFree(ms_pSqrtTable);
  ms_pSqrtTable = nullptr;
}

void NiPoint3::UnitizeVectors(NiPoint3* first, u32 count, u32 stride) {
  u8* at = reinterpret_cast<u8*>(first);
  for (u32 n = 0; n < count; ++n, at += stride) {
    NiPoint3& v = *reinterpret_cast<NiPoint3*>(at);
    const f32 q = (v.x * v.x + v.y * v.y) + v.z * v.z;
    const u32 bits = std::bit_cast<u32>(q);
    f32 factor = 0.0f;
    if (bits != 0) {
      const s32 e = static_cast<s32>((bits >> 23) & 0xFF) - 127;
      u32 m = bits & 0x7FFFFFu;
      if (e & 1) m |= 0x800000u;
      const u32 index = m >> 16;
      // Without the table (outside the kit's lifetime) the same entry is computed.
      const u32 mantissa = ms_pSqrtTable ? ms_pSqrtTable[index] : SqrtTableEntry(index);
      const u32 lengthBits = (static_cast<u32>((e >> 1) + 127) << 23) | mantissa;
      factor = 1.0f / std::bit_cast<f32>(lengthBits);
    }
    v.x *= factor;
    v.y *= factor;
    v.z *= factor;
  }
}

// ---- NiMatrix3 ---------------------------------------------------------------------------

NiMatrix3::NiMatrix3(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2) {
  for (int r = 0; r < 3; ++r) {
    m_pEntry[r][0] = c0[r];
    m_pEntry[r][1] = c1[r];
    m_pEntry[r][2] = c2[r];
  }
}

void NiMatrix3::MakeIdentity() { *this = IDENTITY; }
void NiMatrix3::MakeZero() { *this = ZERO; }

bool NiMatrix3::operator==(const NiMatrix3& m) const {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (m_pEntry[r][c] != m.m_pEntry[r][c]) return false;
  return true;
}

NiMatrix3 NiMatrix3::operator*(const NiMatrix3& m) const {
  NiMatrix3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      out.m_pEntry[r][c] =
          (m_pEntry[r][0] * m.m_pEntry[0][c] + m_pEntry[r][1] * m.m_pEntry[1][c]) + m_pEntry[r][2] * m.m_pEntry[2][c];
  return out;
}

NiMatrix3 NiMatrix3::operator*(f32 s) const {
  NiMatrix3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m_pEntry[r][c] = m_pEntry[r][c] * s;
  return out;
}

NiPoint3 NiMatrix3::operator*(const NiPoint3& v) const {
  NiPoint3 out;
  for (int r = 0; r < 3; ++r) out[r] = (m_pEntry[r][0] * v.x + m_pEntry[r][1] * v.y) + m_pEntry[r][2] * v.z;
  return out;
}

NiPoint3 operator*(const NiPoint3& v, const NiMatrix3& m) {
  NiPoint3 out;
  for (int c = 0; c < 3; ++c)
    out[c] = (v.x * m.m_pEntry[0][c] + v.y * m.m_pEntry[1][c]) + v.z * m.m_pEntry[2][c];
  return out;
}

NiMatrix3 NiMatrix3::Transpose() const {
  NiMatrix3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m_pEntry[r][c] = m_pEntry[c][r];
  return out;
}

NiMatrix3 NiMatrix3::TransposeTimes(const NiMatrix3& m) const {
  NiMatrix3 out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out.m_pEntry[i][j] =
          (m_pEntry[0][i] * m.m_pEntry[0][j] + m_pEntry[1][i] * m.m_pEntry[1][j]) + m_pEntry[2][i] * m.m_pEntry[2][j];
  return out;
}

bool NiMatrix3::Inverse(NiMatrix3& out) const {
  const auto& m = m_pEntry;
  out.m_pEntry[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  out.m_pEntry[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  out.m_pEntry[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  out.m_pEntry[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  out.m_pEntry[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  out.m_pEntry[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  out.m_pEntry[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  out.m_pEntry[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  out.m_pEntry[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const f32 det = (m[0][0] * out.m_pEntry[0][0] + m[0][1] * out.m_pEntry[1][0]) + m[0][2] * out.m_pEntry[2][0];
  if (std::fabs(det) <= 1e-6f) return false;
  const f32 f = 1.0f / det;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m_pEntry[r][c] *= f;
  return true;
}

// ---- NiQuaternion ------------------------------------------------------------------------

void NiQuaternion::ToRotation(NiMatrix3& rot) const {
  const f32 w = m_fW, x = m_fX, y = m_fY, z = m_fZ;
  const f32 tx = 2.0f * x, ty = 2.0f * y, tz = 2.0f * z;
  rot.m_pEntry[0][0] = 1.0f - (ty * y + tz * z);
  rot.m_pEntry[0][1] = ty * x - tz * w;
  rot.m_pEntry[0][2] = tz * x + ty * w;
  rot.m_pEntry[1][0] = ty * x + tz * w;
  rot.m_pEntry[1][1] = 1.0f - (tx * x + tz * z);
  rot.m_pEntry[1][2] = tz * y - tx * w;
  rot.m_pEntry[2][0] = tz * x - ty * w;
  rot.m_pEntry[2][1] = tz * y + tx * w;
  rot.m_pEntry[2][2] = 1.0f - (tx * x + ty * y);
}

// ---- NiTransform -------------------------------------------------------------------------

void NiTransform::MakeIdentity() {
  m_kRotation.MakeIdentity();
  m_kTranslation = NiPoint3::ZERO;
  m_fScale = 1.0f;
}

bool NiTransform::operator!=(const NiTransform& t) const {
  return !(m_kRotation == t.m_kRotation) || m_kTranslation.x != t.m_kTranslation.x ||
         m_kTranslation.y != t.m_kTranslation.y || m_kTranslation.z != t.m_kTranslation.z || m_fScale != t.m_fScale;
}

NiTransform NiTransform::operator*(const NiTransform& child) const {
  NiTransform out;
  out.m_kRotation = m_kRotation * child.m_kRotation;
  out.m_kTranslation = m_kTranslation + (m_kRotation * child.m_kTranslation) * m_fScale;
  out.m_fScale = m_fScale * child.m_fScale;
  return out;
}

void NiTransform::Invert(NiTransform& out) const {
  out.m_kRotation = m_kRotation.Transpose();
  out.m_fScale = 1.0f / m_fScale;
  out.m_kTranslation = (out.m_kRotation * -m_kTranslation) * out.m_fScale;
}

// Stream forms: plain runs of floats.
namespace {
template <class T, u32 N>
void niLoadFloats(NiStream& stream, T& value) {
  static_assert(sizeof(T) == N * sizeof(f32), "a streamed maths type is a run of floats");
  NiStreamLoadBinary(stream, reinterpret_cast<f32*>(&value), N);
}
template <class T, u32 N>
void niSaveFloats(NiStream& stream, const T& value) {
  static_assert(sizeof(T) == N * sizeof(f32), "a streamed maths type is a run of floats");
  NiStreamSaveBinary(stream, reinterpret_cast<const f32*>(&value), N);
}
}  // namespace

void NiPoint2::LoadBinary(NiStream& stream) { niLoadFloats<NiPoint2, 2>(stream, *this); }
void NiPoint2::SaveBinary(NiStream& stream) const { niSaveFloats<NiPoint2, 2>(stream, *this); }
void NiPoint3::LoadBinary(NiStream& stream) { niLoadFloats<NiPoint3, 3>(stream, *this); }
void NiPoint3::SaveBinary(NiStream& stream) const { niSaveFloats<NiPoint3, 3>(stream, *this); }
void NiColor::LoadBinary(NiStream& stream) { niLoadFloats<NiColor, 3>(stream, *this); }
void NiColor::SaveBinary(NiStream& stream) const { niSaveFloats<NiColor, 3>(stream, *this); }
void NiColorA::LoadBinary(NiStream& stream) { niLoadFloats<NiColorA, 4>(stream, *this); }
void NiColorA::SaveBinary(NiStream& stream) const { niSaveFloats<NiColorA, 4>(stream, *this); }
void NiMatrix3::LoadBinary(NiStream& stream) { niLoadFloats<NiMatrix3, 9>(stream, *this); }
void NiMatrix3::SaveBinary(NiStream& stream) const { niSaveFloats<NiMatrix3, 9>(stream, *this); }
void NiTransform::LoadBinary(NiStream& stream) {
  m_kRotation.LoadBinary(stream);
  m_kTranslation.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fScale);
}
void NiTransform::SaveBinary(NiStream& stream) const {
  m_kRotation.SaveBinary(stream);
  m_kTranslation.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fScale);
}
