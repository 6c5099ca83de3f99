#include "main/aSampleArena.h"

#include <cstdio>
#include <string>

#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "platform/os/os.h"

namespace {

kString arenaVectorText(const kVectorF3& v) {
  char text[64];
  // Adding 0 turns a negative zero into a plain one.
  std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0,
                static_cast<double>(v.y) + 0.0, static_cast<double>(v.z) + 0.0);
  return kString(text);
}

template <class Kind>
constexpr bool kArenaHasProp = std::is_same_v<Kind, aSandworm> || std::is_same_v<Kind, aShinobis>;

}  // namespace

void aSampleArenaReport::reportState(const aEnemy& enemy) {
  const kStateEngineWorkingData* data = enemy.getStateEngine() != nullptr ? enemy.getStateEngine()->getWorkingData() : nullptr;
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_state) return;
  OSReport("arena %s: state %s\n", enemy.getName().str(), state->getName().str());
  m_state = state->getName();
}

void aSampleArenaReport::reportVariable(const aEnemy& enemy, const char* variable) {
  const kStateEngineWorkingData* data = enemy.getStateEngine() != nullptr ? enemy.getStateEngine()->getWorkingData() : nullptr;
  if (data == nullptr) return;
  bool value = false;
  if (!data->getVariable(kToken(variable), value, true)) return;
  s32 at = 0;
  while (at < m_variables.getCount() && m_variables[at] != kToken(variable)) ++at;
  if (at == m_variables.getCount()) {
    m_variables.add(kToken(variable));
    m_values.add(-1);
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
  Kind::tick(seconds);
  m_report.reportState(*this);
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
}
