#include "main/aSampleFlying.h"

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleSkarrowArchetype)

kGameObject* aSampleSkarrowArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aSampleSkarrow>(record, error);
}

namespace {
// Adding 0 prints a negative zero as 0.
double sampleFlyingValue(float value) { return static_cast<double>(value + 0.0f); }
}  // namespace

double aSampleSkarrow::levelClock() const {
  kGameLevel* level = dynamic_cast<kGameLevel*>(getGameLevel());
  return level != nullptr ? static_cast<double>(level->getQuerySystem().getClock()) : 0.0;
}

void aSampleSkarrow::reportSpawn() const {
  const kVectorF3& at = getTransform().getTranslate();
  OSReport("flying: %s spawned at (%.1f, %.1f, %.1f), %d lives\n", getName().str(), sampleFlyingValue(at.x),
           sampleFlyingValue(at.y), sampleFlyingValue(at.z), static_cast<int>(getLivesLeft()));
  const aFlyingLevelCamera* camera = getFlyingCamera();
  if (camera == nullptr) {
    OSReport("flying: no flying camera\n");
    return;
  }
  const kCamera* view = camera->getTessericCamera();
  const kVectorF3& eye = view->getActualParams().getPosition();
  OSReport("flying: camera %s (%s) at (%.1f, %.1f, %.1f)\n", view->getName().str(), CAMERA_CATEGORY.str(),
           sampleFlyingValue(eye.x), sampleFlyingValue(eye.y), sampleFlyingValue(eye.z));
}

void aSampleSkarrow::reportSecond(s32 second) const {
  const kVectorF3& local = getLocalTransform().getTranslate();
  const kVectorF3& reticule = getLocalReticulePosition();
  float x = 0.0f;
  float y = 0.0f;
  getReticleScreenPosition(x, y);
  const kVectorF3& at = getTransform().getTranslate();
  OSReport("flying: second %d at (%.1f, %.1f, %.1f), rail-local (%.1f, %.1f, %.1f), reticule (%.1f, %.1f, %.1f), on "
           "screen (%.2f, %.2f)\n",
           static_cast<int>(second), sampleFlyingValue(at.x), sampleFlyingValue(at.y), sampleFlyingValue(at.z),
           sampleFlyingValue(local.x), sampleFlyingValue(local.y), sampleFlyingValue(local.z),
           sampleFlyingValue(reticule.x), sampleFlyingValue(reticule.y), sampleFlyingValue(reticule.z),
           sampleFlyingValue(x), sampleFlyingValue(y));
  if (const aFlyingLevelCamera* camera = getFlyingCamera()) {
    const kCameraParams& view = camera->getTessericCamera()->getActualParams();
    const kVectorF3& eye = view.getPosition();
    const kVectorF3 look = view.getDirection().getReinterpretedAsVectorF3();
    OSReport("flying: the camera is at (%.1f, %.1f, %.1f) looking (%.2f, %.2f, %.2f)\n", sampleFlyingValue(eye.x),
             sampleFlyingValue(eye.y), sampleFlyingValue(eye.z), sampleFlyingValue(look.x), sampleFlyingValue(look.y),
             sampleFlyingValue(look.z));
  }
}

void aSampleSkarrow::reportLaunchedEnemies(double clock) {
  const aEnemyOverseer* overseer = aEnemyOverseer::get();
  if (overseer == nullptr) return;
  for (const aFlyingLevelEnemy* enemy : overseer->getLaunchedEnemies()) {
    const s32 id = enemy->getID();
    tWatchedEnemy* watched = nullptr;
    for (tWatchedEnemy& known : m_enemiesReported)
      if (known.id == id) watched = &known;
    if (watched == nullptr) {
      tWatchedEnemy added;
      added.id = id;
      m_enemiesReported.add(added);
      watched = &m_enemiesReported[m_enemiesReported.getCount() - 1];
      const kGameObjectArchetype* kind = enemy->getArchetype();
      const kVectorF3& offset = enemy->getOffset().getTranslate();
      OSReport("flying: enemy %d (%s) launched at %.2f s, rail offset (%.1f, %.1f, %.1f)\n", static_cast<int>(id),
               kind != nullptr ? kind->getArchetypeName().str() : "?", clock, sampleFlyingValue(offset.x),
               sampleFlyingValue(offset.y), sampleFlyingValue(offset.z));
    }
    reportEnemyVolleys(*enemy, *watched, clock);
  }
}

void aSampleSkarrow::reportEnemyVolleys(const aFlyingLevelEnemy& enemy, tWatchedEnemy& watched, double clock) const {
  const aFlyingLevelEnemyArchetype* kind = enemy.getArchetype();
  for (; watched.step < enemy.getCurrentStep(); ++watched.step) {
    if (kind == nullptr || !enemy.stepCalls(watched.step, &aFlyingLevelEnemy::stateFire)) continue;
    const char* volley = kind->getFireSpreadShot()        ? "a five-shot spread"
                         : kind->getFireHomingProjectile() ? "a homing shot"
                                                           : "a shot";
    OSReport("flying: enemy %d (%s) fires %s %s at %.2f s\n", static_cast<int>(enemy.getID()),
             kind->getArchetypeName().str(), volley, kind->getFireAtTarget() ? "at the creature" : "toward the rail",
             clock);
  }
}

void aSampleSkarrow::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                  s32 bodyPartIndex, bool notVulnerable) {
  const float before = lifeComponent.getHealth();
  aPlayerSkarrow::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  const float after = lifeComponent.getHealth();
  if (after == before) return;
  const kiGameLevel* level = getGameLevel();
  const kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  const kGameObject* attacker = attackerId != -1 && objects != nullptr ? objects->getGameObject(attackerId) : nullptr;
  if (attacker != nullptr) {
    const kGameObjectArchetype* kind = attacker->getArchetype();
    OSReport("flying: hurt by object %d (%s) at %.2f s, health %.1f of %.1f\n", static_cast<int>(attackerId),
             kind != nullptr ? kind->getArchetypeName().str() : "?", levelClock(), sampleFlyingValue(after),
             sampleFlyingValue(lifeComponent.getMaxHealth()));
  } else {
    OSReport("flying: hurt by %s at %.2f s, health %.1f of %.1f\n", attackerId == -1 ? "a wall" : "a gone object",
             levelClock(), sampleFlyingValue(after), sampleFlyingValue(lifeComponent.getMaxHealth()));
  }
}

void aSampleSkarrow::tick(float seconds) {
  aPlayerSkarrow::tick(seconds);
  if (!m_spawnReported) {
    m_spawnReported = true;
    reportSpawn();
  }
  const double clock = levelClock();
  while (clock >= static_cast<double>(m_printedSecond + 1)) reportSecond(++m_printedSecond);
  reportLaunchedEnemies(clock);
  for (; m_shotsReported < getShotsRequested(); ++m_shotsReported)
    OSReport("flying: fire request %d at %.2f s\n", static_cast<int>(m_shotsReported + 1), clock);
  const aRailSplineManager* rail = aRailSplineManager::get();
  const float speed = rail != nullptr ? rail->getSplineSpeed() : getCurrentSpeed();
  if (speed != m_speedReported) {
    OSReport("flying: rail speed %.2f at %.2f s\n", sampleFlyingValue(speed), clock);
    m_speedReported = speed;
  }
  if (isLevelCompleteSent() && !m_completionReported) {
    m_completionReported = true;
    OSReport("flying: the rail is finished at %.2f s\n", clock);
  }
}
