#include "game/AlphaPropSystem/aAlphaPropComponent.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/UtilitySystem/aRecordUtil.h"
#include "platform/floatcast.h"

const char* const aAlphaPropComponent::DDFVALUE_ALPHA_PROP_BOUNDING_OBJECT_MASKS = "alphaPropBoundingObjectMasks";
const char* const aAlphaPropComponent::DDFVALUE_ALPHA_PROP_BOUNDING_BOX = "alphaPropBoundingBox";
const char* const aAlphaPropComponent::DDFVALUE_IS_ALPHA_PROP = "isAlphaProp";
const char* const aAlphaPropComponent::DDFVALUE_ALPHA_PROP_FADED_OUT_ALPHA = "alphaPropFadedOutAlpha";
const char* const aAlphaPropComponent::DDFVALUE_ALPHA_PROP_FADE_OUT_ALPHA_TIME = "alphaPropFadeOutAlphaTime";
const char* const aAlphaPropComponent::DDFVALUE_ALPHA_PROP_FADE_IN_ALPHA_TIME = "alphaPropFadeInAlphaTime";

aAlphaPropComponent::~aAlphaPropComponent() {
  if (m_pBoundingBox != nullptr) {
    m_pBoundingBox->setListener(nullptr);
    m_pBoundingBox->submitDestroyTransaction();
    m_pBoundingBox = nullptr;
  }
  m_renderables.clear();
}

bool aAlphaPropComponent::initialise(const kGameObjectRecord& record, kABCCollisionListener* listener,
                                     kiGameLevel& level, kString& error) {
  if (!aRecordUtil::readMaskItem(record, DDFVALUE_ALPHA_PROP_BOUNDING_OBJECT_MASKS, m_boundingObjectMask, error))
    return false;
  kVectorF3 box(0.0f, 0.0f, 0.0f);
  if (!aRecordUtil::readItem(record, DDFVALUE_ALPHA_PROP_BOUNDING_BOX, box, error)) return false;
  const bool wantBox = !(box.x == 0.0f && box.y == 0.0f && box.z == 0.0f);
  if (wantBox && listener != nullptr && m_pBoundingBox == nullptr) {
    kWorld* world = level.getWorld();
    kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
    kCollisionElement* element = collision != nullptr ? collision->loadCollisionBox(box, m_boundingObjectMask, 0u) : nullptr;
    if (element == nullptr) return false;
    m_pBoundingBox = static_cast<kCollisionInstance*>(element->createInstance(record.getTransform()));
    if (m_pBoundingBox == nullptr) return false;
    m_pBoundingBox->setListener(listener);
  }
  if (!aRecordUtil::readItem(record, DDFVALUE_IS_ALPHA_PROP, m_isAlphaProp, error)) return false;
  if (!aRecordUtil::readItem(record, DDFVALUE_ALPHA_PROP_FADED_OUT_ALPHA, m_fadedOutAlpha, error)) return false;
  if (!aRecordUtil::readItem(record, DDFVALUE_ALPHA_PROP_FADE_OUT_ALPHA_TIME, m_fadeOutTime, error)) return false;
  if (!aRecordUtil::readItem(record, DDFVALUE_ALPHA_PROP_FADE_IN_ALPHA_TIME, m_fadeInTime, error)) return false;
  return true;
}

namespace {
// Where a reversed fade starts so the alpha stays continuous; a fade time of zero or less
// means the other fade had already finished.
float alphaPropReversedElapsed(float elapsed, float fromTime, float toTime) {
  const float done = fromTime > 0.0f ? elapsed / fromTime : 1.0f;
  const float left = 1.0f - done;
  return (left > 0.0f ? left : 0.0f) * toTime;
}
}  // namespace

void aAlphaPropComponent::alphaOut() {
  if (!m_isAlphaProp) return;
  if (++m_requestCount != 1) return;
  if (m_state == OPAQUE) {
    m_state = FADING_OUT;
    m_elapsed = 0.0f;
  } else if (m_state == FADING_IN) {
    m_state = FADING_OUT;
    m_elapsed = alphaPropReversedElapsed(m_elapsed, m_fadeInTime, m_fadeOutTime);
  }
}

void aAlphaPropComponent::alphaIn() {
  if (!m_isAlphaProp) return;
  if (--m_requestCount != 0) return;
  if (m_state == FADED_OUT) {
    m_state = FADING_IN;
    m_elapsed = 0.0f;
  } else if (m_state == FADING_OUT) {
    m_state = FADING_IN;
    m_elapsed = alphaPropReversedElapsed(m_elapsed, m_fadeOutTime, m_fadeInTime);
  }
}

void aAlphaPropComponent::tick(float dt) {
  if (!m_isAlphaProp) return;
  const float faded = m_fadedOutAlpha;
  if (m_state == FADING_OUT) {
    m_elapsed += dt;
    // A fade time of zero or less completes at once rather than dividing by it.
    if (!(m_fadeOutTime > 0.0f) || m_elapsed >= m_fadeOutTime) {
      m_state = FADED_OUT;
      setAlpha(faded);
    } else {
      setAlpha(1.0f - (m_elapsed / m_fadeOutTime) * (1.0f - faded));
    }
  } else if (m_state == FADING_IN) {
    m_elapsed += dt;
    if (!(m_fadeInTime > 0.0f) || m_elapsed >= m_fadeInTime) {
      m_state = OPAQUE;
      setAlpha(1.0f);
    } else {
      setAlpha(faded + (m_elapsed / m_fadeInTime) * (1.0f - faded));
    }
  }
}

void aAlphaPropComponent::registerRenderableInstance(kInstanceWithPropertiesBase& instance) { m_renderables.add(&instance); }

void aAlphaPropComponent::deregisterRenderableInstances() {
  m_renderables.clear();
}

u8 aAlphaPropComponent::alphaToByte(float alpha) { return FloatToColorByte(alpha); }

void aAlphaPropComponent::setAlpha(float alpha) {
  const u8 byte = alphaToByte(alpha);
  m_appliedAlpha = byte;
  for (kInstanceWithPropertiesBase* instance : m_renderables) instance->setAlpha(byte);
}

void aAlphaPropComponent::onFinalizeTransform(const kTransform& transform) {
  if (m_pBoundingBox != nullptr) m_pBoundingBox->submitTransformTransaction(transform);
}

void aAlphaPropComponent::onDeactivate() {
  for (kInstanceWithPropertiesBase* instance : m_renderables) instance->onDeactivate();
}
