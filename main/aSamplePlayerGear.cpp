#include "main/aSamplePlayerGear.h"

#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "platform/os/os.h"

void aSampleWeapon::playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) {
  OSReport("player %s: weapon: animation %s\n", m_ownerName.str(), name.str());
  aRangedWeapon::playAnimation(name, params, loopValue, restart);
}

void aSampleWeapon::onAnimationTag(const kToken& animation, const kToken& tag, float time) {
  OSReport("player %s: weapon: event %s from %s\n", m_ownerName.str(), tag.str(), animation.str());
  aRangedWeapon::onAnimationTag(animation, tag, time);
}

void aSampleWeapon::report() {
  const kStateEngine* engine = getStateEngine();
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state != nullptr && state->getName() != m_stateName) {
    OSReport("player %s: weapon: state %s\n", m_ownerName.str(), state->getName().str());
    m_stateName = state->getName();
  }
  bool shown = false;
  for (s32 i = 0; i < getTraceComponent().traceCountGet(); ++i)
    shown = shown || getTraceComponent().getTrace(i)->isShown();
  if (shown != m_trailShown) {
    OSReport("player %s: weapon: trail %s\n", m_ownerName.str(), shown ? "shown" : "hidden");
    m_trailShown = shown;
  }
}

bool aSamplePlayerGear::initialise(const kArchetypeRecord& record, kGameObject& owner, kiGameLevel& level,
                                   kString& error) {
  if (!m_weaponFoundation.initialise(record, level, error) ||
      !m_weapon.initialise(owner.getTransform(), m_weaponFoundation, false, level, error))
    return false;
  if (!m_flutterEyeFoundation.initialise(record, level, error) ||
      !m_flutterEye.initialise(owner, owner.getTransform(), m_flutterEyeFoundation, m_audio, false, false, error))
    return false;
  m_ready = true;
  return true;
}

void aSamplePlayerGear::onActivate() {
  if (!m_ready) return;
  m_weapon.onActivate();
  m_weapon.setWeaponOut(true);
  // A full tank, as a fuel pickup would give it.
  m_flutterEye.giveFuel(m_flutterEye.getMaximumFuelLevel());
}

void aSamplePlayerGear::tick(float seconds) {
  if (!m_ready) return;
  m_weapon.tick(seconds);
  if (m_weapon.getFireCommand()) {
    kToken projectile;
    if (m_weapon.fireWeapon(projectile)) OSReport("player %s: weapon: fired %s\n", m_ownerName.str(), projectile.str());
  }
  m_weapon.report();
  m_flutterEye.tick(seconds);
  if (!m_flutterEye.isUsingDrive()) return;
  m_reportClock += seconds;
  if (m_reportClock + 1e-4f >= REPORT_PERIOD) {
    m_reportClock = 0.0f;
    reportFuel("hover");
  }
}

void aSamplePlayerGear::place(const kTransform& owner) {
  if (!m_ready) return;
  m_weapon.finalizeThirdPersonPropTransform(owner);
  m_flutterEye.setTransform(owner);
}

void aSamplePlayerGear::reportFuel(const char* why) {
  OSReport("player %s: flutter eye: %s: fuel %.2f, lift speed %.2f\n", m_ownerName.str(), why,
           static_cast<double>(m_flutterEye.getFuelLevel()), static_cast<double>(m_flutterEye.getLiftVelocity()));
}

bool aSamplePlayerGear::handleStateMessage(const kToken& name, const kMessageVariantArray& arguments) {
  const bool oneBool = arguments.getCount() == 1 && arguments[0].isType<bool>();
  const bool oneToken = arguments.getCount() >= 1 && arguments[0].isType<kToken>();
  if (name == kToken("se_performWeaponAttack")) {
    if (!oneToken) return OSReport("player %s: %s ignored: it takes a string\n", m_ownerName.str(), name.str()), true;
    OSReport("player %s: se_performWeaponAttack(%s)\n", m_ownerName.str(), arguments[0].get<kToken>().str());
    if (m_ready) m_weapon.performWeaponAttack(arguments[0].get<kToken>());
    return true;
  }
  if (name == kToken("se_endWeaponAttack")) {
    OSReport("player %s: se_endWeaponAttack()\n", m_ownerName.str());
    if (m_ready) m_weapon.endWeaponAttack();
    return true;
  }
  if (name == kToken("se_playDezizerEviAnimation")) {
    if (arguments.getCount() != 2 || !oneToken || !arguments[1].isType<bool>())
      return OSReport("player %s: %s ignored: it takes a string and a bool\n", m_ownerName.str(), name.str()), true;
    OSReport("player %s: se_playDezizerEviAnimation(%s, %s)\n", m_ownerName.str(), arguments[0].get<kToken>().str(),
             arguments[1].get<bool>() ? "true" : "false");
    if (m_ready) m_flutterEye.visualInstancePlayAnimation(arguments[0].get<kToken>(), arguments[1].get<bool>());
    return true;
  }
  const bool lifting = name == kToken("se_setCurrentlyLifting");
  const bool drive = name == kToken("se_setIsUsingDezizerEviDrive");
  if (!lifting && !drive) return false;
  if (!oneBool) return OSReport("player %s: %s ignored: it takes one bool\n", m_ownerName.str(), name.str()), true;
  const bool on = arguments[0].get<bool>();
  OSReport("player %s: %s(%s)\n", m_ownerName.str(), name.str(), on ? "true" : "false");
  if (!m_ready) return true;
  if (lifting) m_flutterEye.setCurrentlyLifting(on);
  if (drive) {
    m_flutterEye.setIsUsingDezizerEviDrive(on);
    m_reportClock = 0.0f;
    reportFuel(on ? "engaged" : "released");
  }
  return true;
}
