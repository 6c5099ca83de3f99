#pragma once
// Small pieces the hero's components share: bone placement on the hero's model, the time
// left in its current animation, and the flat direction and facing helpers.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class aVisualsComponent;
class kGameObject;
class kGameObjectManager;
class kiGameObjectReferent;

namespace aHeroComponentSupport {

// The model-space transform of the named bone; the identity when the hero has no animated
// model, no such bone, or the pose cannot be brought up to date.
kTransform boneModelTransform(const aVisualsComponent* visuals, const kToken& bone);
// Seconds left in the current animation of the hero's model: 0 without one.
float animationTimeLeft(const aVisualsComponent* visuals);
// The vector with z set to 0, normalised (zero below the margin).
kVectorF3 flattened(const kVectorF3& v);
// The facing of an object: its rotation applied to the model forward (0, -1, 0).
kVectorF3 facingOf(const kQuatF4& rotation);
// Swaps the held pointer for another, moving the one reference the referent holds.
void swapReference(kGameObjectManager* manager, kiGameObjectReferent& referent, kGameObject*& held,
                   kGameObject* replacement);

}  // namespace aHeroComponentSupport
