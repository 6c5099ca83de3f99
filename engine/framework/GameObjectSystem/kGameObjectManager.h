#pragma once
// The registry of one level's game objects: finds them by id and name, keeps each in one
// of five lists (three update groups of active objects, inactive, destroy), keeps the
// objects whose transform waits for finalisation, tells object systems about the objects
// that interest them, and runs the objects' share of the level's frame. List changes asked
// for while the manager walks its lists are queued and applied when the walk ends.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/keResult.h"
#include "engine/framework/ProximitySystem/kProximitySystem.h"
#include "engine/framework/ProximitySystem/kiProximityListener.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class kGameObjectArchetype;
class kGameObjectFactory;
class kGameObjectRecord;
class kRecordManager;
class kReferenceManager;
class kWorld;
class kiGameLevel;
class kiGameObjectReferent;
class kiGameObjectSystem;

class kGameObjectManager : public kObject, public kiProximityListener {
 public:
  // The id that names no object.
  static constexpr s32 INVALID_OBJECT_ID = -1;
  static constexpr s32 UPDATE_GROUP_COUNT = 3;

  typedef ktLiteList<kGameObject, &kGameObject::m_tGameObjectList> tObjectList;
  typedef kGameObjectDirtyList tDirtyList;
  struct tPendingListMove {
    tObjectList* target;
    kGameObject* object;
  };
  typedef ktHashMap<kToken, kGameObject*, 0, 31> tNameMap;
  typedef ktHashMap<s32, kGameObject*, 1, 199> tIdMap;

  static const kToken EVENT_SCRIPTED_SEQUENCE_START;
  static const kToken EVENT_SCRIPTED_SEQUENCE_END;

  kGameObjectManager();
  virtual ~kGameObjectManager();
  kGameObjectManager(const kGameObjectManager&) = delete;
  kGameObjectManager& operator=(const kGameObjectManager&) = delete;

  // ---- set-up (the level's load steps) --------------------------------------------------
  // Makes the factory (which owns the record manager from then on) and the reference manager.
  void initialise1(kRecordManager* recordManager, kiGameLevel& level, kString& error);
  // The objects of one placement record, registered in the order made.
  keResult initialise2(kGameObjectRecord* record, kRecordManager* recordManager, kString& error);
  // Look-ups answer from here on; then the objects' post-create pass.
  keResult initialise3(kString& error);

  // ---- objects ----------------------------------------------------------------------------
  kGameObject* createGameObject(const kToken& archetypeName, const kTransform& transform);
  // Null, making nothing, when an object of that name is already registered (once ready).
  kGameObject* createGameObjectWithName(const kToken& archetypeName, const kTransform& transform,
                                        const kToken& name);
  // Queues the object on the destroy list; it goes at the start of the next update.
  void destroyGameObject(kGameObject& object);
  kGameObjectArchetype* loadArchetype(const kToken& name);
  // As above, with the reasons a load failed added to error.
  kGameObjectArchetype* loadArchetype(const kToken& name, kString& error);
  void registerGameObject(kGameObject& object);
  void deregisterGameObject(kGameObject& object);
  // Null until initialise3.
  kGameObject* getGameObject(const kToken& name) const;
  kGameObject* getGameObject(s32 id) const;
  // Appends the active objects (group 0 first) whose mask meets include and not exclude.
  void getActiveGameObjects(ktArray<kGameObject*>& out, const kObjectMask& include,
                            const kObjectMask& exclude) const;
  void registerReference(kGameObject& object, kiGameObjectReferent& referent);
  void deregisterReference(kGameObject& object, kiGameObjectReferent& referent);
  kProximityObject* createProximityObject(const kVectorF3& position, float radius, kGameObject& object);
  void releaseProximityObject(kProximityObject& entry);
  // Moves the object to the head of the dirty list. Inline: every moving object comes here
  // each frame.
  void flagDirty(kGameObject& object) { m_dirtyList.addHead(&object); }
  // The dirty list objects keep a pointer to (their moves queue themselves there).
  tDirtyList& getDirtyQueue() { return m_dirtyList; }
  void registerGameObjectSystem(kiGameObjectSystem& system);

  // ---- per frame ----------------------------------------------------------------------------
  // One finalisation pass.
  void updatePositions();
  void update(float frameTime, const ktArray<kVectorF3>& positions, kWorld* world);
  void prime(const ktArray<kVectorF3>& positions);
  void enterScriptedSequenceMode();
  // Asked for during a walk of the lists (a sequence destroyed in the destroy pass), the
  // mode is left when that walk ends, while the lists are still locked.
  void leaveScriptedSequenceMode();
  void onLevelProgressionAdvancement();
  void onLevelProgressionBacktrack();
  void onProximityChange(const kProximityObject& entry) override;
  void unlockLists();
  // Deactivates, deregisters and deletes every object; deletes the factory and reference
  // manager.
  void clear();

  // ---- state --------------------------------------------------------------------------------
  s32 getCurrentUpdateGroup() const { return m_dirtyList.m_currentUpdateGroup; }
  s32 getFinalizePass() const { return m_finalizePass; }
  bool isReady() const { return m_ready; }
  bool areListsLocked() const { return m_listsLocked; }
  kGameObjectFactory* getFactory() const { return m_pFactory; }
  kReferenceManager* getReferenceManager() const { return m_pReferenceManager; }
  kProximitySystem& getProximitySystem() { return m_proximitySystem; }
  kiGameLevel* getGameLevel() const { return m_pLevel; }
  const tObjectList& getUpdateGroup(s32 group) const { return m_updateGroups[group]; }
  const tObjectList& getInactiveList() const { return m_inactiveList; }
  const tObjectList& getDestroyList() const { return m_destroyList; }
  const tDirtyList& getDirtyList() const { return m_dirtyList; }
  s32 getRegisteredCount() const { return m_objectsById.getCount(); }
  const ktArray<kiGameObjectSystem*>& getObjectSystems() const { return m_objectSystems; }

 private:
  // onScriptedSequenceEnd on the active objects, then the level message; the lists must be locked.
  void tellScriptedSequenceEnd();
  void moveToList(kGameObject& object, tObjectList& target);
  void unlinkFromLists(kGameObject& object);
  void finalisationPass();
  // True when it destroyed any object.
  bool processDestroyList();
  // The object list walks: the objects of the three groups at the start of the walk.
  void collectActiveObjects(ktArray<kGameObject*>& out) const;

  // The lists link through the objects, so walking one waits on each object before it can
  // find the next. An update group's objects in the order of its last walk match the group
  // while no object list has changed since (every change counts in m_listChanges).
  struct tWalkOrder {
    ktArray<kGameObject*> objects;
    u64 listChanges = 0;
    bool valid = false;
  };
  // Ticks the objects of one locked group, in list order.
  void tickGroup(tObjectList& group, tWalkOrder& order, float frameTime);

  ktArray<tPendingListMove> m_pendingListMoves;
  tWalkOrder m_walkOrders[UPDATE_GROUP_COUNT];
  u64 m_listChanges = 0;
  tDirtyList m_dirtyList;
  tObjectList m_updateGroups[UPDATE_GROUP_COUNT];
  tObjectList m_inactiveList;
  tObjectList m_destroyList;
  tNameMap m_objectsByName;
  tIdMap m_objectsById;
  kProximitySystem m_proximitySystem;
  kReferenceManager* m_pReferenceManager;
  kGameObjectFactory* m_pFactory;
  kiGameLevel* m_pLevel;
  ktArray<kiGameObjectSystem*> m_objectSystems;
  s32 m_finalizePass;
  bool m_ready;
  bool m_listsLocked;
  bool m_leaveSequenceModePending = false;
};
