#pragma once
// The work of the DDF system: the DDF text pack, the map from DDF name to file path, and the
// cache of parsed records with their reference counts.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kDDFRecord;
class kiDDFOwner;
class kiTextPak;

class kDDFSystemImp : public kObject {
 public:
  struct tDDFEntry {
    s32 refCount;
    kDDFRecord* rec;
  };
  typedef ktHashMap<kToken, kTokenPath, 1> tNameMap;
  typedef ktArrayMap<kToken, tDDFEntry> tCache;

  kDDFSystemImp();
  virtual ~kDDFSystemImp();

  // Gives up the pack and empties the name map and the cache. Records still held elsewhere
  // leave the cache but live on until their last release.
  void clear();
  // clear(), then a new (unloaded) pack for the directory and name.
  void setPakDirectory(const kString& directory, const kString& second, const kString& name);
  bool loadPak(bool synchronous);
  bool isPakLoaded();
  void unloadPak();

  // The cached record (one more reference), or a newly parsed one; null with the reason in
  // errors (assigned, not appended) when it cannot be had.
  kDDFRecord* loadDDFRecord(const kToken& name, kString& errors, kiDDFOwner& owner, bool withMetaData);
  // One reference fewer; the record is deleted with its last reference.
  void releaseDDFRecord(const kDDFRecord& record);
  bool getDDFPath(const kString& name, kTokenPath& path);
  // Appends every DDF name, the most recently listed first.
  void getDDFNameList(ktArray<kToken>& names);
  // Built from the pack's file list on first use after it is emptied.
  const tNameMap& getNameMap();

  kiTextPak* getPak() const { return m_pPak; }
  const tCache& getCache() const { return m_cache; }
  s32 getDetachedCount() const { return m_detached.getCount(); }

 private:
  kiTextPak* m_pPak;
  tNameMap m_nameMap;
  tCache m_cache;
  // Records that were in the cache when it was cleared while still held.
  ktArray<tDDFEntry> m_detached;
};
