#include "game/PresentationStates/aStatisticsState.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiStringConverter.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aStatsPresentation.h"

const kFrameworkTypeInfo aStatisticsState::s_typeinfo = {"aStatisticsState", &aPresentationState::s_typeinfo};
const kToken aStatisticsState::GAMEPLAYTYPE_PLATFORMING("Platforming");
const kToken aStatisticsState::GAMETYPE_SUDDEN_DEATH("SuddenDeath");
const kToken aStatisticsState::STATS_EVENT("statsEvent");
const kToken aStatisticsState::MUSIC_EVENT("musicEvent");

namespace {

// The render passes' clear flags: the first clears the frame, the second only draws the
// debug output over the screen.
constexpr u32 kClearPassFlags = 3;
constexpr u32 kDebugPassFlags = 2;

const kToken& argEnemy(s32 player) {
  static const kToken names[2] = {kToken("enemy1Param"), kToken("enemy2Param")};
  return names[player];
}
const kToken& argScore(s32 player) {
  static const kToken names[2] = {kToken("score1Param"), kToken("score2Param")};
  return names[player];
}
const kToken& argAccuracy(s32 player) {
  static const kToken names[2] = {kToken("accuracy1Param"), kToken("accuracy2Param")};
  return names[player];
}
const kToken kDeathsParam("deathsParam");
const kToken kPitFallsParam("pitFallsParam");
const kToken kTimeTakenParam("timeTakenParam");
const kToken kTimeGoalParam("timeGoalParam");
const kToken kCollectsParam("collectsParam");
const kToken kBananaParam("bananaParam");
const kToken kRankParam("rankParam");
const kToken kUnlockParam("unlockParam");

kString fraction(s32 a, s32 b) { return kString::format("%d/%d", static_cast<int>(a), static_cast<int>(b)); }

kString timeText(float seconds) {
  kString text;
  formatTimeString(text, seconds);
  return text;
}

bool hasEntries(const ktArray<kToken>* list) { return list != nullptr && list->getCount() > 0; }

}  // namespace

void formatTimeString(kString& out, const float& seconds) {
  const s32 hours = static_cast<s32>(seconds / 3600.0f);
  const float rest = seconds - static_cast<float>(static_cast<s32>(3600.0f * static_cast<float>(hours)));
  const s32 minutes = static_cast<s32>(rest / 60.0f);
  const s32 secs = static_cast<s32>(rest) % 60;
  out = kString::format(" %02d : %02d : %02d", static_cast<int>(hours), static_cast<int>(minutes),
                        static_cast<int>(secs));
}

aStatisticsState::~aStatisticsState() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
}

aStatisticsState::eStatsType aStatisticsState::chooseLayout(const aLevelOptions& options) {
  const bool arcade =
      options.playMode == aLevelOptions::ePlayModeArcade || options.playMode == aLevelOptions::ePlayModeArcadeCoop;
  if (arcade) return options.players.getPlayerCount() == 2 ? eStatsArcadeCoop : eStatsArcade;
  return options.gameType == GAMEPLAYTYPE_PLATFORMING ? eStatsStoryPlatforming : eStatsStoryFlying;
}

u32 aStatisticsState::heldRows(const aGamePlayStatistics& statistics) {
  u32 rows = 0;
  if (statistics.getLevelNoEnemys(0) > 0) rows |= aStatsPresentation::eRowEnemies;
  if (statistics.getLevelPuffwicksSpawned(0) > 0) rows |= aStatsPresentation::eRowPuffwicks;
  if (statistics.getLevelRedoVizudusSpawned(0) > 0) rows |= aStatsPresentation::eRowBanana;
  return rows;
}

bool aStatisticsState::setStatistics(const aGamePlayStatistics& statistics, aLevelOptions* options, float goalTime) {
  if (options == nullptr) return false;
  m_pStatistics = &statistics;
  m_pLevelOptions = options;
  m_layout = chooseLayout(*options);
  if (m_pPresentation == nullptr)
    m_pPresentation = aPresentationCreators::create(aPresentationCreators::STATS_PRESENTATION,
                                                    kMemorySystem::whatHeap(this), m_layout, heldRows(statistics));
  if (m_pPresentation != nullptr) {
    m_pPresentation->createPresentation();
    m_pPresentation->loadPresentation();
  }
  m_goalTime = goalTime;
  return true;
}

bool aStatisticsState::isArcade() const {
  return m_pLevelOptions != nullptr && (m_pLevelOptions->playMode == aLevelOptions::ePlayModeArcade ||
                                        m_pLevelOptions->playMode == aLevelOptions::ePlayModeArcadeCoop);
}

void aStatisticsState::tick(float timeStep, aGameEngine& engine) {
  if (m_pLevelOptions == nullptr) return;
  // Without a statistics screen there is nothing to show or accept.
  if (m_pPresentation == nullptr) {
    engine.popState(*this);
    return;
  }
  if (!m_pPresentation->isPresentationLoaded()) return;
  if (!m_pPresentation->isActive()) {
    m_pPresentation->activate();
    if (isArcade()) {
      initializeArcadeStatsPresention();
    } else {
      initializeStoryStatsPresention();
    }
    fireMusic(true);
    m_acceptHeldAtOpen = true;
  }
  m_pPresentation->tick(timeStep);

  aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return;
  // A press that began before the screen opened (fire or pause held as the level ended) is
  // not an answer to it: accept counts once it has been let go.
  if (m_acceptHeldAtOpen) {
    if (controllers->isInputActive(aMenuInputTokens::INPUT_ACCEPT)) return;
    m_acceptHeldAtOpen = false;
  }
  s32 port = -1;
  if (!controllers->isInputTriggered(aMenuInputTokens::INPUT_ACCEPT, port)) return;
  ktArray<s32> ports;
  controllers->getLocalActiveControllerPorts(ports);
  if (ports.find(port) != ports.end()) engine.popState(*this);
}

void aStatisticsState::initializeStoryStatsPresention() {
  if (m_pPresentation == nullptr || m_pStatistics == nullptr) return;
  const aGamePlayStatistics& stats = *m_pStatistics;
  kGuiNamedArgs args;
  args.setArgumentValue(argEnemy(0), fraction(stats.getLevelKills(0), stats.getLevelNoEnemys(0)));
  args.setArgumentValue(kDeathsParam, stats.getLevelDeaths(0));
  args.setArgumentValue(kPitFallsParam, stats.getLevelDeathZones(0));
  args.setArgumentValue(kTimeTakenParam, timeText(stats.getLevelTime(0)));
  args.setArgumentValue(kTimeGoalParam, timeText(m_goalTime));
  args.setArgumentValue(kCollectsParam,
                        fraction(stats.getLevelPuffwicksCollected(0), stats.getLevelPuffwicksSpawned(0)));
  args.setArgumentValue(kBananaParam, stats.getLevelRedoVizudusCollected(0) == 1);
  args.setArgumentValue(kRankParam, kString("?"));
  bool unlocked = false;
  if (m_pServices != nullptr) {
    unlocked = hasEntries(m_pServices->getNewlyUnlockedPuffwickExtras()) ||
               hasEntries(m_pServices->getNewlyUnlockedRedovizuduExtras());
    // Shown once: a later results screen shows only extras reached after this one.
    m_pServices->clearNewlyUnlockedPuffwickExtras();
    m_pServices->clearNewlyUnlockedRedovizuduExtras();
  }
  args.setArgumentValue(kUnlockParam, unlocked);
  m_pPresentation->fireEvent(kGuiEvent(STATS_EVENT, args));
}

void aStatisticsState::initializeArcadeStatsPresention() {
  if (m_pPresentation == nullptr || m_pStatistics == nullptr || m_pLevelOptions == nullptr) return;
  const aGamePlayStatistics& stats = *m_pStatistics;
  const bool suddenDeath = m_pLevelOptions->gameType == GAMETYPE_SUDDEN_DEATH;
  const s32 players = m_pLevelOptions->players.getPlayerCount() == 2 ? 2 : 1;
  kGuiNamedArgs args;
  for (s32 player = 0; player < players; ++player) {
    args.setArgumentValue(argScore(player), suddenDeath ? kString("-")
                                                        : kString::format("%010d", static_cast<int>(stats.getLevelScore(player))));
    args.setArgumentValue(argAccuracy(player),
                          kString::format("%2.0f%%", static_cast<double>(stats.getLevelAccuracy(player))));
    args.setArgumentValue(argEnemy(player), fraction(stats.getLevelKills(player), stats.getLevelNoEnemys(player)));
  }
  args.setArgumentValue(kTimeTakenParam, timeText(stats.getLevelTime(0)));
  m_pPresentation->fireEvent(kGuiEvent(STATS_EVENT, args));
}

void aStatisticsState::fireMusic(bool enabled) {
  if (m_pPresentation == nullptr) return;
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::enabled(), enabled);
  m_pPresentation->fireEvent(kGuiEvent(MUSIC_EVENT, args));
}

void aStatisticsState::render(const aGameEngine&) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kClearPassFlags, 0);
  renderer.endRender();
  kRenderer::s_inRender = false;
  if (m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded()) m_pPresentation->render();
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kDebugPassFlags, 0);
  renderer.renderDebug(camera);
  renderer.endRender();
  kRenderer::s_inRender = false;
}

void aStatisticsState::onDefocus(const aGameEngine&) { fireMusic(false); }

bool aStatisticsState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  return answerUnplugOrSignInChange(engine, event);
}
