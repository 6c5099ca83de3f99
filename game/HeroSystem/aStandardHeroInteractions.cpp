// The hero's answers to the objects that deal with it through interfaces: throwables,
// grabbables, grindable rails, puzzle keys and conversations.
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/GrindableRailSystem/aiGrindableRail.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

namespace {

// The game object behind an interface, found back from the interface by its name.
template <class T>
kGameObject* heroInteractionOwner(T* face, const char* name) {
  if (face == nullptr || face->getThunk(name) < 0) return nullptr;
  kGameObject* owner = dynamic_cast<kGameObject*>(face);
  return owner != nullptr && owner->typeinfo().isKindOf(kGameObject::s_typeinfo) ? owner : nullptr;
}

}  // namespace

// ---- throwables -------------------------------------------------------------------------------

void aStandardHero::beginThrowableObjectPickUp(aiThrowableObject& object) {
  throwObjects.beginThrowableObjectPickUp(getTransform(), object);
  if (kGameObject* owner = heroInteractionOwner(&object, "aiThrowableObject")) addGameObjectCollisionIgnorance(*owner);
}

void aStandardHero::throwableHasForcedDrop(aiThrowableObject& object, bool flag) {
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("canDropHoldingObject"), true);
  throwObjects.throwableHasForcedDrop(object, flag);
  if (kGameObject* owner = heroInteractionOwner(&object, "aiThrowableObject"))
    removeGameObjectCollisionIgnorance(*owner);
}

void aStandardHero::setThrowableIgnoreListener(kABCCollisionListener* listener) {
  if (getBody() != nullptr) getBody()->setCollisionListener(listener);
}

bool aStandardHero::canPickUpThrowableObject(const aiThrowableObject& object) const {
  return isPlayerHumanControlled() && throwObjects.canPickUpThrowableObject(object);
}

kVectorF3 aStandardHero::getWorldSpaceAttachmentPoint() const {
  return throwObjects.getWorldSpaceAttachmentPoint(getTransform());
}

// ---- grabbables -------------------------------------------------------------------------------

void aStandardHero::tryGrabbingTarvinGrabbableObject(kGameObject* object) {
  kToken event;
  if (controller != nullptr) controller->tryGrabbingTarvinGrabbableObject(object, event);
  if (stateEngine != nullptr) stateEngine->setEvent(event);
}

bool aStandardHero::canGrabTarvinGrabbableObject(kGameObject* object) {
  return controller != nullptr && controller->canGrabTarvinGrabbableObject(object);
}

void aStandardHero::setTarvinGrabbableIgnoreListener(kABCCollisionListener* listener) {
  if (getBody() != nullptr) getBody()->setCollisionListener(listener);
}

kABCCollisionListener* aStandardHero::getTarvinGrabbableIgnoreListener() {
  return getBody() != nullptr ? getBody()->getCollisionListener() : nullptr;
}

// ---- rails ------------------------------------------------------------------------------------

void aStandardHero::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                              const kContactData& contact) {
  aPlayer::onCollide(own, other, otherListener, contact);
  static const u32 grindable = kObjectMask::getMaskFromToken(kToken("Grindable")).toMask();
  if (!other.getColliderMask().testFlag(grindable) || !grindRailRider.isGrindingAllowed()) return;
  kGameObject* object = heroInteractionOwner(otherListener, "kABCCollisionListener");
  aiGrindableRail* rail = object != nullptr ? object->getInterface<aiGrindableRail>("aiGrindableRail") : nullptr;
  kGameObjectManager* manager = getGameObjectManager();
  if (rail == nullptr || manager == nullptr) return;
  aiGrindableRail* before = grindRailRider.getCandidateRail();
  grindRailRider.attemptToGrindRail(rail, getPosition());
  // The rider holds a reference only to the rails it names as candidate or attached: the
  // rail just left is refused, and a candidate replaced before attaching is given up.
  if (grindRailRider.getCandidateRail() != rail) return;
  manager->registerReference(*object, grindRailRider);
  if (before == nullptr || before == rail || before == grindRailRider.getAttachedRail()) return;
  if (kGameObject* replaced = dynamic_cast<kGameObject*>(before)) manager->deregisterReference(*replaced, grindRailRider);
}

// ---- conversations ----------------------------------------------------------------------------

void aStandardHero::onEncounterStart() {
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("isInEncounter"), true);
}

void aStandardHero::onEncounterEnd() {
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("isInEncounter"), false);
}
