#include "main/aSampleRun.h"

#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "main/aSampleDoor.h"
#include "main/aSampleLampArchetype.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

const char* const aSampleRun::LEVEL_PATH = "GAMEDATA/LEVELS/Sample.lvl";
const char* const aSampleRun::SKY_PATH = "GAMEDATA/LEVELS/SampleSky.lvl";
const char* const aSampleRun::DDF_PAK_DIRECTORY = "GAMEDATA/DDF";
const char* const aSampleRun::STATE_PAK_DIRECTORY = "GAMEDATA/SEL";
const char* const aSampleRun::LAMP_ARCHETYPE = "SampleLamp";
const char* const aSampleRun::LAMP_NAME = "Lamp1";
const char* const aSampleRun::TIMER_ARCHETYPE = "Timer";

namespace {
// The one player stands at the origin; the lamp is made within its activation radius.
const kVectorF3 kSampleRunPlayerPosition(0.0f, 0.0f, 0.0f);
const kVectorF3 kSampleRunLampPosition(2.0f, 0.0f, 0.0f);
constexpr s32 kSampleRunPlayerCount = 1;
// Priming that has not finished after this many frames is cut short.
constexpr s32 kSampleRunPrimeFrameLimit = 600;

}  // namespace

void aSampleRun::registerClasses() {
  // The level file's record classes and the sample's object kinds, by their scribe and DDF
  // names; the framework registers its own kinds (timers, scripted sequences, event scripts).
  registerFactory_kDerivedArchetypeRecord();
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  registerFactory_kGameObjectArchetype();
  registerFactory_aSampleObjectArchetype();
  registerFactory_aSampleDoorArchetype();
  registerFactory_aSampleLampArchetype();
}

aSampleRun::aSampleRun()
    : m_phase(ePhaseIdle), m_pLevel(nullptr), m_pLamp(nullptr), m_reportedLoadStep(-1),
      m_primeFrames(0),
      m_runningFrames(0),
      m_systemsStarted(false) {
  m_players.add(kSampleRunPlayerPosition);
}

aSampleRun::~aSampleRun() { stop(); }

bool aSampleRun::startFrameworkSystems() {
  // The framework aggregate normally made these already; on its own the run makes them.
  m_ownsSystems = kTextPakSystem::get() == nullptr || kDDFSystem::get() == nullptr || kStateEngineSystem::get() == nullptr;
  if (m_ownsSystems) {
    kABCHeap& heap = kMemorySystem::getDefaultHeap();
    if (kTextPakSystem::get() == nullptr) kTextPakSystem::set(new (heap) kTextPakSystem());
    if (kDDFSystem::get() == nullptr) kDDFSystem::set(new (heap) kDDFSystem());
    if (kStateEngineSystem::get() == nullptr) {
      kStateEngineSystem::set(new (heap) kStateEngineSystem());
      if (kStateEngineSystem::get() != nullptr) kStateEngineSystem::get()->initialise();
    }
  }
  m_systemsStarted = true;
  if (kTextPakSystem::get() == nullptr || kDDFSystem::get() == nullptr || kStateEngineSystem::get() == nullptr) {
    OSReport("sample: no memory for the framework systems\n");
    return false;
  }
  kDDFSystem::get()->setPakDirectory(kString(DDF_PAK_DIRECTORY), kString());
  kStateEngineSystem& states = *kStateEngineSystem::get();
  states.setPakDirectory(kString(STATE_PAK_DIRECTORY), kString());
  // The definitions are read whenever an object kind asks for one, so their pack stays in.
  if (!states.loadPak(true) || !states.isPakLoaded())
    OSReport("sample: the state-machine pack in %s did not load\n", STATE_PAK_DIRECTORY);
  OSReport("sample: text-pack, DDF (%s) and state-engine (%s) systems up\n", DDF_PAK_DIRECTORY, STATE_PAK_DIRECTORY);
  return true;
}

void aSampleRun::stopFrameworkSystems() {
  if (!m_systemsStarted) return;
  if (kStateEngineSystem* states = kStateEngineSystem::get()) {
    states->clear();
    states->unloadPak();
  }
  if (m_ownsSystems) {
    kStateEngineSystem::destroy();
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
  }
  m_systemsStarted = false;
  OSReport("sample: framework systems down\n");
}

bool aSampleRun::start() {
  registerClasses();
  if (!startFrameworkSystems()) {
    m_phase = ePhaseFailed;
    return false;
  }
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  m_pLevel = new (heap) kGameLevel();
  if (m_pLevel == nullptr) {
    OSReport("sample: no memory for the level\n");
    m_phase = ePhaseFailed;
    return true;
  }
  m_pLevel->initialise(nullptr, *kDDFSystem::get(), kSampleRunPlayerCount, false);
  m_pLevel->registerPakOwner(*kDDFSystem::get());
  ktArray<kToken> additional;
  additional.add(kToken(LAMP_ARCHETYPE));
  // Object scripts make timers of this archetype.
  additional.add(kToken(TIMER_ARCHETYPE));
  m_pLevel->startLoad(kTokenPath(kString(LEVEL_PATH)), additional, kTokenPath(kString(SKY_PATH)),
                      ktArray<kTokenPath>());
  m_reportedLoadStep = 0;
  m_phase = ePhaseLoading;
  OSReport("level: loading %s\n", LEVEL_PATH);
  return true;
}

void aSampleRun::tick(float timeStep) {
  switch (m_phase) {
    case ePhaseLoading:
      tickLoad();
      break;
    case ePhasePriming:
      tickPrime();
      break;
    case ePhaseRunning:
      m_pLevel->tick(timeStep, m_players);
      // Objects near the players wake in the level's first frame.
      if (++m_runningFrames == 1) {
        OSReport("level: running; %d of %d objects active\n", static_cast<int>(countActiveObjects()),
                 static_cast<int>(m_pLevel->getGameObjectManager()->getRegisteredCount()));
      }
      break;
    case ePhaseIdle:
    case ePhaseFailed:
      break;
  }
}

void aSampleRun::tickLoad() {
  keResult result = eResultSucceeded;
  float progress = 0.0f;
  const bool finished = m_pLevel->updateLoad(result, progress);
  const s32 step = m_pLevel->getCurrentLoadStep();
  // A step that goes on past errors prints its reasons itself.
  if (step != m_reportedLoadStep) {
    OSReport("level: load %d/%d\n", static_cast<int>(step), static_cast<int>(m_pLevel->getLoadStepCount()));
    m_reportedLoadStep = step;
  }
  if (!finished) return;
  if (result == eResultFailed) {
    OSReport("level: load failed at step %d: %s\n", static_cast<int>(step + 1), m_pLevel->getLastLoadError().str());
    m_phase = ePhaseFailed;
    return;
  }
  const kGameObjectManager& objects = *m_pLevel->getGameObjectManager();
  OSReport("level: loaded; %d objects made from its placements\n", static_cast<int>(objects.getRegisteredCount()));
  makeLamp();
  m_pLevel->startPrime();
  m_phase = ePhasePriming;
  m_primeFrames = 0;
}

void aSampleRun::makeLamp() {
  const kTransform at(kSampleRunLampPosition, kQuatF4(), 1.0f);
  m_pLamp = m_pLevel->getGameObjectManager()->createGameObjectWithName(kToken(LAMP_ARCHETYPE), at, kToken(LAMP_NAME));
  if (m_pLamp == nullptr) {
    OSReport("level: no %s could be made\n", LAMP_ARCHETYPE);
    return;
  }
  OSReport("level: object %s (%s) created\n", LAMP_NAME, LAMP_ARCHETYPE);
}

void aSampleRun::tickPrime() {
  float progress = 0.0f;
  const bool primed = m_pLevel->updatePrime(0.0f, progress);
  const int percent = static_cast<int>(progress * 100.0f);
  ++m_primeFrames;
  if (!primed && m_primeFrames < kSampleRunPrimeFrameLimit) return;
  if (primed) {
    OSReport("level: primed\n");
  } else {
    OSReport("level: priming cut short at %d%%\n", percent);
  }
  m_phase = ePhaseRunning;
  m_runningFrames = 0;
}

s32 aSampleRun::countActiveObjects() const {
  ktArray<kGameObject*> active;
  m_pLevel->getGameObjectManager()->getActiveGameObjects(active, kObjectMask(0xFFFFFFFFu), kObjectMask(0u));
  return active.getCount();
}

void aSampleRun::stop() {
  if (m_pLevel != nullptr) {
    delete m_pLevel;
    m_pLevel = nullptr;
    m_pLamp = nullptr;
    OSReport("level: unloaded\n");
  }
  stopFrameworkSystems();
  m_phase = ePhaseIdle;
}
