#pragma once
// A template's model data: the skeleton and the two node tables read in place from a
// big-endian model-data file, plus the mesh (a renderer model) when the template names one.
// Every table, name, parent and data range is checked when the file is parsed, so the
// accessors can be used freely once it is loaded.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktPair.h"
#include "platform/types.h"

class kAssetBlob;
class kAssetModel;

class kAnimationModelData : public kObject {
 public:
  static constexpr u32 MAGIC = 0x4B4D4659u;  // "KMFY"
  static constexpr u32 VERSION = 5;
  static constexpr u32 HEADER_SIZE = 32;
  static constexpr u32 BONE_RECORD = 80;
  static constexpr u32 NODE_RECORD = 48;
  static constexpr u32 NAME_SIZE = 32;
  static constexpr u32 MAX_BONES = 255;
  static constexpr u32 NO_BONE = 255;

  explicit kAnimationModelData(const kTokenPath& modelPath);
  kAnimationModelData(const kTokenPath& modelPath, const kTokenPath& meshPath);
  ~kAnimationModelData();
  kAnimationModelData(const kAnimationModelData&) = delete;
  kAnimationModelData& operator=(const kAnimationModelData&) = delete;

  void load(bool synchronous);
  bool isLoaded();
  bool parseModel();
  // The mesh's renderer model data; the invalid handle without a mesh.
  kModelData getModelData() const;

  bool hasErrors() const { return m_errors; }
  bool hasBillboardBones() const { return m_billboardBones; }
  const kTokenPath& getModelPath() const { return m_modelPath; }
  const kTokenPath& getMeshPath() const { return m_meshPath; }

  // The tables, valid while parsed (counts are 0 before).
  u32 getBoneCount() const { return m_pHeader != nullptr ? m_boneCount : 0; }
  const char* getBoneName(u32 bone) const;
  kTransform getBoneRestTransform(u32 bone) const;
  u32 getBoneParent(u32 bone) const;
  u32 getBoneBillboard(u32 bone) const;
  u32 getSecondCount() const { return m_pHeader != nullptr ? m_secondCount : 0; }
  kTransform getSecondTransform(u32 record) const;
  u32 getThirdCount() const { return m_pHeader != nullptr ? m_thirdCount : 0; }
  kTransform getThirdTransform(u32 record) const;
  const ktBuffer<u8, 16>& getSecondData() const { return m_secondData; }
  const ktBuffer<u8, 16>& getThirdBytes() const { return m_thirdBytes; }
  // The bone of that name, 255 when there is none.
  u32 getBoneIndex(const kToken& name);

 private:
  // Release: the assets and what points into them go, and the error bit is set.
  void release();
  void dropAssets();
  const u8* bone(u32 index) const { return m_pBoneTable + BONE_RECORD * index; }

  kTokenPath m_modelPath;
  kTokenPath m_meshPath;
  kAssetBlob* m_pModelAsset;
  kAssetModel* m_pMeshAsset;
  const u8* m_pHeader;
  const u8* m_pBoneTable;
  const u8* m_pSecondTable;
  const u8* m_pThirdTable;
  u32 m_boneCount, m_secondCount, m_thirdCount;
  ktBuffer<u8, 16> m_secondData;
  ktBuffer<u8, 16> m_thirdBytes;
  ktArray<ktPair<kToken, s32>> m_boneNames;
  bool m_loaded : 1;
  bool m_errors : 1;
  bool m_billboardBones : 1;
};
