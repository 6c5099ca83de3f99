#include "game/ProjectileSystem/aProjectile.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kAnimationDrive.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aProjectile::s_typeinfo = {"aProjectile", &aProjectileBase::s_typeinfo};
const kFrameworkTypeInfo aAnimDrivenProjectile::s_typeinfo = {"aAnimDrivenProjectile", &aProjectileBase::s_typeinfo};
const kFrameworkTypeInfo aProjectileArchetype::s_typeinfo = {"aProjectileArchetype", &aProjectileBaseArchetype::s_typeinfo};
const kFrameworkTypeInfo aAnimDrivenProjectileArchetype::s_typeinfo = {"aAnimDrivenProjectileArchetype",
                                                                       &aProjectileBaseArchetype::s_typeinfo};

void registerFactory_aProjectileArchetype() {
  registerFactory_kGameObjectArchetype();
  aProjectileArchetype::getFactory().reg(kToken("aProjectileArchetype"), &aProjectileArchetype::instantiate);
}

void registerFactory_aAnimDrivenProjectileArchetype() {
  registerFactory_kGameObjectArchetype();
  aAnimDrivenProjectileArchetype::getFactory().reg(kToken("aAnimDrivenProjectileArchetype"),
                                                   &aAnimDrivenProjectileArchetype::instantiate);
}

namespace {
// Instance properties the projectile's model is given.
constexpr u32 kProjectileShadowCaster = 0x8;
constexpr u32 kProjectileShadowReceiver = 0x10;
constexpr u32 kProjectileLightReceiver = 0x4;
constexpr u32 kProjectileOcclusionCulling = 0x10000;
constexpr u32 kProjectileMovingObject = 0x2000;

kWorldAnimatedComponent* projectileAnimatedComponent(kiGameLevel& level) {
  kWorld* world = level.getWorld();
  return world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
}

bool projectileReadMesh(const kArchetypeRecord& record, kToken& mesh, kString& error) {
  mesh = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("projectileMesh"), error);
  return error.isEmpty();
}
}  // namespace

// ---- archetypes ----------------------------------------------------------------------------------

bool aProjectileArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  if (!aProjectileBaseArchetype::initialise(record, manager, level, error)) return false;
  projectileElement = nullptr;
  kElement* named = kGameObjectArchetype::getValueFromRecord<kElement*>(record, kToken("propElement"), error);
  if (!error.isEmpty()) return false;
  if (dynamic_cast<kPropElement*>(named) != nullptr) {
    projectileElement = named;
  } else {
    kToken mesh;
    if (!projectileReadMesh(record, mesh, error)) return false;
    kWorldAnimatedComponent* animated = projectileAnimatedComponent(level);
    if (animated != nullptr)
      projectileElement = animated->loadPropElement(kTokenPath(mesh), kWorldAnimatedComponent::cDefaultRadius,
                                                    kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"));
  }
  if (projectileElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }
  return true;
}

void aProjectileArchetype::onLoad() const {
  aProjectileBaseArchetype::onLoad();
  if (projectileElement != nullptr) projectileElement->preloadAssets();
}

void aProjectileArchetype::onDeload() const {
  if (projectileElement != nullptr) projectileElement->unPreloadAssets();
  aProjectileBaseArchetype::onDeload();
}

bool aAnimDrivenProjectileArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                kiGameLevel& level, kString& error) {
  if (!aProjectileBaseArchetype::initialise(record, manager, level, error)) return false;
  kToken mesh;
  if (!projectileReadMesh(record, mesh, error)) return false;
  kWorldAnimatedComponent* animated = projectileAnimatedComponent(level);
  projectileElement = animated != nullptr ? animated->loadActorElement(kTokenPath(mesh), kWorldAnimatedComponent::cDefaultRadius,
                                                                       kWorldAnimatedComponent::cDefaultMaxRing)
                                          : nullptr;
  if (projectileElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }
  return true;
}

void aAnimDrivenProjectileArchetype::onLoad() const {
  aProjectileBaseArchetype::onLoad();
  if (projectileElement != nullptr) projectileElement->preloadAssets();
}

void aAnimDrivenProjectileArchetype::onDeload() const {
  if (projectileElement != nullptr) projectileElement->unPreloadAssets();
  aProjectileBaseArchetype::onDeload();
}

// ---- objects -----------------------------------------------------------------------------------------

aProjectile::~aProjectile() {
  if (projectileInstance != nullptr) projectileInstance->submitDestroyTransaction();
}

kToken aProjectile::chooseAnimation(const ktArray<kToken>& names) {
  const s32 n = names.getCount();
  if (n <= 0) return kToken("Default");
  const float u = static_cast<float>(kSystem::rand()) / 32767.0f;
  s32 index = static_cast<s32>(static_cast<float>(n) * u);
  if (index > n - 1) index = n - 1;
  if (index < 0) index = 0;
  return names[index];
}

bool aProjectile::initialiseInstance(const kGameObjectRecord& record, kElement* element, bool animationDriven,
                                     kString& error) {
  kInstance* made = element != nullptr ? element->createInstance(getTransform()) : nullptr;
  kAnimatedInstance* animated = dynamic_cast<kAnimatedInstance*>(made);
  if (animated == nullptr) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create the Prop Instance.";
    return false;
  }
  projectileInstance = animated;
  animated->submitPropertyChangeTransaction(kProjectileShadowCaster, false);
  animated->submitPropertyChangeTransaction(kProjectileShadowReceiver, false);
  animated->submitPropertyChangeTransaction(kProjectileLightReceiver, false);
  if (!animationDriven) animated->submitPropertyChangeTransaction(kProjectileOcclusionCulling, false);
  animated->submitPropertyChangeTransaction(kProjectileMovingObject, true);
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  kAnimationParams params;
  params.m_loop = animationDriven;
  animated->playAnimation(chooseAnimation(archetype->animationNames), params);
  if (animationDriven) {
    if (kActorInstance* actor = dynamic_cast<kActorInstance*>(animated)) actor->setDriveEnabled(true);
  }
  return projectileComponent.initialise(*this, record, archetype->getProjectileFoundationComponent(), *animated, error);
}

bool aProjectile::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aProjectileBase::initialise(record, archetype, error)) return false;
  const aProjectileArchetype* kind = dynamic_cast<const aProjectileArchetype*>(&archetype);
  return initialiseInstance(record, kind != nullptr ? kind->projectileElement : nullptr, false, error);
}

void aProjectile::onFinalizeTransform(const kTransform& transform) {
  aProjectileBase::onFinalizeTransform(transform);
  if (projectileInstance != nullptr) projectileInstance->submitTransformTransaction(transform);
}

bool aAnimDrivenProjectile::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                       kString& error) {
  if (!aProjectileBase::initialise(record, archetype, error)) return false;
  const aAnimDrivenProjectileArchetype* kind = dynamic_cast<const aAnimDrivenProjectileArchetype*>(&archetype);
  return initialiseInstance(record, kind != nullptr ? kind->projectileElement : nullptr, true, error);
}

kVectorF3 aAnimDrivenProjectile::driveImpulse(const kTransform& delta, const kQuatF4& rotation, float dt) {
  // A frame of no length (or a broken clock) moves nothing.
  if (!(dt > 0.0f)) return kVectorF3();
  return rotation.rotated(delta.getTranslate() * (1.0f / dt));
}

void aAnimDrivenProjectile::tick(float dt) {
  kTransform delta;
  kActorInstance* actor = dynamic_cast<kActorInstance*>(projectileInstance);
  kBlendedModel* model = actor != nullptr ? actor->getBlendedModel() : nullptr;
  if (model != nullptr && model->m_driveEnabled) delta = model->getDrive().m_delta;
  projectileComponent.addImpulse(driveImpulse(delta, getRotation(), dt));
  aProjectileBase::tick(dt);
}
