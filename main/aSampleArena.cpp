#include "main/aSampleArena.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/CameraSystem/aRailCamera.h"
#include "game/CameraSystem/aScriptedCamera.h"
#include "game/CameraZoneSystem/aScriptedCameraZone.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aStandardHero.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "main/aSampleCameras.h"
#include "main/aSampleFlight.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

namespace {

kString arenaVectorText(const kVectorF3& v) {
  char text[64];
  // Rounded first, so that nothing prints as a negative zero.
  const auto shown = [](float f) { return std::round(static_cast<double>(f) * 100.0) / 100.0 + 0.0; };
  std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", shown(v.x), shown(v.y), shown(v.z));
  return kString(text);
}

template <class Kind>
constexpr bool kArenaHasProp = std::is_same_v<Kind, aSandworm> || std::is_same_v<Kind, aShinobis>;

}  // namespace

void aSampleArenaReport::reportState(const aNPC& enemy) {
  const kStateEngineWorkingData* data = enemy.getStateEngine() != nullptr ? enemy.getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_state) return;
  OSReport("arena %s: state %s\n", enemy.getName().str(), state->getName().str());
  m_state = state->getName();
}

void aSampleArenaReport::reportVariable(const aNPC& enemy, const char* variable, bool tellFirst) {
  const kStateEngineWorkingData* data = enemy.getStateEngine() != nullptr ? enemy.getStateEngine()->getWorkingData() : nullptr;
  if (data == nullptr) return;
  bool value = false;
  if (!data->getVariable(kToken(variable), value, true)) return;
  s32 at = 0;
  while (at < m_variables.getCount() && m_variables[at] != kToken(variable)) ++at;
  if (at == m_variables.getCount()) {
    m_variables.add(kToken(variable));
    m_values.add(tellFirst ? -1 : 0);
  }
  if (m_values[at] == static_cast<s32>(value)) return;
  m_values[at] = static_cast<s32>(value);
  OSReport("arena %s: %s %s\n", enemy.getName().str(), variable, value ? "true" : "false");
}

void aSampleArenaReport::reportClones(const aQuack& quack) {
  kString names;
  for (const aQuack* clone : quack.getClones()) names += kString(names.isEmpty() ? "" : ", ") + clone->getName().str();
  if (names == m_clones) return;
  m_clones = names;
  OSReport("arena %s: clones [%s]\n", quack.getName().str(), names.str());
}

void aSampleArenaReport::reportProp(const aEnemy& enemy, const aCompanionProp& prop, const char* what) {
  const kPropInstance* instance = prop.getInstance();
  if (instance == nullptr) return;
  const s32 shown = instance->getPropertyMask().testFlag(kInstance::ePropertyVisible) ? 1 : 0;
  if (shown == m_propShown) return;
  m_propShown = shown;
  OSReport("arena %s: %s %s\n", enemy.getName().str(), what, shown != 0 ? "visible" : "invisible");
}

void aSampleArenaFight::reportPlodey(aSampleArenaReport& report, const aPlodey& plodey) {
  report.reportVariable(plodey, "isBeingCarried");
  report.reportVariable(plodey, "canDoAttackExplode");
  const s32 counting = plodey.isCountingDown() ? 1 : 0;
  if (counting != report.m_countingDown) {
    report.m_countingDown = counting;
    if (counting != 0)
      OSReport("arena %s: counting down from %.1f s\n", plodey.getName().str(),
               static_cast<double>(plodey.getExplodeCountDown()));
    else
      OSReport("arena %s: count-down over\n", plodey.getName().str());
  }
  const s32 exploded = plodey.hasExploded() ? 1 : 0;
  if (exploded == report.m_exploded) return;
  report.m_exploded = exploded;
  if (exploded != 0) OSReport("arena %s: explodes at %s\n", plodey.getName().str(), arenaVectorText(plodey.getPosition()).str());
}

void aSampleArenaFight::reportBoss(aSampleArenaReport& report, const aGrakmor& boss, float health) {
  report.reportVariable(boss, "trapSprung");
  if (boss.getCurrentStage() != report.m_stage) {
    report.m_stage = boss.getCurrentStage();
    OSReport("arena %s: stage %d at health %.1f\n", boss.getName().str(), report.m_stage,
             static_cast<double>(health));
  }
  const s32 bones = boss.areAttackBonesEnabled() ? 1 : 0;
  if (bones != report.m_bones) {
    report.m_bones = bones;
    OSReport("arena %s: attack bones %s\n", boss.getName().str(), bones != 0 ? "enabled" : "disabled");
  }
  const s32 driving = boss.isDriving() ? 1 : 0;
  if (driving == report.m_driving) return;
  report.m_driving = driving;
  OSReport("arena %s: %s\n", boss.getName().str(), driving != 0 ? "driving" : "idling");
}

void aSampleArenaFight::reportBomb(const aGrakmor& boss, const aRangedAttackData& attack, const kTransform& launch,
                                   const kVectorF3 (&bones)[3]) {
  s32 bone = 0;
  for (s32 i = 1; i < 3; ++i)
    if ((bones[i] - launch.getTranslate()).squaredLength() < (bones[bone] - launch.getTranslate()).squaredLength()) bone = i;
  // The kind is the volley's entry whose attack the bomb copies (only its speed is spread).
  const char* kind = "?";
  const aRangedAttackComponent* ranged = boss.getRangedAttackComponent();
  for (const aRandomizer::tResult& entry : boss.getBombTypeRandomizer().getResults()) {
    const aRangedAttackData* data = ranged != nullptr ? ranged->getAttackData(entry.result) : nullptr;
    if (data != nullptr && data->getAccuracy() == attack.getAccuracy() && data->getLife() == attack.getLife() &&
        data->getGameObjectType() == attack.getGameObjectType())
      kind = entry.result.str();
  }
  OSReport("arena %s: bomb %s from %s at %s, speed %.2f\n", boss.getName().str(), kind, aGrakmor::LAUNCH_BONES[bone].str(),
           arenaVectorText(launch.getTranslate()).str(), static_cast<double>(attack.getSpeed()));
}

void aSampleArenaPlodey::handleBeingPickedUp(aiThrowableObjectHandler& holder) {
  const kGameObject* by = aThrowableComponent::handlerObject(&holder);
  OSReport("arena %s: picked up by %s\n", getName().str(), by != nullptr ? by->getName().str() : "?");
  tSampleArenaEnemy<aPlodey>::handleBeingPickedUp(holder);
}

void aSampleArenaPlodey::handleBeingThrown(s32 throwerId, const kVectorF3& velocity) {
  OSReport("arena %s: thrown at %s from %s\n", getName().str(), arenaVectorText(velocity).str(),
           arenaVectorText(getPosition()).str());
  tSampleArenaEnemy<aPlodey>::handleBeingThrown(throwerId, velocity);
}

void aSampleArenaBomb::doProjectileTimeOut() {
  OSReport("arena bomb %d: detonated at %s\n", getID(), arenaVectorText(getPosition()).str());
  aProjectile::doProjectileTimeOut();
}

// ---- the camera report ----------------------------------------------------------------------

kGameObject* aSampleArenaCameraWatchArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                     kString& error) const {
  return aSampleInstantiate<aSampleArenaCameraWatch>(*this, record, error);
}

void aSampleArenaCameraWatch::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  m_zoneName = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("flyThroughZone"), error);
}

void aSampleArenaCameraWatch::tick(float seconds) {
  kGameObject::tick(seconds);
  kiGameLevel* level = getGameLevel();
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameras != nullptr) {
    // The pen's rail camera is made when its zone wakes, after the level starts.
    sampleFitZoneLenses(*cameras);
    reportView(*cameras, seconds);
    sampleReportCameraBlends(*cameras, sampleLevelHero(*level));
  }
  reportFlyThrough(seconds);
  reportControl();
}

void aSampleArenaCameraWatch::reportView(const kGameCameraManager& cameras, float seconds) {
  const kiGameCamera* shown = nullptr;
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras())
    if (entry.enabled) {
      shown = entry.camera;
      break;
    }
  if (shown != m_shown) {
    m_shown = shown;
    m_railClock = 0.0f;
    if (shown != nullptr)
      OSReport("arena cameras: the view goes to %s (%s)\n", shown->getTessericCamera()->getName().str(), shown->typeinfo().name);
  }
  if (shown == nullptr || !shown->typeinfo().isKindOf(aRailCamera::s_typeinfo)) return;
  // The rail camera's place along the wall, as it comes in and each second after.
  m_railClock -= seconds;
  if (m_railClock > 0.0f) return;
  m_railClock += 1.0f;
  const aRailCamera& rail = static_cast<const aRailCamera&>(*shown);
  OSReport("arena cameras: the rail camera at %s looks at %s\n", arenaVectorText(rail.getCameraPosition()).str(),
           arenaVectorText(rail.getFollowPoint()).str());
}

void aSampleArenaCameraWatch::reportFlyThrough(float seconds) {
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* object = manager != nullptr ? manager->getGameObject(m_zoneName) : nullptr;
  const aScriptedCameraZone* zone = object != nullptr && object->typeinfo().isKindOf(aScriptedCameraZone::s_typeinfo)
                                        ? static_cast<const aScriptedCameraZone*>(object)
                                        : nullptr;
  const aScriptedCamera* camera = zone != nullptr ? zone->getCamera() : nullptr;
  if ((camera != nullptr) != m_flying) {
    m_flying = camera != nullptr;
    m_flyClock = 0.0f;
    OSReport("arena cameras: the fly-through %s\n", m_flying ? "starts" : "ends");
  }
  if (camera == nullptr) return;
  // The pose each second, from the first tick it is shown.
  m_flyClock -= seconds;
  if (m_flyClock > 0.0f) return;
  m_flyClock += 1.0f;
  const kVectorF3 along = (camera->getFocusPoint() - camera->getPosition()) * 0.01f;
  OSReport("arena cameras: the fly-through camera at %s looks along %s\n", arenaVectorText(camera->getPosition()).str(),
           arenaVectorText(along).str());
}

void aSampleArenaCameraWatch::reportControl() {
  kiGameLevel* level = getGameLevel();
  kGameObject* object = level != nullptr && level->getActualPlayerObjectCount() > 0 ? level->getActualPlayerObject(0) : nullptr;
  const aStandardHero* hero = object != nullptr && object->typeinfo().isKindOf(aStandardHero::s_typeinfo)
                                  ? static_cast<const aStandardHero*>(object)
                                  : nullptr;
  const aHeroPlayerController* controller = hero != nullptr ? hero->getHeroController() : nullptr;
  if (controller == nullptr) return;
  const s32 off = controller->getGamePadAccessExclusionCount() > 0 ? 1 : 0;
  if (off == m_controlOff) return;
  // Not the first look: control is on from the start.
  if (m_controlOff >= 0 || off != 0)
    OSReport("arena cameras: %s %s control, standing at %s\n", hero->getName().str(), off != 0 ? "loses" : "regains",
             arenaVectorText(hero->getPosition()).str());
  m_controlOff = off;
}

// ---- the floor -------------------------------------------------------------------------------

kGameObject* aSampleArenaFloorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleArenaFloor>(*this, record, error);
}

void aSampleArenaFloor::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kiGameLevel* level = getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kVisualComponent* visuals = world != nullptr ? world->getWorldComponent<kVisualSystem>() : nullptr;
  if (visuals == nullptr)
    error = "The arena floor's world has no visual component.";
  else if (sampleMakeFloor(*visuals) == nullptr)
    error = "The arena floor could not be made.";
}

template <class Kind>
void tSampleArenaEnemy<Kind>::onActivate() {
  Kind::onActivate();
  OSReport("arena %s: %s active at %s\n", this->getName().str(), this->typeinfo().name,
           arenaVectorText(this->getPosition()).str());
}

template <class Kind>
void tSampleArenaEnemy<Kind>::tick(float seconds) {
  // The awaken event waits in the machine until the plant's tick runs it.
  if constexpr (std::is_same_v<Kind, aPiranhaPlant>) {
    const kStateEngineWorkingData* data = this->getStateEngine() != nullptr ? this->getStateEngine()->getWorkingData() : nullptr;
    if (data != nullptr && data->eventOccurranceCount(aPiranhaPlant::AWAKEN_EVENT) > 0)
      OSReport("arena %s: %s\n", this->getName().str(), aPiranhaPlant::AWAKEN_EVENT.str());
  }
  // So does a revival of a frog.
  if constexpr (std::is_same_v<Kind, aFrogs>) {
    static const kToken beingRevived("BEING_REVIVED");
    const kStateEngineWorkingData* data = this->getStateEngine() != nullptr ? this->getStateEngine()->getWorkingData() : nullptr;
    if (data != nullptr && data->eventOccurranceCount(beingRevived) > 0)
      OSReport("arena %s: %s\n", this->getName().str(), beingRevived.str());
  }
  Kind::tick(seconds);
  m_report.reportState(*this);
  // Every kind follows the arena's alarm.
  m_report.reportVariable(*this, "alarmMode", false);
  if constexpr (std::is_same_v<Kind, aFrogs>) m_report.reportVariable(*this, "shouldWanderRandomly");
  if constexpr (std::is_same_v<Kind, aPiranhaPlant>) m_report.reportVariable(*this, "awakenTriggerSet");
  if constexpr (std::is_same_v<Kind, aQuack>) {
    m_report.reportVariable(*this, "canClone");
    m_report.reportClones(*this);
  }
  if constexpr (std::is_same_v<Kind, aSandworm>) {
    m_report.reportVariable(*this, "isHidden");
    m_report.reportProp(*this, this->getGroundProp(), "ground");
  }
  if constexpr (std::is_same_v<Kind, aShinobis>) m_report.reportProp(*this, this->getShadowProp(), "shadow");
  if constexpr (std::is_same_v<Kind, aPlodey>) aSampleArenaFight::reportPlodey(m_report, *this);
  if constexpr (std::is_same_v<Kind, aWitchDoctor>) m_report.reportVariable(*this, "canRevive");
  if constexpr (std::is_same_v<Kind, aGrakmor>) aSampleArenaFight::reportBoss(m_report, *this, this->lifeComponent.getHealth());
}

template <class Kind>
void tSampleArenaEnemy<Kind>::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction,
                                           float damage, s32 bodyPartIndex, bool notVulnerable) {
  Kind::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  OSReport("arena %s: hit for %.1f, health %.1f\n", this->getName().str(), static_cast<double>(damage),
           static_cast<double>(this->lifeComponent.getHealth()));
}

template <class Kind>
void tSampleArenaEnemy<Kind>::onDeath() {
  OSReport("arena %s: dead\n", this->getName().str());
  Kind::onDeath();
}

template <class Kind>
void tSampleArenaEnemy<Kind>::doTeleport(const kTransform& transform) {
  const kVectorF3 from = this->getPosition();
  Kind::doTeleport(transform);
  const kVectorF3 front = transform.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  OSReport("arena %s: teleported from %s to %s facing %s\n", this->getName().str(), arenaVectorText(from).str(),
           arenaVectorText(transform.getTranslate()).str(), arenaVectorText(front).str());
}

template <class Kind>
void tSampleArenaEnemy<Kind>::performRangedObjectAttack(const aRangedAttackData* attack, const kTransform& launch) {
  if constexpr (std::is_same_v<Kind, aGrakmor>) {
    kVectorF3 bones[3];
    for (s32 i = 0; i < 3; ++i)
      bones[i] = aCompanionProp::compose(this->getTransform(), this->getModelSpaceBone(aGrakmor::LAUNCH_BONES[i])).getTranslate();
    if (attack != nullptr) aSampleArenaFight::reportBomb(*this, *attack, launch, bones);
    Kind::performRangedObjectAttack(attack, launch);
    return;
  }
  const kVectorF3 along = launch.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  OSReport("arena %s: shot from %s along %s\n", this->getName().str(), arenaVectorText(launch.getTranslate()).str(),
           arenaVectorText(along).str());
  Kind::performRangedObjectAttack(attack, launch);
}

template <class Kind>
void tSampleArenaEnemy<Kind>::onAnimationStart(const kToken& animation) {
  if constexpr (kArenaHasProp<Kind>) {
    OSReport("arena %s: prop %s starts\n", this->getName().str(), animation.str());
    Kind::onAnimationStart(animation);
  }
}

template <class Kind>
void tSampleArenaEnemy<Kind>::onAnimationEnd(const kToken& animation) {
  if constexpr (kArenaHasProp<Kind>) {
    OSReport("arena %s: prop %s ends\n", this->getName().str(), animation.str());
    Kind::onAnimationEnd(animation);
  }
}

void aSampleArenaCivilian::tick(float seconds) {
  aCivilian::tick(seconds);
  m_report.reportVariable(*this, "canBeckon");
  m_report.reportState(*this);
}

void aSampleArenaCivilian::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction,
                                        float damage, s32 bodyPartIndex, bool notVulnerable) {
  aCivilian::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  OSReport("arena %s: hit for %.1f, health %.1f\n", getName().str(), static_cast<double>(damage),
           static_cast<double>(lifeComponent.getHealth()));
}

void aSampleArenaCivilian::onEncounterStart() {
  aCivilian::onEncounterStart();
  OSReport("arena %s: encounter starts\n", getName().str());
}

void aSampleArenaCivilian::onEncounterEnd() {
  aCivilian::onEncounterEnd();
  OSReport("arena %s: encounter ends\n", getName().str());
}

template <class Kind>
void tSampleArenaEye<Kind>::tick(float seconds) {
  m_hitThisTick = false;
  Kind::tick(seconds);
  static const char* const names[] = {"Attacking", "Searching", "Sleeping", "Unset"};
  const s32 state = static_cast<s32>(this->getState());
  if (state != m_shownState && state >= 0 && state <= 3) {
    OSReport("arena %s: eye %s\n", this->getName().str(), names[state]);
    m_shownState = state;
  }
  if (m_hitThisTick && !m_hitLastTick)
    OSReport("arena %s: %s beam hits\n", this->getName().str(), m_hitState == aBaseLazyEye::ATTACKING ? "attack" : "find");
  m_hitLastTick = m_hitThisTick;
}

template <class Kind>
void tSampleArenaEye<Kind>::targetHit(const kCollisionInstance& instance) {
  if (this->getState() != aBaseLazyEye::SLEEPING && !m_hitThisTick) {
    m_hitThisTick = true;
    m_hitState = static_cast<s32>(this->getState());
  }
  Kind::targetHit(instance);
}

namespace {
template <class A>
void registerArenaKind(const char* name) {
  A::getFactory().reg(kToken(name), &A::instantiate);
}
}  // namespace

void registerSampleArenaKinds() {
  registerArenaKind<tSampleArenaArchetype<aFrogsArchetype, aFrogs>>("aSampleFrogsArchetype");
  registerArenaKind<tSampleArenaArchetype<aPiranhaPlantArchetype, aPiranhaPlant>>("aSamplePiranhaPlantArchetype");
  registerArenaKind<tSampleArenaArchetype<aQuackArchetype, aQuack>>("aSampleQuackArchetype");
  registerArenaKind<tSampleArenaArchetype<aShooterArchetype, aShooter>>("aSampleShooterArchetype");
  registerArenaKind<tSampleArenaArchetype<aSandwormArchetype, aSandworm>>("aSampleSandwormArchetype");
  registerArenaKind<tSampleArenaArchetype<aShinobisArchetype, aShinobis>>("aSampleShinobisArchetype");
  registerArenaKind<tSampleArenaArchetype<aPlodeyArchetype, aPlodey, aSampleArenaPlodey>>("aSamplePlodeyArchetype");
  registerArenaKind<tSampleArenaArchetype<aWitchDoctorArchetype, aWitchDoctor>>("aSampleWitchDoctorArchetype");
  registerArenaKind<tSampleArenaArchetype<aGrakmorArchetype, aGrakmor>>("aSampleGrakmorArchetype");
  registerArenaKind<tSampleArenaArchetype<aCivilianArchetype, aCivilian, aSampleArenaCivilian>>(
      "aSampleCivilianArchetype");
  registerArenaKind<tSampleArenaEyeArchetype<aStandardLazyEyeArchetype, aStandardLazyEye>>(
      "aSampleStandardLazyEyeArchetype");
  registerArenaKind<tSampleArenaEyeArchetype<aAlarmLazyEyeArchetype, aAlarmLazyEye>>("aSampleAlarmLazyEyeArchetype");
  registerArenaKind<aSampleArenaBombArchetype>("aSampleArenaBombArchetype");
  registerArenaKind<aSampleArenaCameraWatchArchetype>("aSampleArenaCameraWatchArchetype");
  registerArenaKind<aSampleArenaFloorArchetype>("aSampleArenaFloorArchetype");
}
