#include "game/PickupSystem/aPickupCollectible.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/GameManagement/kiCollectiblePickupManager.h"
#include "game/PlayerSystem/aiPickupCollector.h"

const kFrameworkTypeInfo aPickupCollectibleArchetype::s_typeinfo = {"aPickupCollectibleArchetype",
                                                                    &aPickupArchetype::s_typeinfo};
const kFrameworkTypeInfo aPickupCollectible::s_typeinfo = {"aPickupCollectible", &aPickup::s_typeinfo};

const kToken aPickupCollectible::TYPE_PUFFWICK("Puffwick");
const kToken aPickupCollectible::TYPE_ENEMY_PUFFWICK("EnemyPuffwick");
const kToken aPickupCollectible::TYPE_GIGA_PUFFWICK("GigaPuffwick");
const kToken aPickupCollectible::TYPE_REDO_VIZUDU("RedoVizudu");
const kToken aPickupCollectible::EVENT_PUFFWICK_SPAWNED("gameplayStatistics_puffwickSpawned");
const kToken aPickupCollectible::EVENT_PUFFWICK_COLLECTED("gameplayStatistics_puffwickCollected");
const kToken aPickupCollectible::EVENT_REDO_VIZUDU_SPAWNED("gameplayStatistics_redoVizuduSpawned");
const kToken aPickupCollectible::EVENT_REDO_VIZUDU_COLLECTED("gameplayStatistics_redoVizuduCollected");
const kToken aPickupCollectible::MESSAGE_SET_EMITTANCE("message_setEmittance");

K_IMPLEMENT_REGISTER_FACTORY(aPickupCollectibleArchetype)

namespace {
const kToken PC_DDFVALUE_COLLECTIBLE_TYPE("collectibleType");
const char* const PC_ALREADY_COLLECTED = "Prevent creation, it has already been collected in the past.";
constexpr s32 PC_GIGA_PUFFWICK_WORTH = 5;
}  // namespace

// ---- archetype ------------------------------------------------------------------------------

kGameObject* aPickupCollectibleArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiatePickup<aPickupCollectible, aPickupArchetype>(record, error);
}

bool aPickupCollectibleArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!aPickupArchetype::initialise(record, manager, level, error)) return false;
  return kRecordItems::readItem(record, PC_DDFVALUE_COLLECTIBLE_TYPE, m_collectibleType, error);
}

// ---- collectible ----------------------------------------------------------------------------

void aPickupCollectible::startStatisticsEvent(bool collected, s32 owner) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const s32 none = kGameObjectManager::INVALID_OBJECT_ID;
  const kToken& type = getArchetype().getCollectibleType();
  if (type == TYPE_PUFFWICK || type == TYPE_GIGA_PUFFWICK) {
    const s32 amount = type == TYPE_GIGA_PUFFWICK ? PC_GIGA_PUFFWICK_WORTH : 1;
    events->startEvent(getID(), collected ? EVENT_PUFFWICK_COLLECTED : EVENT_PUFFWICK_SPAWNED,
                       kMessageVariantArray(owner, none, amount));
  } else if (type == TYPE_REDO_VIZUDU) {
    events->startEvent(getID(), collected ? EVENT_REDO_VIZUDU_COLLECTED : EVENT_REDO_VIZUDU_SPAWNED,
                       kMessageVariantArray(owner, none));
  }
}

void aPickupCollectible::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aPickup::onPostCreate(record, error);
  const kToken& type = getArchetype().getCollectibleType();
  if (type == TYPE_PUFFWICK || type == TYPE_ENEMY_PUFFWICK) {
    randomlyColourPickupsEmittance();
    if (kPropInstance* prop = getPropInstance()) prop->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, false);
  }
  startStatisticsEvent(false, kGameObjectManager::INVALID_OBJECT_ID);

  kiGameLevel* level = getGameLevel();
  const kiCollectiblePickupManager* collected = level != nullptr ? level->getCollectiblePickupManager() : nullptr;
  if (collected == nullptr || !collected->isCollectiblePickedUp(getName())) return;
  error = PC_ALREADY_COLLECTED;
  startStatisticsEvent(true, getID());
  destroySelf();
}

void aPickupCollectible::randomlyColourPickupsEmittance() {
  static const kColour colours[] = {kColour::RED, kColour::BLUE, kColour::MAGENTA, kColour::GREEN, kColour::YELLOW};
  const float drawn = static_cast<float>(kSystem::rand()) / 32767.0f;
  const s32 index = static_cast<s32>(5.0f * drawn);
  if (index < 0 || index > 4) return;
  m_emittanceColour = colours[index];
  m_colourChosen = true;
  getPropInstanceWithProperties().setEmissiveColour(m_emittanceColour);
}

void aPickupCollectible::onEffectSpawned(kGameObject& effect) {
  if (!m_colourChosen) return;
  effect.processMessage(MESSAGE_SET_EMITTANCE,
                        kMessageVariantArray(kVectorF3(m_emittanceColour.getRedF(), m_emittanceColour.getGreenF(),
                                                       m_emittanceColour.getBlueF())));
}

void aPickupCollectible::onLevelProgressionBackTrackInitialiseState() {
  aPickup::onLevelProgressionBackTrackInitialiseState();
  if (getArchetype().getCollectibleType() == TYPE_ENEMY_PUFFWICK) destroySelf();
}

bool aPickupCollectible::canCollectorCollectThisPickup(aiPickupCollector& collector) {
  return collector.shouldCollectCollectiblePickup(getArchetype().getCollectibleType());
}

void aPickupCollectible::collectorProcessCollectingThisPickup(aiPickupCollector& collector) {
  collector.collectCollectiblePickup(getArchetype().getCollectibleType(), getName());
}
