#pragma once
// The vertex data of renderable geometry, shared by every geometry object (and clone) that
// draws it: positions, normals with optional tangent-frame blocks, colours and set-major
// texture coordinates, the model-space bound, and the flags through which the renderer
// decides what to keep, compress and re-upload. Loaded data may carve its arrays from an
// object group instead of allocating them.
#include "kit/main/NiAVObject.h"
#include "kit/main/NiColor.h"
#include "kit/main/NiPoint2.h"

class NiShaderDeclaration {
 public:
  enum ShaderParameter : u32 {
    SHADERPARAM_NI_POSITION = 0,
    SHADERPARAM_NI_BLENDWEIGHT = 1,
    SHADERPARAM_NI_BLENDINDICES = 2,
    SHADERPARAM_NI_NORMAL = 3,
    SHADERPARAM_NI_COLOR = 4,
    SHADERPARAM_NI_TEXCOORD0 = 5,
    SHADERPARAM_NI_TEXCOORD7 = 12,
    SHADERPARAM_NI_TANGENT = 13,
    SHADERPARAM_NI_BINORMAL = 14,
  };
};

class NiGeometryData : public NiObject {
  NiDeclareRTTI;

 public:
  // The tangent-frame method, kept in bits 12 to 15 of the data flags.
  enum DataFlags : u16 { NBT_METHOD_NONE = 0x0000, NBT_METHOD_MASK = 0xF000, TEXTURE_SET_MASK = 0x003F };
  enum Consistency : u16 {
    CONSISTENCY_MASK = 0xF000,
    MUTABLE = 0x8000,
    STATIC = 0x4000,
    VOLATILE = 0x2000,
    DIRTY_MASK = 0x0FFF,
  };
  enum Revision : u16 {
    VERTEX_MASK = 0x0001,
    NORMAL_MASK = 0x0002,
    COLOR_MASK = 0x0004,
    TEXTURE_MASK = 0x0008,
    TRIANGLE_INDEX_MASK = 0x0010,
    TOPOLOGY_MASK = 0x0020,
  };
  enum Keep : u8 { KEEP_XYZ = 0x01, KEEP_NORM = 0x02, KEEP_COLOR = 0x04, KEEP_UV = 0x08, KEEP_INDICES = 0x10 };
  enum Compress : u8 { COMPRESS_NORM = 0x01, COMPRESS_UV = 0x04, COMPRESS_POSITION = 0x10 };

  // The renderer's private object for the data.
  class RendererData : public NiMemObject {
   public:
    virtual ~RendererData() = default;
    virtual bool ContainsVertexData(NiShaderDeclaration::ShaderParameter) const { return false; }
  };

  // Vertex count, positions, normals, colours, texture coordinates, texture sets and the
  // tangent-frame method (already shifted): the data takes ownership of the arrays, which
  // must come from the allocator's array allocation.
  NiGeometryData(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, NiPoint2* textures,
                 u16 textureSets, DataFlags nbtMethod);
  NiGeometryData();
  ~NiGeometryData() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  u32 GetBlockAllocationSize() const override;
  NiObjectGroup* GetGroup() const override { return m_pkGroup; }
  void SetGroup(NiObjectGroup* group) override { m_pkGroup = group; }

  // 0 lines, 1 triangle lists, 2 strips.
  virtual u32 GetPrimitiveType() const = 0;
  virtual void SetActiveVertexCount(u16) {}
  virtual u16 GetActiveVertexCount() const { return m_usVertices; }
  virtual bool ContainsVertexData(NiShaderDeclaration::ShaderParameter parameter) const;
  virtual void CalculateNormals() = 0;

  void CreateVertices(bool initialize);
  void CreateNormals(bool initialize);
  // Missing colours are zero-filled; initialising sets every colour to opaque black.
  void CreateColors(bool initialize);
  void CreateTextures(bool initialize, u16 sets);
  // The first coordinate of the set; null without coordinates or past the set count.
  NiPoint2* GetTextureSet(u16 set) const;
  void Replace(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, NiPoint2* textures,
               u16 textureSets, DataFlags nbtMethod);

  u16 GetVertexCount() const { return m_usVertices; }
  u16 GetID() const { return m_usID; }
  NiPoint3* GetVertices() const { return m_pkVertex; }
  NiPoint3* GetNormals() const { return m_pkNormal; }
  NiColorA* GetColors() const { return m_pkColor; }
  NiPoint2* GetTextures() const { return m_pkTexture; }
  u16 GetTextureSets() const { return m_usDataFlags & TEXTURE_SET_MASK; }
  DataFlags GetNormalBinormalTangentMethod() const { return DataFlags(m_usDataFlags & NBT_METHOD_MASK); }
  u16 GetDataFlags() const { return m_usDataFlags; }
  // Vectors in the normal array: three blocks with tangent frames.
  u32 GetNormalVectorCount() const { return u32(m_usVertices) * (GetNormalBinormalTangentMethod() ? 3 : 1); }
  const NiBound& GetBound() const { return m_kBound; }
  void SetBound(const NiBound& bound) { m_kBound = bound; }
  u16 GetConsistency() const { return m_usConsistency; }
  void SetConsistency(u16 type) {
    m_usConsistency = static_cast<u16>((m_usConsistency & DIRTY_MASK) | (type & CONSISTENCY_MASK));
  }
  void MarkAsChanged(u16 revision) { m_usConsistency = static_cast<u16>(m_usConsistency | (revision & DIRTY_MASK)); }
  void ClearRevisionID() { m_usConsistency = static_cast<u16>(m_usConsistency & CONSISTENCY_MASK); }
  u8 GetKeepFlags() const { return m_ucKeepFlags; }
  void SetKeepFlags(u8 flags) { m_ucKeepFlags = flags; }
  u8 GetCompressFlags() const { return m_ucCompressFlags; }
  void SetCompressFlags(u8 flags) { m_ucCompressFlags = flags; }
  NiObject* GetAdditionalGeometryData() const { return m_spAdditionalData; }
  void SetAdditionalGeometryData(NiObject* data) { m_spAdditionalData = data; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  void SetRendererData(RendererData* data) { m_pkRendererData = data; }
  // True while the destructor runs, when a renderer purging its data may take the arrays.
  bool IsBeingDestroyed() const { return m_bDestroying; }
  // Hands the vertex arrays over so that they outlive the data (which forgets them): the
  // arrays it allocated itself go to the caller, who frees them with the kit's array
  // deallocation; arrays carved from its group stay the group's, and the group is returned
  // with one use counted for the caller (null when none was carved).
  NiObjectGroup* HandOverArrays(NiPoint3*& positions, NiPoint3*& normals, NiColorA*& colors, NiPoint2*& textures);

  static u16 ms_usNextID;

 protected:
  // Which arrays were carved from the group: only those count in its use count.
  enum Carved : u8 {
    CARVED_VERTEX = 0x01,
    CARVED_NORMAL = 0x02,
    CARVED_COLOR = 0x04,
    CARVED_TEXTURE = 0x08,
    CARVED_STRIP_LENGTHS = 0x10,
    CARVED_STRIP_LISTS = 0x20,
  };

  // An array of count elements of the given size for the stream to fill: carved from the
  // group when the data has one, allocated otherwise. Null (and the stream malformed) when
  // the bytes left or the group's room cannot hold it.
  void* LoadArray(NiStream& stream, u32 count, u32 elementSize, u8 carvedBit, const char* what);
  // Gives an array back to the group or the allocator; the pointer becomes null.
  template <class T>
  void ReleaseArray(T*& array, u8 carvedBit) {
    ReleaseRaw(array, carvedBit);
    array = nullptr;
  }
  void ReleaseRaw(void* array, u8 carvedBit);
  // The current array is released unless it is the same pointer; the new one becomes owned.
  template <class T>
  void ReplaceArray(T*& current, T* replacement, u8 carvedBit) {
    if (current == replacement) return;
    ReleaseArray(current, carvedBit);
    current = replacement;
  }
  void ComputeBound();

  static void* AllocArray(u32 count, u32 elementSize, const NiMemObject* owner);
  static void FreeArray(void* array);
  static bool LoadBool(NiStream& stream);

  u16 m_usVertices = 0;
  u16 m_usID = 0;
  NiBound m_kBound;
  NiPoint3* m_pkVertex = nullptr;
  NiPoint3* m_pkNormal = nullptr;
  NiColorA* m_pkColor = nullptr;
  NiPoint2* m_pkTexture = nullptr;
  u16 m_usDataFlags = 0;
  u16 m_usConsistency = 0;
  u8 m_ucKeepFlags = 0;
  u8 m_ucCompressFlags = 0;
  u8 m_ucCarved = 0;
  bool m_bDestroying = false;
  NiObjectGroup* m_pkGroup = nullptr;
  NiObjectPtr m_spAdditionalData;
  RendererData* m_pkRendererData = nullptr;

  friend class NiGeometry;
};
NiSmartPointer(NiGeometryData);
