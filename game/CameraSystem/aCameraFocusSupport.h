#pragma once
// What the level and special cameras share about their focus target: the reference they
// hold on it with its level's object manager, the services their alpha-prop handler takes
// from it, the far plane fitted to its world and the eased manual look-around.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aAlphaPropHandlerComponent;
class aiPlayer;
class kGameObject;
class kGameObjectManager;
class kWorld;
class kiGameCamera;
class kiGameCameraTransition;
class kiGameObjectReferent;
struct kCameraPreferences;

// One referent's registration on one object. The manager it registered with is kept, so the
// registration is undone where it was made even after the object has left its level.
class aCameraFocusReference {
 public:
  aCameraFocusReference() = default;
  aCameraFocusReference(const aCameraFocusReference&) = delete;
  aCameraFocusReference& operator=(const aCameraFocusReference&) = delete;

  // Drops any earlier registration first; an object outside a level is not registered.
  void hold(kGameObject& object, kiGameObjectReferent& referent);
  // Undoes the registration, if any. Harmless after the object's destruction, whose
  // notification has already dropped the record.
  void release(kiGameObjectReferent& referent);
  const kGameObject* getObject() const { return m_pObject; }

 private:
  kGameObject* m_pObject = nullptr;
  kGameObjectManager* m_pManager = nullptr;
};

namespace aCameraFocus {

// The thunk of a camera that is also an object referent: 0 for "kiGameCamera", the
// referent's offset from the camera for "kiGameObjectReferent", -1 for anything else.
s32 referentCameraThunk(const kiGameCamera& camera, const kiGameObjectReferent& referent, const char* name);
// The default blend of the level cameras, from the heap that holds the camera.
bool makeLevelBlend(const void* camera, kiGameCameraTransition*& transition);

// The vertical field of view of the level cameras, in radians.
float levelFov();
// The far plane whose corners lie on the outermost ring of the target's world at the given
// vertical field of view (the level cameras' by default) and the default aspect ratio; 1000
// without a target or a world.
float fitFarToWorld(const kGameObject* target, float fovVertical = levelFov());
// The same for a world; 1000 without one.
float fitFarWithinWorld(const kWorld* world, float fovVertical = levelFov());
// Gives the handler the collision component of the target's world and the object manager
// of its archetype.
void giveAlphaPropServices(aAlphaPropHandlerComponent& handler, kGameObject& target);
// Takes both services away (fading every prop back in) and resets the handler.
void takeAlphaPropServices(aAlphaPropHandlerComponent& handler);
// The target's player interface, or null.
aiPlayer* playerOf(kGameObject& target);

// Eases the two manual offsets towards the stick of the player's controller (scaled by
// radiansPerUnit, negated, and inverted as the preferences say). Acts only in focus and
// with a player that has a controller; otherwise the offsets keep their values.
void updateManualOffsets(float dt, const aiPlayer* player, bool inFocus, const kCameraPreferences* preferences,
                         const kToken& rotationAxis, const kToken& elevationAxis, float radiansPerUnit,
                         float& thetaOffset, float& phiOffset);

}  // namespace aCameraFocus
