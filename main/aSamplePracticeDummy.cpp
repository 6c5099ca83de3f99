#include "main/aSamplePracticeDummy.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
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

const kToken aSamplePracticeDummyController::EVENT_PUNCHED("PUNCHED");
const kToken aSamplePracticeDummyController::VARIABLE_HITS("hits");
const kToken aSamplePracticeDummyController::PUNCH_DAMAGE_TYPE("Punch");

K_IMPLEMENT_REGISTER_FACTORY(aSamplePracticeDummyArchetype)

namespace {
// The camera shake of each swing: seconds, then strength.
constexpr float kSwingShakeTime = 0.5f;
constexpr float kSwingShakeStrength = 2.0f;
const kToken kDummyToppledMessage("dummy_toppled");
const kToken kDummyFallenMessage("dummy_fallen");

// The damage types of a mask, comma-separated, in bit order.
kString dummyDamageTypes(const aDamageMask& mask) {
  kString names;
  for (s32 bit = 0; bit < 32; ++bit) {
    if ((mask.toMask() & (1u << bit)) == 0u) continue;
    kToken name;
    if (!aDamageMask::getTokenFromIndex(bit, name)) continue;
    if (!names.isEmpty()) names += ",";
    names += name.str();
  }
  return names.isEmpty() ? kString("none") : names;
}
}  // namespace

void aSamplePracticeDummyController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aAvatarControllerBase::tick(seconds, transform, commands);
  m_clock += seconds;
  m_punchedThisTick = m_clock >= PUNCH_PERIOD;
  if (!m_punchedThisTick) return;
  m_clock -= PUNCH_PERIOD;
  ++m_hits;
  commands.addEvent(EVENT_PUNCHED);
  commands.addVariableChange(VARIABLE_HITS, m_hits);
}

void aSamplePracticeDummyController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aAvatarControllerBase::processResetMessage(partial, commands);
  m_punchedThisTick = false;
  // Only a full reset forgets the punches taken.
  if (partial) return;
  m_clock = 0.0f;
  m_hits = 0;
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
  const kGameObject* player = level != nullptr ? level->getLogicalPlayer(0) : nullptr;
  const kVectorF3 target = player != nullptr ? player->getPosition() : getPosition();
  // Turned toward the player across the ground; the shot's aim pitches it the rest.
  kVectorF3 across = target - getPosition();
  across.z = 0.0f;
  const kQuatF4 facing = across.squaredLength() > kMath::K_ZERO_MARGIN
                             ? aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), across.normalized())
                             : getRotation();
  const kTransform launch(getPosition() + kVectorF3(0.0f, 0.0f, 1.0f), facing, 1.0f);
  OSReport("dummy %s: fires %s at (%.1f, %.1f, %.1f)\n", getName().str(), attack->getGameObjectType().str(),
           static_cast<double>(target.x), static_cast<double>(target.y), static_cast<double>(target.z));
  fireProjectile(launch, attack, getID(), target, 0.5f);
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
  aAvatar::feedValuesIntoStateEngine(seconds);
  if (m_pController == nullptr || !m_pController->punchedThisTick()) return;
  // Each swing shakes the level's cameras.
  if (kGameCameraManager* cameras = getGameLevel() != nullptr ? getGameLevel()->getGameCameraManager() : nullptr)
    cameras->createCameraShake(kSwingShakeTime, kSwingShakeStrength);
  // What reached the machine, read back from it.
  const kStateEngineWorkingData* data = getStateEngine()->getWorkingData();
  s32 hits = -1;
  getStateEngine()->getVariable(aSamplePracticeDummyController::VARIABLE_HITS, hits);
  OSReport("dummy %s: applied event %s (x%d), variable %s = %d\n", getName().str(),
           aSamplePracticeDummyController::EVENT_PUNCHED.str(),
           static_cast<int>(data->eventOccurranceCount(aSamplePracticeDummyController::EVENT_PUNCHED)),
           aSamplePracticeDummyController::VARIABLE_HITS.str(), static_cast<int>(hits));
  // The partner's punch lands on the dummy from the front, through its body.
  kMessageVariantArray punch;
  punch.add(kMessageVariant(static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
  punch.add(kMessageVariant(aDamageMask::getMaskFromToken(aSamplePracticeDummyController::PUNCH_DAMAGE_TYPE).toS32()));
  punch.add(kMessageVariant(getRotation().rotated(kVectorF3(0.0f, 1.0f, 0.0f))));
  punch.add(kMessageVariant(aSamplePracticeDummyController::PUNCH_DAMAGE));
  punch.add(kMessageVariant(kToken()));
  processMessage(FUNCNAME_MESSAGE_HIT, punch);
}

void aSamplePracticeDummy::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction,
                                        float damage, s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = isDead();
  // What counts is decided before the hit changes the dummy.
  const float counted = kMath::epsilonZero(getResistedDamage(damage, mask, notVulnerable)) ? 0.0f : damage;
  aAvatar::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  OSReport("dummy %s: hit by %s for %.0f, health %.0f of %.0f\n", getName().str(), dummyDamageTypes(mask).str(),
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
  OSReport("dummy %s: dead by %s\n", getName().str(), dummyDamageTypes(mask).str());
}

void aSamplePracticeDummy::message_toppled(float damage) {
  OSReport("dummy %s: death callback %s(%.0f)\n", getName().str(), kDummyToppledMessage.str(),
           static_cast<double>(damage));
}

void aSamplePracticeDummy::message_fallen(float damage) {
  OSReport("dummy %s: death callback %s(%.0f)\n", getName().str(), kDummyFallenMessage.str(),
           static_cast<double>(damage));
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
