#pragma once
// A beam an owner casts from a point of its own: its settings from the owner's archetype under
// a prefix, with the beam's geometry element, and the component that draws it as two crossed
// textured quads that fade and grow, casts its ray, tells the owner what it meets, places an
// impact prop there and, while fully on, hits the object it touches every frame.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/BeamSystem/aiBeamComponentOwner.h"
#include "game/DamageSystem/aDamageMask.h"

class kABCCollisionListener;
class kArchetypeRecord;
class kCollisionInstance;
class kCollisionComponent;
class kGameObjectManager;
class kGeometryElement;
class kGeometryInstance;
class kPropElement;
class kPropInstance;
class kRenderGroup;
class kWorld;
class kiGameLevel;

class aBeamComponentFoundation : public kObject {
 public:
  aBeamComponentFoundation() = default;
  virtual ~aBeamComponentFoundation() = default;

  // Reads the beam's items, each named prefix + key, then builds its elements in the level's
  // world; false with "Could not get item: %s" at the first missing item, or the failing step's
  // message. Each step runs only while the error text is empty.
  bool initialise(const kArchetypeRecord& record, const kToken& prefix, kiGameLevel& level, kString& error);
  // Two crossed quads, all at the origin until the component writes them.
  bool createGeometry(kWorld& world, const kTokenPath& baseTexture, const kTokenPath& glowTexture, float maxAlpha,
                      float boundingRadius, const kColour& fallback);
  bool loadImpactEffectElement(kWorld& world, const kTokenPath& path, kiGameLevel& level, kString error);

  bool fadesIn() const { return fadeInFlag; }
  bool fadesOut() const { return fadeOutFlag; }
  bool expands() const { return expandsFlag; }
  bool damages() const { return damagesFlag; }
  kPropElement* getImpactEffectElement() const { return impactEffectElement; }
  kGeometryElement* getGeometryElement() const { return geometryElement; }
  kCollisionComponent* getCollisionComponent() const { return collisionComponent; }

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

 private:
  kPropElement* impactEffectElement = nullptr;
  kGeometryElement* geometryElement = nullptr;
  kCollisionComponent* collisionComponent = nullptr;
  bool fadeInFlag : 1 = false;
  bool fadeOutFlag : 1 = false;
  bool expandsFlag : 1 = false;
  bool damagesFlag : 1 = false;
};

class aBeamComponent : public kObject {
 public:
  enum eBeamState : s32 { eFadingIn = 0, eOn = 1, eFadingOut = 2, eOff = 3 };
  static constexpr float RAY_INTERVAL = 0.05f;

  aBeamComponent() = default;
  // Destroys the render group and queues the destruction of the drawn beam and impact prop.
  virtual ~aBeamComponent();
  aBeamComponent(const aBeamComponent&) = delete;
  aBeamComponent& operator=(const aBeamComponent&) = delete;

  // The beam starts off and hidden.
  bool initialise(aiBeamComponentOwner& owner, kABCCollisionListener* listener, const aBeamComponentFoundation& foundation,
                  kGameObjectManager& manager, s32 ownerId, const kTransform& transform, kString& error);
  // Every frame: the ray and the owner's notices only while fading in or on; a stopped beam
  // has no victim, so its impact prop stays hidden.
  void tick(float dt);
  void onFinalizeTransform(const kTransform& transform);
  // From fading out or off only.
  void startBeam();
  // From fading in or on only.
  void stopBeam();

  eBeamState getState() const { return state; }
  bool isOn() const { return state == eOn; }
  float getAlpha() const { return alpha; }
  float getLength() const { return length; }
  float getHitDistance() const { return hitDistance; }
  s32 getVictimId() const { return victimId; }
  const kToken& getVictimPartName() const { return victimPartName; }
  float getRayTimer() const { return rayTimer; }
  const kTransform& getTransform() const { return transform; }
  // The beam's direction: the transform's rotation applied to (0, -1, 0).
  kVectorF3 getDirection() const;
  kGeometryInstance* getGeometryInstance() const { return geometryInstance; }
  kRenderGroup* getRenderGroup() const { return renderGroup; }
  kPropInstance* getImpactEffectInstance() const { return impactEffectInstance; }

 private:
  void performStateTransition(const eBeamState& next);
  void processGenericState(float dt);
  void processStateFadingIn(float dt);
  void processStateOn(float dt);
  void processStateFadingOut(float dt);
  void processStateOff(float dt);
  void updateGeometryVertices();
  void updateVictim(float dt);
  void placeImpactEffect();
  void growLength(float dt);
  void writeAlpha();
  void clearVictim();
  // Stopping: the victim goes and the next start casts at once.
  void stopCasting();
  void show(bool visible);

  aiBeamComponentOwner* owner = nullptr;
  const aBeamComponentFoundation* foundation = nullptr;
  kABCCollisionListener* listener = nullptr;
  kGameObjectManager* objectManager = nullptr;
  kGeometryInstance* geometryInstance = nullptr;
  kRenderGroup* renderGroup = nullptr;
  kPropInstance* impactEffectInstance = nullptr;
  float fadeTimer = 0.0f;
  float hitDistance = 0.0f;
  float alpha = 0.0f;
  float length = 0.0f;
  s32 victimId = -1;
  kToken victimPartName;
  float rayTimer = 0.0f;
  s32 ownerId = -1;
  kTransform transform;
  eBeamState state = eOff;
};
