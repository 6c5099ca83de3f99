// The services an enemy's state machine calls by name: named timers, weighted random
// states, attack tickets, dizziness and the looping track.
#include "engine/core/External/kSystem.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/EnemySystem/aEnemy.h"

namespace {
const kToken ENEMY_SERVICE_HAVE_TICKET("haveAttackTicket");
const s32 ENEMY_LOOPING_TRACK = 1;

kMediator* enemyServiceMediator(const aEnemy& enemy) {
  kiGameLevel* level = enemy.getGameLevel();
  return level != nullptr ? level->getMediator() : nullptr;
}
}  // namespace

void aEnemy::feedValuesIntoStateEngine(float seconds) {
  aNPC::feedValuesIntoStateEngine(seconds);
  for (s32 i = 0; i < namedTimers.getCount(); ++i) {
    float& left = namedTimers[i].data();
    // A timer at or below zero has run out (or was reset): its variable turns true once.
    if (left <= 0.0f) continue;
    left -= seconds;
    if (left <= 0.0f) setEngineVariable(namedTimers[i].key(), true);
  }
}

void aEnemy::se_startTimer(const kToken& timer, float seconds) {
  namedTimers.replace(timer, seconds);
  setEngineVariable(timer, false);
}

void aEnemy::se_resetTimer(const kToken& timer) {
  if (auto* entry = namedTimers.find(timer); entry != namedTimers.end()) entry->data() = 0.0f;
  setEngineVariable(timer, false);
}

void aEnemy::se_registerRandomState(const kToken& state, float weight) {
  if (randomStateTotal + weight > 1.0f + kMath::K_EPSILON) return;
  // A state registered again takes the new weight, while the total keeps the old one too.
  if (randomStates.replace(state, weight) == nullptr) return;
  randomStateTotal += weight;
}

void aEnemy::se_finalizeRandomState(const kToken& variable) {
  const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
  float sum = 0.0f;
  const kToken* chosen = nullptr;
  for (s32 i = 0; i < randomStates.getCount(); ++i) {
    sum += randomStates[i].data();
    if (chosen == nullptr && r < sum) chosen = &randomStates[i].key();
  }
  if (chosen != nullptr && stateEngine != nullptr) stateEngine->setVariable(variable, *chosen);
  randomStates.clear();
  randomStateTotal = 0.0f;
}

void aEnemy::se_requestAttackTicket(bool request) {
  if (kMediator* mediator = enemyServiceMediator(*this)) mediator->requestAttackTicket(this, request);
}

void aEnemy::se_returnAttackTicket() {
  setEngineVariable(ENEMY_SERVICE_HAVE_TICKET, false);
  if (kMediator* mediator = enemyServiceMediator(*this)) mediator->returnAttackTicket(this);
}

void aEnemy::giveAttackTicket() { setEngineVariable(ENEMY_SERVICE_HAVE_TICKET, true); }

void aEnemy::revokeAttackTicket() { setEngineVariable(ENEMY_SERVICE_HAVE_TICKET, false); }

void aEnemy::se_startDizzyVO() {
  if (audioComponent != nullptr) {
    audioComponent->stopVOStream();
    audioComponent->stopVOCue();
  }
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype != nullptr && audioComponent != nullptr) {
    const aSoundCueResponseComponentFoundation& cues = archetype->soundCueResponseFoundation;
    if (!cues.painSoundCue.isEmpty()) {
      const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
      if (cues.painSoundChance >= r) audioComponent->playVOCue(cues.painSoundCue, cues.painSoundPriority, 1.0f);
    }
  }
  dizzyVoiceActive = true;
}

void aEnemy::se_startDizzyEffect() {
  const aEnemyArchetype* archetype = getArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (archetype == nullptr || manager == nullptr) return;
  kTransform at = getTransform();
  at.setTranslate(getPosition() + kVectorF3(0.0f, 0.0f, archetype->getDizzyEffectOffset()));
  // An earlier effect stays in the level; only the newest is held.
  if (kGameObject* effect = manager->createGameObject(archetype->getDizzyEffectType(), at))
    dizzyEffectObject = effect->getID();
}

void aEnemy::se_stopDizzyEffect() {
  if (dizzyEffectObject == kGameObjectManager::INVALID_OBJECT_ID) return;
  if (kGameObjectManager* manager = getGameObjectManager())
    if (kGameObject* effect = manager->getGameObject(dizzyEffectObject)) manager->destroyGameObject(*effect);
  dizzyEffectObject = kGameObjectManager::INVALID_OBJECT_ID;
}

void aEnemy::se_startLoopingSound(const kToken& cue, float fadeSeconds) {
  if (audioComponent != nullptr) audioComponent->playLoopingTrack(cue, fadeSeconds, ENEMY_LOOPING_TRACK);
}

void aEnemy::se_stopLoopingSound(float fadeSeconds) {
  if (audioComponent != nullptr) audioComponent->stopLoopingTrack(fadeSeconds, ENEMY_LOOPING_TRACK);
}
