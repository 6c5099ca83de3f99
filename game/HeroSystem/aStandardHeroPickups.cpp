// The hero's pickup handlers and its answer to collectibles.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"
#include "game/PlayerSystem/aPlayerArchetype.h"

namespace {
const kToken kHeroFruitType("RedoVizudu");
const kToken kHeroFruitEvent("PICKED_UP_KESH_BANANA");
const char* const kHeroFruitStream = "MUSIC/KESH_BANANA/KESH";
}  // namespace

bool aStandardHero::canPickUpHealth() const {
  return lifeComponent.getHealth() < lifeComponent.getMaxHealth() && !lifeComponent.isDead();
}

// A flying pickup arrives frames after it was accepted: healing a hero that died meanwhile
// would bring it back without a reset and let its next death be reported again.
void aStandardHero::pickUpHealth(float amount, const kToken&) {
  if (lifeComponent.isDead()) return;
  const aPlayerArchetype* archetype = getPlayerArchetype();
  if (audioComponent != nullptr && archetype != nullptr)
    audioComponent->playSoundCue(archetype->healthPickupSoundCue, 1.0f);
  lifeComponent.receiveHealing(amount);
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr)
    events->startEvent(getID(), aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_HEALTH_COLLECTED,
                       kMessageVariantArray(getID(), static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
}

bool aStandardHero::canPickUpAmmunition() const {
  if (rangedWeapon == nullptr) return false;
  const aAmmoComponent& ammo = rangedWeapon->getAmmoComponent();
  return ammo.getAmmoCount() != ammo.getAmmoLimit();
}

// A flying pickup is collected frames after it was accepted: the weapon may be gone by then.
void aStandardHero::pickUpAmmunition(float amount, const kToken&) {
  if (rangedWeapon == nullptr) return;
  rangedWeapon->getAmmoComponent().addAmmo(static_cast<s32>(amount));
}

bool aStandardHero::canPickUpDezizerEviFuel() const { return dezizerEvi != nullptr; }

void aStandardHero::pickUpDezizerEviFuel(float amount, const kToken&) {
  if (dezizerEvi == nullptr) return;
  const aPlayerArchetype* archetype = getPlayerArchetype();
  if (audioComponent != nullptr && archetype != nullptr)
    audioComponent->playSoundCue(archetype->fuelPickupSoundCue, 1.0f);
  dezizerEvi->giveFuel(amount);
}

bool aStandardHero::shouldCollectCollectiblePickup(const kToken& type) const {
  const bool player = aPlayer::shouldCollectCollectiblePickup(type);
  return type == kHeroFruitType ? player && flags.collectsFruit : player;
}

void aStandardHero::collectCollectiblePickup(const kToken& type, const kToken& objectName) {
  aPlayer::collectCollectiblePickup(type, objectName);
  if (type != kHeroFruitType) return;
  if (stateEngine != nullptr) stateEngine->setEvent(kHeroFruitEvent);
  if (audioComponent != nullptr) audioComponent->playVOStream(kTokenPath(kString(kHeroFruitStream)), 1.0f, 1.0f);
}
