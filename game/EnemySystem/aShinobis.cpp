#include "game/EnemySystem/aShinobis.h"

#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"

const kFrameworkTypeInfo aShinobisArchetype::s_typeinfo = {"aShinobisArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aShinobis::s_typeinfo = {"aShinobis", &aEnemy::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aShinobisArchetype)

namespace {
const kToken SHINOBIS_BIRTH("Birth");
const kToken SHINOBIS_IDLE("Idle");
const kToken SHINOBIS_DEATH("Death");
}  // namespace

bool aShinobisArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                    kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readShinobisItems(record, level, error);
}

bool aShinobisArchetype::readShinobisItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  return shadow.load(record, level, "shadowPositionOffset", "shadowActorFile", "Shinobis Shadow Prop Element", error);
}

kGameObject* aShinobisArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aShinobis>(record, error);
}

aShinobis::~aShinobis() { shadowProp.destroy(this); }

bool aShinobis::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  static const aCompanionPropElement none;
  const aCompanionPropElement& from = archetype.typeinfo().isKindOf(aShinobisArchetype::s_typeinfo)
                                          ? static_cast<const aShinobisArchetype&>(archetype).getShadow()
                                          : none;
  if (!shadowProp.create(from, record.getTransform(), getModelSpaceBone(aVisualsComponent::EFFECT_NODE), this,
                         "Unable to initialise - shinobis shadow prop instance is not loaded in the archetype, and it "
                         "is used in this type.",
                         "Failed to create the shinobis shadow prop instance from its prop element.", error))
    return false;
  shadowOffset = from.offset;
  shadowProp.show(false);
  return true;
}

void aShinobis::onFinalizeTransform(const kTransform& transform) {
  aEnemy::onFinalizeTransform(transform);
  // The shadow follows whether it shows or not.
  shadowProp.place(transform, shadowOffset, getModelSpaceBone(aVisualsComponent::EFFECT_NODE));
}

void aShinobis::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  shadowProp.show(false);
}

void aShinobis::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_enterShadowMode"), ktMessageFunc(*this, &aShinobis::se_enterShadowMode));
  registerMessage(kToken("se_exitShadowMode"), ktMessageFunc(*this, &aShinobis::se_exitShadowMode));
}

void aShinobis::se_enterShadowMode() {
  shadowProp.play(SHINOBIS_BIRTH);
  se_allowToBePushedByAvatars(false);
}

void aShinobis::se_exitShadowMode() {
  shadowProp.play(SHINOBIS_DEATH);
  se_allowToBePushedByAvatars(true);
}

void aShinobis::onAnimationStart(const kToken& animation) {
  if (animation == SHINOBIS_BIRTH) shadowProp.show(true);
}

void aShinobis::onAnimationEnd(const kToken& animation) {
  if (animation == SHINOBIS_BIRTH || animation == SHINOBIS_IDLE)
    shadowProp.play(SHINOBIS_IDLE);
  else if (animation == SHINOBIS_DEATH)
    shadowProp.show(false);
}
