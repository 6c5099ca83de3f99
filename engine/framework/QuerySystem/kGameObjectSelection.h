#pragma once
// Game objects with the collision instances through which they were found, in the order
// found, and the masks a selection was filled with. Also the cache layout of sphere queries.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktInlineArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kCollisionInstance;
class kGameObject;
class kVectorF3;

class kGameObjectSelection : public kObject {
 public:
  // An object is met through a few shapes at most: those stay in the entry itself.
  typedef ktInlineArray<kCollisionInstance*, 4> tInstances;
  typedef ktHashMap<kGameObject*, tInstances, 1, 31> tSelectionMap;

  kGameObjectSelection() = default;
  virtual ~kGameObjectSelection() = default;
  kGameObjectSelection(const kGameObjectSelection&) = delete;
  kGameObjectSelection& operator=(const kGameObjectSelection&) = delete;

  // Refills the selection from the source, newest entry first: the instances whose collider
  // mask meets include and not exclude and whose geometry touches the sphere.
  void initialise(const kVectorF3& centre, float radius, const ktPrimitiveMask<u32>& includeMask,
                  const ktPrimitiveMask<u32>& excludeMask, const tSelectionMap& source);
  // Fills the other selection from this one, with this selection's masks.
  void select(const kVectorF3& centre, float radius, kGameObjectSelection& other) const;

  const tSelectionMap& getSelection() const { return m_selection; }
  tSelectionMap& getSelection() { return m_selection; }
  const ktPrimitiveMask<u32>& getIncludeMask() const { return m_includeMask; }
  const ktPrimitiveMask<u32>& getExcludeMask() const { return m_excludeMask; }
  s32 getCount() const { return m_selection.getCount(); }
  bool contains(const kGameObject* object) const { return m_selection.exists(const_cast<kGameObject*>(object)); }
  void clear() { m_selection.clear(); }

  // The object's entry, appended after the others when new; null when memory ran out. The
  // instance is added unless the entry holds it.
  tInstances* add(kGameObject* object, kCollisionInstance* instance, bool& inserted);

 private:
  tSelectionMap m_selection;
  ktPrimitiveMask<u32> m_includeMask;
  ktPrimitiveMask<u32> m_excludeMask;
};
