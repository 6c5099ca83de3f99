#pragma once
// The pixels of one image: every mipmap level of every face in one block, with per-level width,
// height and offset tables, an optional palette and a revision number the renderer compares.
// NiPalette is a table of colour entries for palettised pixel data; all live palettes are kept
// in one list, oldest first.
#include "kit/main/NiObject.h"
#include "kit/system/NiCriticalSection.h"
#include "kit/renderer/NiPixelFormat.h"

class NiPalette : public NiObject {
  NiDeclareRTTI;

 public:
  struct PaletteEntry {
    u8 m_ucRed;
    u8 m_ucGreen;
    u8 m_ucBlue;
    u8 m_ucAlpha;
  };
  // A renderer's copy of the palette, owned by it.
  class RendererData : public NiMemObject {
   public:
    virtual ~RendererData() = default;
  };

  NiPalette(bool alpha, u32 entries, const PaletteEntry* palette);
  NiPalette(const NiPalette& other);
  NiPalette& operator=(const NiPalette& other);
  ~NiPalette() override;

  static NiObject* CreateObject(const NiMemObject* owner);
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  bool GetAlpha() const { return m_bAlpha; }
  u32 GetNumEntries() const { return m_uiEntries; }
  PaletteEntry* GetEntries() { return m_pkPalette; }
  const PaletteEntry* GetEntries() const { return m_pkPalette; }
  u32 GetRevisionID() const { return m_uiRevID; }
  void MarkAsChanged() { ++m_uiRevID; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  void SetRendererData(RendererData* data) { m_pkRendererData = data; }

  NiPalette* GetListNext() const { return m_pkNext; }
  static NiPalette* GetListHead() { return ms_pkHead; }
  static NiPalette* GetListTail() { return ms_pkTail; }
  static NiCriticalSection ms_kPaletteListCriticalSection;

 private:
  NiPalette();
  void Link();
  // Gives the array room for the count, keeping it when the count is unchanged.
  void Resize(u32 entries);
  void CreateRendererData();

  bool m_bAlpha = false;
  u32 m_uiEntries = 0;
  u32 m_uiRevID = 1;
  PaletteEntry* m_pkPalette = nullptr;
  RendererData* m_pkRendererData = nullptr;
  NiPalette* m_pkPrev = nullptr;
  NiPalette* m_pkNext = nullptr;
  static NiPalette* ms_pkHead;
  static NiPalette* ms_pkTail;
};
NiSmartPointer(NiPalette);

class NiPixelData : public NiObject {
  NiDeclareRTTI;

 public:
  static constexpr u32 MAX_MIPMAP_LEVELS = 15;
  // A cube map has six; nothing holds more.
  static constexpr u32 MAX_FACES = 6;

  // A level count of 0 gives the full chain down to 1 by 1; counts beyond the most a pixel
  // data object holds are cut to it. The pixels are not initialised.
  NiPixelData(u32 width, u32 height, const NiPixelFormat& format, u32 levels = 0, u32 faces = 1);
  NiPixelData(const NiPixelData& other);
  NiPixelData& operator=(const NiPixelData&) = delete;
  ~NiPixelData() override;

  static NiObject* CreateObject(const NiMemObject* owner);
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  const NiPixelFormat& GetPixelFormat() const { return m_kPixelFormat; }
  u32 GetNumMipmapLevels() const { return m_uiMipmapLevels; }
  u32 GetNumFaces() const { return m_uiFaces; }
  u32 GetPixelStride() const { return m_uiPixelStride; }
  u32 GetWidth(u32 level = 0, u32 face = 0) const;
  u32 GetHeight(u32 level = 0, u32 face = 0) const;
  u32 GetSizeInBytes(u32 level = 0, u32 face = 0) const;
  // The size of one face: all its levels.
  u32 GetFaceSize() const { return m_puiOffsetInBytes ? m_puiOffsetInBytes[m_uiMipmapLevels] : 0; }
  u32 GetTotalSizeInBytes() const { return GetFaceSize() * m_uiFaces; }
  u8* GetPixels(u32 level = 0, u32 face = 0);
  const u8* GetPixels(u32 level = 0, u32 face = 0) const;
  NiPalette* GetPalette() { return m_spPalette; }
  const NiPalette* GetPalette() const { return m_spPalette; }
  void SetPalette(NiPalette* palette) { m_spPalette = palette; }
  u32 GetRevisionID() const { return m_uiRevID; }
  void MarkAsChanged() { ++m_uiRevID; }
  // The address of pixel (x, y) of the level and face; null for block-compressed data.
  const u8* operator()(u32 x, u32 y, u32 level = 0, u32 face = 0) const;
  u8* operator()(u32 x, u32 y, u32 level = 0, u32 face = 0) {
    return const_cast<u8*>(static_cast<const NiPixelData&>(*this)(x, y, level, face));
  }

  // Whether the first `levels` levels are those a new object of level 0's size would have:
  // sides above 0, each level half the one above it (down to 1). Converters check this before
  // they allocate a result sized from level 0.
  bool IsLevelChain(u32 levels) const;

  // The bytes one level of the given size takes in the format.
  static u64 ComputeLevelSize(const NiPixelFormat& format, u32 width, u32 height);
  static u32 ComputeLevelCount(u32 width, u32 height);

 private:
  NiPixelData();
  // One block: the faces' pixels, then the width, height and offset tables. False when it
  // could not be allocated (the object is then empty).
  bool AllocateData(u32 levels, u32 faces, u32 faceSize);
  void FreeData();

  NiPixelFormat m_kPixelFormat;
  NiPalettePtr m_spPalette;
  u8* m_pucPixels = nullptr;
  u32* m_puiWidth = nullptr;
  u32* m_puiHeight = nullptr;
  u32* m_puiOffsetInBytes = nullptr;
  u32 m_uiMipmapLevels = 0;
  u32 m_uiPixelStride = 0;
  u32 m_uiRevID = 1;
  u32 m_uiFaces = 0;
};
NiSmartPointer(NiPixelData);
