#include "game/PlayStates/aProfilePlayState.h"

#include <cmath>
#include <cstring>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"

const kFrameworkTypeInfo aProfilePlayState::s_typeinfo = {"aProfilePlayState", &aPlayState::s_typeinfo};

kTokenPath aProfilePlayState::makeOutputPath(const kTokenPath& worldPath) {
  kTokenPath out;
  const char* name = worldPath.getFilename().str();
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return out;
  if (std::strpbrk(name, "/\\:;") != nullptr) return out;
  out.set((kString(name) + ".KPF").str());
  // Whatever the parse made of the name, a result that is more than one bare file is refused.
  if (out.getCount() != 2 || (out.getFlags() & (kTokenPath::FLAG_DRIVE | kTokenPath::FLAG_ROOTED)) != 0) out.clear();
  return out;
}

kString aProfilePlayState::formatDuration(float seconds) {
  const s32 hours = static_cast<s32>(seconds / 3600.0f);
  const float rest = std::fmod(seconds, 3600.0f);
  const s32 minutes = static_cast<s32>(rest / 60.0f);
  const float secs = std::fmod(rest, 60.0f);
  if (hours > 0) return kString::format("%d hour, %d min, %.2f sec", hours, minutes, static_cast<double>(secs));
  if (minutes > 0) return kString::format("%d min, %.0f sec", minutes, static_cast<double>(secs));
  return kString::format("%.2f sec", static_cast<double>(secs));
}

aProfilePlayState::~aProfilePlayState() {
  if (m_statusText.isValid()) kRenderer::get().destroyDebugText(m_statusText);
}

bool aProfilePlayState::initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine,
                                   aiActHandler& actHandler, const aLevelExtraData& extraData) {
  if (!aPlayState::initialise(levelData, options, engine, actHandler, extraData)) return false;
  m_outputFile = makeOutputPath(options.getLevelOptions().worldPath);
  m_statusText = kRenderer::get().createDebugText();
  if (m_statusText.isValid()) {
    m_statusText->setPixelPosition(30, 30);
    m_statusText->setVisible(true);
    m_statusText->m_colour = kColour::WHITE;
  }
  return true;
}

u32 aProfilePlayState::levelMemoryInUse() const {
  const s64 used = static_cast<s64>(kMemorySystem::getDefaultHeap().getAllocationBytes()) -
                   static_cast<s64>(m_profileData.getMemoryUsage());
  return used > 0 ? static_cast<u32>(used) : 0u;
}

void aProfilePlayState::initialise() {
  if (m_phase != PHASE_NOT_SET_UP) return;
  kGameLevel& level = getWorkingData().getLevel();
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collision == nullptr) {
    // Nothing to walk over: the run is over at once.
    m_phase = PHASE_COMPLETE;
    return;
  }
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  ktArray<kVectorF3> centres;
  ktArray<float> radii;
  for (const kInstance* instance : instances) {
    if (instance == nullptr || !instance->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled)) continue;
    centres.add(instance->getTransform().getTranslate());
    radii.add(instance->getBoundingRadius());
  }
  const kObjectMask surfaces = kObjectMask::getMaskFromToken(kGameLevel::LEVEL_CATEGORY_WALL) |
                               kObjectMask::getMaskFromToken(kGameLevel::LEVEL_CATEGORY_FLOOR);
  float fieldOfView = 1.1780972f;
  float viewDistance = 100.0f;
  kCameraParams camera;
  if (level.getLevelCamera(camera, 0)) {
    fieldOfView = camera.getFovVerticalRad();
    viewDistance = camera.getFar() * kCameraParams::m_farScale;
  }
  m_profileData.initialise(SUBDIVISION_LEVEL, centres, radii, m_outputFile, fieldOfView, viewDistance, *collision,
                           ktPrimitiveMask<u32>(surfaces.toMask()));
  m_phase = PHASE_NEXT_CELL;
}

void aProfilePlayState::getNextPosition() {
  if (m_phase != PHASE_NEXT_CELL) return;
  kVectorF3 positions[aLevelProfileData::MAX_HEIGHTS];
  u32 count = 0;
  if (!m_profileData.getNextCell(positions, count) || count == 0) {
    m_phase = PHASE_COMPLETE;
    return;
  }
  startCell(positions, count);
}

void aProfilePlayState::startCell(const kVectorF3* positions, u32 count) {
  m_positionCount = count < aLevelProfileData::MAX_HEIGHTS ? count : aLevelProfileData::MAX_HEIGHTS;
  for (u32 i = 0; i < m_positionCount; ++i) m_positions[i] = positions[i];
  m_positionIndex = 0;
  kGameLevel& level = getWorkingData().getLevel();
  for (s32 player = 0; player < 2; ++player)
    if (kGameObject* object = level.getLogicalPlayer(player)) object->setPosition(m_positions[0]);
  m_primeTime = 0.0f;
  m_phase = PHASE_PRIMING;
  ktArray<kVectorF3> viewers;
  viewers.add(m_positions[0]);
  level.tick(0.0f, viewers);
  level.startPrime();
}

void aProfilePlayState::tick(float timeStep, aGameEngine& engine) {
  if (findWorkingData() == nullptr) return;
  initialise();
  getNextPosition();
  kGameLevel& level = getWorkingData().getLevel();
  if (m_phase == PHASE_PRIMING) {
    m_primeTime += timeStep;
    float progress = 0.0f;
    if (level.updatePrime(0.0f, progress)) {
      if (kAssetSystem* assets = kAssetSystem::get()) assets->flush();
      refreshShadows();
      m_profileData.reportCellResults(m_primeTime, levelMemoryInUse());
      m_phase = PHASE_PRIMED;
    }
  }
  // The play state's tick, which reads the controllers, does not run here: without this the
  // return request could never be seen.
  getWorkingData().getControllerComponent().tick(timeStep);
  ktArray<kVectorF3> viewers;
  viewers.add(m_positions[m_positionIndex]);
  level.tick(timeStep, viewers);
  updateStatusText(timeStep);
  if (m_phase != PHASE_COMPLETE) return;
  // Reported once: the level ends after the play state's short delay.
  if (!m_returnReported && getWorkingData().getControllerComponent().isReturnRequested()) {
    m_returnReported = true;
    if (aiActHandler* handler = getActHandler()) handler->setActComplete(aiActHandler::tActCompleteData());
    popSelf();
  }
  updateLevelComplete(timeStep, engine);
}

void aProfilePlayState::refreshShadows() {
  const kRendererParams& params = kRenderer::getParams();
  if (!params.hasDynamicShadows() && !params.hasProjectedShadows()) return;
  kGameLevel& level = getWorkingData().getLevel();
  kLightComponent* lights = level.getLightComponent();
  kCameraParams camera;
  if (lights == nullptr || !level.getLevelCamera(camera, 0)) return;
  lights->redistributeShadows();
  const kVectorF3& at = m_positions[m_positionIndex];
  for (s32 view = 0; view < aLevelProfileData::VIEW_COUNT; ++view) {
    kVectorF3 forward(1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    aLevelProfileData::getViewVectors(static_cast<aLevelProfileData::aeViewDirection>(view), forward, up);
    camera.lookAtWorldPoint(at, at + forward, up);
    lights->update(camera);
  }
}

void aProfilePlayState::renderDebugOnly() const {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams screen;
  renderer.startRender(screen, PASS_FIRST, 0);
  renderer.renderDebug(screen);
  renderer.endRender();
}

void aProfilePlayState::render(const aGameEngine&) {
  if (m_phase == PHASE_PRIMED) {
    m_phase = PHASE_MEASURING;
    m_view = -1;
    renderDebugOnly();
    return;
  }
  if (m_phase != PHASE_MEASURING || findWorkingData() == nullptr) {
    renderDebugOnly();
    return;
  }
  kGameLevel& level = getWorkingData().getLevel();
  const kRenderer renderer = kRenderer::get();
  // The uncounted first frame has no direction of its own: it looks along +X.
  kVectorF3 forward(1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
  aLevelProfileData::getViewVectors(static_cast<aLevelProfileData::aeViewDirection>(m_view), forward, up);
  u32 pass = PASS_FIRST;
  kCameraParams camera;
  if (level.getSkyCamera(camera, 0)) {
    const kVectorF3 from = camera.getPosition();
    camera.lookAtWorldPoint(from, from + forward, up);
    renderer.startRender(camera, pass, 0);
    level.renderSky(camera);
    renderer.endRender();
    pass = PASS_LATER;
  }
  if (level.getLevelCamera(camera, 0)) {
    const kVectorF3& at = m_positions[m_positionIndex];
    camera.lookAtWorldPoint(at, at + forward, up);
    if (kLightComponent* lights = level.getLightComponent()) lights->update(camera);
    renderer.startRender(camera, pass, RENDER_LIGHTS_DONE | RENDER_LEVEL);
    level.render(camera);
    renderer.endRender();
  }
  renderer.renderBloomed();
  const kCameraParams screen;
  renderer.startRender(screen, PASS_LATER, 0);
  renderer.renderDebug(screen);
  renderer.endRender();
}

void aProfilePlayState::finalise(const aGameEngine&) {
  if (m_phase != PHASE_MEASURING) return;
  if (m_view < 0) {
    m_view = 0;
    return;
  }
  if (++m_frameCounter < POSITION_TEST_COUNT) return;
  m_frameCounter = 0;
  if (++m_positionIndex < m_positionCount) return;
  m_positionIndex = 0;
  m_profileData.reportViewResults(static_cast<aLevelProfileData::aeViewDirection>(m_view), m_viewCounters[0],
                                  m_viewCounters[1], m_viewCounters[2], m_viewTime, 0, 0);
  m_viewCounters[0] = m_viewCounters[1] = m_viewCounters[2] = 0;
  m_viewTime = 0.0;
  if (m_view >= aLevelProfileData::VIEW_NEG_Y) {
    m_phase = PHASE_NEXT_CELL;
    m_view = 0;
  } else {
    ++m_view;
  }
}

void aProfilePlayState::updateStatusText(float timeStep) {
  if (!m_statusText.isValid()) return;
  if (m_phase == PHASE_COMPLETE) {
    m_statusText->m_text = kString::format("Profile completed in %s. Please press Start+B to return to the main menu.",
                                           formatDuration(m_runTime).str());
    return;
  }
  m_runTime += timeStep;
  const double total = static_cast<double>(kMemorySystem::get().getOSMemory().getTotalMemory());
  const float available = static_cast<float>((total - static_cast<double>(levelMemoryInUse())) / 1024.0 / 1024.0);
  if (available < m_lowestAvailable) m_lowestAvailable = available;
  if (available > m_highestAvailable) m_highestAvailable = available;
  m_statusText->m_text = kString::format("Profiling... [%.2f%% complete][%.2fMB available, %.2fMB min, %.2fMB max]",
                                         static_cast<double>(m_profileData.getCompletionPercentage() * 100.0f),
                                         static_cast<double>(available), static_cast<double>(m_lowestAvailable),
                                         static_cast<double>(m_highestAvailable));
}
