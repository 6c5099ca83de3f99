#include "main/aSamplePot.h"

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSamplePotArchetype)

kGameObject* aSamplePotArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aSamplePot>(*this, record, error);
}

aSamplePot::~aSamplePot() {
  OSReport("pot %s: destroyed at %s\n", getName().str(), sampleVectorText(getPosition()).str());
}

void aSamplePot::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aThrowablePropSmall::onPostCreate(record, error);
  OSReport("pot %s: made at %s\n", getName().str(), sampleVectorText(getPosition()).str());
}

void aSamplePot::setCreator(s32 creatorId) {
  aThrowablePropSmall::setCreator(creatorId);
  const kGameObjectManager* objects = getGameObjectManager();
  const kGameObject* creator = objects != nullptr ? objects->getGameObject(creatorId) : nullptr;
  OSReport("pot %s: made by object %d (%s)\n", getName().str(), static_cast<int>(creatorId),
           creator != nullptr ? creator->getName().str() : "gone");
}

void aSamplePot::overrideConstraint(kiConstraint* constraint) {
  aThrowablePropSmall::overrideConstraint(constraint);
  OSReport("pot %s: constrained%s\n", getName().str(), constraint != nullptr ? "" : " by nothing");
}
