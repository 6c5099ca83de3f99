#pragma once
// The shared part of every game object described by one DDF: built once per level from the
// DDF's record, it knows the kind's class, category mask, prerequisites and behaviour flags,
// counts the active objects that use it and makes the objects. Each kind derives a class
// named after its DDF typeName followed by "Archetype" and registers it in getFactory().
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/DDFSystem/kDDFVariant.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class kArchetypeRecord;
class kGameObject;
class kGameObjectManager;
class kGameObjectRecord;
class kiGameLevel;

// The value a failed lookup hands back.
template <class T>
struct tStaticDummyValue {
  static const T item;
};
template <class T>
const T tStaticDummyValue<T>::item = T();

class kGameObjectArchetype : public kObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_PREREQUISITES;
  static const kToken DDFVALUE_OBJECT_MASK;
  static const kToken DDFVALUE_TYPE_NAME;
  static const kToken DDFVALUE_SHOULD_PRELOAD_ASSETS;
  static const kToken DDFVALUE_CLEAR_EVENT_LISTENING_ON_DEACTIVATE;
  static const kToken DDFVALUE_DESTROY_GAME_OBJECT_ON_LEVEL_PROGRESS_BACKTRACK;
  static const kToken DDFVALUE_RESET_INITIAL_TRANSFORM_ON_LEVEL_PROGRESS_BACKTRACK;

  // The base class can never be made.
  static void* instantiate(kABCHeap&) { return nullptr; }
  // The archetype classes by name, made on first use.
  static kFactory& getFactory() {
    static kFactory s_factory(nullptr);
    return s_factory;
  }

  kGameObjectArchetype();

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del();
  virtual ~kGameObjectArchetype();
  // A new, initialised object of the kind for the placement record, or null (error written).
  virtual kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const = 0;
  // Reads the items every archetype has; derived kinds call this first, then read theirs.
  virtual bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                          kString& error);
  // The update group of the kind's objects (0 to 2).
  virtual s32 getUpdateOrder() const { return 1; }
  // The archetype became needed / stopped being needed: kinds load and release shared
  // assets here.
  virtual void onLoad() const {}
  virtual void onDeload() const {}

  // An object (or any other user) needs the archetype's assets / no longer needs them. An
  // archetype is loaded while it has outstanding load calls or an archetype that lists it as
  // a prerequisite is loaded; cycles of prerequisites load and release together.
  void load() const;
  void deload() const;
  // Loads the archetype through the object manager and keeps it as a prerequisite.
  bool addPrerequisite(const kToken& name);
  // True when the archetype's mask shares a bit with the category's.
  bool isObjectType(const kToken& typeName) const;

  const kObjectMask& getObjectMask() const { return m_objectMask; }
  kiGameLevel* getGameLevel() const { return m_pGameLevel; }
  kGameObjectManager* getGameObjectManager() const { return m_pGameObjectManager; }
  const kToken& getDDFRecordName() const { return m_ddfName; }
  const kToken& getArchetypeName() const { return m_archetypeName; }
  const kToken& getTypeName() const { return m_typeName; }
  // Outstanding load calls plus the loaded archetypes that list this one as a prerequisite.
  s32 getLoadCount() const;
  bool isLoaded() const { return m_loaded; }
  const ktArray<kGameObjectArchetype*>& getPrerequisites() const { return m_prerequisites; }
  bool getShouldPreloadAssets() const { return m_shouldPreloadAssets; }
  bool getClearEventListeningOnDeactivate() const { return m_clearEventListeningOnDeactivate; }
  bool getDestroyGameObjectOnLevelProgressionBackTrack() const { return m_destroyOnBackTrack; }
  bool getResetInitialTransformOnLevelProgressionBackTrack() const { return m_resetTransformOnBackTrack; }

  // The factory's bookkeeping while prerequisites load: an archetype in progress has its
  // table entry but has not finished initialising.
  bool isLoadInProgress() const { return m_loadInProgress; }
  void setLoadInProgress(bool inProgress) { m_loadInProgress = inProgress; }
  // Drops every prerequisite link to the archetype (it failed and is going away).
  void removePrerequisite(const kGameObjectArchetype& archetype);

  // The item's value of kind T in the record (the placement's instance values first for a
  // kGameObjectRecord); when absent or of another kind, "Could not get item: %s" goes into
  // error and a default value comes back.
  template <class T, class R>
  static const T& getValueFromRecord(const R& record, const kToken& name, kString& error) {
    const kDDFVariant* value = record.getVariant(name);
    if (value != nullptr && value->template isType<T>()) return value->template get<T>();
    error = kString::format("Could not get item: %s", name.str());
    return tStaticDummyValue<T>::item;
  }

 protected:
  ktArray<kGameObjectArchetype*> m_prerequisites;
  // Outstanding load calls.
  mutable s32 m_loadCount;
  kToken m_typeName;
  kToken m_ddfName;
  kToken m_archetypeName;
  kGameObjectManager* m_pGameObjectManager;
  kiGameLevel* m_pGameLevel;
  kObjectMask m_objectMask;
  bool m_shouldPreloadAssets;
  bool m_clearEventListeningOnDeactivate;
  bool m_destroyOnBackTrack;
  bool m_resetTransformOnBackTrack;
  bool m_loadInProgress;

 private:
  // Brings the loaded state of this archetype and its prerequisites (transitively) in line
  // with who needs them: onLoad prerequisites first, onDeload dependants first.
  void refreshLoadState() const;
  // The prerequisite closure in post-order (prerequisites before the archetypes that list them).
  void collectClosure(ktArray<const kGameObjectArchetype*>& out) const;
  // True when this archetype has load calls or a loaded-by-need archetype that lists it does.
  bool isNeeded() const;

  // The archetypes that list this one as a prerequisite.
  ktArray<const kGameObjectArchetype*> m_dependants;
  mutable bool m_loaded;
  mutable bool m_visited;
};

K_DECLARE_REGISTER_FACTORY(kGameObjectArchetype);
