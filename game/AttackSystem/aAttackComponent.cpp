#include "game/AttackSystem/aAttackComponent.h"

#include <cmath>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kSphereQuery.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/BodySystem/aiBodyComponentOwner.h"

const kToken aMeleeAttackComponent::DFLT_QUERY_OBJECT_TYPE_AVATAR("Avatar");
const kToken aMeleeAttackComponent::DFLT_QUERY_OBJECT_TYPE_PLAYER_WHACKABLE("PlayerWhackable");
const kToken aMeleeAttackComponent::DFLT_QUERY_OBJECT_TYPE_NPC_WHACKABLE("NPCWhackable");
const kToken aMeleeAttackComponent::FUNCNAME_MESSAGE_HIT("message_hit");

namespace {
// "Wall", "MovingSolid" and "Floor": the first three categories registered at start-up.
constexpr u32 RAY_COLLIDER_MASK = 0x7u;
const kToken CAN_MELEE_THROUGH("CanMeleeThrough");
constexpr float NEAR_DISTANCE = 0.001f;
constexpr float SMALL_TURN = 0.05f;  // 1 - cos: an arm turned by at most about 18 degrees
constexpr float SPHERE_SPACING = 0.75f;
constexpr float ECHO_LIFE = 1.0f;
constexpr float ECHO_END = 1e-6f;

float randomFraction() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

// ---- damage query --------------------------------------------------------------------------------

bool aMeleeAttackDamageQuery::initialise(kCollisionComponent& collision) {
  const float red = randomFraction();
  const float green = randomFraction();
  const float blue = randomFraction();
  m_debugColour = kColour(red, green, blue, 1.0f);
  m_pCollision = &collision;
  m_rayColliderMask = ktPrimitiveMask<u32>(RAY_COLLIDER_MASK);
  m_rayExcludeMask = kObjectMask::getMaskFromToken(CAN_MELEE_THROUGH);
  reset();
  return true;
}

void aMeleeAttackDamageQuery::reset() {
  m_hitInstances.clear();
  m_firstSweep = true;
  m_previousArm = kVectorF3(0.0f, 0.0f, 0.0f);
}

void aMeleeAttackDamageQuery::attack(const aMeleeAttackData& data, const kVectorF3& position, const kTransform& transform,
                                     const kGameObjectSelection& candidates, ktArray<tHitGameObject>& hits) {
  const kVectorF3 axis = transform.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  const kVectorF3 tip = position + axis * data.getRange();
  createSlerpedAttackSpheres(data, position, transform.getTranslate(), tip, candidates, hits);
}

void aMeleeAttackDamageQuery::createSlerpedAttackSpheres(const aMeleeAttackData& data, const kVectorF3& position,
                                                         const kVectorF3& node, const kVectorF3& tip,
                                                         const kGameObjectSelection& candidates,
                                                         ktArray<tHitGameObject>& hits) {
  const kVectorF3 previous = m_previousArm;
  const kVectorF3 arm = tip - node;
  const float d = previous.normalized().dot(arm.normalized());
  const float theta = std::acos(kMath::clamp(d, -1.0f, 1.0f));
  const float step = SPHERE_SPACING * data.getRadius() / (theta * data.getRange());
  const float sinTheta = std::sin(theta);
  // A radius of 0 (or no range) gives no usable step, and an arm that turned by a half turn
  // has no plane to turn in: both test the tip alone.
  if (m_firstSweep || 1.0f - d <= SMALL_TURN || !(step > 0.0f) || !std::isfinite(step) || !(sinTheta > ECHO_END)) {
    createAttackSphere(data, position, tip, candidates, hits);
  } else {
    // Past the cap the spheres spread evenly over the arc instead.
    const float spacing = step * MAX_SWEEP_SPHERES >= 1.0f ? step : 1.0f / static_cast<float>(MAX_SWEEP_SPHERES - 1);
    for (float t = 0.0f;; t += spacing) {
      if (t > 1.0f) t = 1.0f;
      const kVectorF3 centre =
          node + previous * (std::sin((1.0f - t) * theta) / sinTheta) + arm * (std::sin(t * theta) / sinTheta);
      createAttackSphere(data, position, centre, candidates, hits);
      if (t >= 1.0f) break;
    }
  }
  m_firstSweep = false;
  m_previousArm = arm;
}

bool aMeleeAttackDamageQuery::wasHit(const kCollisionInstance* instance) const {
  for (s32 i = 0; i < m_hitInstances.getCount(); ++i)
    if (m_hitInstances[i] == instance) return true;
  return false;
}

bool aMeleeAttackDamageQuery::canSee(const kVectorF3& position, kCollisionInstance& instance, kGameObject& object) const {
  if (m_pCollision == nullptr) return true;
  kVectorF3 ray = instance.getPosition() - position;
  float length = ray.length();
  if (length < NEAR_DISTANCE) {
    ray = kVectorF3(0.0f, 0.0f, 0.0f);
    length = 0.0f;
  } else {
    ray *= 1.0f / length;
  }
  kRaycastData data;
  kCollisionInstance* blocker = nullptr;
  m_pCollision->raycast(position, kUnitVectorF3(ray), length, m_rayColliderMask,
                        ktPrimitiveMask<u32>(m_rayExcludeMask.toMask()),
                        object.getInterface<kABCCollisionListener>("kABCCollisionListener"), data, blocker);
  return blocker == nullptr || blocker == &instance;
}

void aMeleeAttackDamageQuery::createAttackSphere(const aMeleeAttackData& data, const kVectorF3& position,
                                                 const kVectorF3& centre, const kGameObjectSelection& candidates,
                                                 ktArray<tHitGameObject>& hits) {
  if (s_drawAttackSphereEchoes) m_echoes.add(tEcho{centre, data.getRadius(), ECHO_LIFE});
  kGameObjectSelection inside;
  candidates.select(centre, data.getRadius(), inside);
  const kGameObjectSelection::tSelectionMap& selected = inside.getSelection();
  for (auto entry = selected.begin(); entry != selected.end(); ++entry) {
    kGameObject* object = entry->key();
    const kGameObjectSelection::tInstances& instances = entry->data();
    for (s32 i = 0; i < instances.getCount(); ++i) {
      kCollisionInstance* instance = instances[i];
      if (instance == nullptr || wasHit(instance) || !canSee(position, *instance, *object)) continue;
      kVectorF3 direction = object->getPosition() - position;
      if (direction.length() < NEAR_DISTANCE) {
        direction = kVectorF3(0.0f, 0.0f, 0.0f);
      } else {
        direction.normalize();
      }
      kToken part;
      if (const aiBodyComponentOwner* owner = object->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
        owner->getBodyPartName(instance, part);
      hits.add(tHitGameObject{object, direction, part});
      m_hitInstances.add(instance);
    }
  }
}

void aMeleeAttackDamageQuery::debugUpdate(float seconds) {
  if (!s_drawAttackSphereEchoes) return;
  const kRenderer renderer = kRenderer::get();
  for (s32 i = 0; i < m_echoes.getCount(); ++i) {
    tEcho& echo = m_echoes[i];
    kColour colour = m_debugColour;
    colour.setAlphaF(0.5f * echo.life);
    if (renderer.isValid()) renderer->debugSphere(echo.centre, echo.radius, colour);
    echo.life -= seconds;
  }
  for (s32 i = m_echoes.getCount() - 1; i >= 0; --i)
    if (m_echoes[i].life < ECHO_END) m_echoes.removeAt(i);
}

// ---- melee component ------------------------------------------------------------------------------

aMeleeAttackComponent::~aMeleeAttackComponent() {
  if (m_pSphereQuery != nullptr && m_pLevel != nullptr) m_pLevel->releaseSphereQuery(*m_pSphereQuery);
}

bool aMeleeAttackComponent::initialise(kiGameLevel& level, const aMeleeAttackFoundation& foundation, kString& error) {
  m_pLevel = &level;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collision == nullptr || !m_damageQuery.initialise(*collision)) {
    error = "Initialisation of the Melee Attack Query failed.";
    return false;
  }
  m_pFoundation = &foundation;
  m_pSphereQuery = level.createSphereQuery();
  if (m_pSphereQuery == nullptr) {
    error = "Creation of the Sphere Query Failed.";
    return false;
  }
  kObjectMask include = kObjectMask::getMaskFromToken(DFLT_QUERY_OBJECT_TYPE_AVATAR);
  include += DFLT_QUERY_OBJECT_TYPE_PLAYER_WHACKABLE;
  include += DFLT_QUERY_OBJECT_TYPE_NPC_WHACKABLE;
  m_pSphereQuery->initialise(QUERY_RADIUS, ktPrimitiveMask<u32>(include.toMask()), ktPrimitiveMask<u32>(0u), 0.0f, 0.0f);
  return true;
}

void aMeleeAttackComponent::startAttacking(const kToken& name) {
  m_pCurrentAttack = m_pFoundation != nullptr ? m_pFoundation->find(name) : nullptr;
  m_attacking = m_pCurrentAttack != nullptr;
}

void aMeleeAttackComponent::stopAttacking() {
  m_pCurrentAttack = nullptr;
  m_attacking = false;
}

void aMeleeAttackComponent::getObjectsInRange(const kVectorF3& centre, const kVectorF3&, const kObjectMask& exclude,
                                              kGameObjectSelection& selection) const {
  if (m_pCurrentAttack == nullptr || m_pSphereQuery == nullptr) return;
  const kObjectMask excluded = m_pCurrentAttack->getImmuneMask() | exclude;
  m_pSphereQuery->select(centre, m_pCurrentAttack->getRange() + m_pCurrentAttack->getRadius(),
                         ktPrimitiveMask<u32>(m_pCurrentAttack->getTargetMask().toMask()),
                         ktPrimitiveMask<u32>(excluded.toMask()), selection);
}

void aMeleeAttackComponent::tick(float, const kTransform& attackTransform, const kVectorF3& position, const kVectorF3&,
                                 s32 attackerId, bool& hitSomething, aDamageMask& damageMask) {
  hitSomething = false;
  if (m_pCurrentAttack == nullptr) return;
  const aMeleeAttackData& attack = *m_pCurrentAttack;
  kGameObjectSelection candidates;
  getObjectsInRange(attackTransform.getTranslate(), position, kObjectMask(), candidates);
  ktArray<aMeleeAttackDamageQuery::tHitGameObject> hits;
  m_damageQuery.attack(attack, position, attackTransform, candidates, hits);
  for (s32 i = hits.getCount() - 1; i >= 0; --i)
    if (isImmune(hits[i].object->getID())) hits.removeAt(i);
  hitSomething = hits.getCount() > 0;
  damageMask = attack.getDamageMask();
  for (s32 i = 0; i < hits.getCount(); ++i) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(attackerId));
    arguments.add(kMessageVariant(attack.getDamageMask().toS32()));
    arguments.add(kMessageVariant(hits[i].direction));
    arguments.add(kMessageVariant(attack.getDamage()));
    arguments.add(kMessageVariant(hits[i].bodyPart));
    hits[i].object->processMessage(FUNCNAME_MESSAGE_HIT, arguments);
  }
}

// ---- ranged component -----------------------------------------------------------------------------

bool aRangedAttackComponent::initialise(const aRangedAttackFoundation& foundation, kString&) {
  m_pFoundation = &foundation;
  return true;
}

void aRangedAttackComponent::performAttack(const kToken& name) { m_pCurrentAttack = getAttackData(name); }

const aRangedAttackData* aRangedAttackComponent::getAttackData(const kToken& name) const {
  return m_pFoundation != nullptr ? m_pFoundation->find(name) : nullptr;
}
