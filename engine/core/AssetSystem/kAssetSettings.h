#pragma once
// Asset settings: XML files that name, for an asset, the assets to load before it.
//   <AssetSystem><Asset Path="..."><Prerequisite Path="..." Type="4"/></Asset></AssetSystem>
#include "engine/core/AssetSystem/kAssetBase.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kAssetSettings : public kObject, public ktSingleton<kAssetSettings> {
public:
  static const char* const ASSET_SYSTEM_TAG;
  static const char* const ASSET_TAG;
  static const char* const PREREQUISITE_TAG;
  static const char* const PATH_PROPERTY;
  static const char* const TYPE_PROPERTY;

  struct kPrerequisite {
    kTokenPath path;
    kAssetBase::keAssetType type;
  };

  struct kLinkedPrerequisite : public kObject {
    kTokenPath path;
    s32 type;
    kLinkedPrerequisite* next;
  };

  kAssetSettings() = default;
  virtual ~kAssetSettings();

  // False for an empty path or a file that cannot be read; true at once when loaded.
  bool load(const kTokenPath& file);
  bool loadSettings(const kTokenPath& file);
  void unload(const kTokenPath& file);
  bool isLoaded(const kTokenPath& file) const { return m_files.exists(file); }
  // Appends the asset's prerequisites from every loaded file, the latest file first; an
  // asset's own list runs in reverse document order.
  void getPrerequisites(const kTokenPath& asset, ktArray<kPrerequisite>& out) const;

private:
  typedef ktHashMap<kTokenPath, kLinkedPrerequisite*, 1, 53, 128> tFileTable;

  void freeTable(tFileTable* table);

  ktHashMap<kTokenPath, tFileTable*, 1, 11> m_files;
};
