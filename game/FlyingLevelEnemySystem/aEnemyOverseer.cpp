#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"

#include <cstring>

#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/TranslationSystem/aTranslationSystem.h"

namespace enemyoverseer {
const char* const SHOOTER_NAMES[4] = {"SkarrowGreen", "SkarrowYellow", "SkarrowPink", "SkarrowPurple"};

float randomFlybyStart() { return -10.0f * static_cast<float>(kSystem::rand()) / 32767.0f; }

// One enemy of a formation. An archetype of null is a random shooter; the alternative, when
// set, is taken instead of the first choice when rand() mod 2 is not 0.
struct tFormationEnemy {
  const char* archetype;
  float x, y;
  s32 behaviour;
  s32 location;
  s32 swoop;
  float delay;
  const char* otherArchetype;
  s32 otherBehaviour;
};

#define QV_E(a, x, y, b, l, s, d) {a, x, y, b, l, s, d, nullptr, 0}
#define QV_R(a, x, y, b, l, s, d, oa, ob) {a, x, y, b, l, s, d, oa, ob}
const char* const G = "SkarrowGreen";
const char* const Y = "SkarrowYellow";
const char* const R = "SkarrowRed";
const char* const P = "SkarrowPink";
const char* const U = "SkarrowPurple";
const char* const ANY = nullptr;

struct tFormation {
  const tFormationEnemy* enemies;
  s32 count;
};

const tFormationEnemy EASY0[] = {QV_E(G, 3, 3, 18, 1, 7, 0.1f), QV_E(G, 3, -3, 19, 3, 11, 0.1f),
                                 QV_E(G, -3, 3, 20, 1, 7, 0.1f), QV_E(G, -3, -3, 21, 4, 11, 0.1f),
                                 QV_E(Y, 0, -2, 22, 0, 11, 0.1f)};
const tFormationEnemy EASY1[] = {QV_E(Y, 1, 0, 23, 3, 10, 0.1f), QV_E(Y, -1, 0, 24, 4, 10, 0.3f),
                                 QV_E(Y, 0, 1, 25, 0, 10, 0.2f), QV_E(Y, 0, -1, 26, 0, 10, 0.4f)};
const tFormationEnemy EASY2[] = {QV_E(G, 1.5f, 3, 28, 0, 10, 0.1f), QV_E(G, -1.5f, 3, 29, 0, 11, 1.1f),
                                 QV_E(G, 2, 3, 28, 1, 7, 2.1f),     QV_E(G, -2, 3, 29, 1, 7, 3.1f),
                                 QV_E(G, 2.5f, 3, 28, 3, 10, 4.1f), QV_E(G, -2.5f, 3, 29, 4, 11, 5.1f)};
const tFormationEnemy EASY3[] = {QV_E(R, 3.5f, 1, 30, 1, 7, 0.1f), QV_E(R, 3.5f, -1, 30, 0, 11, 4.1f),
                                 QV_E(R, -3.5f, 1, 31, 0, 10, 8.1f), QV_E(R, -3.5f, -1, 31, 1, 7, 12.1f)};
const tFormationEnemy MEDIUM0[] = {QV_E(P, 3, 2, 35, 0, 10, 0.1f), QV_E(P, 3, -2, 36, 3, 10, 0.1f),
                                   QV_E(P, -3, 2, 37, 0, 10, 0.1f), QV_E(P, -3, -2, 38, 4, 10, 0.1f)};
const tFormationEnemy MEDIUM1[] = {QV_E(Y, 3, 0, 39, 0, 11, 0.1f), QV_E(Y, -3, 0, 40, 0, 11, 0.1f),
                                   QV_E(Y, 0, 2, 41, 1, 7, 0.1f), QV_E(Y, 0, -2, 42, 1, 7, 0.1f)};
const tFormationEnemy MEDIUM2[] = {QV_E(R, 1.6f, 0.9f, 43, 1, 7, 0.1f), QV_E(R, -1.6f, 0.9f, 44, 1, 7, 1.1f),
                                   QV_E(U, 5, -1, 45, 0, 11, 0.1f), QV_E(U, -5, -1, 46, 0, 10, 0.1f)};
const tFormationEnemy MEDIUM3[] = {QV_E(U, 4.5f, 1, 45, 1, 7, 0.1f), QV_E(U, -4.5f, 1, 46, 1, 7, 0.1f),
                                   QV_E(R, 1.6f, -0.9f, 43, 0, 11, 0.1f), QV_E(R, -1.6f, -0.9f, 44, 0, 10, 1.1f)};
const tFormationEnemy HARD0[] = {QV_E(Y, 4.5f, 1, 47, 1, 7, 0.1f),  QV_E(Y, -4.5f, -1, 48, 1, 7, 1.3f),
                                 QV_E(G, 4.5f, 1, 47, 0, 10, 2.5f), QV_E(G, -4.5f, -1, 48, 0, 10, 3.7f),
                                 QV_E(Y, 4.5f, 1, 47, 0, 10, 4.9f), QV_E(Y, -4.5f, -1, 48, 0, 10, 6.1f)};
const tFormationEnemy HARD1[] = {QV_E(P, -5, 3, 49, 0, 10, 0.1f),       QV_E(P, 5, -3, 50, 0, 10, 0.4f),
                                 QV_E(P, -5.5f, 3.5f, 49, 3, 10, 0.7f), QV_E(P, 5.5f, -3.5f, 50, 4, 10, 1.0f),
                                 QV_E(P, -6, 4, 49, 0, 10, 1.3f),       QV_E(P, 6, -4, 50, 0, 10, 1.6f)};
const tFormationEnemy HARD2[] = {QV_E(R, -6, -2, 53, 1, 7, 0.1f), QV_E(R, 6, -2, 54, 1, 7, 0.8f),
                                 QV_E(U, 2, 3, 51, 0, 11, 0.7f), QV_E(U, 2, 3, 51, 0, 11, 2.7f),
                                 QV_E(U, 2, 3, 51, 0, 11, 4.7f)};
const tFormationEnemy HARD3[] = {QV_E(R, -6, 2, 53, 3, 11, 0.1f), QV_E(R, 6, 2, 54, 4, 10, 0.8f),
                                 QV_E(U, -2, -3, 51, 0, 11, 0.7f), QV_E(U, -2, -3, 51, 0, 11, 2.7f),
                                 QV_E(U, -2, -3, 51, 0, 11, 4.7f)};
const tFormationEnemy VERYHARD0[] = {QV_E(ANY, 4.5f, 1, 47, 1, 7, 0.1f),  QV_E(ANY, -4.5f, -1, 48, 1, 7, 1.3f),
                                     QV_E(ANY, 4.5f, 1, 47, 0, 10, 2.5f), QV_E(ANY, -4.5f, -1, 48, 0, 10, 3.7f),
                                     QV_E(ANY, 4.5f, 1, 47, 0, 10, 4.9f), QV_E(ANY, -4.5f, -1, 48, 0, 10, 6.1f)};
const tFormationEnemy VERYHARD1[] = {QV_E(ANY, -5, 3, 49, 0, 10, 0.1f),       QV_E(ANY, 5, -3, 50, 0, 10, 0.4f),
                                     QV_E(ANY, -5.5f, 3.5f, 49, 3, 10, 0.7f), QV_E(ANY, 5.5f, -3.5f, 50, 4, 10, 1.0f),
                                     QV_E(ANY, -6, 4, 49, 0, 10, 1.3f),       QV_E(ANY, 6, -4, 50, 0, 10, 1.6f)};
const tFormationEnemy VERYHARD2[] = {
    QV_R(R, -6, -2, 53, 1, 7, 0.1f, U, 51), QV_R(R, 6, -2, 53, 1, 7, 0.4f, U, 51),
    QV_R(R, 2, 3, 53, 0, 10, 0.7f, U, 51), QV_R(R, 2, 3, 53, 0, 10, 2.7f, U, 51),
    QV_R(R, 2, 3, 53, 0, 10, 4.7f, U, 51)};
const tFormationEnemy VERYHARD3[] = {
    QV_R(R, -6, 2, 54, 1, 7, 0.1f, U, 52), QV_R(R, 6, 2, 53, 1, 7, 0.4f, U, 51),
    QV_R(R, -2, -3, 53, 0, 10, 0.7f, U, 51), QV_R(R, -2, -3, 53, 0, 10, 2.7f, U, 51),
    QV_R(R, -2, -3, 53, 0, 10, 4.7f, U, 51)};
const tFormationEnemy FLYBY[] = {QV_E(Y, 3.5f, 1, 33, 2, 16, 0.1f), QV_E(Y, 3.5f, -1, 33, 2, 16, 2.1f),
                                 QV_E(Y, -3.5f, 1, 34, 2, 17, 1.1f), QV_E(Y, -3.5f, -1, 34, 2, 17, 3.1f)};
#undef QV_E
#undef QV_R

#define QV_F(a) {a, static_cast<s32>(sizeof(a) / sizeof(a[0]))}
const tFormation FORMATIONS[4][4] = {{QV_F(EASY0), QV_F(EASY1), QV_F(EASY2), QV_F(EASY3)},
                                     {QV_F(MEDIUM0), QV_F(MEDIUM1), QV_F(MEDIUM2), QV_F(MEDIUM3)},
                                     {QV_F(HARD0), QV_F(HARD1), QV_F(HARD2), QV_F(HARD3)},
                                     {QV_F(VERYHARD0), QV_F(VERYHARD1), QV_F(VERYHARD2), QV_F(VERYHARD3)}};
const tFormation FLYBY_FORMATION = QV_F(FLYBY);
#undef QV_F

// Counts the printf conversions of a text: integer ones (d, i) and all others.
void countConversions(const char* text, s32& integers, s32& others) {
  integers = 0;
  others = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c != '\0' && std::strchr("-+ #0", *c) != nullptr) ++c;
    while (*c >= '0' && *c <= '9') ++c;
    if (*c == '.') {
      ++c;
      while (*c >= '0' && *c <= '9') ++c;
    }
    if (*c == 'd' || *c == 'i') {
      ++integers;
    } else {
      ++others;
    }
    if (*c == '\0') break;
  }
}
}  // namespace enemyoverseer

aEnemyOverseer::aEnemyOverseer() : m_flybyTimer(enemyoverseer::randomFlybyStart()) {}

aEnemyOverseer::~aEnemyOverseer() {
  // Nothing is destroyed here, but the object manager must not call back.
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (objects == nullptr) return;
  auto forget = [&](aFlyingLevelEnemy* enemy) {
    if (enemy != nullptr) objects->deregisterReference(*enemy, *this);
  };
  for (s32 i = 0; i < m_launchQueue.getCount(); ++i) forget(m_launchQueue[i].enemy);
  for (s32 i = 0; i < m_launchedEnemies.getCount(); ++i) forget(m_launchedEnemies[i]);
  for (s32 i = 0; i < m_liveEnemies.getCount(); ++i) forget(m_liveEnemies[i]);
}

void aEnemyOverseer::onLevelDeregister(kiGameLevel&) {
  reset();
  m_pLevel = nullptr;
}

// ---- bookkeeping --------------------------------------------------------------------------------

bool aEnemyOverseer::holds(const aFlyingLevelEnemy* enemy) const {
  for (s32 i = 0; i < m_launchQueue.getCount(); ++i)
    if (m_launchQueue[i].enemy == enemy) return true;
  for (s32 i = 0; i < m_launchedEnemies.getCount(); ++i)
    if (m_launchedEnemies[i] == enemy) return true;
  for (s32 i = 0; i < m_liveEnemies.getCount(); ++i)
    if (m_liveEnemies[i] == enemy) return true;
  return false;
}

void aEnemyOverseer::forgetIfUnheld(aFlyingLevelEnemy* enemy) {
  if (enemy == nullptr || holds(enemy)) return;
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (objects != nullptr) objects->deregisterReference(*enemy, *this);
}

namespace enemyoverseer {
template <class T>
bool removeEnemy(ktArray<T*>& list, const kGameObject* object) {
  bool removed = false;
  for (s32 i = list.getCount() - 1; i >= 0; --i) {
    if (static_cast<const kGameObject*>(list[i]) == object) {
      list.remove(&list[i]);
      removed = true;
    }
  }
  return removed;
}
}  // namespace enemyoverseer

void aEnemyOverseer::detachReference(kGameObject& object) {
  for (s32 i = m_launchQueue.getCount() - 1; i >= 0; --i)
    if (static_cast<kGameObject*>(m_launchQueue[i].enemy) == &object) m_launchQueue.remove(&m_launchQueue[i]);
  enemyoverseer::removeEnemy(m_launchedEnemies, &object);
  enemyoverseer::removeEnemy(m_liveEnemies, &object);
}

void aEnemyOverseer::destroyEnemy(aFlyingLevelEnemy& enemy) {
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (objects != nullptr) objects->destroyGameObject(enemy);
}

void aEnemyOverseer::reset() {
  ++m_resets;
  m_difficulty = eDifficultyEasy;
  m_levelNumber = 1;
  m_groupInterval = 20.0f;
  m_groupTimer = -2.0f;
  m_flybyTimer = enemyoverseer::randomFlybyStart();
  m_flybyInterval = 15.0f;
  m_difficultyCountdown = 10;
  m_groupIndex = -1;
  m_spawningActive = true;
  // Every enemy held, live, launched or queued, is destroyed once.
  ktArray<aFlyingLevelEnemy*> held;
  auto gather = [&held](aFlyingLevelEnemy* enemy) {
    if (enemy == nullptr) return;
    for (s32 i = 0; i < held.getCount(); ++i)
      if (held[i] == enemy) return;
    held.add(enemy);
  };
  for (s32 i = 0; i < m_launchQueue.getCount(); ++i) gather(m_launchQueue[i].enemy);
  for (s32 i = 0; i < m_launchedEnemies.getCount(); ++i) gather(m_launchedEnemies[i]);
  for (s32 i = 0; i < m_liveEnemies.getCount(); ++i) gather(m_liveEnemies[i]);
  m_launchQueue.clear();
  m_launchedEnemies.clear();
  m_liveEnemies.clear();
  m_groupSizes.clear();
  m_groupKills.clear();
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  for (s32 i = 0; i < held.getCount(); ++i) {
    if (objects == nullptr) break;
    objects->deregisterReference(*held[i], *this);
    objects->destroyGameObject(*held[i]);
  }
}

// ---- frame --------------------------------------------------------------------------------------

void aEnemyOverseer::tick(float dt) {
  if (m_pLevel == nullptr) return;
  for (s32 i = 0; i < m_launchQueue.getCount();) {
    tLaunchEntry& entry = m_launchQueue[i];
    if (entry.delay <= 0.0f) {
      aFlyingLevelEnemy* enemy = entry.enemy;
      m_launchQueue.remove(&entry);
      m_launchedEnemies.add(enemy);
      enemy->launch();
      continue;
    }
    entry.delay -= dt;
    ++i;
  }
  if ((m_playMode != ePlayModeArcade && m_playMode != ePlayModeArcadeTwoPlayers) || !m_spawningActive) return;
  m_groupTimer += dt;
  m_flybyTimer += dt;
  if (m_groupTimer > m_groupInterval) {
    spawnEnemyGroup(1);
  } else if (m_liveEnemies.getCount() == 0 && m_groupTimer > 0.0f) {
    spawnEnemyGroup(1);
  }
  if (m_flybyTimer > m_flybyInterval) {
    spawnFlybyEnemyGroup();
    m_flybyTimer = enemyoverseer::randomFlybyStart();
  }
}

// ---- groups -------------------------------------------------------------------------------------

void aEnemyOverseer::spawnEnemyGroup(s32 id) {
  m_lastGroup = id;
  ++m_groupsRequested;
  if (m_playMode == ePlayModeStory) {
    switch (id) {
      case 1: spawnRandomEasyArcadeEnemyGroup(); break;
      case 2: spawnRandomMediumArcadeEnemyGroup(); break;
      case 3: spawnRandomHardArcadeEnemyGroup(); break;
      default: break;
    }
    return;
  }
  if (m_playMode != ePlayModeArcade && m_playMode != ePlayModeArcadeTwoPlayers) return;
  ++m_groupIndex;
  m_groupSizes.add(0);
  m_groupKills.add(0);
  m_groupTimer = 0.0f;
  if (m_groupInterval > 5.0f) {
    m_groupInterval -= 1.0f;
  } else if (m_difficulty >= eDifficultyEasy && m_difficulty <= eDifficultyExtreme) {
    if (m_difficultyCountdown <= 0) increaseDifficulty();
    --m_difficultyCountdown;
  }
  switch (m_difficulty) {
    case eDifficultyEasy: spawnRandomEasyArcadeEnemyGroup(); break;
    case eDifficultyMedium: spawnRandomMediumArcadeEnemyGroup(); break;
    case eDifficultyHard: spawnRandomHardArcadeEnemyGroup(); break;
    case eDifficultyExtreme: spawnRandomVeryHardArcadeEnemyGroup(); break;
    default: break;
  }
}

s32 aEnemyOverseer::drawFormation() {
  s32 f = kSystem::rand() % 4;
  while (f == m_previousFormation) f = kSystem::rand() % 4;
  m_previousFormation = f;
  return f;
}

void aEnemyOverseer::spawnRandomEasyArcadeEnemyGroup() { spawnFormation(1, drawFormation()); }
void aEnemyOverseer::spawnRandomMediumArcadeEnemyGroup() { spawnFormation(2, drawFormation()); }
void aEnemyOverseer::spawnRandomHardArcadeEnemyGroup() { spawnFormation(3, drawFormation()); }
void aEnemyOverseer::spawnRandomVeryHardArcadeEnemyGroup() { spawnFormation(4, drawFormation()); }

kToken aEnemyOverseer::getRandomShooterName() const {
  return kToken(enemyoverseer::SHOOTER_NAMES[kSystem::rand() % 4]);
}

void aEnemyOverseer::spawnFormation(s32 difficulty, s32 formation) {
  if (difficulty < 1 || difficulty > 4 || formation < 0 || formation > 3) return;
  const enemyoverseer::tFormation& chosen = enemyoverseer::FORMATIONS[difficulty - 1][formation];
  for (s32 i = 0; i < chosen.count; ++i) {
    const enemyoverseer::tFormationEnemy& e = chosen.enemies[i];
    kToken archetype;
    s32 behaviour = e.behaviour;
    if (e.archetype == nullptr) {
      archetype = getRandomShooterName();
    } else if (e.otherArchetype != nullptr && kSystem::rand() % 2 != 0) {
      archetype = kToken(e.otherArchetype);
      behaviour = e.otherBehaviour;
    } else {
      archetype = kToken(e.archetype);
    }
    aFlyingLevelEnemy* enemy = spawnEnemy(e.x, e.y, behaviour, archetype, static_cast<eSpawnLocation>(e.location),
                                          static_cast<eSwoopType>(e.swoop));
    addEnemyToLaunchList(enemy, e.delay);
  }
}

void aEnemyOverseer::spawnFlybyEnemyGroup() {
  if (m_difficulty < eDifficultyEasy || m_difficulty > eDifficultyExtreme) return;
  const enemyoverseer::tFormation& flyby = enemyoverseer::FLYBY_FORMATION;
  for (s32 i = 0; i < flyby.count; ++i) {
    const enemyoverseer::tFormationEnemy& e = flyby.enemies[i];
    aFlyingLevelEnemy* enemy = spawnEnemy(e.x, e.y, e.behaviour, kToken(e.archetype),
                                          static_cast<eSpawnLocation>(e.location), static_cast<eSwoopType>(e.swoop));
    addEnemyToLaunchList(enemy, e.delay);
  }
}

void aEnemyOverseer::addEnemyToLaunchList(aFlyingLevelEnemy* enemy, float delay) {
  if (enemy == nullptr) return;
  tLaunchEntry entry;
  entry.enemy = enemy;
  entry.delay = delay;
  m_launchQueue.add(entry);
  m_liveEnemies.add(enemy);
  kGameObjectManager* objects = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (objects != nullptr) objects->registerReference(*enemy, *this);
}

// ---- difficulty ---------------------------------------------------------------------------------

kString aEnemyOverseer::levelBannerText(const char* line, s32 levelNumber) {
  const char* text = line != nullptr ? line : "";
  s32 integers = 0, others = 0;
  enemyoverseer::countConversions(text, integers, others);
  if (integers == 1 && others == 0) {
    kString result;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    result.printf(text, levelNumber);
#pragma GCC diagnostic pop
    return result;
  }
  if (*text == '\0') return kString::format("%d", levelNumber);
  return kString::format("%s %d", text, levelNumber);
}

void aEnemyOverseer::startLevelEvent(const kToken& name, const kMessageVariantArray& args) {
  kEventManager* events = m_pLevel != nullptr ? m_pLevel->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(kGameObjectManager::INVALID_OBJECT_ID, name, args);
}

void aEnemyOverseer::flashText(const kToken& line) {
  kMessageVariantArray args;
  args.add(kMessageVariant(line));
  startLevelEvent(kToken("playstate_flashText"), args);
}

void aEnemyOverseer::increaseDifficulty() {
  const s32 leaving = m_difficulty;
  static const kToken classic("Classic"), suddenDeath("SuddenDeath"), timeAttack("TimeAttack");
  if (m_gameType == classic) {
    if (leaving == 1) {
      m_difficultyCountdown = 10;
      m_groupInterval = 15.0f;
    } else if (leaving == 2) {
      m_difficultyCountdown = 40;
      m_groupInterval = 15.0f;
    } else if (leaving == 3) {
      m_difficultyCountdown = 4;
    }
  } else if (m_gameType == suddenDeath) {
    if (leaving >= 1 && leaving <= 4) {
      m_difficultyCountdown = 20;
      m_groupInterval = 5.0f;
    }
  } else if (m_gameType == timeAttack) {
    if (leaving == 1) {
      m_difficultyCountdown = 22;
      m_groupInterval = 12.0f;
    } else if (leaving == 2) {
      m_difficultyCountdown = 20;
      m_groupInterval = 10.0f;
    }
  }
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (leaving >= 1 && leaving <= 3) {
    m_difficulty = static_cast<eDifficulty>(leaving + 1);
    ++m_levelNumber;
    kToken line;
    if (translations != nullptr) translations->getLineText(kToken("SkarrowLevel"), line);
    const kString banner = levelBannerText(line.str(), m_levelNumber);
    flashText(kToken(banner.str()));
    if (aRailSplineManager* rail = aRailSplineManager::get()) rail->rotateFrame(5.0f, -kMath::K_PI);
  } else if (leaving == 4) {
    kToken line;
    if (translations != nullptr) translations->getLineText(kToken("SkarrowGameOver"), line);
    flashText(line);
    startLevelEvent(kToken("levelEvent_levelComplete"), kMessageVariantArray());
  }
}

// ---- callbacks ----------------------------------------------------------------------------------

void aEnemyOverseer::enemyHasFinished(aFlyingLevelEnemy* enemy) {
  if (enemy == nullptr) return;
  bool launched = false;
  for (s32 i = 0; i < m_launchedEnemies.getCount(); ++i) launched = launched || m_launchedEnemies[i] == enemy;
  if (!launched) return;
  enemyoverseer::removeEnemy(m_liveEnemies, enemy);
  enemyoverseer::removeEnemy(m_launchedEnemies, enemy);
  forgetIfUnheld(enemy);
  destroyEnemy(*enemy);
}

void aEnemyOverseer::enemyHasDied(aFlyingLevelEnemy* enemy) {
  if (enemy == nullptr) return;
  enemyoverseer::removeEnemy(m_liveEnemies, enemy);
  forgetIfUnheld(enemy);
}

void aEnemyOverseer::enemyWasKilled(aFlyingLevelEnemy* enemy) {
  if (enemy == nullptr || (m_playMode != ePlayModeArcade && m_playMode != ePlayModeArcadeTwoPlayers)) return;
  const s32 g = enemy->getGroup();
  // A group past the arrays (emptied by a reset since) is ignored.
  if (g < 0 || g >= m_groupKills.getCount() || g >= m_groupSizes.getCount()) return;
  ++m_groupKills[g];
  if (m_groupKills[g] >= m_groupSizes[g]) {
    if (aRailSplineManager* rail = aRailSplineManager::get()) rail->rotateFrame(2.0f, kMath::K_PI / 2.0f);
  }
}
