#include "main/aSampleHero.h"

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/ControllerSystem/aiController.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "main/aSampleCameras.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleHeroArchetype)

kGameObject* aSampleHeroArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aSampleHero>(record, error);
}

namespace {

}  // namespace

void aSampleHero::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aPell::onPostCreate(record, error);
  sampleFitHeroCameras(*this);
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  kString made;
  for (s32 i = 0; i < CAMERA_COUNT; ++i) {
    kiGameCamera* camera = getCamera(static_cast<eCamera>(i));
    if (camera == nullptr) continue;
    made += kString::format(" %s%s", camera->typeinfo().name,
                            manager != nullptr && manager->isCameraEnabled(*camera) ? " (on)" : "");
  }
  OSReport("hero %s: cameras%s\n", getName().str(), made.str());
  m_pitReturnReported = getPitReturnTransform().getTranslate();
}

void aSampleHero::onActivate() {
  aPell::onActivate();
  listenForFightEvents();
  listenForTraversalEvents();
  OSReport("hero %s: active at %s\n", getName().str(), sampleVectorText(getPosition()).str());
  if (!costumeTextureName.isEmpty()) OSReport("hero %s: wears its %s costume\n", getName().str(), costumeTextureName.str());
  if (aRangedWeapon* weapon = getRangedWeapon())
    OSReport("hero %s: carries its weapon with %d ammunition types\n", getName().str(),
             static_cast<int>(weapon->getAmmoComponent().getAmmoTypesCount()));
  if (const aDezizerEvi* eye = getDezizerEvi())
    OSReport("hero %s: carries its flutter eye with fuel %.2f of %.2f\n", getName().str(),
             static_cast<double>(eye->getFuelLevel()), static_cast<double>(eye->getMaximumFuelLevel()));
}

void aSampleHero::assignController(aiController* controller) {
  aPell::assignController(controller);
  if (controller != nullptr)
    OSReport("hero %s: steered from port %d\n", getName().str(), static_cast<int>(controller->getControllerPort()));
}

void aSampleHero::tick(float dt) {
  aPell::tick(dt);
  reportChanges(dt);
  reportTraversal();
  reportFall(dt);
  m_gearReport.tick(*this, dt);
  m_moveReport.tick(*this, dt);
  reportRideAndVine(dt);
  reportZones(dt);
}

void aSampleHero::reportChanges(float dt) {
  reportRide(dt);
  const char* name = getName().str();
  const kStateEngineWorkingData* data = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state != nullptr && state->getName() != m_stateName) {
    const kString at = sampleVectorText(getPosition());
    if (m_stateName.isEmpty()) {
      OSReport("hero %s: state %s at %s\n", name, state->getName().str(), at.str());
    } else {
      OSReport("hero %s: state %s -> %s at %s\n", name, m_stateName.str(), state->getName().str(), at.str());
    }
    m_stateName = state->getName();
  }

  // The drive's speed once a second while it runs: the stick's share of the drive's units.
  if (getDriveEntry() != m_driveEntry) {
    m_driveEntry = getDriveEntry();
    m_driveClock = 0.0f;
    OSReport("hero %s: drive %s\n", name, m_driveEntry.str());
  } else if (m_driveEntry != DEFAULT_DRIVE_ENTRY) {
    m_driveClock += dt;
    if (m_driveClock >= 1.0f) {
      m_driveClock -= 1.0f;
      OSReport("hero %s: running at %.2f units a second at %s\n", name,
               static_cast<double>(getMovementComponent().getVelocityDriveTarget().length()),
               sampleVectorText(getPosition()).str());
    }
  }

  if (flags.tooCloseToGroundToSlam != m_tooCloseReported) {
    m_tooCloseReported = flags.tooCloseToGroundToSlam;
    OSReport("hero %s: tooCloseToGroundToSlamAttack %s at %s\n", name, m_tooCloseReported ? "true" : "false",
             sampleVectorText(getPosition()).str());
  }

  const kVectorF3 pitReturn = getPitReturnTransform().getTranslate();
  if ((pitReturn - m_pitReturnReported).squaredLength() > 1e-6f) {
    m_pitReturnReported = pitReturn;
    OSReport("hero %s: pit return at %s\n", name, sampleVectorText(pitReturn).str());
  }

  const s32 alpha = getVisualsComponent().getAlpha();
  if (alpha != m_alphaReported) {
    m_alphaReported = alpha;
    OSReport("hero %s: alpha %d\n", name, static_cast<int>(alpha));
  }
}
