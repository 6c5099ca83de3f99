#include "game/PickupSystem/aPickupBouncy.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

const kFrameworkTypeInfo aPickupBouncyArchetype::s_typeinfo = {"aPickupBouncyArchetype", &aPickupArchetype::s_typeinfo};
const kFrameworkTypeInfo aPickupBouncy::s_typeinfo = {"aPickupBouncy", &aPickup::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aPickupBouncyArchetype)

namespace {
const kToken PB_DDFVALUE_BOUNCES_OFF_MASK("bouncesOffMask");
const kToken PB_DDFVALUE_SOUND_CUE_NAME_BOUNCE("soundCueNameBounce");
const kToken PB_DDFVALUE_FLASH_DURATION("flashDuration");
const kToken PB_DDFVALUE_FLASH_DELTA("flashDelta");
const kToken PB_DDFVALUE_LIFE("life");
const kToken PB_DDFVALUE_INITIAL_SPEED("initialSpeed");
const kToken PB_DDFVALUE_SPEED_VARIANCE("speedVariance");
const kToken PB_DDFVALUE_GRAVITY("gravity");
const kToken PB_DDFVALUE_BOUNCE("bounce");
const kToken PB_OBJECT_TYPE_MOVING_SOLID("MovingSolid");
const kToken PB_ATTACH_BONE_DEFAULT("DEFAULT");

// One fresh draw of the shared generator, 0.0 to 1.0.
float bouncyDraw() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

// ---- archetype ------------------------------------------------------------------------------

kGameObject* aPickupBouncyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiatePickup<aPickupBouncy, aPickupBouncyArchetype>(record, error);
}

bool aPickupBouncyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                        kString& error) {
  using kRecordItems::readItem;
  if (!aPickupArchetype::initialise(record, manager, level, error)) return false;
  kWorld* world = level.getWorld();
  m_pCollisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  return kRecordItems::addMask(record, PB_DDFVALUE_BOUNCES_OFF_MASK, m_bouncesOffMask, error) &&
         readItem(record, PB_DDFVALUE_SOUND_CUE_NAME_BOUNCE, m_soundCueNameBounce, error) &&
         readItem(record, PB_DDFVALUE_FLASH_DURATION, m_flashDuration, error) &&
         readItem(record, PB_DDFVALUE_FLASH_DELTA, m_flashDelta, error) && readItem(record, PB_DDFVALUE_LIFE, m_life, error) &&
         readItem(record, PB_DDFVALUE_INITIAL_SPEED, m_initialSpeed, error) &&
         readItem(record, PB_DDFVALUE_SPEED_VARIANCE, m_speedVariance, error) &&
         readItem(record, PB_DDFVALUE_GRAVITY, m_gravity, error) && readItem(record, PB_DDFVALUE_BOUNCE, m_bounce, error);
}

// ---- bouncy pickup --------------------------------------------------------------------------

bool aPickupBouncy::initialise(const kGameObjectRecord& record, const aPickupBouncyArchetype& archetype, kString& error) {
  m_pBouncyArchetype = &archetype;
  if (!aPickup::initialise(record, archetype, error)) return false;
  m_bounceSoundCooldown = 0.0f;
  m_resting = false;
  m_lifeTimer = archetype.getLife();
  if (m_lifeTimer > LIFE_VARIED_ABOVE) m_lifeTimer += bouncyDraw() - 0.5f;
  m_flashTimer = 0.0f;
  float speed = archetype.getInitialSpeed();
  const float halfVariance = archetype.getSpeedVariance() * 0.5f;
  if (speed > halfVariance) speed += archetype.getSpeedVariance() * bouncyDraw() - halfVariance;
  const float tilt = kMath::K_QUARTER_PI * bouncyDraw();
  const float heading = kMath::K_TWO_PI * bouncyDraw();
  // (0, 0, speed) turned about +X by the tilt, then about +Z by the heading.
  const float sideways = speed * std::sin(tilt);
  m_velocity = kVectorF3(sideways * std::sin(heading), -sideways * std::cos(heading), speed * std::cos(tilt));
  return true;
}

void aPickupBouncy::tick(float dt) {
  aPickup::tick(dt);
  if (getState() == STATE_COLLECTED) return;
  m_bounceSoundCooldown -= dt;
  if (!m_resting) {
    m_velocity.z -= dt * m_pBouncyArchetype->getGravity();
    const bool hit = updateCollision(dt);
    if (!(hit && m_bouncing)) {
      kVectorF3 step = m_velocity;
      step *= dt;
      addImpulse(step);
    }
  }
  if (m_lifeTimer > 0.0f) {
    m_lifeTimer -= dt;
    if (m_pBouncyArchetype->getFlashDuration() > m_lifeTimer) {
      m_flashTimer -= dt;
      if (m_flashTimer <= 0.0f) {
        m_flashState = !m_flashState;
        setAlpha(m_flashState ? FLASH_ALPHA_ON : FLASH_ALPHA_OFF);
        m_flashTimer = m_pBouncyArchetype->getFlashDelta();
      }
    }
    if (m_lifeTimer <= 0.0f) destroySelf();
  }
}

bool aPickupBouncy::updateCollision(float dt) {
  kVectorF3 direction = m_velocity;
  const float speed = direction.normalizeLen();
  const float length = dt * speed;
  kCollisionComponent* collision = m_pBouncyArchetype->getCollisionComponent();
  if (collision == nullptr) return false;
  kRaycastData data;
  kCollisionInstance* hit = nullptr;
  const ktPrimitiveMask<u32> include(m_pBouncyArchetype->getBouncesOffMask().toMask());
  collision->raycast(getPosition(), kUnitVectorF3(direction), length, include, ktPrimitiveMask<u32>(0u), nullptr, data,
                     hit);
  if (hit == nullptr) return false;
  const float t = data.getDistance();
  kVectorF3 offset = direction;
  offset *= t - HIT_BACK_OFF;
  const kVectorF3 point = getPosition() + offset;
  const float timeToHit = length != 0.0f ? dt * t / length : 0.0f;
  if (!m_bouncing && t > 0.0f) m_bouncing = true;
  if (m_bouncing) processBounce(dt, hit, point, static_cast<const kVectorF3&>(data.getNormal()), timeToHit);
  return true;
}

void aPickupBouncy::processBounce(float dt, kCollisionInstance* hit, const kVectorF3& point, const kVectorF3& normal,
                                  float timeToHit) {
  const kToken& cue = m_pBouncyArchetype->getSoundCueNameBounce();
  if (m_bounceSoundCooldown <= 0.0f && !cue.isEmpty()) {
    m_bounceSoundCooldown = BOUNCE_CUE_COOLDOWN;
    if (getAudioComponent() != nullptr) getAudioComponent()->playSoundCue(cue, 1.0f);
  }
  const float gravity = m_pBouncyArchetype->getGravity();
  kVectorF3 velocity = m_velocity;
  velocity.z += (dt - timeToHit) * gravity;
  kVectorF3 reflect = normal;
  reflect *= 2.0f * velocity.dot(normal);
  velocity = velocity - reflect;
  velocity *= m_pBouncyArchetype->getBounce();
  setPosition(point + normal);
  const float horizontal = velocity.x * velocity.x + velocity.y * velocity.y;
  if (velocity.z < REST_VERTICAL_SPEED + dt * gravity && velocity.z > 0.0f &&
      horizontal < REST_HORIZONTAL_SPEED_SQUARED) {
    m_resting = true;
    kGameObject* host = hit != nullptr ? dynamic_cast<kGameObject*>(hit->getListener()) : nullptr;
    if (host != nullptr && host->isObjectType(PB_OBJECT_TYPE_MOVING_SOLID))
      attachToObjectSpace(*host, PB_ATTACH_BONE_DEFAULT, false);
  }
  m_velocity = velocity;
}

void aPickupBouncy::onDeactivate() {
  aPickup::onDeactivate();
  if (m_pBouncyArchetype->getLife() > 0.0f) destroySelf();
}

void aPickupBouncy::onPickupCollected(kGameObject& collector) {
  aPickup::onPickupCollected(collector);
  destroySelf();
}
