#pragma once
// The reference-counted base of every asset: one file of game data kept in memory under
// its path. It reads its bytes at once or over several frames (through the PAK read
// cache), unpacks the compressed-file wrapper, and loads its prerequisites before it takes
// its own data. What the bytes become is the kind's onLoadComplete.
#include "engine/core/AssetSystem/kAssetTypeInfo.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"

class kAssetList;

class kAssetBase : public kObject {
public:
  enum keAssetType {
    eAssetBlob = 0,
    eAssetModelAlias = 1,  // accepted as a model
    eAssetNone = 2,        // requests are refused
    eAssetModel = 3,
    eAssetTexture = 4,
    eAssetXml = 5,
  };
  enum keLoadState { eAssetUnloaded = 0, eAssetLoading = 1, eAssetLoaded = 2 };
  enum keAssetError { eAssetNoError = 0, eAssetLoadFailed = 1, eAssetPrerequisiteFailed = 2 };

  // The compressed-file wrapper: four little-endian words, then the packed stream.
  static constexpr u32 COMPRESSED_MAGIC = 0x4B434646u;
  static constexpr u32 COMPRESSED_HEADER = 16;
  // Largest unpacked size accepted from a compressed file's header.
  static constexpr u32 MAX_UNPACKED_SIZE = 64u * 1024u * 1024u;
  // Deepest chain of prerequisites followed while starting a load.
  static constexpr s32 MAX_PREREQUISITE_DEPTH = 64;

  static const kAssetTypeInfo s_typeinfo;

  kAssetBase(const kTokenPath& path, u32 size);
  virtual const kAssetTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual ~kAssetBase();
  virtual keAssetType getType() const = 0;
  // The kind turns the bytes into its data; false when it refuses them.
  virtual bool onLoadComplete(const ktBuffer<u8, 16>& bytes) = 0;

  // Reads and hands over the file at once; true at once when not unloaded (also while an
  // asynchronous load runs). Takes no prerequisites.
  bool loadSynchronous();
  // Takes the prerequisites and starts loading; false (error 2) when one is refused.
  bool loadAsynchronous();
  // One step of an asynchronous load; true when the load has ended either way.
  bool updateAsynchronousLoad();
  bool loadPrerequisites();
  void returnPrerequisites();
  void arePrerequisitesLoaded(bool& allLoaded, bool& anyFailed) const;
  // True when the bytes were a compressed file and the asset's state is settled: unpacked
  // and handed to the kind, or refused as corrupt (error 1). False for any other bytes,
  // which the caller hands to the kind as they are.
  bool loadCompressed(const ktBuffer<u8, 16>& bytes);
  bool loadIntoBuffer(ktBuffer<u8, 16>& buffer);

  const kTokenPath& getPath() const { return m_path; }
  u32 getSize() const { return m_size; }
  keLoadState getLoadState() const { return m_loadState; }
  keAssetError getError() const { return m_error; }
  s32 getReferenceCount() const { return m_referenceCount; }
  float getReleaseTime() const { return m_releaseTime; }
  s32 getPrerequisiteCount() const { return m_prerequisites.getCount(); }
  kAssetBase* getPrerequisite(s32 i) const { return m_prerequisites[i]; }
  kAssetList* getList() const { return m_pList; }

protected:
  kAssetBase(const kAssetBase&) = delete;
  kAssetBase& operator=(const kAssetBase&) = delete;

private:
  void handToKind(const ktBuffer<u8, 16>& bytes);
  void failLoad(keAssetError error);

  kAssetBase* m_pNext = nullptr;
  kAssetBase* m_pPrev = nullptr;
  kAssetList* m_pList = nullptr;
  kTokenPath m_path;
  u32 m_size;
  ktArray<kAssetBase*> m_prerequisites;
  keLoadState m_loadState = eAssetUnloaded;
  keAssetError m_error = eAssetNoError;
  s32 m_referenceCount = 0;
  float m_releaseTime = 0.0f;
  ktBuffer<u8, 16> m_pendingData;
  bool m_hasPendingData = false;  // pending data may be empty
  bool m_dataRequested = false;   // its file is requested from the cache and not given back
  bool m_takingPrerequisites = false;

  friend class kAssetList;
  friend class kAssetManager;
};
