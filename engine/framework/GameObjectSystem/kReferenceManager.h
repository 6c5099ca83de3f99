#pragma once
// For each game object, the referents that hold it; when the object is deregistered each
// is told once and the record goes.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktInlineArray.h"

class kGameObject;
class kiGameObjectReferent;

class kReferenceManager : public kObject {
 public:
  // Most objects are held by one or two referents at a time (a query's cache taking an
  // object and giving it back is frequent): those stay in the record itself.
  typedef ktInlineArray<kiGameObjectReferent*, 2> tReferents;

  kReferenceManager() = default;
  virtual ~kReferenceManager() = default;

  // Appends the referent unless the object's record already holds it.
  void addReference(kGameObject& object, kiGameObjectReferent& referent);
  // Removes the referent's entry; the record goes when it is empty.
  void removeReference(kGameObject& object, kiGameObjectReferent& referent);
  // Tells every referent of the object (detachReference), then drops the record.
  void removeGameObject(kGameObject& object);

  // The referents recorded for the object, or null.
  const tReferents* findReferents(const kGameObject& object) const;
  s32 getObjectCount() const { return m_references.getCount(); }

 private:
  typedef ktHashMap<const kGameObject*, tReferents, 0, 31> tReferenceMap;
  tReferenceMap m_references;
};
