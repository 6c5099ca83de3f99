#pragma once
// A beam an owner fires: its settings from the owner's archetype under a prefix, and the
// component that runs it. The beam's geometry, ray and damage are not built yet: a beam
// stays off, whatever it is asked.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/BeamSystem/aiBeamComponentOwner.h"
#include "game/DamageSystem/aDamageMask.h"

class kABCCollisionListener;
class kArchetypeRecord;
class kCollisionInstance;
class kGameObjectManager;
class kiGameLevel;

class aBeamComponentFoundation : public kObject {
 public:
  aBeamComponentFoundation() = default;
  virtual ~aBeamComponentFoundation() = default;

  // Reads the beam's items, each named prefix + key; false with "Could not get item: %s" at
  // the first missing one.
  bool initialise(const kArchetypeRecord& record, const kToken& prefix, kiGameLevel& level, kString& error);

  kToken baseTextureFilename;
  kToken glowTextureFilename;
  float radius = 0.0f;
  kColour colourFallback;
  float width = 0.0f;
  float maxLength = 0.0f;
  float fadeInTime = 0.0f;
  float fadeOutTime = 0.0f;
  float maximumAlpha = 0.0f;
  float expansionSpeed = 0.0f;
  float damageAmount = 0.0f;
  kObjectMask collidesWithMask;
  kObjectMask notifyOwnerOnHitObjectMask;
  aDamageMask damageType;
  kToken impactEffectPropName;
};

class aBeamComponent : public kObject {
 public:
  aBeamComponent() = default;
  virtual ~aBeamComponent() = default;

  // Keeps the owner and settings; the beam starts off.
  bool initialise(aiBeamComponentOwner& owner, kABCCollisionListener* listener, const aBeamComponentFoundation& foundation,
                  kGameObjectManager& manager, s32 ownerId, const kTransform& transform, kString& error);
  void startBeam() {}
  void stopBeam() {}
  void tick(float) {}
  void onFinalizeTransform(const kTransform& transform) { origin = transform; }
  bool isOn() const { return false; }

 private:
  aiBeamComponentOwner* owner = nullptr;
  const aBeamComponentFoundation* foundation = nullptr;
  kTransform origin;
  s32 ownerObjectId = -1;
};
