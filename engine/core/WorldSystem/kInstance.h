#pragma once
// One placed occurrence of an element: a transform (uniform scale in the translation's
// fourth lane), a bounding radius, a property mask and flags. An instance never changes
// its transform, radius, properties or activation in place: it submits a transaction to
// its world's scene database, which commits every pending change at the next flush and
// then tells the scene views. The scene database owns and deletes instances.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kElement;
class kSceneDatabase;
class kScribe;
class kWorld;
class kWorldComponent;

class kInstance : public kObject, public kABCScribable {
  K_DECLARE_ABSTRACT_ROOT_FACTORY(kInstance)
 public:
  enum keInstanceFlags : u32 {
    eFlagActive = 0x01,
    eFlagActivationRequested = 0x02,
    eFlagRegisteredForSaving = 0x04,
    eFlagActivating = 0x08,
    eFlagFading = 0x20,
    eFlagLit = 0x40,
  };
  enum kePropertyFlags : u32 {
    ePropertyVisible = 0x02,
    ePropertyLightReceiver = 0x04,
    ePropertyShadowCaster = 0x08,
    ePropertyShadowReceiver = 0x10,
    ePropertyCollisionEnabled = 0x20,
    ePropertyReRingOnMove = 0x80,
    ePropertyTickedWhileFading = 0x200,
    ePropertyStatic = 0x400,
    ePropertyAnimating = 0x800,
    ePropertyProjectedShadowCaster = 0x4000,
    ePropertyProjectedShadowReceiver = 0x8000,
    ePropertyUseOcclusionCulling = 0x10000,
    ePropertyLightMapped = 0x400000,
  };

  // The changes of one instance pending until the next flush, from the scene database's pool.
  struct kRequested {
    kRequested() : radius(0.0f), properties(0u), changed(0u) {}
    explicit kRequested(ktPrimitiveMask<u32> requestedProperties)
        : radius(0.0f), properties(requestedProperties), changed(0x08u) {}

    kTransform transform;
    float radius;
    ktPrimitiveMask<u32> properties;
    ktPrimitiveMask<u32> changed;
  };

  static const kTypeInfo s_typeinfo;

  // Made by an archive (or a stand-alone instance): no element, inactive, flags 0x04.
  kInstance();
  // Placed in the element's world: the insertion is submitted at once.
  kInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties);
  // Unlinks the instance from every list that still holds it.
  ~kInstance() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kInstance"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  virtual void tick(float) {}
  // Called when the instance moves from one distance ring to another (-1: outside all).
  virtual void ring(s32 oldRing, s32 newRing) = 0;
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onTransformModified() {}
  virtual void onRadiusModified() {}
  virtual void onPropertyModified(ktPrimitiveMask<u32>) {}
  virtual void onFlagModified(ktPrimitiveMask<u32>) {}
  virtual void loadAssets() {}
  virtual void unloadAssets() {}
  virtual bool areAssetsLoaded() { return true; }
  virtual bool wereErrorsEncountered() { return false; }
  // The kind of element the instance can stand for: a loaded instance naming another kind is
  // refused (see onPostLoad).
  virtual const kTypeInfo& getElementType() const;
  // True when the element is of the kind the instance needs (an absent element fits).
  bool fitsElement() const;

  kElement* getElement() const { return m_pElement; }
  // Element, then component, then world; null where the chain breaks.
  kWorldComponent* getComponent() const;
  kWorld* getWorld() const;
  kSceneDatabase* getSceneDatabase() const;

  const kTransform& getTransform() const { return m_transform; }
  const kVectorF3& getPosition() const { return m_transform.getTranslate(); }
  float getRadius() const { return m_radius; }
  // The radius times the uniform scale.
  float getBoundingRadius() const { return m_radius * m_transform.getScale(); }
  ktPrimitiveMask<u32> getPropertyMask() const { return m_properties; }
  // Overwrites the properties without a transaction (archive upgrades only).
  void setPropertyMask(ktPrimitiveMask<u32> properties) { m_properties = properties; }
  const ktPrimitiveMask<u32>& getFlags() const { return m_flags; }
  bool isActive() const { return m_flags.testFlag(eFlagActive); }
  bool isStatic() const { return m_properties.testFlag(ePropertyStatic); }
  bool isKindOf(const kTypeInfo& type) const { return typeinfo().isKindOf(type); }

  // Static instances ignore transform and radius submissions.
  void submitTransformTransaction(const kTransform& transform);
  void submitRadiusTransaction(float radius);
  void submitPropertyChangeTransaction(u32 bits, bool on);
  void submitActivationTransaction();
  void submitDeactivationTransaction();
  // Deleted when the removal commits.
  void submitDestroyTransaction();
  void submitInsertTransaction();

  // Sets or clears a flag (several bits count as set when any is) and tells the instance
  // and its component; nothing when the flag is already in that state.
  void changeFlag(u32 flag, bool on);

  bool getRegisteredForSaving() const;
  bool wasUsedDuringLightMapping() const { return m_properties.testFlag(ePropertyLightMapped); }

  void transcribe(kScribe& scribe, s32 revision);
  void onPostLoad(kScribe& scribe);

  // Links: the sphere tree's node lists and the sphere view's moving list; the component's
  // ticked list; whichever scene-database list holds the instance.
  ktLiteLink<kInstance> m_tSphereTreeList;
  ktLiteLink<kInstance> m_tActiveInstanceList;
  ktLiteLink<kInstance> m_tSceneDatabaseList;

 protected:
  // The scene database keeps these; subclasses read them.
  ktPrimitiveMask<u32> m_flags;
  ktPrimitiveMask<u32> m_properties;
  float m_radius;
  kTransform m_transform;

 private:
  friend class kSceneDatabase;

  kElement* m_pElement;
  kRequested* m_pRequest;
};

K_DECLARE_REGISTER_FACTORY(kInstance);
