#pragma once
// The console renderer's data for one geometry data object: GPU-visible copies of the vertex
// arrays that changed and the compiled display lists, each in two buffers so that a change
// never overwrites what the GPU may still read from the frame before. It also keeps the frame
// it was last drawn in, which decides when it may be deleted.
#include "kit/main/NiGeometryData.h"

class NiNGCGeometryData : public NiGeometryData::RendererData {
 public:
  // Two copies of one vertex attribute and their capacities in vertices.
  struct AttributeCopy {
    void* m_apvBuffer[2] = {};
    u16 m_ausCapacity[2] = {};
    void Free();
  };
  enum BufferSlot : u8 { POSITIONS = 0, NORMALS = 1, COLORS = 2, TEXTURES = 3 };

  NiNGCGeometryData() = default;
  ~NiNGCGeometryData() override;
  NiNGCGeometryData(const NiNGCGeometryData&) = delete;
  NiNGCGeometryData& operator=(const NiNGCGeometryData&) = delete;

  // The display-list memory of a buffer and the list count it holds (one per strip).
  void FreeDisplayLists(u32 buffer);

  // Current copy buffer per attribute; in precached data the first three bytes say whether
  // positions, normals and colours are present.
  u8 m_aucBufferIndex[4] = {};
  bool m_bNBTNormals = false;
  u8 m_ucNBTIndex = 0;
  u8 m_ucDisplayListIndex = 0;
  bool m_bLastWireframe = false;
  bool m_bPrecached = false;
  u16 m_usTextureSets = 0;
  u8 m_ucPositionFracBits = 0;
  u8 m_ucCompressFlags = 0;
  AttributeCopy m_kPositions, m_kNormals, m_kColors, m_kTextures, m_kNBTs;
  bool m_abNBTValid[2] = {};
  u32 m_uiNBTFrameID = 0;
  u32 m_uiLastFrameID = 0;
  u32* m_apuiListSizes[2] = {};
  u32* m_apuiListAllocSizes[2] = {};
  void* m_apvDisplayLists[2] = {};
  // The geometry data's own arrays, handed over when it was destroyed while the GPU might
  // still read them.
  NiPoint3* m_pkOwnedPositions = nullptr;
  NiPoint3* m_pkOwnedNormals = nullptr;
  NiColorA* m_pkOwnedColors = nullptr;
  NiPoint2* m_pkOwnedTextures = nullptr;
  // The group arrays carved from it live in, with one use counted for this data.
  NiObjectGroup* m_pkOwnedGroup = nullptr;
};
