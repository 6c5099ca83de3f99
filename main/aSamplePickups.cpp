#include "main/aSamplePickups.h"

#include <cmath>

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/PickupSystem/aPickupBouncy.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSamplePickupWatchArchetype)

bool aSamplePickupWatchArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pickups = getValueFromRecord<ktArray<kToken>>(record, kToken("pickups"), error);
  if (!error.isEmpty()) return false;
  m_player = getValueFromRecord<kToken>(record, kToken("player"), error);
  return error.isEmpty();
}

kGameObject* aSamplePickupWatchArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return aSampleInstantiate<aSamplePickupWatch>(*this, record, error);
}

namespace {

const aSamplePickupWatchArchetype& watchKind(const kGameObject& watch) {
  return static_cast<const aSamplePickupWatchArchetype&>(*watch.getArchetype());
}

}  // namespace

void aSamplePickupWatch::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  if (!error.isEmpty()) return;
  // Listening from creation on: the collectibles made after the watch report their spawns.
  listenForEvent(kToken("gameplayStatistics_healthCollected"), eEventStatusStart,
                 ktMessageFunc(*this, &aSamplePickupWatch::event_healthCollected));
  for (const char* name : {"gameplayStatistics_puffwickSpawned", "gameplayStatistics_puffwickCollected"})
    listenForEvent(kToken(name), eEventStatusStart, ktMessageFunc(*this, &aSamplePickupWatch::event_puffwickCounted));
  for (const char* name : {"gameplayStatistics_redoVizuduSpawned", "gameplayStatistics_redoVizuduCollected"})
    listenForEvent(kToken(name), eEventStatusStart, ktMessageFunc(*this, &aSamplePickupWatch::event_redoVizuduCounted));
  listenForEvent(kToken("levelEvent_collectibleCollected"), eEventStatusStart,
                 ktMessageFunc(*this, &aSamplePickupWatch::event_collectibleCollected));
}

kString aSamplePickupWatch::objectName(s32 id) const {
  if (id == kGameObjectManager::INVALID_OBJECT_ID) return kString("none");
  const kGameObjectManager* objects = getGameObjectManager();
  const kGameObject* object = objects != nullptr ? objects->getGameObject(id) : nullptr;
  return object != nullptr ? kString(object->getName().str()) : kString("a gone object");
}

void aSamplePickupWatch::event_healthCollected(s32 instigatorId, s32, s32 playerId, s32) {
  OSReport("statistics: gameplayStatistics_healthCollected by %s for %s\n", objectName(instigatorId).str(),
           objectName(playerId).str());
}

void aSamplePickupWatch::event_puffwickCounted(s32 instigatorId, s32, s32 collectorId, s32, s32 amount) {
  // A spawn names no collector; a collection names its collector (the collectible itself when
  // it was taken in an earlier visit).
  const bool spawned = collectorId == kGameObjectManager::INVALID_OBJECT_ID;
  OSReport("statistics: Puffwick %s by %s, %d\n", spawned ? "spawned" : "collected",
           objectName(spawned ? instigatorId : collectorId).str(), static_cast<int>(amount));
}

void aSamplePickupWatch::event_redoVizuduCounted(s32 instigatorId, s32, s32 collectorId, s32) {
  const bool spawned = collectorId == kGameObjectManager::INVALID_OBJECT_ID;
  OSReport("statistics: fruit %s by %s\n", spawned ? "spawned" : "collected",
           objectName(spawned ? instigatorId : collectorId).str());
}

void aSamplePickupWatch::event_collectibleCollected(s32 instigatorId, s32, const kToken& type, const kToken& name) {
  OSReport("statistics: levelEvent_collectibleCollected by %s: %s %s\n", objectName(instigatorId).str(), type.str(),
           name.str());
}

kString aSamplePickupWatch::playerText() const {
  const kGameObjectManager* objects = getGameObjectManager();
  const kToken& name = watchKind(*this).getPlayer();
  auto* hero = objects != nullptr ? dynamic_cast<aStandardHero*>(objects->getGameObject(name)) : nullptr;
  if (hero == nullptr) return kString::format("player %s absent", name.str());
  const aLifeComponent& life = hero->getLifeComponent();
  kString text = kString::format("player %s health %.0f of %.0f", name.str(), static_cast<double>(life.getHealth()),
                                 static_cast<double>(life.getMaxHealth()));
  if (const aDezizerEvi* eye = hero->getDezizerEvi())
    text += kString::format(", fuel %.2f", static_cast<double>(eye->getFuelLevel()));
  return text;
}

void aSamplePickupWatch::watchPickup(const kToken& name, tSeen& seen) {
  kGameObjectManager* objects = getGameObjectManager();
  const auto* pickup = objects != nullptr ? dynamic_cast<const aPickup*>(objects->getGameObject(name)) : nullptr;
  if (pickup == nullptr) {
    if (!seen.present) return;
    seen.present = false;
    if (seen.state == aPickup::STATE_COLLECTED) OSReport("pickup %s: removed\n", name.str());
    else OSReport("pickup %s: collected and removed; %s\n", name.str(), playerText().str());
    return;
  }
  if (!seen.present) {
    // Where it was made: a bouncy pickup has moved by its first tick.
    const kVectorF3 at = pickup->getSpawnTransform().getTranslate();
    OSReport("pickup %s: %s at (%.2f, %.2f, %.2f)\n", name.str(), pickup->typeinfo().name,
             static_cast<double>(at.x) + 0.0, static_cast<double>(at.y) + 0.0, static_cast<double>(at.z) + 0.0);
    seen = tSeen();
    seen.present = true;
    seen.state = pickup->getState();
  }
  const s32 state = pickup->getState();
  if (state != seen.state) {
    if (state == aPickup::STATE_FLYING) OSReport("pickup %s: accepted, flying to its collector\n", name.str());
    else if (state == aPickup::STATE_COLLECTED) OSReport("pickup %s: collected; %s\n", name.str(), playerText().str());
    else OSReport("pickup %s: back at its spawn point, fading in\n", name.str());
    seen.state = state;
  }
  const auto* bouncy = dynamic_cast<const aPickupBouncy*>(pickup);
  if (bouncy != nullptr && bouncy->isResting() != seen.resting) {
    seen.resting = bouncy->isResting();
    if (seen.resting) OSReport("pickup %s: resting at height %.2f\n", name.str(), static_cast<double>(bouncy->getPosition().z));
  }
}

void aSamplePickupWatch::watchPlayer() {
  const kGameObjectManager* objects = getGameObjectManager();
  const kToken& name = watchKind(*this).getPlayer();
  auto* hero = objects != nullptr ? dynamic_cast<aStandardHero*>(objects->getGameObject(name)) : nullptr;
  if (hero == nullptr) return;
  const aLifeComponent& life = hero->getLifeComponent();
  const s32 health = static_cast<s32>(std::floor(life.getHealth() + 0.001f));
  if (health == m_healthSeen) return;
  if (m_healthSeen >= 0)
    OSReport("player %s: health %d of %.0f\n", name.str(), static_cast<int>(health), static_cast<double>(life.getMaxHealth()));
  m_healthSeen = health;
}

void aSamplePickupWatch::tick(float timeStep) {
  kGameObject::tick(timeStep);
  // Ticks during loading and priming come with no time; the watch starts with play.
  if (!m_started && timeStep <= 0.0f) return;
  m_started = true;
  const ktArray<kToken>& names = watchKind(*this).getPickups();
  while (m_seen.getCount() < names.getCount()) m_seen.add(tSeen());
  for (s32 i = 0; i < names.getCount(); ++i) watchPickup(names[i], m_seen[i]);
  watchPlayer();
}
