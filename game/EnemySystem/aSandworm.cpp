#include "game/EnemySystem/aSandworm.h"

#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"

const kFrameworkTypeInfo aSandwormArchetype::s_typeinfo = {"aSandwormArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aSandworm::s_typeinfo = {"aSandworm", &aEnemy::s_typeinfo};
const kToken aSandworm::IS_HIDDEN("isHidden");

K_IMPLEMENT_REGISTER_FACTORY(aSandwormArchetype)

namespace {
const kToken SANDWORM_OPEN("Open");
const kToken SANDWORM_CLOSE("Close");
const kToken SANDWORM_OPEN_IDLE("OpenIdle");
const kToken SANDWORM_CLOSED_IDLE("ClosedIdle");
}  // namespace

bool aSandwormArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                    kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readSandwormItems(record, level, error);
}

bool aSandwormArchetype::readSandwormItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  return ground.load(record, level, "groundPositionOffset", "groundActorFile", "Sandworm Hidden Prop Element", error);
}

kGameObject* aSandwormArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aSandworm>(record, error);
}

aSandworm::~aSandworm() { groundProp.destroy(this); }

bool aSandworm::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  static const aCompanionPropElement none;
  const aCompanionPropElement& from = archetype.typeinfo().isKindOf(aSandwormArchetype::s_typeinfo)
                                          ? static_cast<const aSandwormArchetype&>(archetype).getGround()
                                          : none;
  if (!groundProp.create(from, record.getTransform(), getModelSpaceBone(aVisualsComponent::EFFECT_NODE), this,
                         "Unable to initialise - sandworms ground prop instance is not loaded in the archetype, and it "
                         "is used in this type.",
                         "Failed to create the sandworms ground prop instance from its prop element.", error))
    return false;
  groundProp.play(SANDWORM_CLOSED_IDLE);
  return true;
}

void aSandworm::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  groundProp.play(SANDWORM_CLOSED_IDLE);
}

void aSandworm::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_enterHiddenMode"), ktMessageFunc(*this, &aSandworm::se_enterHiddenMode));
  registerMessage(kToken("se_exitHiddenMode"), ktMessageFunc(*this, &aSandworm::se_exitHiddenMode));
}

void aSandworm::se_enterHiddenMode() {
  groundProp.play(SANDWORM_CLOSE);
  setEngineVariable(IS_HIDDEN, true);
  // Attacks and contacts no longer reach a hidden worm.
  setCollisionActivated(false);
}

void aSandworm::se_exitHiddenMode() {
  groundProp.play(SANDWORM_OPEN);
  setEngineVariable(IS_HIDDEN, false);
  setCollisionActivated(true);
}

void aSandworm::onAnimationEnd(const kToken& animation) {
  if (animation == SANDWORM_CLOSE || animation == SANDWORM_CLOSED_IDLE)
    groundProp.play(SANDWORM_CLOSED_IDLE);
  else if (animation == SANDWORM_OPEN || animation == SANDWORM_OPEN_IDLE)
    groundProp.play(SANDWORM_OPEN_IDLE);
}

void aSandworm::setAlpha(u8 alpha) {
  aAvatar::setAlpha(alpha);
  groundProp.setAlpha(alpha);
}

void aSandworm::setVisible(bool visible) {
  aAvatar::setVisible(visible);
  groundProp.setVisible(visible);
}
