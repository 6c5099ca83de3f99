#pragma once
// A watching-eye sentry: an eye prop and a collision sphere floating along the "AnimNode"
// bone of a placed path prop (as a look-at target does), turning its -y axis towards its
// look-at target and casting a find beam while searching or an attack beam while attacking.
// A beam's reported hit tells the awake eye it has spotted its target. The standard eye
// attacks from its first activation on; the alarm eye follows level events.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/BeamSystem/aBeamComponent.h"

class kCollisionInstance;
class kElement;
class kPropInstance;

class aBaseLazyEyeArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBaseLazyEyeArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  kElement* getPropElement() const { return m_pPropElement; }
  kElement* getCollisionElement() const { return m_pCollisionElement; }
  const aBeamComponentFoundation& getFindBeamFoundation() const { return m_findBeam; }
  const aBeamComponentFoundation& getAttackBeamFoundation() const { return m_attackBeam; }

 protected:
  // Makes the kind's eye and initialises it; null, destroyed, on failure.
  template <class T>
  kGameObject* makeEye(const kGameObjectRecord& record, kString& error) const;
  // "propXMLFile" made into the eye prop's element by the level's world.
  bool loadPropElement(const kArchetypeRecord& record, kiGameLevel& level, kString& error);
  // The collision sphere, then the two beams' settings.
  bool readEyeItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  kElement* m_pPropElement = nullptr;
  kElement* m_pCollisionElement = nullptr;
  aBeamComponentFoundation m_findBeam;
  aBeamComponentFoundation m_attackBeam;
};

class aBaseLazyEye : public kGameObject,
                     public kABCCollisionListener,
                     public kiGameObjectReferent,
                     public aiBeamComponentOwner {
 public:
  enum eLazyEyeState : s32 { ATTACKING = 0, SEARCHING = 1, SLEEPING = 2, UNSET = 3 };

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken ANIMATION_SEARCHING;
  static const kToken ANIMATION_ATTACKING;
  static const kToken ANIMATION_SLEEPING;

  ~aBaseLazyEye() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  virtual bool initialise(const kGameObjectRecord& record, const aBaseLazyEyeArchetype& archetype, kString& error);
  // A "lookAtTargetName" that names nothing leaves the eye without a target, unreported.
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float frameTime) override;
  void onFinalizeTransform(const kTransform& transform) override;

  // A state equal to the current one changes nothing.
  void setState(const eLazyEyeState& state);
  virtual void handleTargetSpotted() {}
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void detachReference(kGameObject& object) override;
  // A sleeping eye ignores its beams' hits.
  void targetHit(const kCollisionInstance& instance) override;
  u32 getBoneIDFromName(const kToken& name) const;

  // The rotation that turns -y onto the direction (a zero direction gives none; +y a half turn about z).
  static kQuatF4 facing(const kVectorF3& direction);

  eLazyEyeState getState() const { return m_state; }
  bool castsSearchBeam() const { return m_castsSearchBeam; }
  // The idle state: searching with the search beam, else sleeping.
  eLazyEyeState getIdleState() const { return m_castsSearchBeam ? SEARCHING : SLEEPING; }
  kPropInstance* getPathProp() const { return m_pPathProp; }
  kPropInstance* getEyeProp() const { return m_pEyeProp; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }
  kGameObject* getLookAtTarget() const { return m_pLookAtTarget; }
  const kTransform& getInitialTransform() const { return m_initialTransform; }
  const aBeamComponent& getFindBeam() const { return m_findBeam; }
  const aBeamComponent& getAttackBeam() const { return m_attackBeam; }
  aBeamComponent& getFindBeam() { return m_findBeam; }
  aBeamComponent& getAttackBeam() { return m_attackBeam; }

 private:
  void playEyeAnimation(const kToken& name);

  kPropInstance* m_pPathProp = nullptr;
  kTransform m_initialTransform;
  kPropInstance* m_pEyeProp = nullptr;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  kGameObject* m_pLookAtTarget = nullptr;
  aBeamComponent m_findBeam;
  aBeamComponent m_attackBeam;
  eLazyEyeState m_state = UNSET;
  bool m_castsSearchBeam = true;
};

class aStandardLazyEye : public aBaseLazyEye {
 public:
  // Attacks from now on; activating again changes nothing.
  void onActivate() override;
};

class aStandardLazyEyeArchetype : public aBaseLazyEyeArchetype {
  K_DECLARE_FACTORY(aStandardLazyEyeArchetype, aBaseLazyEyeArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

template <class T>
kGameObject* aBaseLazyEyeArchetype::makeEye(const kGameObjectRecord& record, kString& error) const {
  T* eye = new (kMemorySystem::whatHeap(this)) T();
  if (eye == nullptr) {
    error = "Out of memory for a lazy eye.";
    return nullptr;
  }
  if (!eye->initialise(record, *this, error)) {
    eye->del();
    return nullptr;
  }
  return eye;
}

K_DECLARE_REGISTER_FACTORY(aStandardLazyEyeArchetype);
