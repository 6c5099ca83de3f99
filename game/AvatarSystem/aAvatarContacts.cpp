// A character's reactions to the physical world: contacts push characters by weight and raise
// collided-object events, it rides what it stands on, its body parts follow its bones, it
// settles on the ground when asked, and a pending turn follows a turning platform.
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/BodySystem/aBodyComponent.h"

namespace {
const kToken AVATAR_MOVING_SOLID_TYPE("MovingSolid");
const kToken AVATAR_DEFAULT_GROUND_BONE("DEFAULT");

// The game object behind a collision listener, or null when the listener belongs to none.
kGameObject* avatarContactOwner(kABCCollisionListener* listener) {
  if (listener == nullptr || listener->getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* owner = dynamic_cast<kGameObject*>(listener);
  if (owner == nullptr || !owner->typeinfo().isKindOf(kGameObject::s_typeinfo)) return nullptr;
  return owner;
}
}  // namespace

void aAvatar::onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener* otherListener,
                        const kContactData& contact) {
  kGameObject* other = avatarContactOwner(otherListener);
  if (other == nullptr || other == this) return;
  if (collisionIgnoredObjects.exists(other)) return;
  const aAvatarArchetype* archetype = getAvatarArchetype();

  if (other->typeinfo().isKindOf(aAvatar::s_typeinfo) && canBePushed()) {
    const aAvatar* otherAvatar = static_cast<const aAvatar*>(other);
    const aAvatarArchetype* otherArchetype = otherAvatar->getAvatarArchetype();
    const s32 own = archetype != nullptr ? archetype->weight : 0;
    const s32 theirs = otherArchetype != nullptr ? otherArchetype->weight : 0;
    const kVectorF3& normal = contact.getNormal();
    if (theirs >= own) {
      const float factor = theirs > own ? 1.0f : 0.5f;
      kVectorF3 flat(normal.x, normal.y, 0.0f);
      flat.normalize();
      addImpulse(flat * contact.getDepth() * factor);
    }
    movementComponent.collidedWithAvatar(normal, theirs, other->getID());
    onPush(other);
  }

  if (archetype == nullptr || stateEngine == nullptr) return;
  const kGameObject* attachee = getAttachee();
  for (auto it = archetype->collidedObjectEvents.begin(); it != archetype->collidedObjectEvents.end(); ++it) {
    if (!other->isObjectType(it->objectType)) continue;
    // Standing on a moving platform is no collision with it.
    if (it->objectType == AVATAR_MOVING_SOLID_TYPE && attachee == other) continue;
    stateEngine->setEvent(it->eventName);
  }
}

void aAvatar::onGroundObjectChange(kABCCollisionListener* ground) {
  detach();
  if (kGameObject* object = avatarContactOwner(ground)) attachToObjectSpace(*object, AVATAR_DEFAULT_GROUND_BONE, true);
}

void aAvatar::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  kDynamicsBody* body = getBody();
  if (audioComponent != nullptr) audioComponent->setTransform(transform);
  if (body != nullptr)
    visualsComponent.setTransform(transform, body->getGroundDistance(), body->getHoverHeight(),
                                  body->getGroundNormal());
  else
    visualsComponent.setTransform(transform, kMath::K_FLOAT_MAX, 0.0f, kVectorF3(0.0f, 0.0f, 1.0f));

  if (bodyComponent != nullptr) {
    kAnimatedInstance* instance = visualsComponent.getAnimatedInstance();
    const bool followBones = instance != nullptr && instance->getFlags().testFlag(1u);
    for (s32 i = 0; i < bodyComponent->getBodyPartCount(); ++i) {
      kTransform bone;
      if (followBones && visualsComponent.getModelSpaceBoneTransform(bodyComponent->getBodyPartBoneAttachmentName(i), bone))
        bodyComponent->setBodyPartTransform(i, bone * transform);
      else
        bodyComponent->setBodyPartTransform(i, transform);
    }
  }

  const bool firstSeek = !initialGroundSeekDone;
  if (firstSeek || seekGroundRequested) {
    if (body != nullptr && body->getGroundDistance() != kMath::K_FLOAT_MAX) {
      const kVectorF3 gravity = body->getGravityDir();
      setPosition(getPosition() + gravity * (body->getGroundDistance() - body->getHoverHeight()));
    }
    initialGroundSeekDone = true;
    seekGroundRequested = false;
    updateGroundContact();
  }

  // Landing or leaving the ground reaches the state machine within this frame.
  if (body != nullptr && stateEngine != nullptr && body->hasGroundContact() != groundConveyable) {
    updateGroundContact();
    stateEngine->tick(0.0f);
  }
}

void aAvatar::onAttachmentMovement(const kTransform& previous, const kTransform& current) {
  movementComponent.rotateDestinationDirection((current.getRotate() * previous.getRotate().inverted()).normalized());
}
