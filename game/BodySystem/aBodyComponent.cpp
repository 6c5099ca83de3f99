#include "game/BodySystem/aBodyComponent.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "game/BodySystem/aiBodyComponentOwner.h"

// ---- one part ---------------------------------------------------------------------------------

aBodyPart::aBodyPart(const aBodyPartFoundation& foundation, kCollisionInstance* collision, kPropInstance* indicator,
                     bool ignoresAttacks)
    : m_pFoundation(&foundation),
      m_pCollision(collision),
      m_pIndicator(indicator),
      m_indicatorTimer(0.0f),
      m_indicatorShown(true),
      m_ignoresAttacks(ignoresAttacks) {
  if (m_pIndicator != nullptr) hideTargetIndicator();
}

void aBodyPart::hideTargetIndicator() {
  if (m_pIndicator == nullptr) return;
  m_pIndicator->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
  m_indicatorShown = false;
  m_indicatorTimer = m_pFoundation->targetIndicatorWait;
}

void aBodyPart::tick(float seconds) {
  if (m_pIndicator == nullptr) return;
  m_indicatorTimer -= seconds;
  if (m_indicatorTimer > 0.0f) return;
  m_indicatorShown = !m_indicatorShown;
  m_pIndicator->submitPropertyChangeTransaction(kInstance::ePropertyVisible, m_indicatorShown);
  m_indicatorTimer += m_indicatorShown ? m_pFoundation->targetIndicatorDuration : m_pFoundation->targetIndicatorWait;
}

bool aBodyPart::isBodyPartVulnerable(const aDamageMask& mask) const {
  if (m_ignoresAttacks) return false;
  return (m_pFoundation->damageTypeVulnerability.toMask() & mask.toMask()) != 0;
}

// ---- the component ------------------------------------------------------------------------------

aBodyComponent::~aBodyComponent() {
  if (m_pFoundation != nullptr) m_pFoundation->destroyBodyPartCollection(m_parts);
}

bool aBodyComponent::initialise(const aBodyComponentFoundation& foundation, const kTransform& transform,
                                aiBodyComponentOwner& owner, kString& error) {
  m_pOwner = &owner;
  m_pFoundation = &foundation;
  return foundation.createBodyPartCollection(transform, m_parts, 0, error);
}

void aBodyComponent::tick(float seconds) {
  m_time += seconds;
  for (s32 i = 0; i < m_parts.getCount(); ++i) m_parts[i].tick(seconds);
}

void aBodyComponent::processResetMessage(bool) { setAllBodyPartsCollisionActivated(true); }

void aBodyComponent::setAllBodyPartsCollisionActivated(bool activated) {
  m_collisionActivated = activated;
  for (s32 i = 0; i < m_parts.getCount(); ++i) m_parts[i].getCollisionInstance()->setEnabled(activated);
}

void aBodyComponent::setListener(kABCCollisionListener* listener) {
  m_pListener = listener;
  for (s32 i = 0; i < m_parts.getCount(); ++i) m_parts[i].getCollisionInstance()->setListener(listener);
}

void aBodyComponent::resetTargetIndicators() {
  for (s32 i = 0; i < m_parts.getCount(); ++i) m_parts[i].hideTargetIndicator();
}

bool aBodyComponent::setBodyPartTransform(s32 index, const kTransform& transform) {
  if (!isValidIndex(index)) return false;
  aBodyPart& part = m_parts[index];
  kTransform sphere = transform;
  if (part.getSuppressScale()) sphere.setScale(1.0f);
  part.getCollisionInstance()->submitTransformTransaction(sphere);
  if (kPropInstance* indicator = part.getTargetInstance()) indicator->submitTransformTransaction(transform);
  return true;
}

const kToken& aBodyComponent::getBodyPartBoneAttachmentName(s32 index) const {
  static const kToken blank;
  return isValidIndex(index) ? m_parts[index].getBoneAttachmentName() : blank;
}

bool aBodyComponent::getBodyPartName(const kCollisionInstance* instance, kToken& name) const {
  for (s32 i = 0; i < m_parts.getCount(); ++i) {
    if (m_parts[i].getCollisionInstance() != instance) continue;
    name = m_parts[i].getName();
    return true;
  }
  return false;
}

s32 aBodyComponent::getBodyPartIndex(const kToken& name) const {
  for (s32 i = 0; i < m_parts.getCount(); ++i)
    if (m_parts[i].getName() == name) return i;
  return INVALID_BODY_PART_INDEX;
}

bool aBodyComponent::getBodyPartTransform(s32 index, kTransform& transform) const {
  if (!isValidIndex(index)) return false;
  transform = m_parts[index].getCollisionInstance()->getTransform();
  return true;
}

float aBodyComponent::getBodyPartCollisionRadius(s32 index) const {
  if (!isValidIndex(index)) return 0.0f;
  const kElement* element = m_parts[index].getCollisionInstance()->getElement();
  return element != nullptr ? static_cast<const kCollisionElement*>(element)->getRadius() : 0.0f;
}

const ktArray<aBodyPartCommon::tGeometryColourFlash>& aBodyComponent::getGeometryColourFlashes(s32 index) const {
  static const ktArray<aBodyPartCommon::tGeometryColourFlash> none;
  return isValidIndex(index) ? m_parts[index].getGeometryColourFlashes() : none;
}

const kColour& aBodyComponent::getAllBodyPartColourFlashColour() const {
  return m_pFoundation != nullptr ? m_pFoundation->getAllPartsFlashColour()
                                  : aBodyComponentFoundation::DEFAULT_BODY_PART_COLOUR_FLASH_COLOUR;
}

float aBodyComponent::getAllBodyPartColourFlashDuration() const {
  return m_pFoundation != nullptr ? m_pFoundation->getAllPartsFlashDuration() : 0.0f;
}

bool aBodyComponent::setBodyPartIgnoresAttacks(s32 index, bool ignores) {
  if (!isValidIndex(index)) return false;
  m_parts[index].setIgnoresAttacks(ignores);
  return true;
}

namespace {
void sendHit(aiBodyComponentOwner& owner, const kToken& message, s32 attackerId, s32 damageMask,
             const kVectorF3& direction, float damage, s32 index, bool notVulnerable) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(attackerId));
  arguments.add(kMessageVariant(damageMask));
  arguments.add(kMessageVariant(direction));
  arguments.add(kMessageVariant(damage));
  arguments.add(kMessageVariant(index));
  arguments.add(kMessageVariant(notVulnerable));
  owner.processMessage(message, arguments);
}
}  // namespace

void aBodyComponent::hitWith(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                             const kToken& bodyPartName) {
  if (m_pOwner == nullptr) return;
  aiBodyComponentOwner& owner = *m_pOwner;
  // Scripts can name any part: a name this body lacks is treated as no name.
  const s32 index = bodyPartName.isEmpty() ? INVALID_BODY_PART_INDEX : getBodyPartIndex(bodyPartName);
  if (index == INVALID_BODY_PART_INDEX) {
    sendHit(owner, aBodyComponentFoundation::DEFAULT_MESSAGE_NAME, attackerId, damageMask, direction, damage,
            INVALID_BODY_PART_INDEX, false);
    return;
  }
  aDamageMask mask;
  mask.setFlagsFromS32(damageMask);
  const bool notVulnerable = !m_parts[index].isBodyPartVulnerable(mask);
  // Taken before the first message: a handler may release this component (a death, say), so
  // the loop reads nothing of it.
  const ktArray<kToken> messages = m_parts[index].getMessageNames();
  for (s32 i = 0; i < messages.getCount(); ++i)
    sendHit(owner, messages[i], attackerId, damageMask, direction, damage, index, notVulnerable);
}
