#include "game/AvoidanceSystem/aAvoidanceComponent.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/StandardLibrary/kAlgorithm.h"

namespace {
const kVectorF3 AVOID_UP(0.0f, 0.0f, 1.0f);
const kVectorF3 AVOID_FORWARD(0.0f, -1.0f, 0.0f);
constexpr float FLOOR_NORMAL_Z = 0.707107f;
constexpr float PUSH_OFF = 0.011f;
constexpr float SPHERE_DETOUR_BEYOND = 0.75f;
constexpr float FACE_TOLERANCE = 0.01f;
constexpr float TURNING_BACK_COSINE = -0.95f;
constexpr float SHORTEST_HEADING = 0.1f;
constexpr float REACHED_DISTANCE_SQ = 1.0f;
constexpr float SAME_CENTRE_SQ = 1e-6f;

bool avoidIsFloor(const kVectorF3& normal) { return normal.z > FLOOR_NORMAL_Z; }

kVectorF3 avoidUnitTowards(const kVectorF3& from, const kVectorF3& to) {
  const kVectorF3 d = to - from;
  return d.squaredLength() < kMath::K_ZERO_MARGIN ? kVectorF3() : d.normalized();
}

struct tCornerDistance {
  kVectorF3 corner;
  float distance;
};
bool compareDistance(const tCornerDistance& a, const tCornerDistance& b) { return a.distance < b.distance; }
}  // namespace

void aAvoidanceComponent::initialise(aiObstacleAvoider* owner) {
  avoider = owner;
  setObstaclesMask(kObjectMask::getMaskFromToken(kToken("Wall")));
  setIgnoresMask(kObjectMask::getMaskFromToken(kToken("Hero")));
}

void aAvoidanceComponent::onPostCreate(float ownerRadius, kCollisionComponent* collision,
                                       kABCCollisionListener& listener) {
  radius = ownerRadius;
  collisionComponent = collision;
  collisionListener = &listener;
  lookaheadDistance = kMath::clamp(1.8f * ownerRadius, 2.0f, 10.0f);
}

void aAvoidanceComponent::startAvoidance() {
  state = eAvoiding;
  detourTime = 0.0f;
}

void aAvoidanceComponent::endAvoidance() {
  state = eWatching;
  checkTimer = CHECK_INTERVAL;
  detours.clear();
  if (avoider != nullptr) avoider->onAvoidanceFinished();
}

long aAvoidanceComponent::isDetourFinished() const {
  if (detourTime > MAX_DETOUR_TIME || detours.getCount() == 0) return eTimedOut;
  const kVectorF3& point = detours[0].point;
  const kVectorF3& here = transform.getTranslate();
  const float dx = point.x - here.x;
  const float dy = point.y - here.y;
  return dx * dx + dy * dy < REACHED_DISTANCE_SQ ? eReached : eUnderWay;
}

void aAvoidanceComponent::setObstructionDetour(const aAvoidanceData& detour) {
  detours.insertAt(0, detour);
  while (detours.getCount() > MAX_DETOURS) detours.removeAt(detours.getCount() - 1);
  detourTime = 0.0f;
}

kVectorF3 aAvoidanceComponent::facing() const { return transform.getRotate().rotated(AVOID_FORWARD); }

bool aAvoidanceComponent::sweepTest(const kVectorF3& from, const kVectorF3& direction, float length, float width,
                                    tObstructionCollisionResult& result) const {
  result.position = from;
  result.startedInside = false;
  result.instance = nullptr;
  if (collisionComponent == nullptr) return false;
  kGeom sphere;
  sphere.m_centre = from;
  sphere.m_radius = width;
  sphere.m_scale = 1.0f;
  sphere.m_type = kGeom::eSphere;
  ktArray<ktCollisionResult<kSweepData>> hits;
  ktArray<ktCollisionResult<kContactData>> overlaps;
  // A query that could not complete (a shape without data yet) counts as a clear way.
  if (collisionComponent->sweepGeom(sphere, from + direction * length, ktPrimitiveMask<u32>(obstaclesMask.toMask()),
                                    ktPrimitiveMask<u32>(ignoresMask.toMask()), collisionListener, hits, overlaps))
    return false;
  for (const ktCollisionResult<kContactData>& overlap : overlaps) {
    const kVectorF3 normal = overlap.data.getNormal();
    if (avoidIsFloor(normal)) continue;
    const float depth = overlap.data.getDepth();
    result.instance = overlap.instance;
    result.normal = normal;
    result.position = from + normal * (1.0f + depth);
    result.contactPoint = from - normal * (width - depth);
    result.startedInside = true;
    return true;
  }
  const ktCollisionResult<kSweepData>* best = nullptr;
  for (const ktCollisionResult<kSweepData>& hit : hits) {
    if (avoidIsFloor(hit.data.getNormal()) || hit.data.getTime() > 1.0f) continue;
    if (best == nullptr || hit.data.getTime() <= best->data.getTime()) best = &hit;
  }
  if (best == nullptr) return false;
  result.instance = best->instance;
  result.normal = best->data.getNormal();
  const kVectorF3 centre = result.position + direction * (length * best->data.getTime());
  result.contactPoint = centre + direction * width;
  result.position = centre + result.normal * PUSH_OFF;
  return true;
}

bool aAvoidanceComponent::lookAheadSweep(tObstructionCollisionResult& result, float length, float width,
                                         kVectorF3& end) const {
  const kVectorF3 forward = facing();
  end = transform.getTranslate() + forward * length;
  return sweepTest(transform.getTranslate(), forward, length, width, result);
}

bool aAvoidanceComponent::targetSweep(tObstructionCollisionResult& result, float length, float width,
                                      const kVectorF3& target) const {
  return sweepTest(transform.getTranslate(), avoidUnitTowards(transform.getTranslate(), target), length, width, result);
}

bool aAvoidanceComponent::chooseDetourToAvoidObstruction(const tObstructionCollisionResult& result,
                                                         const kVectorF3& position, const kVectorF3& goal, float width,
                                                         aAvoidanceData& detour) const {
  if (result.instance == nullptr || result.instance->getGeom() == nullptr) return false;
  const kGeom& geom = *result.instance->getGeom();
  switch (geom.m_type) {
    case kGeom::eSphere:
      // A placed sphere's radius already carries its scale.
      return chooseDetourToAvoidSphere(result, geom.getPosition(), geom.m_radius, position, goal, width, detour);
    case kGeom::eBox:
      return chooseDetourToAvoidBox(result, geom, position, goal, width, detour);
    default:
      return false;
  }
}

bool aAvoidanceComponent::circleIntersection(const kVectorF3& a, const kVectorF3& b, kVectorF3 out[2]) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dSq = dx * dx + dy * dy;
  // Concentric circles meet nowhere or everywhere: neither gives a tangent point.
  if (dSq < SAME_CENTRE_SQ) return false;
  const float d = kMath::sqrt(dSq);
  const float ra = a.z;
  const float rb = b.z;
  if (d > ra + rb || d < kMath::fabsf(ra - rb)) return false;
  const float k = (dSq + ra * ra - rb * rb) / (2.0f * d);
  const float h = kMath::sqrt(kMath::maximum(ra * ra - k * k, 0.0f));
  const float px = a.x + dx * k / d;
  const float py = a.y + dy * k / d;
  const float nx = -dy / d;
  const float ny = dx / d;
  out[0] = kVectorF3(px + h * nx, py + h * ny, 0.0f);
  out[1] = kVectorF3(px - h * nx, py - h * ny, 0.0f);
  return true;
}

bool aAvoidanceComponent::chooseDetourToAvoidSphere(const tObstructionCollisionResult& result, const kVectorF3& centre,
                                                    float sphereRadius, const kVectorF3& position,
                                                    const kVectorF3& goal, float width, aAvoidanceData& detour) const {
  const kVectorF3 dir = avoidUnitTowards(position, goal);
  const float R = sphereRadius + width;
  const kVectorF3 d(centre.x - position.x, centre.y - position.y, 0.0f);
  const float dSq = d.squaredLength();
  kVectorF3 candidates[2];
  if (dSq < R * R) {
    // Right above the centre there is no offset to turn: the facing stands in for it.
    const kVectorF3 away = dSq < SAME_CENTRE_SQ ? facing() : d;
    const kVectorF3 p = kVectorF3(-away.y, away.x, 0.0f).normalized();
    candidates[0] = position + p * R;
    candidates[1] = position - p * R;
  } else {
    const kVectorF3 obstacle(centre.x, centre.y, R);
    const kVectorF3 half((position.x + centre.x) * 0.5f, (position.y + centre.y) * 0.5f, kMath::sqrt(dSq) * 0.5f);
    if (!circleIntersection(obstacle, half, candidates)) return false;
  }
  kVectorF3 u[2];
  for (s32 i = 0; i < 2; ++i) {
    candidates[i].z = position.z;
    u[i] = avoidUnitTowards(position, candidates[i]);
  }
  const s32 pick = dir.dot(u[0]) > dir.dot(u[1]) ? 0 : 1;
  detour.point = candidates[pick] + u[pick] * (SPHERE_DETOUR_BEYOND * R);
  detour.direction = result.normal;
  detour.anchor = result.contactPoint;
  detour.flags = FLAG_DETOUR;
  return true;
}

void aAvoidanceComponent::getBoxIntersectionFaces(const kGeom& box, const kVectorF3& point, ktArray<s32>& faces) {
  faces.clear();
  const kVectorF3 local = box.m_orientation.invTransform(point - box.m_centre);
  const float coords[3] = {local.x, local.y, local.z};
  const float halves[3] = {box.m_extents.x, box.m_extents.y, box.m_extents.z};
  for (s32 i = 0; i < 3; ++i) {
    const float clamped = kMath::minimum(kMath::fabsf(coords[i]), halves[i]);
    if (kMath::fabsf(clamped - halves[i]) <= FACE_TOLERANCE) faces.add(coords[i] >= 0.0f ? i : i + 3);
  }
}

void aAvoidanceComponent::getBoxFaceData(const kGeom& box, s32 face, kVectorF3& normal, kVectorF3 corners[4]) {
  const s32 axis = face % 3;
  const float sign = face < 3 ? 1.0f : -1.0f;
  const float halves[3] = {box.m_extents.x, box.m_extents.y, box.m_extents.z};
  const kVectorF3 along = box.m_orientation[axis];
  const kVectorF3 u = box.m_orientation[(axis + 1) % 3] * halves[(axis + 1) % 3];
  const kVectorF3 v = box.m_orientation[(axis + 2) % 3] * halves[(axis + 2) % 3];
  normal = along * sign;
  const kVectorF3 middle = box.m_centre + normal * halves[axis];
  corners[0] = middle + u + v;
  corners[1] = middle + u - v;
  corners[2] = middle - u - v;
  corners[3] = middle - u + v;
}

bool aAvoidanceComponent::chooseDetourToAvoidBox(const tObstructionCollisionResult& result, const kGeom& box,
                                                 const kVectorF3& position, const kVectorF3& goal, float width,
                                                 aAvoidanceData& detour) const {
  ktArray<s32> faces;
  getBoxIntersectionFaces(box, result.contactPoint, faces);
  const kVectorF3 dir = avoidUnitTowards(position, goal);
  float bestScore = -10000.0f;
  bool chosen = false;
  kVectorF3 normal;
  kVectorF3 corners[4];
  for (s32 face : faces) {
    kVectorF3 faceNormal;
    kVectorF3 faceCorners[4];
    getBoxFaceData(box, face, faceNormal, faceCorners);
    if (kMath::fabsf(faceNormal.z) >= FLOOR_NORMAL_Z) continue;
    const float score = dir.dot(faceNormal);
    if (score <= bestScore) continue;
    bestScore = score;
    chosen = true;
    normal = faceNormal;
    for (s32 i = 0; i < 4; ++i) corners[i] = faceCorners[i];
  }
  if (!chosen) return false;

  // Corners ordered across the face: the first two make one vertical edge, the last two the other.
  const kVectorF3 across = normal.crossed(AVOID_UP).normalized();
  const kVectorF3 planePoint = box.m_centre + normal;
  ktArray<tCornerDistance> sorted;
  for (s32 i = 0; i < 4; ++i) sorted.add(tCornerDistance{corners[i], across.dot(corners[i] - planePoint)});
  kAlgorithm::bubbleSort(sorted, compareDistance);
  kVectorF3 edge[2] = {(sorted[0].corner + sorted[1].corner) * 0.5f, (sorted[2].corner + sorted[3].corner) * 0.5f};
  edge[0].z = edge[1].z = goal.z;

  const kVectorF3 outward = AVOID_UP.crossed(normal.crossed(AVOID_UP));
  const kQuatF4 q(kAxisAngle<kMathRight>(AVOID_UP, kMath::K_PI * 0.25f));
  const kVectorF3 sides[2] = {q.rotated(outward), q.inverted().rotated(outward)};
  const float reach = (1.0f + width) * kMath::sqrt(2.0f);
  const kVectorF3 candidates[2] = {edge[0] + sides[0] * reach, edge[1] + sides[1] * reach};
  const kVectorF3 u[2] = {avoidUnitTowards(position, candidates[0]), avoidUnitTowards(position, candidates[1])};
  s32 pick = dir.dot(u[0]) > dir.dot(u[1]) ? 0 : 1;
  detour.flags = FLAG_DETOUR;
  detour.direction = normal;

  kVectorF3 heading;
  if (detours.getCount() >= 2) {
    for (s32 i = 1; i < detours.getCount(); ++i) heading += detours[i - 1].point - detours[i].point;
  }
  if (detours.getCount() < 2 || heading.length() < SHORTEST_HEADING)
    heading = facing();
  else
    heading.normalize();
  if (heading.dot(u[pick]) < TURNING_BACK_COSINE) {
    pick = 1 - pick;
    detour.flags |= FLAG_OTHER_SIDE_TURNED_BACK;
  }
  tObstructionCollisionResult way;
  if (sweepTest(position, u[pick], (candidates[pick] - position).length(), width * 0.5f, way)) {
    pick = 1 - pick;
    detour.flags |= FLAG_OTHER_SIDE_BLOCKED;
  }
  detour.point = candidates[pick];
  detour.anchor = edge[pick];
  return true;
}

bool aAvoidanceComponent::chooseDetourAhead(aAvoidanceData& detour) const {
  tObstructionCollisionResult result;
  kVectorF3 end;
  const float width = radius + WIDTH_MARGIN;
  if (!lookAheadSweep(result, lookaheadDistance, width, end)) return false;
  return chooseDetourToAvoidObstruction(result, transform.getTranslate(), end, width, detour);
}

void aAvoidanceComponent::onDetourReached(const kVectorF3& target) {
  const float width = radius + WIDTH_MARGIN;
  tObstructionCollisionResult result;
  if (!targetSweep(result, lookaheadDistance, width, target)) {
    endAvoidance();
    return;
  }
  const aAvoidanceData& newest = detours[0];
  if ((newest.flags & (FLAG_OTHER_SIDE_BLOCKED | FLAG_OTHER_SIDE_TURNED_BACK)) != 0) {
    // The side taken was the second choice: keep following the obstacle the same way.
    aAvoidanceData next;
    next.point = transform.getTranslate() - newest.direction * lookaheadDistance;
    next.anchor = newest.anchor;
    next.direction = AVOID_UP.crossed(newest.direction);
    if (next.direction.dot(newest.point - newest.anchor) < 0.0f) next.direction = next.direction.negated();
    next.flags = FLAG_DETOUR;
    setObstructionDetour(next);
    return;
  }
  aAvoidanceData next;
  if (chooseDetourToAvoidObstruction(result, transform.getTranslate(), target, width, next))
    setObstructionDetour(next);
  else
    endAvoidance();
}

void aAvoidanceComponent::tick(float seconds, const kTransform& ownerTransform, const kVectorF3& target) {
  transform = ownerTransform;
  if (state == eWatching) {
    checkTimer -= seconds;
    if (checkTimer < 0.0f) {
      aAvoidanceData detour;
      if (chooseDetourAhead(detour)) {
        setObstructionDetour(detour);
        if (avoider != nullptr) avoider->onObstructionDetected();
      }
      checkTimer = CHECK_INTERVAL;
    }
    return;
  }
  if (state != eAvoiding) return;
  detourTime += seconds;
  switch (isDetourFinished()) {
    case eUnderWay: {
      checkTimer -= seconds;
      if (checkTimer < 0.0f) {
        aAvoidanceData detour;
        if (chooseDetourAhead(detour)) setObstructionDetour(detour);
        tObstructionCollisionResult result;
        checkTimer = CHECK_INTERVAL;
        if (!targetSweep(result, lookaheadDistance, radius + WIDTH_MARGIN, target)) endAvoidance();
      }
      break;
    }
    case eTimedOut:
      endAvoidance();
      break;
    default:
      onDetourReached(target);
      break;
  }
}
