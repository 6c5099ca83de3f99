#include "main/aSampleBlastEffect.h"

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleBlastEffectArchetype)

namespace {

const char* sampleBlastEffectName(const kGameObject& effect) {
  const kGameObjectArchetype* archetype = effect.getArchetype();
  return archetype != nullptr ? archetype->getArchetypeName().str() : "?";
}

}  // namespace

kGameObject* aSampleBlastEffectArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleBlastEffect>(*this, record, error);
}

void aSampleBlastEffect::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  const kVectorF3 at = getPosition();
  const kQuatF4 turn = getRotation();
  // Its forward axis shows which way the blast's effect points.
  const kVectorF3 forward = turn.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  OSReport("effect %s: made at (%.2f, %.2f, %.2f), rotation (%.2f, %.2f, %.2f, %.2f), facing (%.2f, %.2f, %.2f)\n",
           sampleBlastEffectName(*this), static_cast<double>(at.x) + 0.0, static_cast<double>(at.y) + 0.0,
           static_cast<double>(at.z) + 0.0, static_cast<double>(turn.x) + 0.0, static_cast<double>(turn.y) + 0.0,
           static_cast<double>(turn.z) + 0.0, static_cast<double>(turn.w) + 0.0, static_cast<double>(forward.x) + 0.0,
           static_cast<double>(forward.y) + 0.0, static_cast<double>(forward.z) + 0.0);
  registerMessage(kToken("message_setEmittance"), ktMessageFunc(*this, &aSampleBlastEffect::message_setEmittance));
}

void aSampleBlastEffect::message_setEmittance(const kVectorF3& colour) {
  OSReport("effect %s: emittance (%.2f, %.2f, %.2f)\n", sampleBlastEffectName(*this), static_cast<double>(colour.x) + 0.0,
           static_cast<double>(colour.y) + 0.0, static_cast<double>(colour.z) + 0.0);
}

void aSampleBlastEffect::tick(float dt) {
  kGameObject::tick(dt);
  if (m_removed) return;
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) return;
  m_removed = true;
  OSReport("effect %s: removes itself\n", sampleBlastEffectName(*this));
  manager->destroyGameObject(*this);
}
