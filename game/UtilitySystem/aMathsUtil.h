#pragma once
// Rotation helpers shared by characters and projectiles. Z is up; a node faces along its
// local -Y axis.
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class aMathsUtil {
 public:
  // The shortest rotation turning unit vector from onto unit vector to; opposite vectors
  // give a half turn about an axis perpendicular to from.
  static kQuatF4 alignQuaternion(const kVectorF3& from, const kVectorF3& to);
  // from turned towards to by at most turnRate (radians per second) x seconds; orientations
  // less than about 4.6 degrees apart snap to the target.
  static kQuatF4 turnQuaternion(const kQuatF4& from, const kQuatF4& to, float turnRate, float seconds);
  // The turn about Z that makes a node (its transform relative to the character) face the
  // target from the pivot; false (rotation unchanged) when there is none.
  static bool computeNodeFacingRotation(const kVectorF3& target, const kVectorF3& pivot, const kTransform& node,
                                        kQuatF4& rotation);
  // The planar core: the angle alpha such that, turned by alpha, the vector from node
  // position p to target u lies along the node's facing f; false when no turn does it.
  static bool computeNodeFacingAngle(float ux, float uy, float px, float py, float fx, float fy, float& alpha);
};
