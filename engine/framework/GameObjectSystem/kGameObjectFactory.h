#pragma once
// A level's loaded archetypes by name. Loads an archetype the first time its name is asked
// for, creates the objects of placement records during level loading (keeping them for one
// post-create pass), and creates objects at run time from an archetype name.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/GameObjectSystem/keResult.h"

class kArchetypeRecord;
class kGameObject;
class kGameObjectArchetype;
class kGameObjectManager;
class kGameObjectRecord;
class kRecordManager;
class kiGameLevel;

class kGameObjectFactory : public kObject {
 public:
  struct tArchetype {
    kArchetypeRecord* record;          // owned by the record manager
    kGameObjectArchetype* archetype;   // owned by the factory
  };
  struct tPostCreate {
    kGameObject* object;
    kGameObjectRecord* record;
  };
  typedef ktHashMap<kToken, tArchetype, 1, 31, 32> tArchetypeMap;

  static const char* const ERROR_NO_MESSAGE;

  kGameObjectFactory();
  virtual ~kGameObjectFactory();
  kGameObjectFactory(const kGameObjectFactory&) = delete;
  kGameObjectFactory& operator=(const kGameObjectFactory&) = delete;

  // The factory owns the record manager from here on.
  void initialise(kRecordManager* recordManager, kGameObjectManager& manager, kiGameLevel& level);
  // The table's entry for the archetype, loading it when new; null when it cannot be loaded.
  tArchetype* loadArchetype(const kToken& name, kString& error);
  // A new object of a loaded archetype with the next free id; not registered. Null when the
  // archetype is not loaded or the object cannot be made.
  kGameObject* createGameObject(const kToken& archetypeName, const kTransform& transform, const kToken& name);
  void releaseGameObject(kGameObject& object);
  // The objects of one placement record, appended to objects and kept for postCreate. The
  // result becomes 2 when an error arose (an archetype that cannot load or an object that
  // is not made, with or without a message of its own), else 1.
  void createGameObjectsFromObjectRecord(kGameObjectRecord* record, keResult& result, kString& error,
                                         ktArray<kGameObject*>& objects);
  // onPostCreate on every object made from records, in creation order; the result is the
  // worst of theirs. Then the placement records are released.
  bool postCreateGameObjects(keResult& result, kString& error);
  // Deletes every archetype and the record manager.
  void clear();

  s32 getNextObjectID() const { return m_nextObjectID; }
  kRecordManager* getRecordManager() const { return m_pRecordManager; }
  // Hands the record manager back to the caller; the factory forgets it.
  kRecordManager* yieldRecordManager() {
    kRecordManager* recordManager = m_pRecordManager;
    m_pRecordManager = nullptr;
    return recordManager;
  }
  const tArchetypeMap& getArchetypes() const { return m_archetypes; }
  s32 getPendingPostCreateCount() const { return m_postCreate.getCount(); }

 private:
  kGameObjectManager* m_pGameObjectManager;
  kiGameLevel* m_pGameLevel;
  s32 m_nextObjectID;
  kRecordManager* m_pRecordManager;
  tArchetypeMap m_archetypes;
  ktArray<tPostCreate> m_postCreate;
};
