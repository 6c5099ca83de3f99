// The overseer's making of one enemy: its opening steps by spawn location, its swoop, the
// behaviour list of its id and the closing steps.
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"

namespace enemybehaviour {
typedef aFlyingLevelEnemy E;

// Appends steps to one enemy in the table's notation.
class tWriter {
 public:
  explicit tWriter(E& enemy) : enemy(enemy) {}
  tWriter& step(E::tStepFunction f, float duration) {
    enemy.addState(f, duration, kVectorF3(), E::eDataNone);
    return *this;
  }
  tWriter& number(E::tStepFunction f, float duration, float value) {
    enemy.addState(f, duration, kVectorF3(value), E::eDataNumber);
    return *this;
  }
  tWriter& vector(E::tStepFunction f, float duration, const kVectorF3& value) {
    enemy.addState(f, duration, value, E::eDataVector);
    return *this;
  }
  tWriter& idle(float duration) { return step(&E::stateIdle, duration); }
  tWriter& fire() { return step(&E::stateFire, 0.0f); }
  tWriter& adjust(float x, float z) { return vector(&E::stateAdjustWantedPosition, 0.0f, kVectorF3(x, 0.0f, z)); }

  E& enemy;
};

// 18 to 21: two single shots from two adjusted places.
void twoSingleShots(tWriter& w, float ax, float az, float bx) {
  w.idle(1.0f).adjust(ax, az);
  w.enemy.addSingleShoot();
  w.adjust(bx, 0.0f);
  w.enemy.addSingleShoot();
}

// 23 to 29: one adjusted place, then a triple shot.
void tripleShot(tWriter& w, float x, float z) {
  w.idle(1.0f).adjust(x, z);
  w.enemy.addTripleShoot();
}

void spiral(tWriter& w, bool firstMove) {
  if (firstMove) w.step(&E::stateMoveAwayFromPlayer, 1.0f);
  w.idle(1.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, 1.6f)
      .step(&E::stateCenterOffset, 0.0f)
      .step(&E::statePlayerRelativeStart, 0.0f)
      .idle(2.5f)
      .step(&E::statePlayerRelativeStop, 0.0f)
      .step(&E::stateSpiralStart, 0.0f);
}

void twoFireSweep(tWriter& w, const kVectorF3& a, const kVectorF3& b) {
  w.number(&E::stateSetBulletSpeed, 0.0f, 300.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, 2.0f)
      .idle(1.0f)
      .step(&E::stateEngageStart, 0.0f)
      .adjust(a.x, a.z)
      .idle(1.5f)
      .fire()
      .idle(1.5f)
      .adjust(b.x, b.z)
      .idle(1.5f)
      .fire()
      .idle(1.5f)
      .step(&E::stateEngageStop, 0.0f);
}

void fourPlaceSweep(tWriter& w, const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, const kVectorF3& d) {
  w.number(&E::stateSetBulletSpeed, 0.0f, 300.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, 2.0f)
      .adjust(a.x, a.z)
      .idle(2.0f)
      .step(&E::stateEngageStart, 0.0f)
      .adjust(b.x, b.z)
      .idle(1.0f)
      .fire()
      .idle(1.0f)
      .adjust(c.x, c.z)
      .idle(2.0f)
      .adjust(d.x, d.z)
      .idle(1.0f)
      .fire()
      .idle(1.0f)
      .step(&E::stateEngageStop, 0.0f);
}

void kamikaze(tWriter& w, float rate) {
  w.idle(1.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, rate)
      .step(&E::stateCenterOffset, 0.0f)
      .step(&E::statePlayerRelativeStart, 0.0f)
      .idle(1.0f)
      .step(&E::stateSpiralStart, 0.0f);
}

void zigzag(tWriter& w, const kVectorF3& p, const kVectorF3& q, const kVectorF3& last) {
  w.number(&E::stateSetBulletSpeed, 0.0f, 400.0f)
      .idle(2.0f)
      .step(&E::stateEngageStart, 0.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, 2.0f);
  for (int i = 0; i < 5; ++i) {
    const kVectorF3& a = i % 2 == 0 ? p : q;
    w.adjust(a.x, a.z).idle(1.5f).fire();
  }
  w.adjust(last.x, last.z).step(&E::stateEngageStop, 0.0f).idle(2.0f);
}

void threePlaceRun(tWriter& w, const kVectorF3& a, const kVectorF3& b, const kVectorF3& c) {
  w.number(&E::stateSetBulletSpeed, 0.0f, 400.0f)
      .idle(2.0f)
      .step(&E::stateEngageStart, 0.0f)
      .number(&E::stateChangeMoveSpeedRate, 0.0f, 3.0f)
      .adjust(a.x, a.z)
      .idle(0.7f)
      .fire()
      .idle(0.4f)
      .adjust(b.x, b.z)
      .idle(1.6f)
      .fire()
      .idle(0.1f)
      .adjust(c.x, c.z)
      .idle(0.8f)
      .fire()
      .idle(1.0f)
      .step(&E::stateEngageStop, 0.0f);
}

kVectorF3 v(float x, float z) { return kVectorF3(x, 0.0f, z); }
}  // namespace enemybehaviour

void aEnemyOverseer::addSwoop(aFlyingLevelEnemy* enemy, eSwoopType swoop) {
  if (enemy == nullptr) return;
  typedef aFlyingLevelEnemy E;
  E::tStepFunction f = nullptr;
  switch (swoop) {
    case eSwoopFront1: f = &E::stateSwoopFront1; break;
    case eSwoopHookL1: f = &E::stateHookSwoopL1; break;
    case eSwoopHookR1: f = &E::stateHookSwoopR1; break;
    case eSwoopDrivebyL1: f = &E::stateDrivebySwoopL1; break;
    case eSwoopDrivebyR1: f = &E::stateDrivebySwoopR1; break;
  }
  if (f != nullptr) enemy->addState(f, 1.0f, kVectorF3(), E::eDataNone);
}

void aEnemyOverseer::setEnemyBehaviourList(aFlyingLevelEnemy* enemy, s32 id) {
  using namespace enemybehaviour;
  if (enemy == nullptr) return;
  tWriter w(*enemy);
  switch (id) {
    case 18: twoSingleShots(w, -200.0f, -200.0f, 200.0f); break;
    case 19: twoSingleShots(w, -200.0f, 200.0f, 200.0f); break;
    case 20: twoSingleShots(w, 200.0f, -200.0f, -200.0f); break;
    case 21: twoSingleShots(w, 200.0f, 200.0f, -200.0f); break;
    case 22:
      w.step(&E::stateMoveAwayFromPlayer, 0.5f)
          .step(&E::stateCenterOffset, 0.0f)
          .step(&E::statePlayerRelativeStart, 0.0f)
          .idle(1.0f)
          .step(&E::stateEngageStart, 0.0f)
          .idle(1.5f)
          .fire()
          .idle(1.5f)
          .fire()
          .idle(1.5f)
          .step(&E::stateEngageStop, 0.0f);
      break;
    case 23: tripleShot(w, 400.0f, 0.0f); break;
    case 24: tripleShot(w, -400.0f, 0.0f); break;
    case 25: tripleShot(w, 0.0f, 200.0f); break;
    case 26: tripleShot(w, 0.0f, -200.0f); break;
    case 28: tripleShot(w, -400.0f, -600.0f); break;
    case 29: tripleShot(w, 400.0f, -600.0f); break;
    case 30: spiral(w, true); break;
    case 31: spiral(w, false); break;
    case 33:
    case 34: w.idle(300.0f); break;
    case 35: twoFireSweep(w, v(100, -400), v(-700, -200)); break;
    case 36: twoFireSweep(w, v(-600, -100), v(-200, 500)); break;
    case 37: twoFireSweep(w, v(600, 100), v(200, -500)); break;
    case 38: twoFireSweep(w, v(-100, 400), v(700, 200)); break;
    case 39: fourPlaceSweep(w, v(-100, 0), v(-200, 100), v(0, -50), v(-200, -50)); break;
    case 40: fourPlaceSweep(w, v(100, 0), v(200, -100), v(0, 50), v(200, 50)); break;
    case 41: fourPlaceSweep(w, v(0, -100), v(-200, -100), v(50, 0), v(150, -100)); break;
    case 42: fourPlaceSweep(w, v(0, 100), v(200, 100), v(-50, 0), v(-150, 100)); break;
    case 43:
    case 44: kamikaze(w, 2.0f); break;
    case 45:
    case 46:
      w.number(&E::stateSetBulletSpeed, 0.0f, 200.0f)
          .idle(1.0f)
          .step(&E::stateEngageStart, 0.0f)
          .idle(1.0f)
          .fire()
          .idle(1.0f)
          .fire()
          .idle(1.0f)
          .step(&E::stateEngageStop, 0.0f);
      break;
    case 47: zigzag(w, v(-200, -200), v(-200, 200), v(-200, 200)); break;
    case 48: zigzag(w, v(150, 200), v(150, -200), v(150, -200)); break;
    case 49: threePlaceRun(w, v(200, -200), v(500, 0), v(200, 200)); break;
    case 50: threePlaceRun(w, v(-200, 200), v(-500, 0), v(-200, -200)); break;
    case 51:
    case 52:
      w.number(&E::stateSetBulletSpeed, 0.0f, 250.0f).idle(2.0f).step(&E::stateEngageStart, 0.0f).adjust(-450.0f, 0.0f);
      for (int i = 0; i < 4; ++i) w.idle(0.8f).fire();
      w.idle(0.8f).step(&E::stateEngageStop, 0.0f);
      break;
    case 53:
    case 54: kamikaze(w, 2.5f); break;
    default: break;  // no other id is used; it adds nothing
  }
}

aFlyingLevelEnemy* aEnemyOverseer::spawnEnemy(float x, float y, s32 behaviourId, const kToken& archetype,
                                              eSpawnLocation location, eSwoopType swoop) {
  using namespace enemybehaviour;
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  // Enemies are placed from logical player 0; without one nothing is made.
  kGameObject* player = m_pLevel != nullptr && m_pLevel->getLogicalPlayerCount() > 0 ? m_pLevel->getLogicalPlayer(0)
                                                                                    : nullptr;
  if (objects == nullptr || player == nullptr) return nullptr;
  kVectorF3 place(100.0f * x, -200.0f, 100.0f * y);
  const kTransform spawn = kTransform(kVectorF3(0.0f, 200.0f, 0.0f), kQuatF4(), 1.0f) * player->getTransform();
  kGameObject* made = objects->createGameObject(archetype, spawn);
  aFlyingLevelEnemy* enemy = dynamic_cast<aFlyingLevelEnemy*>(made);
  if (enemy == nullptr) {
    // Another kind under the name is no flying enemy: it does not stay.
    if (made != nullptr) objects->destroyGameObject(*made);
    return nullptr;
  }
  enemy->setOffsetPosWanted(place);
  const kVectorF3 first = place;
  tWriter w(*enemy);
  switch (location) {
    case eSpawnBehind:
      w.step(&E::stateMoveAwayFromPlayer, 2.0f);
      addSwoop(enemy, swoop);
      w.step(&E::stateMoveAwayFromPlayer, 3.0f);
      place.y = 200.0f;
      break;
    case eSpawnAhead:
      w.step(&E::stateSet180, 0.0f).number(&E::stateChangeMoveSpeedRate, 0.0f, 1.6f).step(&E::stateMoveTowardPlayer, 2.0f);
      addSwoop(enemy, swoop);
      w.step(&E::stateMoveTowardPlayer, 3.0f).number(&E::stateChangeMoveSpeedRate, 0.0f, 1.0f);
      place.y = -2000.0f;
      break;
    case eSpawnFlyby:
      w.idle(0.2f);
      addSwoop(enemy, swoop);
      place.y = -2000.0f;
      break;
    case eSpawnBehindLeft:
    case eSpawnBehindRight:
      w.vector(&E::stateSetWantedPosition, 0.0f, kVectorF3(location == eSpawnBehindLeft ? 160.0f : -160.0f, 0.0f, 0.0f))
          .step(&E::statePlayerRelativeStart, 0.0f)
          .step(&E::stateMoveAwayFromPlayer, 2.0f)
          .step(&E::statePlayerRelativeStart, 0.0f)
          .idle(3.0f);
      addSwoop(enemy, swoop);
      w.step(&E::statePlayerRelativeStop, 0.0f)
          .vector(&E::stateSetWantedPosition, 0.0f, first)
          .step(&E::stateMoveAwayFromPlayer, 3.0f);
      place.y = 200.0f;
      break;
  }
  enemy->setOffsetPos(place);
  setEnemyBehaviourList(enemy, behaviourId);
  w.step(&E::stateMoveTowardPlayer, 6.0f).step(&E::stateFinished, 1.0f);
  if (m_playMode == ePlayModeStory) {
    enemy->setPlayerRelative(true);
  } else {
    enemy->setPlayerRelative(false);
    if (location != eSpawnFlyby && m_groupIndex >= 0 && m_groupIndex < m_groupSizes.getCount()) {
      enemy->setGroup(m_groupIndex);
      ++m_groupSizes[m_groupIndex];
    }
  }
  return enemy;
}
