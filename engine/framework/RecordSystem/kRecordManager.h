#pragma once
// The records of one level: every placed object's record, the level's derived archetypes
// and, once re-bound, an archetype record for every archetype in use. Archetype records hold
// one reference each on their DDF record, taken and released through the DDF owner.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kArchetypeRecord;
class kDerivedArchetypeRecord;
class kGameObjectRecord;
class kiDDFOwner;
class kScribe;

class kRecordManager : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kRecordManager)

 public:
  typedef ktHashMap<kToken, kDerivedArchetypeRecord*, 1> tDerivedArchetypeMap;
  typedef ktHashMap<kToken, kArchetypeRecord*, 1> tArchetypeMap;

  kRecordManager();
  // Memory for one manager from the heap, for construction in place.
  static void* alloc(kABCHeap& heap, const char* name);

  virtual void del();
  virtual const char* getScribeName() const;
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe& scribe) override;
  ~kRecordManager() override;

  // Destroys the object records and every archetype record (releasing the DDF record of
  // each bound one) and empties the maps.
  void clear();
  // Destroys every object record, including those dropped by re-binding.
  void releaseAllGameObjectRecords();

  // The archetype record of that name, loading its DDF when needed; null (and the DDF
  // owner's reason in errors) when the DDF cannot be loaded.
  kArchetypeRecord* loadArchetype(const kToken& name, kString& errors);
  // Appends a record read from an older level, keeping the first free id above its id.
  void backwardsCompatibilityAdd(kGameObjectRecord* record);
  // Re-binds the archetype of that name to a freshly loaded DDF; on failure appends a line to
  // errors and stops listing it.
  void reSyncArchetype(const kToken& name, kString& errors);
  // Binds an object record to its archetype, loading the archetype when needed; on failure
  // appends a line to errors and stops listing the record.
  void reSyncGameObjectRecord(kGameObjectRecord* record, kString& errors);

  void transcribe(kScribe& scribe, s32 revision);
  // Enters every derived archetype into the archetype map.
  void onPostLoad(kScribe& scribe);

  void setDDFOwner(kiDDFOwner* owner) { m_pDDFOwner = owner; }
  kiDDFOwner* getDDFOwner() const { return m_pDDFOwner; }
  s32 getFirstFreeID() const { return m_firstFreeID; }
  const ktArray<kGameObjectRecord*>& getGameObjectRecords() const { return m_gameObjectRecords; }
  const tDerivedArchetypeMap& getDerivedArchetypes() const { return m_derivedArchetypes; }
  const tArchetypeMap& getArchetypes() const { return m_archetypes; }

  // Level tools: hands a derived archetype over to the manager, which owns it from then on
  // (a name already in use destroys it). Object records go in through
  // backwardsCompatibilityAdd.
  void addDerivedArchetype(kDerivedArchetypeRecord* record);

 private:
  // Records that re-binding stopped listing. They are kept (an object may still point at a
  // dropped archetype, and the level loader's list at a dropped object record) and destroyed
  // with the others.
  void retireArchetype(kArchetypeRecord* record);
  void retireGameObjectRecord(kGameObjectRecord* record);
  void releaseArchetypeRecord(kArchetypeRecord* record);

  ktArray<kGameObjectRecord*> m_gameObjectRecords;
  s32 m_firstFreeID;
  tDerivedArchetypeMap m_derivedArchetypes;
  tArchetypeMap m_archetypes;
  kiDDFOwner* m_pDDFOwner;
  ktArray<kArchetypeRecord*> m_retiredArchetypes;
  ktArray<kGameObjectRecord*> m_retiredGameObjectRecords;
};

K_DECLARE_REGISTER_FACTORY(kRecordManager);
