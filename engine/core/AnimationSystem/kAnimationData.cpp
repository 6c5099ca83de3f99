#include "engine/core/AnimationSystem/kAnimationData.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <ucl/ucl.h>

#include "engine/core/AnimationSystem/kAnimationBytes.h"
#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Foundation/kString.h"

namespace {

bool animUclReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = ucl_init() == UCL_E_OK; });
  return ready;
}

// 1/255 and 1/65535 as the decoder's exact single-precision constants.
float animKeyScale(u32 width) {
  const u32 bits = width == 1 ? 0x3B808081u : 0x37800080u;
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

u32 animReadKey(const u8* values, u32 width, u32 key) {
  return width == 1 ? values[key] : kAnimReadBig16(values + 2 * key);
}

u32 animAxisBytes(u32 width, u32 keys) { return (width * keys + 1) & ~1u; }

bool animWidthValid(u32 width) { return width == 1 || width == 2; }

bool animTargetsValid(const u8* image, u32 size, u32 at, u32 count) {
  if (!kAnimInside(size, at, 2ull * count)) return false;
  for (u32 i = 0; i < count; ++i)
    if (kAnimReadBig16(image + at + 2 * i) >= kAnimationData::MAX_TARGET) return false;
  return true;
}

bool animBoneTrackValid(const u8* image, u32 size, u32 rec) {
  if (!kAnimInside(size, rec, 12)) return false;
  const u8* r = image + rec;
  const u32 np = kAnimReadBig16(r), nr = kAnimReadBig16(r + 2), ns = kAnimReadBig16(r + 4);
  if (!kAnimInside(size, rec + 12ull, 2ull * (np + nr + ns))) return false;
  if (np != 0) {
    u64 at = u64(rec) + kAnimReadBig16(r + 6);
    for (u32 axis = 0; axis < 3; ++axis) {
      const u32 width = image[0x64 + axis];
      if (!animWidthValid(width) || !kAnimInside(size, at, u64(width) * np)) return false;
      at += animAxisBytes(width, np);
    }
  }
  if (nr != 0 && !kAnimInside(size, u64(rec) + kAnimReadBig16(r + 8), 4ull * nr)) return false;
  if (ns != 0) {
    const u32 width = image[0x67];
    if (!animWidthValid(width) || !kAnimInside(size, u64(rec) + kAnimReadBig16(r + 10), u64(width) * ns)) return false;
  }
  return true;
}

// Texture (header 16 bytes) and material (12 bytes) tracks: times, value area and targets.
bool animPropertyTrackValid(const u8* image, u32 size, u32 rec, bool texture) {
  const u32 header = texture ? 16 : 12;
  if (!kAnimInside(size, rec, header)) return false;
  const u8* r = image + rec;
  const u32 first = kAnimReadBig16(r);
  const u32 others = u32(r[2]) + r[3] + r[4] + r[5];
  const u64 end = u64(rec) + header;
  const u64 values = texture ? u64(first) + others : u64(first) + 3ull * others;
  return kAnimInside(size, end, 2ull * (first + others)) && kAnimInside(size, end + kAnimReadBig16(r + 6), values) &&
         end + kAnimReadBig16(r + 8) <= size &&
         animTargetsValid(image, size, static_cast<u32>(end + kAnimReadBig16(r + 8)), kAnimReadBig16(r + 10));
}

// Every track, the tag table and its names inside the image; the bone map's start too
// (its length is the skeleton's, checked against it when a skeleton binds to the clip).
bool animImageValid(const u8* image, u32 size) {
  if (size < kAnimationData::IMAGE_HEADER) return false;
  const u32 bones = image[0x60], textures = image[0x61], materials = image[0x62];
  const u32 tracks = bones + textures + materials;
  if (!kAnimInside(size, kAnimationData::IMAGE_HEADER, 4ull * tracks)) return false;
  for (u32 t = 0; t < tracks; ++t) {
    const u32 rec = kAnimReadBig32(image + kAnimationData::IMAGE_HEADER + 4 * t);
    const bool ok = t < bones ? animBoneTrackValid(image, size, rec)
                              : animPropertyTrackValid(image, size, rec, t < bones + textures);
    if (!ok) return false;
  }
  if (kAnimReadBig32(image + 0x54) > size) return false;
  const u32 tags = image[0x63];
  const u32 tagTable = kAnimReadBig32(image + 0x58);
  if (tags != 0 && !kAnimInside(size, tagTable, 6ull * tags)) return false;
  for (u32 i = 0; i < tags; ++i) {
    const u32 name = kAnimReadBig32(image + tagTable + 6 * i + 2);
    if (name >= size || std::memchr(image + name, 0, size - name) == nullptr) return false;
  }
  return true;
}

}  // namespace

kAnimationData::kAnimationData(const kTokenPath& path)
    : m_path(path), m_keyWidths{0, 0, 0, 0}, m_pBlob(nullptr), m_pImage(nullptr), m_pTrackTable(nullptr),
      m_imageSize(0), m_refCount(0), m_loaded(false), m_failed(false) {}

kAnimationData::~kAnimationData() {
  if (m_pBlob != nullptr) {
    if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pBlob, false);
    m_pBlob = nullptr;
  }
  // Owners drop their references first; an image left behind is freed all the same.
  freeImage();
  m_tags.clear();
  m_path.clear();
}

void kAnimationData::load(bool synchronous) {
  m_failed = false;
  kAssetSystem* assets = kAssetSystem::get();
  kAssetBlob* blob = nullptr;
  if (assets != nullptr)
    blob = synchronous ? assets->loadBlobSynchronous(m_path) : assets->loadBlobAsynchronous(m_path);
  if (blob == nullptr) {
    m_failed = true;
    return;
  }
  // A repeated load keeps one reference.
  if (m_pBlob != nullptr) assets->returnAsset(*m_pBlob, false);
  m_pBlob = blob;
}

bool kAnimationData::headerAccepted() const {
  const u32 length = m_pBlob->getLength();
  if (length < CONTAINER_HEADER) return false;
  const u8* data = m_pBlob->getData();
  const u32 declared = kAnimReadBig32(data + 8);
  return kAnimReadBig32(data) == MAGIC && kAnimReadBig32(data + 4) == VERSION && declared >= IMAGE_HEADER &&
         declared <= MAX_IMAGE_SIZE;
}

bool kAnimationData::isLoaded() {
  if (m_loaded) return true;
  if (m_pBlob == nullptr) return false;
  if (m_pBlob->getError() != kAssetBase::eAssetNoError) {
    failLoad();
    return false;
  }
  if (m_pBlob->getLoadState() != kAssetBase::eAssetLoaded) return false;
  if (!headerAccepted()) {
    failLoad();
    return false;
  }
  if (m_refCount != 0) {
    expandAnimation();
    if (m_pImage == nullptr) {
      failLoad();
      return false;
    }
  } else {
    // Checked now, so that a damaged file fails its load rather than its first use; the
    // image itself waits for the first reference.
    u8* trial = unpack();
    if (trial == nullptr) {
      failLoad();
      return false;
    }
    buildTags(trial);
    kMemorySystem::free(trial);
  }
  m_loaded = true;
  return true;
}

void kAnimationData::incRefCount() {
  ++m_refCount;
  expandAnimation();
}

void kAnimationData::decRefCount() {
  if (m_refCount == 0) return;
  if (--m_refCount == 0) freeImage();
}

u8* kAnimationData::unpack() const {
  if (m_pBlob == nullptr || !headerAccepted() || !animUclReady()) return nullptr;
  const u8* data = m_pBlob->getData();
  const u32 size = kAnimReadBig32(data + 8);
  u8* image = static_cast<u8*>(kMemorySystem::malloc(size, 64, kMemorySystem::whatHeap(this)));
  if (image == nullptr) return nullptr;
  ucl_uint produced = size;
  const int result = ucl_nrv2b_decompress_safe_8(data + CONTAINER_HEADER, m_pBlob->getLength() - CONTAINER_HEADER,
                                                  image, &produced, nullptr);
  if (result != UCL_E_OK || produced != size || !animImageValid(image, size)) {
    kMemorySystem::free(image);
    return nullptr;
  }
  return image;
}

void kAnimationData::expandAnimation() {
  if (m_pImage != nullptr || m_refCount == 0) return;
  u8* image = unpack();
  if (image == nullptr) {
    failLoad();
    return;
  }
  m_pImage = image;
  m_imageSize = kAnimReadBig32(m_pBlob->getData() + 8);
  m_pTrackTable = m_pImage + IMAGE_HEADER;
  std::memcpy(m_keyWidths, m_pImage + 0x64, 4);
  buildTags(m_pImage);
}

void kAnimationData::buildTags(const u8* image) {
  if (!m_tags.isEmpty()) return;
  const u32 tagTable = kAnimReadBig32(image + 0x58);
  for (u32 i = 0, n = image[0x63]; i < n; ++i) {
    const u32 name = kAnimReadBig32(image + tagTable + 6 * i + 2);
    m_tags.add(kToken(reinterpret_cast<const char*>(image + name)));
  }
}

void kAnimationData::failLoad() {
  if (m_pBlob != nullptr) {
    if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pBlob, false);
    m_pBlob = nullptr;
  }
  if (m_refCount == 0) freeImage();
  m_loaded = false;
  m_failed = true;
}

void kAnimationData::freeImage() {
  kMemorySystem::free(m_pImage);
  m_pImage = nullptr;
  m_pTrackTable = nullptr;
  m_imageSize = 0;
}

float kAnimationData::getDuration() const { return m_pImage != nullptr ? kAnimReadBigF32(m_pImage + 0x50) : 0.0f; }
float kAnimationData::getTextureMin() const { return m_pImage != nullptr ? kAnimReadBigF32(m_pImage + 0x48) : 0.0f; }
float kAnimationData::getTextureMax() const { return m_pImage != nullptr ? kAnimReadBigF32(m_pImage + 0x4C) : 0.0f; }

u16 kAnimationData::getTagTime(u32 tag) const {
  if (m_pImage == nullptr || tag >= getTagCount()) return 0;
  return kAnimReadBig16(m_pImage + kAnimReadBig32(m_pImage + 0x58) + 6 * tag);
}

const u8* kAnimationData::getTrackRecord(u32 track) const {
  if (m_pImage == nullptr || track >= getTrackCount()) return nullptr;
  return m_pImage + kAnimReadBig32(m_pTrackTable + 4 * track);
}

u32 kAnimationData::getBoneTrack(u32 bone) const {
  if (m_pImage == nullptr) return NO_TRACK;
  const u64 at = u64(kAnimReadBig32(m_pImage + 0x54)) + bone;
  if (at >= m_imageSize) return NO_TRACK;
  const u32 track = m_pImage[at];
  return track < getBoneTrackCount() ? track : NO_TRACK;
}

bool kAnimationData::isBoneMapValid(u32 boneCount) const {
  if (m_pImage == nullptr) return false;
  const u32 map = kAnimReadBig32(m_pImage + 0x54);
  if (!kAnimInside(m_imageSize, map, boneCount)) return false;
  for (u32 b = 0; b < boneCount; ++b) {
    const u32 track = m_pImage[map + b];
    if (track != NO_TRACK && track >= getBoneTrackCount()) return false;
  }
  return true;
}

u16 kAnimationData::keyTime(float seconds, float duration) {
  if (!(duration > 0.0f)) return 0;
  const float n = seconds / duration * 65535.0f;
  // Truncation toward zero keeps the low 16 bits; out-of-range values saturate first so the
  // conversion stays defined.
  if (!(n > -2147483648.0f)) return 0;
  if (n >= 2147483647.0f) return 0xFFFF;
  return static_cast<u16>(static_cast<u32>(static_cast<s32>(n)));
}

kVectorF3 kAnimationData::restorePosition(u32 track, u32 key, s32 bone) const {
  const u8* rec = track < getBoneTrackCount() ? getTrackRecord(track) : nullptr;
  if (rec == nullptr) return kVectorF3();
  const u32 np = kAnimReadBig16(rec);
  if (key >= np) return kVectorF3();
  const u8* range = m_pImage + (bone == 0 ? 0x00 : 0x20);
  const u8* values = rec + kAnimReadBig16(rec + 6);
  float out[3];
  for (u32 axis = 0; axis < 3; ++axis) {
    const u32 width = m_keyWidths[axis];
    const float min = kAnimReadBigF32(range + 4 * axis);
    const float max = kAnimReadBigF32(range + 0x10 + 4 * axis);
    const float q = static_cast<float>(animReadKey(values, width, key));
    out[axis] = min + (q * animKeyScale(width)) * (max - min);
    values += animAxisBytes(width, np);
  }
  return kVectorF3(out[0], out[1], out[2]);
}

kQuatF4 kAnimationData::restoreRotation(u32 track, u32 key) const {
  const u8* rec = track < getBoneTrackCount() ? getTrackRecord(track) : nullptr;
  if (rec == nullptr || key >= kAnimReadBig16(rec + 2)) return kQuatF4();
  const u32 word = kAnimReadBig32(rec + kAnimReadBig16(rec + 8) + 4 * key);
  const float halfPi = 1.5707964f;
  const float alpha = (static_cast<float>((word >> 19) & 0x3FF) / 1023.0f) * halfPi;
  const float beta = (static_cast<float>((word >> 9) & 0x3FF) / 1023.0f) * halfPi;
  const float gamma = (static_cast<float>(word & 0x1FF) / 511.0f) * halfPi;
  const float sinA = static_cast<float>(std::sin(static_cast<double>(alpha)));
  const float cosA = static_cast<float>(std::cos(static_cast<double>(alpha)));
  const float sinB = static_cast<float>(std::sin(static_cast<double>(beta)));
  const float cosB = static_cast<float>(std::cos(static_cast<double>(beta)));
  const float sinG = static_cast<float>(std::sin(static_cast<double>(gamma)));
  const float cosG = static_cast<float>(std::cos(static_cast<double>(gamma)));
  float z = sinA * cosB;
  float y = sinA * sinB * cosG;
  float x = sinA * sinB * sinG;
  if ((word & 0x80000000u) == 0) x = -x;
  if ((word & 0x40000000u) == 0) y = -y;
  if ((word & 0x20000000u) == 0) z = -z;
  return kQuatF4(x, y, z, cosA);
}

float kAnimationData::restoreScale(u32 track, u32 key) const {
  const u8* rec = track < getBoneTrackCount() ? getTrackRecord(track) : nullptr;
  if (rec == nullptr || key >= kAnimReadBig16(rec + 4)) return 0.0f;
  const u32 width = m_keyWidths[3];
  const float min = kAnimReadBigF32(m_pImage + 0x40);
  const float max = kAnimReadBigF32(m_pImage + 0x44);
  const float q = static_cast<float>(animReadKey(rec + kAnimReadBig16(rec + 10), width, key));
  return min + (q * animKeyScale(width)) * (max - min);
}
