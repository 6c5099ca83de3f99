#include "main/aSamplePracticeDummy.h"
#include "main/aSampleFlight.h"
#include "main/aSampleText.h"

#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "platform/os/os.h"

const kToken aSamplePracticeDummyController::EVENT_SWING("SWING");
const kToken aSamplePracticeDummyController::VARIABLE_SWINGS("swings");
const kToken aSamplePracticeDummyController::PUNCH_DAMAGE_TYPE("Punch");

K_IMPLEMENT_REGISTER_FACTORY(aSamplePracticeDummyArchetype)

namespace {
const kToken kDummyToppledMessage("dummy_toppled");
const kToken kDummyFallenMessage("dummy_fallen");

}  // namespace

void aSamplePracticeDummyController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aAvatarControllerBase::tick(seconds, transform, commands);
  m_clock += seconds;
  m_punchedThisTick = m_punchDue && m_clock >= PUNCH_DELAY;
  if (m_punchedThisTick) m_punchDue = false;
  m_swungThisTick = m_clock >= SWING_PERIOD;
  if (!m_swungThisTick) return;
  m_clock -= SWING_PERIOD;
  ++m_swings;
  m_punchDue = m_swings % HIT_EVERY_SWINGS == 0;
  commands.addEvent(EVENT_SWING);
  commands.addVariableChange(VARIABLE_SWINGS, m_swings);
}

void aSamplePracticeDummyController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aAvatarControllerBase::processResetMessage(partial, commands);
  m_swungThisTick = false;
  m_punchedThisTick = false;
  // Only a full reset starts the count of swings again.
  if (partial) return;
  m_punchDue = false;
  m_clock = 0.0f;
  m_swings = 0;
}

aSamplePracticeDummy::~aSamplePracticeDummy() { delete m_pController; }

bool aSamplePracticeDummy::createController(const kGameObjectRecord&, kString& error) {
  m_pController = new (kMemorySystem::whatHeap(this)) aSamplePracticeDummyController();
  if (m_pController == nullptr) {
    error = "no memory for the practice dummy's controller";
    return false;
  }
  aControllerCommandStructure commands;
  if (!m_pController->initialise(commands, error)) return false;
  setController(m_pController, commands);
  return true;
}

void aSamplePracticeDummy::onActivate() {
  aAvatar::onActivate();
  registerMessage(kDummyToppledMessage, ktMessageFunc(*this, &aSamplePracticeDummy::message_toppled));
  registerMessage(kDummyFallenMessage, ktMessageFunc(*this, &aSamplePracticeDummy::message_fallen));
  OSReport("dummy %s: active, %s\n", getName().str(), isDead() ? "dead" : "standing by");
  reportBody();
  listenForEvent(kToken("gameplayStatistics_projectileCreated"), kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aSamplePracticeDummy::event_shotCreated));
  listenForEvent(kToken("gameplayStatistics_projectileMissed"), kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aSamplePracticeDummy::event_shotMissed));
}

// ---- ranged attacks ---------------------------------------------------------------------------

void aSamplePracticeDummy::performRangedAttack() {
  const aRangedAttackData* attack =
      getRangedAttackComponent() != nullptr ? getRangedAttackComponent()->getCurrentAttackData() : nullptr;
  if (attack == nullptr) return;
  kiGameLevel* level = getGameLevel();
  // A player hit from out of the picture cannot tell where the damage came from.
  if (!inPlayersView()) {
    OSReport("dummy %s: holds its fire, out of the player's view\n", getName().str());
    return;
  }
  const kGameObject* player = level != nullptr ? level->getLogicalPlayer(0) : nullptr;
  const kVectorF3 target = player != nullptr ? player->getPosition() : getPosition();
  // Turned toward the player across the ground; the shot's aim pitches it the rest.
  kVectorF3 across = target - getPosition();
  across.z = 0.0f;
  const kQuatF4 facing = across.squaredLength() > kMath::K_ZERO_MARGIN
                             ? aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), across.normalized())
                             : getRotation();
  const kTransform launch(getPosition() + kVectorF3(0.0f, 0.0f, MUZZLE_HEIGHT), facing, 1.0f);
  OSReport("dummy %s: fires %s at (%.1f, %.1f, %.1f)\n", getName().str(), attack->getGameObjectType().str(),
           static_cast<double>(target.x), static_cast<double>(target.y), static_cast<double>(target.z));
  fireProjectile(launch, attack, getID(), target, 0.5f);
}

bool aSamplePracticeDummy::mayFireInto(const kFrustum& view, const kVectorF3& feet) {
  return sampleSphereInView(view, feet + kVectorF3(0.0f, 0.0f, MUZZLE_HEIGHT), 0.0f);
}

bool aSamplePracticeDummy::inPlayersView() const {
  const kGameLevel* level = dynamic_cast<const kGameLevel*>(getGameLevel());
  kFrustum view;
  // Without a level camera nothing is drawn, so nothing is seen.
  return level != nullptr && sampleLevelFrustum(*level, view) && mayFireInto(view, getPosition());
}

void aSamplePracticeDummy::event_shotCreated(s32 instigator, s32, s32 creator, s32) {
  OSReport("statistics: shot created by %d (fired by %d)\n", static_cast<int>(creator), static_cast<int>(instigator));
}

void aSamplePracticeDummy::event_shotMissed(s32 instigator, s32, s32 creator, s32) {
  OSReport("statistics: shot %d of %d missed\n", static_cast<int>(instigator), static_cast<int>(creator));
}

void aSamplePracticeDummy::reportBody() {
  const aBodyComponent* body = getBodyComponent();
  for (s32 i = 0; body != nullptr && i < body->getBodyPartCount(); ++i) {
    OSReport("dummy %s: body part %s on bone %s, radius %.2f\n", getName().str(), body->getBodyPart(i)->getName().str(),
             body->getBodyPartBoneAttachmentName(i).str(), static_cast<double>(body->getBodyPartCollisionRadius(i)));
  }
  OSReport("dummy %s: health %.0f of %.0f\n", getName().str(), static_cast<double>(lifeComponent.getHealth()),
           static_cast<double>(lifeComponent.getMaxHealth()));
  reportAttacks();
}

void aSamplePracticeDummy::reportAttacks() {
  const aMeleeAttackFoundation* melee = getMeleeAttackComponent() != nullptr ? getMeleeAttackComponent()->getFoundation() : nullptr;
  for (s32 i = 0; melee != nullptr && i < melee->getAttacks().getCount(); ++i) {
    const aMeleeAttackData& attack = melee->getAttacks()[i].data();
    OSReport("dummy %s: melee attack %s, range %.2f, radius %.2f, damage %.0f\n", getName().str(),
             melee->getAttacks()[i].key().str(), static_cast<double>(attack.getRange()),
             static_cast<double>(attack.getRadius()), static_cast<double>(attack.getDamage()));
  }
  const aRangedAttackFoundation* ranged =
      getRangedAttackComponent() != nullptr ? getRangedAttackComponent()->getFoundation() : nullptr;
  for (s32 i = 0; ranged != nullptr && i < ranged->getAttacks().getCount(); ++i) {
    const aRangedAttackData& attack = ranged->getAttacks()[i].data();
    OSReport("dummy %s: ranged attack %s, %s %s, speed %.0f, damage %.0f\n", getName().str(),
             ranged->getAttacks()[i].key().str(), attack.getAttackType().str(), attack.getGameObjectType().str(),
             static_cast<double>(attack.getSpeed()), static_cast<double>(attack.getDamage()));
  }
}

void aSamplePracticeDummy::tick(float seconds) {
  aAvatar::tick(seconds);
  reportStateChange();
}

void aSamplePracticeDummy::feedValuesIntoStateEngine(float seconds) {
  if (m_pController != nullptr && m_pController->swungThisTick()) {
    // What reached the machine, read back from it.
    const kStateEngineWorkingData* data = getStateEngine()->getWorkingData();
    s32 swings = -1;
    getStateEngine()->getVariable(aSamplePracticeDummyController::VARIABLE_SWINGS, swings);
    OSReport("dummy %s: applied event %s (x%d), variable %s = %d\n", getName().str(),
             aSamplePracticeDummyController::EVENT_SWING.str(),
             static_cast<int>(data->eventOccurranceCount(aSamplePracticeDummyController::EVENT_SWING)),
             aSamplePracticeDummyController::VARIABLE_SWINGS.str(), static_cast<int>(swings));
  }
  // The partner's punch reaches the dummy from the front as an attacker's hit message would,
  // as from a partner that ticked first: before the health is fed, so the machine answers the
  // hit and the health it leaves in the same tick.
  if (m_pController != nullptr && m_pController->punchedThisTick()) {
    kMessageVariantArray punch;
    punch.add(kMessageVariant(static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
    punch.add(kMessageVariant(aDamageMask::getMaskFromToken(aSamplePracticeDummyController::PUNCH_DAMAGE_TYPE).toS32()));
    punch.add(kMessageVariant(getRotation().rotated(kVectorF3(0.0f, 1.0f, 0.0f))));
    punch.add(kMessageVariant(aSamplePracticeDummyController::PUNCH_DAMAGE));
    punch.add(kMessageVariant(kToken()));
    processMessage(FUNCNAME_MESSAGE_HIT, punch);
  }
  aAvatar::feedValuesIntoStateEngine(seconds);
}

void aSamplePracticeDummy::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction,
                                        float damage, s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = isDead();
  // What counts is decided before the hit changes the dummy.
  const float counted = kMath::epsilonZero(getResistedDamage(damage, mask, notVulnerable)) ? 0.0f : damage;
  aAvatar::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  OSReport("dummy %s: hit by %s for %.0f, health %.0f of %.0f\n", getName().str(), sampleDamageTypes(mask.toMask()).str(),
           static_cast<double>(counted),
           static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
  reportDeath(wasDead, mask);
}

void aSamplePracticeDummy::sufferDeath(s32 deathMask) {
  const bool wasDead = isDead();
  aAvatar::sufferDeath(deathMask);
  aDamageMask mask;
  mask.setFlagsFromS32(deathMask);
  reportDeath(wasDead, mask);
}

void aSamplePracticeDummy::reportDeath(bool wasDead, const aDamageMask& mask) {
  if (wasDead || !isDead()) return;
  OSReport("dummy %s: dead by %s\n", getName().str(), sampleDamageTypes(mask.toMask()).str());
}

// A punch topples the dummy over with its default death animation; a fall sinks it into the
// ground with the fall's style.
void aSamplePracticeDummy::message_toppled(float damage) {
  OSReport("dummy %s: death callback %s(%.0f)\n", getName().str(), kDummyToppledMessage.str(),
           static_cast<double>(damage));
  death_defaultHandler(damage);
}

void aSamplePracticeDummy::message_fallen(float damage) {
  OSReport("dummy %s: death callback %s(%.0f)\n", getName().str(), kDummyFallenMessage.str(),
           static_cast<double>(damage));
  se_setDeathAnimation();
}

void aSamplePracticeDummy::doProcessResetMessage(bool partial) {
  const bool wasDead = isDead();
  aAvatar::doProcessResetMessage(partial);
  if (wasDead && !isDead())
    OSReport("dummy %s: back on its feet, health %.0f of %.0f\n", getName().str(),
             static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
}

void aSamplePracticeDummy::playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) {
  OSReport("dummy %s: plays %s%s\n", getName().str(), name.str(), params.m_loop ? " (looping)" : "");
  aAvatar::playAnimation(name, params, loopValue, restart);
}

void aSamplePracticeDummy::reportStateChange() {
  const kStateEngineWorkingData* data = getStateEngine()->getWorkingData();
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  if (m_stateName.isEmpty()) {
    OSReport("dummy %s: state %s\n", getName().str(), state->getName().str());
  } else {
    OSReport("dummy %s: state %s -> %s\n", getName().str(), m_stateName.str(), state->getName().str());
  }
  m_stateName = state->getName();
}
