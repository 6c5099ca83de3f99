#include "game/BeamSystem/aBeamComponent.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/BodySystem/aiBodyComponentOwner.h"

namespace {
kToken beamItem(const kToken& prefix, const char* key) { return prefix + key; }

template <class M>
M beamMaskFromNames(const ktArray<kToken>& names) {
  M mask;
  for (const kToken& name : names) mask += name;
  return mask;
}

u8 beamAlphaByte(float alpha) { return static_cast<u8>(static_cast<s32>(255.0f * alpha) & 0xFF); }

// The game object behind a collision listener, when it is one.
kGameObject* beamListenerObject(kABCCollisionListener* listener) {
  if (listener == nullptr || listener->getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(listener);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}
}  // namespace

// ---- foundation ---------------------------------------------------------------------------------

bool aBeamComponentFoundation::initialise(const kArchetypeRecord& record, const kToken& prefix, kiGameLevel& level,
                                          kString& error) {
  typedef kGameObjectArchetype A;
  baseTextureFilename = A::getValueFromRecord<kToken>(record, beamItem(prefix, "BaseTextureFilename"), error);
  if (!error.isEmpty()) return false;
  glowTextureFilename = A::getValueFromRecord<kToken>(record, beamItem(prefix, "GlowTextureFilename"), error);
  if (!error.isEmpty()) return false;
  radius = A::getValueFromRecord<float>(record, beamItem(prefix, "Radius"), error);
  if (!error.isEmpty()) return false;
  const kVectorF3 colour = A::getValueFromRecord<kVectorF3>(record, beamItem(prefix, "ColourFallback"), error);
  if (!error.isEmpty()) return false;
  colourFallback = kColour(colour.x, colour.y, colour.z, 1.0f);
  float* const floats[] = {&width, &maxLength, &fadeInTime, &fadeOutTime, &maximumAlpha, &expansionSpeed, &damageAmount};
  const char* const floatKeys[] = {"Width", "MaxLength", "FadeInTime", "FadeOutTime", "MaximumAlpha", "ExpansionSpeed",
                                   "DamageAmount"};
  for (s32 i = 0; i < 7; ++i) {
    *floats[i] = A::getValueFromRecord<float>(record, beamItem(prefix, floatKeys[i]), error);
    if (!error.isEmpty()) return false;
  }
  fadeInFlag = fadeInTime > 0.0f;
  fadeOutFlag = fadeOutTime > 0.0f;
  expandsFlag = expansionSpeed > 0.0f;
  damagesFlag = damageAmount > 0.0f;
  collidesWithMask =
      beamMaskFromNames<kObjectMask>(A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "CollidesWithMask"), error));
  if (!error.isEmpty()) return false;
  notifyOwnerOnHitObjectMask = beamMaskFromNames<kObjectMask>(
      A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "NotifyOwnerOnHitObjectMask"), error));
  if (!error.isEmpty()) return false;
  damageType =
      beamMaskFromNames<aDamageMask>(A::getValueFromRecord<ktArray<kToken>>(record, beamItem(prefix, "DamageType"), error));
  if (!error.isEmpty()) return false;
  impactEffectPropName = A::getValueFromRecord<kToken>(record, beamItem(prefix, "ImpactEffectPropName"), error);
  if (!error.isEmpty()) return false;

  kWorld* world = level.getWorld();
  const kTokenPath impactPath(impactEffectPropName);
  if (!impactPath.isEmpty() && (world == nullptr || !loadImpactEffectElement(*world, impactPath, level, error))) {
    error = "Failed to load a Beam prop element.";
    return false;
  }
  if (world == nullptr || !createGeometry(*world, kTokenPath(baseTextureFilename), kTokenPath(glowTextureFilename),
                                          maximumAlpha, radius, colourFallback)) {
    error = "Failed to create geometry element.";
    return false;
  }
  collisionComponent = world->getWorldComponent<kCollisionSystem>();
  if (collisionComponent == nullptr) {
    error = "Failed to obtain handle to collision component.";
    return false;
  }
  return true;
}

bool aBeamComponentFoundation::loadImpactEffectElement(kWorld& world, const kTokenPath& path, kiGameLevel&, kString) {
  kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
  impactEffectElement = animated != nullptr ? animated->loadPropElement(path, 10.0f, 0, kToken("Default")) : nullptr;
  return impactEffectElement != nullptr;
}

bool aBeamComponentFoundation::createGeometry(kWorld& world, const kTokenPath& baseTexture, const kTokenPath&,
                                              float maxAlpha, float boundingRadius, const kColour& fallback) {
  kGeometrySetup setup;
  ktBuffer<kVectorF3, 16> vertices;
  ktBuffer<kUVCoordF2, 16> uvs;
  for (s32 i = 0; i < 8; ++i) {
    vertices.add(kVectorF3());
    uvs.add(kUVCoordF2(0.0f, 0.0f));
  }
  ktBuffer<kTriangleI3, 16> triangles;
  triangles.add(kTriangleI3(0, 1, 2));
  triangles.add(kTriangleI3(3, 2, 1));
  triangles.add(kTriangleI3(4, 5, 6));
  triangles.add(kTriangleI3(7, 6, 5));
  if (!setup.setVertices(vertices) || !setup.setTriangles(triangles) || !setup.setUVCoords(0, uvs)) return false;
  setup.setRadius(boundingRadius);
  setup.setGeometryFlag(kGeometryDesc::eGeometryDynamic, true);
  setup.setGeometryFlag(kGeometryDesc::eGeometryDrawCCW, true);
  setup.setGeometryFlag(kGeometryDesc::eGeometryDrawCW, true);
  setup.setMaterialValue(eMaterialValueAlphaBlending, 1);
  setup.setMaterialValue(eMaterialValueAlphaBlendMode, 118);
  setup.setMaterialValue(eMaterialValueAlpha, beamAlphaByte(maxAlpha));
  setup.setMaterialColour(eMaterialColourAmbient, kColour(0.0f, 0.0f, 0.0f, 1.0f));
  setup.setMaterialColour(eMaterialColourDiffuse, kColour(0.0f, 0.0f, 0.0f, 1.0f));
  setup.setMaterialColour(eMaterialColourSpecular, kColour(0.0f, 0.0f, 0.0f, 1.0f));
  // A textured beam glows white through its texture; an untextured one shows its fallback.
  if (!baseTexture.isEmpty()) {
    setup.setTexture(eTextureMapBase, baseTexture, 0);
    setup.setMaterialColour(eMaterialColourEmissive, kColour(1.0f, 1.0f, 1.0f, 1.0f));
  } else {
    setup.setMaterialColour(eMaterialColourEmissive, fallback);
  }
  kVisualComponent* visuals = world.getWorldComponent<kVisualSystem>();
  geometryElement = visuals != nullptr ? visuals->loadGeometryElement(setup) : nullptr;
  return geometryElement != nullptr;
}

// ---- component ----------------------------------------------------------------------------------

aBeamComponent::~aBeamComponent() {
  if (renderGroup != nullptr && geometryInstance != nullptr) geometryInstance->destroyGroup(*renderGroup);
  renderGroup = nullptr;
  if (geometryInstance != nullptr) geometryInstance->submitDestroyTransaction();
  geometryInstance = nullptr;
  if (impactEffectInstance != nullptr) impactEffectInstance->submitDestroyTransaction();
  impactEffectInstance = nullptr;
}

bool aBeamComponent::initialise(aiBeamComponentOwner& beamOwner, kABCCollisionListener* ownListener,
                                const aBeamComponentFoundation& beamFoundation, kGameObjectManager& manager,
                                s32 beamOwnerId, const kTransform& start, kString& error) {
  owner = &beamOwner;
  foundation = &beamFoundation;
  listener = ownListener;
  objectManager = &manager;
  ownerId = beamOwnerId;
  transform = start;
  kInstance* made =
      beamFoundation.getGeometryElement() != nullptr ? beamFoundation.getGeometryElement()->createInstance(start) : nullptr;
  geometryInstance = made != nullptr && made->isKindOf(kGeometryInstance::s_typeinfo) ? static_cast<kGeometryInstance*>(made)
                                                                                      : nullptr;
  if (geometryInstance == nullptr) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create geometry instance.";
    return false;
  }
  renderGroup = geometryInstance->createGroup(0, ktMask<u32, 4>());
  geometryInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  geometryInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  if (beamFoundation.getImpactEffectElement() != nullptr) {
    kInstance* impact = beamFoundation.getImpactEffectElement()->createInstance(start);
    impactEffectInstance =
        impact != nullptr && impact->isKindOf(kPropInstance::s_typeinfo) ? static_cast<kPropInstance*>(impact) : nullptr;
    if (impactEffectInstance == nullptr && impact != nullptr) impact->submitDestroyTransaction();
    if (impactEffectInstance != nullptr) impactEffectInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
  }
  show(false);
  length = beamFoundation.expands() ? 0.0f : beamFoundation.maxLength;
  alpha = beamFoundation.fadesIn() ? 0.0f : beamFoundation.maximumAlpha;
  fadeTimer = hitDistance = rayTimer = 0.0f;
  state = eOff;
  return true;
}

kVectorF3 aBeamComponent::getDirection() const { return transform.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)); }

void aBeamComponent::show(bool visible) {
  if (geometryInstance != nullptr) geometryInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aBeamComponent::onFinalizeTransform(const kTransform& next) {
  transform = next;
  if (geometryInstance != nullptr) geometryInstance->submitTransformTransaction(next);
}

void aBeamComponent::startBeam() {
  if (state != eFadingOut && state != eOff) return;
  performStateTransition(foundation->fadesIn() ? eFadingIn : eOn);
}

void aBeamComponent::stopBeam() {
  if (state != eFadingIn && state != eOn) return;
  performStateTransition(foundation->fadesOut() ? eFadingOut : eOff);
}

void aBeamComponent::performStateTransition(const eBeamState& next) {
  switch (next) {
    case eFadingIn:
      if (foundation->expands()) length = 0.0f;
      if (foundation->fadesIn()) fadeTimer = 0.0f;
      show(true);
      break;
    case eOn:
      if (foundation->expands()) length = 0.0f;
      show(true);
      break;
    case eFadingOut:
      if (foundation->fadesOut()) fadeTimer = 0.0f;
      stopCasting();
      break;
    case eOff:
      show(false);
      stopCasting();
      break;
  }
  state = next;
}

void aBeamComponent::stopCasting() {
  clearVictim();
  // A beam started again casts on its first tick.
  rayTimer = 0.0f;
}

void aBeamComponent::tick(float dt) {
  processGenericState(dt);
  switch (state) {
    case eFadingIn:
      processStateFadingIn(dt);
      break;
    case eOn:
      processStateOn(dt);
      break;
    case eFadingOut:
      processStateFadingOut(dt);
      break;
    case eOff:
      processStateOff(dt);
      break;
  }
}

void aBeamComponent::processGenericState(float dt) {
  updateGeometryVertices();
  // A stopped beam casts nothing: its owner would hear of targets it no longer looks for.
  if (state == eFadingIn || state == eOn) updateVictim(dt);
  placeImpactEffect();
}

void aBeamComponent::growLength(float dt) {
  if (!foundation->expands() || length >= foundation->maxLength) return;
  length = kMath::minimum(length + dt * foundation->expansionSpeed, foundation->maxLength);
}

void aBeamComponent::writeAlpha() {
  if (geometryInstance == nullptr || renderGroup == nullptr || !geometryInstance->lockGeometry()) return;
  renderGroup->setMaterialValue(eMaterialValueAlpha, beamAlphaByte(alpha));
  geometryInstance->unlockGeometry(false);
}

void aBeamComponent::processStateFadingIn(float dt) {
  growLength(dt);
  fadeTimer += dt;
  if (fadeTimer < foundation->fadeInTime)
    alpha = fadeTimer / foundation->fadeInTime * foundation->maximumAlpha;
  else
    performStateTransition(eOn);
  writeAlpha();
}

void aBeamComponent::processStateOn(float dt) {
  growLength(dt);
  if (victimId == -1 || !foundation->damages()) return;
  kGameObject* victim = objectManager->getGameObject(victimId);
  if (victim == nullptr) {
    clearVictim();
    return;
  }
  // Every on tick, not scaled by the frame time.
  victim->processMessage(kToken("message_hit"),
                         kMessageVariantArray(ownerId, static_cast<s32>(foundation->damageType.toMask()), getDirection(),
                                              foundation->damageAmount, victimPartName));
}

void aBeamComponent::processStateFadingOut(float dt) {
  fadeTimer += dt;
  if (fadeTimer < foundation->fadeOutTime)
    alpha = foundation->maximumAlpha - fadeTimer / foundation->fadeOutTime * foundation->maximumAlpha;
  else
    performStateTransition(eOff);
  writeAlpha();
}

void aBeamComponent::processStateOff(float) {}

void aBeamComponent::updateGeometryVertices() {
  if (geometryInstance == nullptr || !geometryInstance->lockGeometry()) return;
  const float w = foundation->width;
  const float L = hitDistance;
  ktBuffer<kVectorF3, 16> vertices;
  vertices.add(kVectorF3(-w, 0.0f, 0.0f));
  vertices.add(kVectorF3(w, 0.0f, 0.0f));
  vertices.add(kVectorF3(-w, -L, 0.0f));
  vertices.add(kVectorF3(w, -L, 0.0f));
  vertices.add(kVectorF3(0.0f, 0.0f, -w));
  vertices.add(kVectorF3(0.0f, 0.0f, w));
  vertices.add(kVectorF3(0.0f, -L, -w));
  vertices.add(kVectorF3(0.0f, -L, w));
  ktBuffer<kUVCoordF2, 16> uvs;
  for (s32 quad = 0; quad < 2; ++quad) {
    uvs.add(kUVCoordF2(0.0f, 0.0f));
    uvs.add(kUVCoordF2(1.0f, 0.0f));
    uvs.add(kUVCoordF2(0.0f, L));
    uvs.add(kUVCoordF2(1.0f, L));
  }
  geometryInstance->setVertices(vertices);
  geometryInstance->setUVCoords(0, uvs);
  geometryInstance->unlockGeometry(true);
}

void aBeamComponent::clearVictim() {
  victimId = -1;
  victimPartName = kToken();
}

void aBeamComponent::updateVictim(float dt) {
  if (rayTimer > 0.0f) {
    rayTimer = kMath::maximum(rayTimer - dt, 0.0f);
    return;
  }
  kCollisionComponent* collision = foundation->getCollisionComponent();
  kRaycastData data;
  kCollisionInstance* hit = nullptr;
  if (collision != nullptr && length > 0.0f &&
      collision->raycast(transform.getTranslate(), kUnitVectorF3(getDirection()), length,
                         ktPrimitiveMask<u32>(foundation->collidesWithMask.toMask()), ktPrimitiveMask<u32>(0u), listener,
                         data, hit))
    hit = nullptr;  // a shape without data yet: nothing met this time
  if (hit != nullptr) {
    const u32 collider = hit->getColliderMask();
    if ((collider & foundation->notifyOwnerOnHitObjectMask.toMask()) != 0u) owner->targetHit(*hit);
    if (kGameObject* object = beamListenerObject(hit->getListener())) {
      victimId = object->getID();
      victimPartName = kToken();
      if (const aiBodyComponentOwner* body = object->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
        body->getBodyPartName(hit, victimPartName);
    } else {
      clearVictim();
    }
  } else {
    clearVictim();
  }
  hitDistance = hit != nullptr ? kMath::minimum(data.getDistance(), length) : length;
  rayTimer = RAY_INTERVAL;
}

void aBeamComponent::placeImpactEffect() {
  if (impactEffectInstance == nullptr) return;
  if (victimId == -1) {
    impactEffectInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
    return;
  }
  kTransform at = transform;
  at.setTranslate(transform.getTranslate() + getDirection() * hitDistance);
  impactEffectInstance->submitTransformTransaction(at);
  impactEffectInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
}
