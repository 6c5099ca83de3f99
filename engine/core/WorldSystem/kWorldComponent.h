#pragma once
// The per-world part of a world-attached system. It owns the elements of its kind in its
// world (it makes them; the scene database deletes them), ticks the instances that need
// ticking and is told when one of its instances is activated, deactivated or changes
// properties or flags. An instance is on the ticked list while it is active, except that
// one with property 0x200 is on it only while also fading (flag 0x20).
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kInstance.h"

class kABCWorldableSystem;
class kElement;
class kScribe;
class kWorld;

class kWorldComponent : public kObject, public kABCScribable {
  K_DECLARE_ABSTRACT_ROOT_FACTORY(kWorldComponent)
 public:
  typedef ktLiteList<kInstance, &kInstance::m_tActiveInstanceList> tTickedList;

  static const kTypeInfo s_typeinfo;

  kWorldComponent() : m_pWorld(nullptr) {}
  explicit kWorldComponent(kWorld& world) : m_pWorld(&world) {}
  // Unlinks whatever is still listed.
  ~kWorldComponent() override;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kWorldComponent"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  // Ticks the listed instances; false.
  virtual bool tick(float timeStep);
  virtual kABCWorldableSystem* getParentSystem() const = 0;
  virtual void onInstanceActivation(kInstance& instance);
  virtual void onInstanceDeactivation(kInstance& instance);
  virtual void onInstancePropertyModified(kInstance&, ktPrimitiveMask<u32>) {}
  virtual void onInstanceFlagModified(kInstance& instance, ktPrimitiveMask<u32> changed);
  virtual void onElementRemove(kElement&) {}

  kWorld* getWorld() const { return m_pWorld; }
  const tTickedList& getTickedInstances() const { return m_ticked; }
  // Takes the instance off the ticked list (nothing when it is not on it).
  static void unlistInstance(kInstance& instance) { tTickedList::remove(&instance); }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe&) {}

 private:
  kWorld* m_pWorld;
  tTickedList m_ticked;
};

K_DECLARE_REGISTER_FACTORY(kWorldComponent);
