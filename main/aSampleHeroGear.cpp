#include "main/aSampleHeroGear.h"

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/Foundation/kString.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHero.h"
#include "platform/os/os.h"

namespace {

kString sampleHeroGearPlace(const aStandardHero& hero) {
  const kVectorF3 at = hero.getPosition();
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(at.x) + 0.0, static_cast<double>(at.y) + 0.0,
                         static_cast<double>(at.z) + 0.0);
}

void sampleHeroGearFuel(const aStandardHero& hero, const aDezizerEvi& eye, const char* why) {
  OSReport("hero %s: flutter eye: %s: fuel %.2f, lift speed %.2f at %s\n", hero.getName().str(), why,
           static_cast<double>(eye.getFuelLevel()), static_cast<double>(eye.getLiftVelocity()),
           sampleHeroGearPlace(hero).str());
}

}  // namespace

void aSampleHeroGearReport::tick(aStandardHero& hero, float dt) {
  reportWeapon(hero);
  reportFlutterEye(hero, dt);
  m_started = true;
}

void aSampleHeroGearReport::reportWeapon(aStandardHero& hero) {
  aRangedWeapon* weapon = hero.getRangedWeapon();
  if (weapon == nullptr) return;
  const char* name = hero.getName().str();
  if (weapon->isWeaponOut() != m_weaponOut) {
    m_weaponOut = weapon->isWeaponOut();
    OSReport("hero %s: weapon: %s\n", name, m_weaponOut ? "drawn" : "put away");
  }
  const kStateEngine* engine = weapon->getStateEngine();
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state != nullptr && state->getName() != m_weaponState) {
    if (m_started) OSReport("hero %s: weapon: state %s\n", name, state->getName().str());
    m_weaponState = state->getName();
  }
  if (weapon->getCurrentAnimationName() != m_weaponAnimation) {
    if (m_started) OSReport("hero %s: weapon: animation %s\n", name, weapon->getCurrentAnimationName().str());
    m_weaponAnimation = weapon->getCurrentAnimationName();
  }
  bool shown = false;
  for (s32 i = 0; i < weapon->getTraceComponent().traceCountGet(); ++i)
    shown = shown || weapon->getTraceComponent().getTrace(i)->isShown();
  if (shown != m_trailShown) {
    OSReport("hero %s: weapon: trail %s\n", name, shown ? "shown" : "hidden");
    m_trailShown = shown;
  }
}

void aSampleHeroGearReport::reportFlutterEye(aStandardHero& hero, float dt) {
  aDezizerEvi* eye = hero.getDezizerEvi();
  const bool has = eye != nullptr;
  if (has != m_hadFlutterEye) {
    m_hadFlutterEye = has;
    // One held from the level's start was told as the hero became active.
    if (has && m_started) {
      eye->giveFuel(eye->getMaximumFuelLevel());
      OSReport("hero %s: receives its flutter eye: fuel %.2f of %.2f at %s\n", hero.getName().str(),
               static_cast<double>(eye->getFuelLevel()), static_cast<double>(eye->getMaximumFuelLevel()),
               sampleHeroGearPlace(hero).str());
    }
  }
  if (eye == nullptr) return;
  if (const kActorInstance* actor = eye->getActorInstance()) {
    const kAnimatedModel* model = actor->getAnimatedModel();
    const kToken& animation = model != nullptr ? model->getState().m_name : actor->getAnimationState().m_name;
    if (animation != m_flutterEyeAnimation) {
      m_flutterEyeAnimation = animation;
      OSReport("hero %s: flutter eye: animation %s\n", hero.getName().str(), animation.str());
    }
  }
  if (eye->isUsingDrive() != m_usingDrive) {
    m_usingDrive = eye->isUsingDrive();
    m_lifting = eye->isCurrentlyLifting();
    m_reportClock = 0.0f;
    sampleHeroGearFuel(hero, *eye, m_usingDrive ? (m_lifting ? "engaged, lifting" : "engaged") : "released");
    return;
  }
  if (!m_usingDrive) return;
  if (eye->isCurrentlyLifting() != m_lifting) {
    m_lifting = eye->isCurrentlyLifting();
    m_reportClock = 0.0f;
    sampleHeroGearFuel(hero, *eye, m_lifting ? "lifting" : "gliding");
    return;
  }
  m_reportClock += dt;
  if (m_reportClock + 1e-4f >= REPORT_PERIOD) {
    m_reportClock = 0.0f;
    sampleHeroGearFuel(hero, *eye, "hover");
  }
}
