#include "main/aSampleSentry.h"
#include "main/aSampleText.h"

#include <cstdio>

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/EnemySystem/aEnemyController.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleSentryArchetype)

namespace {
const kToken kSentryWaypointReached("WAYPOINT_REACHED");
const kToken kSentryDeathStatisticsEvent("gameplayStatistics_enemyDeath");

// An object's name, or its id where it has none: level records move the ids of the objects
// made after them.
kString sentryObjectText(const kGameObjectManager* objects, s32 id) {
  const kGameObject* object = objects != nullptr ? objects->getGameObject(id) : nullptr;
  if (object != nullptr && !object->getName().isEmpty()) return kString(object->getName().str());
  char text[16];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(id));
  return kString(text);
}

}  // namespace

void aSampleSentry::onActivate() {
  aEnemy::onActivate();
  listenForEvent(kSentryDeathStatisticsEvent, kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aSampleSentry::event_deathStatistics));
  listenForReportedEvent("levelEvent_enemyDeath");
  const aEnemyArchetype* archetype = getArchetype();
  if (archetype != nullptr && !archetype->getInternallyUsedDeathEvent().isEmpty())
    listenForReportedEvent(archetype->getInternallyUsedDeathEvent().str());
  const aEnemyController* controller = getEnemyController();
  if (controller != nullptr && !controller->getRaiseAlarmEvent().isEmpty())
    listenForReportedEvent(controller->getRaiseAlarmEvent().str());
  const aNPCController* npc = getNPCController();
  OSReport("sentry %s: active at %s, %s, health %.0f of %.0f\n", getName().str(), sampleVectorText(getPosition()).str(),
           npc != nullptr && npc->pathIsValid() ? "patrolling its path" : "without a path",
           static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
}

void aSampleSentry::listenForReportedEvent(const char* name) {
  for (const kToken& known : m_reportedEvents)
    if (known == kToken(name)) return;
  m_reportedEvents.add(kToken(name));
  m_reportedCounts.add(0);
  listenForEvent(kToken(name), kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aSampleSentry::event_reported));
}

void aSampleSentry::event_deathStatistics(s32, s32, s32 attackerId, s32 enemyId) {
  OSReport("statistics: %s of %s by %s\n", kSentryDeathStatisticsEvent.str(),
           sentryObjectText(getGameObjectManager(), enemyId).str(),
           sentryObjectText(getGameObjectManager(), attackerId).str());
}

// The handler does not learn which event called it: the events it listens for are told apart
// by which of them are running.
void aSampleSentry::event_reported(s32 instigator, s32) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  for (s32 i = 0; i < m_reportedEvents.getCount(); ++i) {
    const kToken& name = m_reportedEvents[i];
    const s32 running = events != nullptr ? events->getCurrentEventCount(name) : 0;
    if (running == m_reportedCounts[i]) continue;
    m_reportedCounts[i] = running;
    if (running == 0) continue;
    OSReport("sentry %s: event %s started by %d\n", getName().str(), name.str(), static_cast<int>(instigator));
  }
}

void aSampleSentry::tick(float seconds) {
  aEnemy::tick(seconds);
  reportStateChange();
  reportAttackers();
  reportFade();
  reportVoiceBone();
}

// The bone moves from a line's start until its swing comes back to rest after the line.
void aSampleSentry::reportVoiceBone() {
  const bool moving = isVOBoneActive() || getVOPhase() > 0.0f;
  if (moving == m_voiceBoneMoving) return;
  m_voiceBoneMoving = moving;
  OSReport("sentry %s: voice bone %s\n", getName().str(), moving ? "moving" : "at rest");
}

void aSampleSentry::feedValuesIntoStateEngine(float seconds) {
  aEnemy::feedValuesIntoStateEngine(seconds);
  const aNPCController* npc = getNPCController();
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  if (npc == nullptr || data == nullptr) return;
  // An event stays recorded for a while: each is reported once, by the frame it came in.
  const s32 stamp = data->getFrameStamp(kSentryWaypointReached);
  if (stamp >= 0 && stamp != m_waypointStamp) {
    m_waypointStamp = stamp;
    OSReport("sentry %s: waypoint reached at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  }
  if (npc->isAwareOfPlayer() != m_awareReported) {
    m_awareReported = npc->isAwareOfPlayer();
    if (m_awareReported)
      OSReport("sentry %s: aware of the player at %s\n", getName().str(),
               sampleVectorText(npc->getLastSeenPlayerPosition()).str());
    else
      OSReport("sentry %s: lost the player\n", getName().str());
  }
  const aNPCNotification& notice = npc->getActiveNotification();
  const kToken type = notice.isActive() ? notice.getNotificationType() : kToken::EMPTY;
  if (type == m_noticeType) return;
  m_noticeType = type;
  if (notice.isActive())
    OSReport("sentry %s: notice %s at %s\n", getName().str(), type.str(),
             sampleVectorText(notice.getSourcePosition()).str());
  else
    OSReport("sentry %s: notice over\n", getName().str());
}

// The player's attackers as the mediator counts them: the sentry's engagement registers it.
void aSampleSentry::reportAttackers() {
  const kiGameLevel* level = getGameLevel();
  const kMediator* mediator = level != nullptr ? level->getMediator() : nullptr;
  const s32 attackers =
      mediator != nullptr && mediator->getDefender() != nullptr ? mediator->getNoAttackers(mediator->getDefender()) : 0;
  if (attackers == m_attackersReported) return;
  m_attackersReported = attackers;
  OSReport("sentry %s: the player has %d attacker%s\n", getName().str(), static_cast<int>(attackers),
           attackers == 1 ? "" : "s");
}

void aSampleSentry::reportFade() {
  if (!isDead()) return;
  const u8 alpha = getAlpha();
  if (!m_fadeReported && alpha < 255u) {
    m_fadeReported = true;
    OSReport("sentry %s: fading out\n", getName().str());
  }
  if (m_fadeReported && !m_hiddenReported && alpha == 0u) {
    m_hiddenReported = true;
    OSReport("sentry %s: faded out\n", getName().str());
  }
}

void aSampleSentry::giveAttackTicket() {
  OSReport("sentry %s: attack ticket given\n", getName().str());
  aEnemy::giveAttackTicket();
}

void aSampleSentry::revokeAttackTicket() {
  OSReport("sentry %s: attack ticket revoked\n", getName().str());
  aEnemy::revokeAttackTicket();
}

void aSampleSentry::performRangedAttack() {
  const aRangedAttackComponent* ranged = getRangedAttackComponent();
  const aRangedAttackData* attack = ranged != nullptr ? ranged->getCurrentAttackData() : nullptr;
  if (attack != nullptr && attack->getAttackType() == aRangedAttackData::AREA_ATTACK_TYPE)
    OSReport("sentry %s: swipes at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  else if (attack != nullptr)
    OSReport("sentry %s: fires %s at %s\n", getName().str(), attack->getGameObjectType().str(),
             sampleVectorText(getPosition()).str());
  aEnemy::performRangedAttack();
}

void aSampleSentry::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                 s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = isDead();
  const float before = lifeComponent.getHealth();
  aEnemy::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (wasDead) return;
  OSReport("sentry %s: hit by %s of %s for %.0f, health %.0f of %.0f\n", getName().str(), sampleDamageTypes(mask.toMask()).str(),
           sentryObjectText(getGameObjectManager(), attackerId).str(), static_cast<double>(before - lifeComponent.getHealth()),
           static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
}

void aSampleSentry::onDeath() {
  OSReport("sentry %s: dead at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  aEnemy::onDeath();
}

void aSampleSentry::reportStateChange() {
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  const kString at = sampleVectorText(getPosition());
  if (m_stateName.isEmpty())
    OSReport("sentry %s: state %s at %s\n", getName().str(), state->getName().str(), at.str());
  else
    OSReport("sentry %s: state %s -> %s at %s\n", getName().str(), m_stateName.str(), state->getName().str(), at.str());
  m_stateName = state->getName();
}
