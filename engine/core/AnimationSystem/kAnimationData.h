#pragma once
// One animation clip: a reference-counted holder of one animation file. The file stays
// resident in its compressed form; while at least one user holds a reference it is expanded
// into one read-only image (header, track table, per-track key times and quantised keys)
// that readers decode a key at a time. Every count, offset and name in the image is checked
// once when the file is accepted, so readers can trust what the accessors hand out.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kAssetBlob;

class kAnimationData : public kObject {
 public:
  static constexpr u32 MAGIC = 0x4B414659u;  // "KAFY"
  static constexpr u32 VERSION = 8;
  static constexpr u32 CONTAINER_HEADER = 12;
  static constexpr u32 IMAGE_HEADER = 0x70;
  // Largest image accepted from a file's header.
  static constexpr u32 MAX_IMAGE_SIZE = 16u * 1024u * 1024u;
  static constexpr u32 NO_TRACK = 255;
  static constexpr u32 MAX_TARGET = 128;

  explicit kAnimationData(const kTokenPath& path);
  ~kAnimationData();
  kAnimationData(const kAnimationData&) = delete;
  kAnimationData& operator=(const kAnimationData&) = delete;

  void load(bool synchronous);
  // Polls once; true only when the clip is usable.
  bool isLoaded();
  void incRefCount();
  // Ignored at a count of 0.
  void decRefCount();
  void expandAnimation();

  kVectorF3 restorePosition(u32 track, u32 key, s32 bone) const;
  kQuatF4 restoreRotation(u32 track, u32 key) const;
  float restoreScale(u32 track, u32 key) const;

  const kTokenPath& getPath() const { return m_path; }
  bool hasFailed() const { return m_failed; }
  bool isLoadedFlag() const { return m_loaded; }
  u32 getRefCount() const { return m_refCount; }
  const ktArray<kToken>& getTags() const { return m_tags; }

  // The expanded image, null while no reference is held (or the expansion failed).
  const u8* getImage() const { return m_pImage; }
  u32 getImageSize() const { return m_pImage != nullptr ? m_imageSize : 0; }

  // Header fields of the expanded image (0 without one).
  float getDuration() const;
  float getTextureMin() const;
  float getTextureMax() const;
  u32 getBoneTrackCount() const { return headerByte(0x60); }
  u32 getTextureTrackCount() const { return headerByte(0x61); }
  u32 getMaterialTrackCount() const { return headerByte(0x62); }
  u32 getTrackCount() const { return getBoneTrackCount() + getTextureTrackCount() + getMaterialTrackCount(); }
  u32 getTagCount() const { return headerByte(0x63); }
  u16 getTagTime(u32 tag) const;
  // The record of a track (bone tracks first, then texture, then material), null when the
  // index is out of range or no image is held.
  const u8* getTrackRecord(u32 track) const;
  // The bone track that animates a model bone, 255 when the bone is not animated, the map
  // does not reach that far or the entry names no bone track.
  u32 getBoneTrack(u32 bone) const;
  // Whether the map has an entry below the bone-track count or 255 for each of the
  // skeleton's bones, all inside the image.
  bool isBoneMapValid(u32 boneCount) const;

  // The normalised key time of a time in seconds: 0 when the duration is not positive.
  static u16 keyTime(float seconds, float duration);

 private:
  u32 headerByte(u32 offset) const { return m_pImage != nullptr ? m_pImage[offset] : 0; }
  bool headerAccepted() const;
  // Allocates, decompresses and checks a fresh image; null on any failure.
  u8* unpack() const;
  void buildTags(const u8* image);
  void failLoad();
  void freeImage();

  kTokenPath m_path;
  u8 m_keyWidths[4];
  kAssetBlob* m_pBlob;
  u8* m_pImage;
  const u8* m_pTrackTable;
  u32 m_imageSize;
  u32 m_refCount;
  ktArray<kToken> m_tags;
  bool m_loaded : 1;
  bool m_failed : 1;
};
