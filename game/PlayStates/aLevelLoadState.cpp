#include "game/PlayStates/aLevelLoadState.h"

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aIngameMenuComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayState.h"
#include "platform/os/os.h"

namespace {
// Pass flags: the first pass of the frame clears colour and depth, the debug pass depth only.
constexpr u32 kLoadScreenClearPass = 3;
constexpr u32 kLoadScreenOverlayPass = 2;

void allowSystemMenu(bool allowed) {
  if (kSystemMenu* menu = kSystemMenu::get()) menu->setSystemMenuEnabled(allowed);
}
}  // namespace

const kFrameworkTypeInfo aLevelLoadState::s_typeinfo = {"aLevelLoadState", &aGameState::s_typeinfo};

aLevelLoadState::aLevelLoadState()
    : m_stages(), m_currentStage(0), m_progressBar(), m_progress(0.0f), m_pPlayState(nullptr), m_playerNames(),
      m_loadFailed(false), m_levelName(), m_postLoadCallbacks(), m_postPrimeCallbacks() {}

aLevelLoadState::~aLevelLoadState() {
  deleteCallbacks(m_postLoadCallbacks);
  deleteCallbacks(m_postPrimeCallbacks);
}

bool aLevelLoadState::initialise(const kToken& levelName, const ktArray<kToken>& playerNames) {
  m_playerNames = playerNames;
  m_levelName = levelName.str();
  m_stages.setCount(0);
  m_stages.add(&aLevelLoadState::startLoad);
  m_stages.add(&aLevelLoadState::startLoadingScreenLoad);
  m_stages.add(&aLevelLoadState::updateLoadingScreenLoad);
  m_stages.add(&aLevelLoadState::startLoadIngameMenu);
  m_stages.add(&aLevelLoadState::loadIngameMenu);
  m_stages.add(&aLevelLoadState::finishLoadIngameMenu);
  m_stages.add(&aLevelLoadState::startLoadHud);
  m_stages.add(&aLevelLoadState::loadHud);
  m_stages.add(&aLevelLoadState::finishLoadHud);
  m_stages.add(&aLevelLoadState::startLoadLevel);
  m_stages.add(&aLevelLoadState::loadLevel);
  m_stages.add(&aLevelLoadState::startPrimeLevel);
  m_stages.add(&aLevelLoadState::primeLevel);
  m_stages.add(&aLevelLoadState::activatePostLevelLoadCallbacks);
  m_stages.add(&aLevelLoadState::startPrimeLevel);
  m_stages.add(&aLevelLoadState::primeLevelFinally);
  m_stages.add(&aLevelLoadState::activatePostLevelPrimeCallbacks);
  return true;
}

void aLevelLoadState::addPostLevelLoadCallback(const tCallback& callback) {
  m_postLoadCallbacks.add(new (kMemorySystem::whatHeap(this)) tCallback(callback));
}

void aLevelLoadState::addPostLevelPrimeCallback(const tCallback& callback) {
  m_postPrimeCallbacks.add(new (kMemorySystem::whatHeap(this)) tCallback(callback));
}

void aLevelLoadState::onFocus(aGameEngine& engine) {
  allowSystemMenu(false);
  aGameState* state = engine.getGameState(m_levelName);
  m_pPlayState = state != nullptr && state->typeinfo().isKindOf(aPlayState::s_typeinfo) ? static_cast<aPlayState*>(state)
                                                                                         : nullptr;
  m_progressBar.initialize();
}

void aLevelLoadState::onDefocus(const aGameEngine&) { allowSystemMenu(true); }

void aLevelLoadState::tick(float timeStep, aGameEngine& engine) {
  if (m_pPlayState == nullptr || m_pPlayState->findWorkingData() == nullptr) {
    // Every stage past the loading screen's works on the play state's parts.
    OSReport("aLevelLoadState: no play state named %s is on the stack; the level ends\n", m_levelName.str());
    m_pPlayState = nullptr;
    m_loadFailed = true;
    endFailedLoad(engine);
    return;
  }
  if (m_currentStage < m_stages.getCount()) {
    if ((this->*m_stages[m_currentStage])(timeStep)) ++m_currentStage;
  }
  if (m_loadFailed) {
    endFailedLoad(engine);
  } else if (m_currentStage >= m_stages.getCount()) {
    engine.popTo(*this);
    engine.popState(*this);
  }
  m_progressBar.progressSet(m_progress);
  m_progressBar.tick(timeStep);
}

void aLevelLoadState::endFailedLoad(aGameEngine& engine) {
  engine.popTo(*this);
  engine.popState(*this);
  if (m_pPlayState != nullptr) {
    aPlayState& play = *m_pPlayState;
    // The intro states go with this state.
    engine.popTo(play);
    play.processMessage(aPlayState::FUNCNAME_MESSAGE_LEVEL_COMPLETE, kMessageVariantArray());
    play.getWorkingData().getLevelData().endLevel();
    engine.popState(play);
    return;
  }
  // Without a play state the level state below is told directly, or it would load again.
  const aGameEngine::tStateList& states = engine.getStates();
  for (s32 i = states.getCount() - 1; i >= 0; --i) {
    aGameState* state = states[i];
    if (!state->typeinfo().isKindOf(aLevelState::s_typeinfo)) continue;
    aLevelState& level = *static_cast<aLevelState*>(state);
    engine.popTo(level);
    if (aLevelWorkingData* data = level.getWorkingData()) data->endLevel();
    return;
  }
}

void aLevelLoadState::render(const aGameEngine&) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  renderer.startRender(camera, kLoadScreenClearPass, 0);
  renderer.endRender();
  m_progressBar.render();
  renderer.startRender(camera, kLoadScreenOverlayPass, 0);
  renderer.renderDebug(camera);
  renderer.endRender();
}

void aLevelLoadState::runCallbacks(ktArray<tCallback*>& callbacks) {
  // Taken first: a callback that adds another to this list adds it for no later call.
  ktArray<tCallback*> taken = callbacks;
  callbacks.setCount(0);
  for (tCallback* callback : taken) (*callback)();
  deleteCallbacks(taken);
}

void aLevelLoadState::deleteCallbacks(ktArray<tCallback*>& callbacks) {
  for (tCallback* callback : callbacks) delete callback;
  callbacks.setCount(0);
}

bool aLevelLoadState::startLoad(float) { return true; }

bool aLevelLoadState::startLoadingScreenLoad(float) { return true; }

bool aLevelLoadState::updateLoadingScreenLoad(float) { return true; }

bool aLevelLoadState::startLoadIngameMenu(float) { return m_pPlayState->getIngameMenu().beginAsyncLoad(); }

bool aLevelLoadState::loadIngameMenu(float timeStep) {
  return m_pPlayState->getIngameMenu().updateAsyncLoad(timeStep);
}

bool aLevelLoadState::finishLoadIngameMenu(float) { return m_pPlayState->getIngameMenu().finishAsyncLoad(); }

bool aLevelLoadState::startLoadHud(float) {
  aHudComponent* hud = m_pPlayState->getHud();
  return hud == nullptr || hud->beginAsyncLoad();
}

bool aLevelLoadState::loadHud(float timeStep) {
  aHudComponent* hud = m_pPlayState->getHud();
  return hud == nullptr || hud->updateAsyncLoad(timeStep);
}

bool aLevelLoadState::finishLoadHud(float) {
  aHudComponent* hud = m_pPlayState->getHud();
  return hud == nullptr || hud->finishAsyncLoad();
}

bool aLevelLoadState::startLoadLevel(float) {
  if (kAssetSystem* assets = kAssetSystem::get()) {
    assets->flush();
    assets->startLevelLoad();
  }
  const aLevelOptions& options = m_pPlayState->getOptions().getLevelOptions();
  m_pPlayState->getWorkingData().getLevel().startLoad(options.worldPath, m_playerNames, options.skyPath,
                                                       options.audioData.getSounds());
  return true;
}

bool aLevelLoadState::loadLevel(float) {
  kGameLevel& level = m_pPlayState->getWorkingData().getLevel();
  kGameLevel::keResult result = kGameLevel::eResultSucceeded;
  float fraction = 0.0f;
  const bool done = level.updateLoad(result, fraction);
  if (result == kGameLevel::eResultFailed) {
    OSReport("aLevelLoadState: level %s failed to load: %s\n", m_levelName.str(), level.getLastLoadError().str());
    m_loadFailed = true;
    if (kAssetSystem* assets = kAssetSystem::get()) assets->endLevelLoad();
  }
  m_progress = 0.1f + 0.4f * fraction;
  return done;
}

bool aLevelLoadState::startPrimeLevel(float) {
  aPlayWorkingData& working = m_pPlayState->getWorkingData();
  kGameLevel& level = working.getLevel();
  const aCheckpointSystem& checkpoints = working.getCheckpointSystem();
  aCheckpoint* checkpoint = checkpoints.getCheckpoint(working.getLevelData().getLastReachedCheckpoint());
  if (checkpoint == nullptr) checkpoint = checkpoints.getLevelStartCheckpoint();
  if (checkpoint != nullptr) {
    if (kWorld* world = level.getWorld()) world->setViewerPosition(0, checkpoint->getSpawnPosition(0));
  }
  level.startPrime();
  return true;
}

bool aLevelLoadState::primeLevel(float timeStep) {
  float fraction = 0.0f;
  const bool done = m_pPlayState->getWorkingData().getLevel().updatePrime(timeStep, fraction);
  m_progress = 0.5f + 0.4f * fraction;
  return done;
}

bool aLevelLoadState::activatePostLevelLoadCallbacks(float) {
  runCallbacks(m_postLoadCallbacks);
  return true;
}

bool aLevelLoadState::primeLevelFinally(float timeStep) {
  float fraction = 0.0f;
  const bool done = m_pPlayState->getWorkingData().getLevel().updatePrime(timeStep, fraction);
  if (done) {
    if (kAssetSystem* assets = kAssetSystem::get()) assets->endLevelLoad();
  }
  m_progress = 0.9f + 0.1f * fraction;
  return done;
}

bool aLevelLoadState::activatePostLevelPrimeCallbacks(float) {
  runCallbacks(m_postPrimeCallbacks);
  return true;
}
