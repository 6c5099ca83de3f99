#include "main/aSampleProps.h"

#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/DamageSystem/aDamageMask.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSampleSentry.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleBarrelArchetype)

namespace {

const kToken kBarrelSwingDamage("Punch");

}  // namespace

kGameObject* aSampleBarrelArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleBarrel>(*this, record, error);
}

bool aSampleBarrel::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aProp::initialise(record, static_cast<const aPropArchetype&>(archetype), error);
}

void aSampleBarrel::tick(float dt) {
  aProp::tick(dt);
  takePlayerSwing();
}

void aSampleBarrel::takePlayerSwing() {
  const kiGameLevel* level = getGameLevel();
  const aAvatar* player =
      samplePlayerSwingStarted(level != nullptr ? level->getActualPlayerObject(0) : nullptr, m_playerSwinging);
  if (player == nullptr) return;
  kVectorF3 direction = getPosition() - player->getPosition();
  direction.z = 0.0f;
  if (direction.length() > SWING_REACH) return;
  if (direction.length() > 0.0f) direction.normalize();
  kMessageVariantArray hit;
  hit.add(kMessageVariant(player->getID()));
  hit.add(kMessageVariant(aDamageMask::getMaskFromToken(kBarrelSwingDamage).toS32()));
  hit.add(kMessageVariant(direction));
  hit.add(kMessageVariant(1.0f));
  hit.add(kMessageVariant(kToken()));
  processMessage(FUNCNAME_MESSAGE_HIT, hit);
}
