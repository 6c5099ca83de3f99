// The sample hero's fights: what hits it, how much health is left, its death and the statistics
// event that counts it, and its return at a checkpoint through the back-track's reset, and
// the conversations it takes part in.
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "main/aSampleHero.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

namespace {

// The checkpoint whose first spawn position the hero stands on (within a unit), or null.
const aCheckpoint* sampleHeroCheckpointAt(const kGameObjectManager* objects, const kVectorF3& position) {
  if (objects == nullptr) return nullptr;
  ktArray<kGameObject*> found;
  objects->getActiveGameObjects(found, kObjectMask::registerObjectType(kToken("Checkpoint")), kObjectMask());
  for (kGameObject* object : found) {
    if (!object->typeinfo().isKindOf(aCheckpoint::s_typeinfo)) continue;
    const aCheckpoint* checkpoint = static_cast<const aCheckpoint*>(object);
    if ((checkpoint->getSpawnPosition(0) - position).squaredLength() <= 1.0f) return checkpoint;
  }
  return nullptr;
}

}  // namespace

void aSampleHero::listenForFightEvents() {
  listenForEvent(PLAYER_DEATH_EVENT, kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aSampleHero::event_fightPlayerDeath));
}

void aSampleHero::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                               s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = isDead();
  const float before = lifeComponent.getHealth();
  aPell::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (wasDead) return;
  OSReport("hero %s: hit by %s of %d for %.0f, health %.0f of %.0f\n", getName().str(),
           sampleDamageTypes(mask.toMask()).str(), static_cast<int>(attackerId),
           static_cast<double>(before - lifeComponent.getHealth()), static_cast<double>(lifeComponent.getHealth()),
           static_cast<double>(lifeComponent.getMaxHealth()));
  if (isDead())
    OSReport("hero %s: dead by %s at %s\n", getName().str(), sampleDamageTypes(mask.toMask()).str(),
             sampleVectorText(getPosition()).str());
}

// Named rather than numbered: the hero's id is the level's first free one, which moves as
// records are placed.
void aSampleHero::event_fightPlayerDeath(s32, s32, s32 attackerId, s32 playerId) {
  const kGameObjectManager* objects = getGameObjectManager();
  const kGameObject* player = objects != nullptr ? objects->getGameObject(playerId) : nullptr;
  const kGameObject* attacker = objects != nullptr ? objects->getGameObject(attackerId) : nullptr;
  OSReport("statistics: %s of %s by %s\n", PLAYER_DEATH_EVENT.str(), player != nullptr ? player->getName().str() : "?",
           attacker != nullptr ? attacker->getName().str() : "?");
}

void aSampleHero::doProcessResetMessage(bool hard) {
  const bool wasDead = isDead();
  aPell::doProcessResetMessage(hard);
  if (!wasDead || isDead()) return;
  const kString at = sampleVectorText(getPosition());
  const aCheckpoint* checkpoint = sampleHeroCheckpointAt(getGameObjectManager(), getPosition());
  if (checkpoint != nullptr)
    OSReport("hero %s: back at checkpoint %d, at %s, health %.0f of %.0f\n", getName().str(),
             static_cast<int>(checkpoint->getCheckpointNumber()), at.str(),
             static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
  else
    OSReport("hero %s: back at %s, health %.0f of %.0f\n", getName().str(), at.str(),
             static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
}

namespace {
const char* sampleHeroEncounterFlag(kStateEngine* engine) {
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  bool flag = false;
  if (data == nullptr || !data->getVariable(kToken("isInEncounter"), flag, true)) return "unset";
  return flag ? "true" : "false";
}
}  // namespace

void aSampleHero::onEncounterStart() {
  aStandardHero::onEncounterStart();
  OSReport("hero %s: encounter starts, isInEncounter %s\n", getName().str(), sampleHeroEncounterFlag(stateEngine));
}

void aSampleHero::onEncounterEnd() {
  aStandardHero::onEncounterEnd();
  OSReport("hero %s: encounter ends, isInEncounter %s\n", getName().str(), sampleHeroEncounterFlag(stateEngine));
}
