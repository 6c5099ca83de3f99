#include "engine/framework/GameLevelSystem/kGameLevel.h"

#include <cstring>

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/GameLevelSystem/kiScriptedSequence.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "platform/os/os.h"

const char* const kGameLevel::PROCEDURAL_LEVEL_PATH = "LOAD_PROCEDURAL_LEVEL";
const char* const kGameLevel::ASSET_SETTINGS_NAME = "ASSET";
const char* const kGameLevel::ASSET_SETTINGS_EXTENSION = "XML";

const kToken kGameLevel::CAMERA_CATEGORY_DEBUG("DEBUG");
const kToken kGameLevel::CAMERA_CATEGORY_SCRIPTED_SEQUENCE("SCRIPTED_SEQUENCE");
const kToken kGameLevel::CAMERA_CATEGORY_PLAYER_FIRST_PERSON("PLAYER_FIRST_PERSON");
const kToken kGameLevel::CAMERA_CATEGORY_LEVEL_SPECIAL("LEVEL_SPECIAL");
const kToken kGameLevel::CAMERA_CATEGORY_PLAYER_SPECIAL("PLAYER_SPECIAL");
const kToken kGameLevel::CAMERA_CATEGORY_PLAYER_MAIN("PLAYER_MAIN");
const kToken kGameLevel::LEVEL_CATEGORY_WALL("Wall");
const kToken kGameLevel::LEVEL_CATEGORY_MOVING_SOLID("MovingSolid");
const kToken kGameLevel::LEVEL_CATEGORY_FLOOR("Floor");
const kToken kGameLevel::LEVEL_CATEGORY_PLATFORM("Platform");

namespace {

constexpr u32 kLevelDynamicShadowsBit = 1u;
constexpr u32 kLevelProjectedShadowsBit = 8u;

double kLevelNow() { return kTimer::toTime(kTimer::getCounter()); }

// Worlds go back through the world system that listed them, or are deleted when there is none.
void kLevelReleaseWorld(kWorld* world) {
  if (world == nullptr) return;
  if (kWorldSystem* worlds = kWorldSystem::get())
    worlds->releaseWorld(*world);
  else
    world->del();
}

kWorld* kLevelLoadWorld(kScribe& scribe) {
  if (kWorldSystem* worlds = kWorldSystem::get()) return worlds->loadWorld(scribe);
  kWorld* world = nullptr;
  scribe.loadPointer("World", world);
  if (scribe.failed() && world != nullptr) {
    world->del();
    world = nullptr;
  }
  return world;
}

// Prints a step's error text, a line for each reason it holds.
void kLevelPrintLoadError(s32 step, const kString& error) {
  const char* text = error.str();
  while (text != nullptr && *text != '\0') {
    const char* end = std::strchr(text, '\n');
    const int length = static_cast<int>(end != nullptr ? end - text : std::strlen(text));
    if (length > 0) OSReport("level: load step %d: %.*s\n", static_cast<int>(step), length, text);
    text = end != nullptr ? end + 1 : nullptr;
  }
}

// Suspends the renderer's use for the life of one step.
class tLevelRendererSuspension {
 public:
  tLevelRendererSuspension() : m_active(kRenderer::get().isValid()) {
    if (m_active) kRenderer::get().suspendUsage();
  }
  ~tLevelRendererSuspension() {
    if (m_active) kRenderer::get().resumeUsage();
  }
  tLevelRendererSuspension(const tLevelRendererSuspension&) = delete;
  tLevelRendererSuspension& operator=(const tLevelRendererSuspension&) = delete;

 private:
  bool m_active;
};

}  // namespace

kGameLevel::kGameLevel()
    : m_currentLoadStep(0),
      m_pRecordManager(nullptr),
      m_skyFarDistance(DEFAULT_SKY_FAR_DISTANCE),
      m_pReplicator(nullptr),
      m_pWorld(nullptr),
      m_pSkyWorld(nullptr),
      m_pLightComponent(nullptr),
      m_pVisualComponent(nullptr),
      m_pInventory(nullptr),
      m_pCollectiblePickupManager(nullptr),
      m_pCurrentScriptedSequence(nullptr),
      m_logicalPlayerCount(0),
      m_pDDFOwner(nullptr),
      m_difficulty(1),
      m_pPendingBlob(nullptr),
      m_pAssetSettingsBlob(nullptr),
      m_recordManagerHandedOver(false),
      m_usesDynamicShadows((kRenderer::s_params.getFlags() & kLevelDynamicShadowsBit) != 0u),
      m_usesProjectedShadows((kRenderer::s_params.getFlags() & kLevelProjectedShadowsBit) != 0u),
      m_usesPhysics(true),
      m_beConservativeForNetwork(false),
      m_fixedTwoPlayers(false) {}

kGameLevel::~kGameLevel() {
  for (kiGameLevelSystem* system : m_levelSystems) system->onLevelDeregister(*this);
  m_objectManager.clear();
  // A load that stopped before the object manager took the records leaves them here.
  if (!m_recordManagerHandedOver && m_pRecordManager != nullptr) m_pRecordManager->del();
  m_pRecordManager = nullptr;
  returnBlobs();
  kLevelReleaseWorld(m_pWorld);
  kLevelReleaseWorld(m_pSkyWorld);
  m_pWorld = nullptr;
  m_pSkyWorld = nullptr;
  if (kSoundSystem* sound = kSoundSystem::get()) {
    for (s32 i = m_soundBankPaths.getCount() - 1; i >= 0; --i) {
      kTokenPath bank = m_soundBankPaths[i];
      bank.setExtension("XWB");
      sound->unloadWaveBank(bank);
      bank.setExtension("XSB");
      sound->unloadSoundBank(bank);
    }
  }
}

bool kGameLevel::initialise(kInventory* inventory, kiDDFOwner& ddfOwner, s32 logicalPlayerCount, bool networkMode) {
  m_pInventory = inventory;
  m_pDDFOwner = &ddfOwner;
  m_logicalPlayerCount = logicalPlayerCount;
  m_fixedTwoPlayers = networkMode;
  m_usesPhysics = !networkMode;
  m_beConservativeForNetwork = networkMode;
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_DEBUG, 0);
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_SCRIPTED_SEQUENCE, 1);
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_PLAYER_FIRST_PERSON, 2);
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_LEVEL_SPECIAL, 3);
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_PLAYER_SPECIAL, 4);
  m_gameCameraManager.registerCameraCategory(CAMERA_CATEGORY_PLAYER_MAIN, 5);
  return true;
}

void kGameLevel::registerGameLevelSystem(kiGameLevelSystem& system) {
  m_objectManager.registerGameObjectSystem(system);
  m_levelSystems.add(&system);
}

// ---- loading ------------------------------------------------------------------------------------

void kGameLevel::startLoad(const kTokenPath& levelPath, const ktArray<kToken>& additionalArchetypes,
                           const kTokenPath& skyWorldPath, const ktArray<kTokenPath>& soundBankPaths) {
  m_levelPath = levelPath;
  m_additionalArchetypes = additionalArchetypes;
  m_skyWorldPath = skyWorldPath;
  m_soundBankPaths = soundBankPaths;
  m_currentLoadStep = 0;
  static const tLoadStep s_steps[LOAD_STEP_COUNT] = {
      &kGameLevel::loadSounds,
      &kGameLevel::startPakLoads,
      &kGameLevel::waitForPakLoads,
      &kGameLevel::startLoadLevelRecord,
      &kGameLevel::waitForBlob,
      &kGameLevel::loadLevelRecord,
      &kGameLevel::recordResync,
      &kGameLevel::posLoadLevelRecord,
      &kGameLevel::startLoadSkyWorld,
      &kGameLevel::waitForBlob,
      &kGameLevel::loadSkyWorld,
      &kGameLevel::initialiseSystems,
      &kGameLevel::startInitialiseGameObjectManager,
      &kGameLevel::midInitialiseGameObjectManager,
      &kGameLevel::endInitialiseGameObjectManager,
      &kGameLevel::loadAdditionalArchetypes,
      &kGameLevel::unloadPaks,
  };
  for (tLoadStep step : s_steps) m_loadSteps.add(step);
}

bool kGameLevel::updateLoad(keResult& result, float& progress) {
  const tLevelRendererSuspension suspension;
  const s32 count = m_loadSteps.getCount();
  if (m_currentLoadStep >= count) {
    // Nothing left to run (or nothing was started).
    progress = count > 0 ? 1.0f : 0.0f;
    return true;
  }
  result = eResultSucceeded;
  kString error;
  const s32 stepNumber = m_currentLoadStep + 1;
  const bool done = (this->*m_loadSteps[m_currentLoadStep])(result, error);
  // A step's reasons belong to it: none is left over for a later step to show.
  m_lastLoadError = error;
  kLevelPrintLoadError(stepNumber, error);
  if (result == eResultFailed) return true;
  if (done) ++m_currentLoadStep;
  progress = static_cast<float>(m_currentLoadStep) / static_cast<float>(count);
  return m_currentLoadStep == count;
}

bool kGameLevel::loadSounds(keResult&, kString&) {
  kSoundSystem* sound = kSoundSystem::get();
  if (sound == nullptr) return true;
  for (const kTokenPath& path : m_soundBankPaths) {
    kTokenPath bank = path;
    bank.setExtension("XWB");
    sound->loadWaveBank(bank);
    bank.setExtension("XSB");
    sound->loadSoundBank(bank);
  }
  return true;
}

bool kGameLevel::startPakLoads(keResult& result, kString& error) {
  for (kiTextPakOwner* owner : m_pakOwners) {
    if (owner->loadPak(false)) continue;
    result = eResultFailed;
    error = "A text pack of the level could not be loaded.";
  }
  return true;
}

bool kGameLevel::waitForPakLoads(keResult& result, kString& error) {
  for (kiTextPakOwner* owner : m_pakOwners) {
    if (!owner->isPakLoaded()) {
      result = eResultWaiting;
      return false;
    }
  }
  // A pack that could not be read leaves its owner without data: the level cannot be built.
  for (kiTextPakOwner* owner : m_pakOwners) {
    if (owner->isPakFailed()) {
      result = eResultFailed;
      error = "A text pack of the level could not be read.";
      return true;
    }
  }
  return true;
}

void kGameLevel::startBlobLoads(const kTokenPath& path) {
  kAssetSystem* assets = kAssetSystem::get();
  if (assets == nullptr) return;
  m_pPendingBlob = assets->loadBlobAsynchronous(path);
  // The settings beside a level file: <folder>/<file name>/ASSET.XML.
  kTokenPath settings = path.getParentFolder();
  settings.addFolderBack(path.getFilename().str());
  settings.setFilename(ASSET_SETTINGS_NAME);
  settings.setExtension(ASSET_SETTINGS_EXTENSION);
  kFileSystem* files = kFileSystem::get();
  if (files != nullptr && files->exists(settings)) m_pAssetSettingsBlob = assets->loadBlobAsynchronous(settings);
}

void kGameLevel::returnBlobs() {
  kAssetSystem* assets = kAssetSystem::get();
  if (m_pAssetSettingsBlob != nullptr && assets != nullptr) assets->returnAsset(*m_pAssetSettingsBlob, false);
  if (m_pPendingBlob != nullptr && assets != nullptr) assets->returnAsset(*m_pPendingBlob, false);
  m_pAssetSettingsBlob = nullptr;
  m_pPendingBlob = nullptr;
}

const u8* kGameLevel::pendingBytes(s32& size) const {
  size = 0;
  if (m_pPendingBlob == nullptr || m_pPendingBlob->getLoadState() != kAssetBase::eAssetLoaded ||
      m_pPendingBlob->getType() != kAssetBase::eAssetBlob)
    return nullptr;
  const kAssetBlob* blob = static_cast<const kAssetBlob*>(m_pPendingBlob);
  if (blob->getData() == nullptr || blob->getLength() > 0x7FFFFFFFu) return nullptr;
  size = static_cast<s32>(blob->getLength());
  return blob->getData();
}

bool kGameLevel::isBinaryArchive(const kTokenPath& path) {
  const kToken& extension = path.getExtension();
  return extension == kToken("KBR") || extension == kToken("KBW");
}

bool kGameLevel::startLoadLevelRecord(keResult&, kString&) {
  if (!m_levelPath.isEmpty() && !(m_levelPath == kTokenPath(kString(PROCEDURAL_LEVEL_PATH))))
    startBlobLoads(m_levelPath);
  return true;
}

bool kGameLevel::waitForBlob(keResult&, kString&) {
  return m_pPendingBlob == nullptr || m_pPendingBlob->getLoadState() != kAssetBase::eAssetLoading;
}

void kGameLevel::takeLevelRecord(kGameLevelRecord& record) {
  m_pWorld = record.yieldWorld();
  m_pRecordManager = record.yieldRecordManager();
  m_archetypesToResync.clear();
  m_recordsToProcess.clear();
  if (m_pRecordManager == nullptr) return;
  const kRecordManager::tDerivedArchetypeMap& derived = m_pRecordManager->getDerivedArchetypes();
  for (kRecordManager::tDerivedArchetypeMap::iterator it = derived.begin(); it != derived.end(); ++it)
    m_archetypesToResync.add(it->key());
  m_recordsToProcess = m_pRecordManager->getGameObjectRecords();
}

bool kGameLevel::loadLevelRecord(keResult& result, kString& error) {
  kGameLevelRecord* record = new (kMemorySystem::whatHeap(this)) kGameLevelRecord;
  if (record == nullptr) {
    error = "Out of memory creating the level record.";
    result = eResultFailed;
    returnBlobs();
    return true;
  }
  if (m_levelPath == kTokenPath(kString(PROCEDURAL_LEVEL_PATH))) {
    // A generator that cannot build the level fails the load rather than being asked again
    // (with a new record) every frame.
    if (generateProceduralLevel(*record, result, error) && result != eResultFailed) {
      takeLevelRecord(*record);
    } else {
      if (error.isEmpty()) error = "No procedural level could be generated.";
      result = eResultFailed;
    }
    record->del();
    return true;
  }
  s32 size = 0;
  const u8* bytes = pendingBytes(size);
  if (bytes == nullptr) {
    // No level file was requested, or its read failed.
    error = kString("The level file could not be read: ") + m_levelPath.asString('\\');
    result = eResultFailed;
    returnBlobs();
    record->del();
    return true;
  }
  {
    kScribe scribe(size, bytes, isBinaryArchive(m_levelPath) ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead);
    result = static_cast<keResult>(record->load(scribe, m_pDDFOwner, error));
  }
  returnBlobs();
  if (result != eResultFailed) takeLevelRecord(*record);
  record->del();
  return true;
}

bool kGameLevel::generateProceduralLevel(kGameLevelRecord&, keResult&, kString&) { return false; }

bool kGameLevel::recordResync(keResult&, kString& error) {
  if (m_pRecordManager == nullptr) {
    m_archetypesToResync.clear();
    m_recordsToProcess.clear();
    return true;
  }
  const double start = kLevelNow();
  // At least one item per call, however slow the clock.
  do {
    if (!m_archetypesToResync.isEmpty()) {
      const kToken name = m_archetypesToResync[0];
      m_archetypesToResync.removeAt(0);
      m_pRecordManager->reSyncArchetype(name, error);
    } else if (!m_recordsToProcess.isEmpty()) {
      kGameObjectRecord* record = m_recordsToProcess[0];
      m_recordsToProcess.removeAt(0);
      m_pRecordManager->reSyncGameObjectRecord(record, error);
    } else {
      return true;
    }
  } while (kLevelNow() - start < LOAD_STEP_BUDGET_SECONDS);
  return m_archetypesToResync.isEmpty() && m_recordsToProcess.isEmpty();
}

bool kGameLevel::posLoadLevelRecord(keResult&, kString&) {
  if (m_pWorld == nullptr) return true;
  if (m_pReplicator != nullptr) m_pWorld->addReplicator(*m_pReplicator);
  m_pLightComponent = m_pWorld->getWorldComponent<kLightSystem>();
  m_pVisualComponent = m_pWorld->getWorldComponent<kVisualSystem>();
  return true;
}

bool kGameLevel::startLoadSkyWorld(keResult&, kString&) {
  if (!m_skyWorldPath.isEmpty()) startBlobLoads(m_skyWorldPath);
  return true;
}

bool kGameLevel::loadSkyWorld(keResult& result, kString& error) {
  if (m_skyWorldPath.isEmpty()) return true;
  s32 size = 0;
  const u8* bytes = pendingBytes(size);
  if (bytes != nullptr) {
    kScribe scribe(size, bytes, isBinaryArchive(m_skyWorldPath) ? kScribe::eScribeBinaryRead : kScribe::eScribeTextRead);
    m_pSkyWorld = kLevelLoadWorld(scribe);
    scribe.close();
    if (scribe.failed() && m_pSkyWorld != nullptr) {
      kLevelReleaseWorld(m_pSkyWorld);
      m_pSkyWorld = nullptr;
    }
  }
  returnBlobs();
  if (m_pSkyWorld != nullptr) {
    m_skyFarDistance = m_pSkyWorld->getMaximumRingRadius();
    result = eResultSucceeded;
  } else {
    // The level goes on without a sky.
    error = kString("The sky world could not be loaded: ") + m_skyWorldPath.asString('\\');
    result = eResultSucceededWithErrors;
  }
  return true;
}

bool kGameLevel::initialiseSystems(keResult& result, kString&) {
  m_dynamicsSystem.initialise(m_pWorld);
  m_dynamicsSystem.setWallMask(kObjectMask::getMaskFromToken(LEVEL_CATEGORY_WALL).toMask());
  m_dynamicsSystem.setMovingSolidMask(kObjectMask::getMaskFromToken(LEVEL_CATEGORY_MOVING_SOLID).toMask());
  m_dynamicsSystem.setFloorMask(kObjectMask::getMaskFromToken(LEVEL_CATEGORY_FLOOR).toMask() |
                                kObjectMask::getMaskFromToken(LEVEL_CATEGORY_PLATFORM).toMask());
  m_querySystem.initialise(m_pWorld);
  for (kiGameLevelSystem* system : m_levelSystems) system->onLevelRegister(*this);
  result = eResultSucceeded;
  return true;
}

bool kGameLevel::startInitialiseGameObjectManager(keResult&, kString& error) {
  m_objectManager.initialise1(m_pRecordManager, *this, error);
  m_recordManagerHandedOver = true;
  m_recordsToProcess.clear();
  if (m_pRecordManager != nullptr) m_recordsToProcess = m_pRecordManager->getGameObjectRecords();
  return true;
}

bool kGameLevel::midInitialiseGameObjectManager(keResult& result, kString& error) {
  const double start = kLevelNow();
  // The worst placement decides: a later success does not hide an earlier error.
  keResult worst = eResultSucceeded;
  while (!m_recordsToProcess.isEmpty()) {
    kGameObjectRecord* record = m_recordsToProcess[0];
    m_recordsToProcess.removeAt(0);
    worst = worseResult(worst, m_objectManager.initialise2(record, m_pRecordManager, error));
    if (worst == eResultFailed) break;
    if (kLevelNow() - start >= LOAD_STEP_BUDGET_SECONDS) break;
  }
  result = worst;
  return worst == eResultFailed || m_recordsToProcess.isEmpty();
}

bool kGameLevel::endInitialiseGameObjectManager(keResult& result, kString& error) {
  result = m_objectManager.initialise3(error);
  return true;
}

bool kGameLevel::loadAdditionalArchetypes(keResult& result, kString& error) {
  result = eResultSucceeded;
  for (const kToken& name : m_additionalArchetypes) {
    kString reason;
    if (m_objectManager.loadArchetype(name, reason) != nullptr) continue;
    result = eResultSucceededWithErrors;
    // A line for each archetype that failed, so that the player's is never silent.
    if (!error.isEmpty()) error += "\n";
    error += kString("Archetype ") + name.str();
    error += reason.isEmpty() ? kString(" failed to load.") : kString(": ") + reason;
  }
  return true;
}

bool kGameLevel::unloadPaks(keResult&, kString&) {
  for (kiTextPakOwner* owner : m_pakOwners) owner->unloadPak();
  return true;
}

// ---- priming ------------------------------------------------------------------------------------

void kGameLevel::startPrime() {
  if (m_pWorld == nullptr) return;
  ktArray<kVectorF3> positions;
  for (s32 i = 0; i < getLogicalPlayerCount(); ++i)
    if (kGameObject* player = getLogicalPlayer(i)) positions.add(player->getPosition());
  m_objectManager.prime(positions);
  updatePebblePositions(positions);
  m_pWorld->startPrime();
  if (m_pSkyWorld != nullptr) m_pSkyWorld->startPrime();
}

bool kGameLevel::updatePrime(float, float& progress) {
  float worldProgress = 1.0f;
  float skyProgress = 1.0f;
  bool worldDone = true;
  bool skyDone = true;
  if (m_pWorld != nullptr && m_pWorld->isPriming()) worldDone = m_pWorld->updatePrime(worldProgress);
  if (m_pSkyWorld != nullptr && m_pSkyWorld->isPriming()) skyDone = m_pSkyWorld->updatePrime(skyProgress);
  progress = 0.5f * (worldProgress + skyProgress);
  return worldDone && skyDone;
}

// ---- the frame ------------------------------------------------------------------------------------

void kGameLevel::tick(float timeStep, const ktArray<kVectorF3>& positions) {
  if (m_pWorld == nullptr) return;
  updatePebblePositions(positions);
  m_pWorld->tick(timeStep);
  if (m_pSkyWorld != nullptr) m_pSkyWorld->tick(timeStep);
  m_querySystem.tick(timeStep);
  m_eventManager.tick(timeStep);
  processScriptedSequences();

  // Gravity before positions, so that the fall of this frame is finalised in it.
  for (kDynamicsBody* body = m_dynamicsSystem.getFirstBody(); body != nullptr;) {
    kDynamicsBody* next = kDynamicsSystem::getNextBody(*body);
    kVectorF3 fall;
    if (body->applyGravity(timeStep, fall) && body->getGameObject() != nullptr) body->getGameObject()->addImpulse(fall);
    body = next;
  }

  // A world without a collision component (no collision system) still commits its moves.
  kCollisionComponent* collision = m_pWorld->getWorldComponent<kCollisionSystem>();
  for (s32 pass = 0; pass < 2; ++pass) {
    m_objectManager.updatePositions();
    m_pWorld->flushSceneDatabase();
    if (collision == nullptr) continue;
    collision->beginCollide();
    collision->collideWorld();
    collision->endCollide();
  }
  m_objectManager.update(timeStep, positions, m_pWorld);
  m_auralNotificationManager.tick(timeStep);
  m_mediator.tick(timeStep);
  m_gameCameraManager.tick(timeStep);
}

void kGameLevel::updatePebblePositions(const ktArray<kVectorF3>& positions) {
  kVectorF3 direction(1.0f, 0.0f, 0.0f);
  kVectorF3 up(0.0f, 0.0f, 1.0f);
  if (const kCamera* camera = m_gameCameraManager.getCurrentCamera()) {
    direction = camera->getOutputParams().getDirection();
    up = camera->getOutputParams().getUp();
  }
  if (m_pWorld == nullptr) return;
  const s32 viewers = m_pWorld->getViewerCount();
  const s32 n = positions.getCount() < viewers ? positions.getCount() : viewers;
  kSoundSystem* sound = kSoundSystem::get();
  if (sound != nullptr) sound->setListenerCount(static_cast<u32>(n));
  for (s32 i = 0; i < n; ++i) {
    m_pWorld->setViewerPosition(i, positions[i]);
    if (sound != nullptr) sound->setListener(static_cast<u32>(i), positions[i], direction, up);
  }
}

void kGameLevel::processScriptedSequences() {
  const bool wasRunning = m_pCurrentScriptedSequence != nullptr;
  bool started = false;
  if (m_pCurrentScriptedSequence != nullptr) {
    if (!m_pCurrentScriptedSequence->onResumeScriptedSequence()) m_pCurrentScriptedSequence = nullptr;
  } else if (!m_scriptedSequenceQueue.isEmpty()) {
    m_pCurrentScriptedSequence = m_scriptedSequenceQueue[0];
    m_scriptedSequenceQueue.removeAt(0);
    started = true;
    m_objectManager.enterScriptedSequenceMode();
    if (!m_pCurrentScriptedSequence->onStartScriptedSequence()) m_pCurrentScriptedSequence = nullptr;
  }
  if ((wasRunning || started) && m_pCurrentScriptedSequence == nullptr) m_objectManager.leaveScriptedSequenceMode();
}

void kGameLevel::dequeueScriptedSequence(kiScriptedSequence& sequence) {
  for (s32 i = m_scriptedSequenceQueue.getCount() - 1; i >= 0; --i)
    if (m_scriptedSequenceQueue[i] == &sequence) m_scriptedSequenceQueue.removeAt(i);
  if (m_pCurrentScriptedSequence == &sequence) {
    m_pCurrentScriptedSequence = nullptr;
    m_objectManager.leaveScriptedSequenceMode();
  }
}

void kGameLevel::render(const kCameraParams& camera) {
  if (m_pWorld == nullptr) return;
  kFrustum frustum;
  camera.getFrustum(frustum);
  m_pWorld->render(frustum, 2u, 0u);
}

void kGameLevel::renderSky(const kCameraParams& camera) {
  if (m_pSkyWorld == nullptr) return;
  kFrustum frustum;
  camera.getFrustum(frustum);
  m_pSkyWorld->render(frustum, 2u, 0u);
}

bool kGameLevel::getLevelCamera(kCameraParams& camera, s32) const {
  const kCamera* current = m_gameCameraManager.getCurrentCamera();
  if (current == nullptr) return false;
  camera = current->getOutputParams();
  return true;
}

bool kGameLevel::getSkyCamera(kCameraParams& camera, s32) const {
  const kCamera* current = m_gameCameraManager.getCurrentCamera();
  if (current == nullptr || m_pSkyWorld == nullptr) return false;
  camera = current->getOutputParams();
  camera.setPosition(kVectorF3(0.0f, 0.0f, 0.0f));
  camera.setFar(m_skyFarDistance);
  return true;
}

void kGameLevel::advanceLevelProgression() { m_objectManager.onLevelProgressionAdvancement(); }

void kGameLevel::backtrackLevelProgression() { m_objectManager.onLevelProgressionBacktrack(); }

// ---- services -------------------------------------------------------------------------------------

void kGameLevel::broadcastLevelMessage(const kToken& name, const kMessageVariantArray& args) const {
  // A listener may register another while it is told; the new one hears the next message.
  const s32 count = m_levelEventListeners.getCount();
  for (s32 i = 0; i < count && i < m_levelEventListeners.getCount(); ++i)
    m_levelEventListeners[i]->processMessage(name, args);
}

void kGameLevel::deregisterPlayerObject(kGameObject& object) {
  for (s32 i = m_players.getCount() - 1; i >= 0; --i)
    if (m_players[i] == &object) m_players.removeAt(i);
}

kGameObject* kGameLevel::getLogicalPlayer(s32 index) const {
  if (index < 0 || index >= getLogicalPlayerCount() || index >= m_players.getCount()) return nullptr;
  return m_players[index];
}

kGameObject* kGameLevel::getActualPlayerObject(s32 index) const {
  if (index < 0 || index >= m_players.getCount()) return nullptr;
  return m_players[index];
}

s32 kGameLevel::getLogicalPlayerNumberFromGameObject(const kGameObject& object) const {
  for (s32 i = 0; i < m_players.getCount(); ++i)
    if (m_players[i] == &object) return i < getLogicalPlayerCount() ? i : -1;
  return -1;
}

kDynamicsBody* kGameLevel::createBody(kGameObject& object, const kVectorF3& position) {
  return m_dynamicsSystem.createBody(object, position);
}

void kGameLevel::initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) {
  m_dynamicsSystem.initializeDerivedBody(body, object, position);
}
