#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"

kAuralNotification::kAuralNotification()
    : m_type(kAuralNotificationManager::DEFAULT_NOTIFICATION_TYPE),
      m_radius(0.0f),
      m_radiusSq(0.0f),
      m_timeToLive(0.0f),
      m_enabled(false),
      m_controlled(false) {}

kAuralNotification::kAuralNotification(float radius, const kVectorF3& position, const kToken& type)
    : m_sourcePosition(position),
      m_type(type),
      m_radius(radius),
      m_radiusSq(radius * radius),
      m_timeToLive(0.0f),
      m_enabled(false),
      m_controlled(false) {}

kAuralNotification::kAuralNotification(float radius, const kVectorF3& position, const kToken& type,
                                       float timeToLive)
    : kAuralNotification(radius, position, type) {
  m_timeToLive = timeToLive;
}

kAuralNotification::kAuralNotification(float radius, const kVectorF3& position, const kToken& type, bool enabled)
    : kAuralNotification(radius, position, type) {
  m_enabled = enabled;
}

kAuralNotification::kAuralNotification(const kAuralNotification& other, bool controlled) : kAuralNotification(other) {
  m_controlled = controlled;
}

float kAuralNotification::getIntensityAtDistanceSq(float distanceSq) const {
  if (m_radiusSq <= kMath::K_ZERO_MARGIN) return 0.0f;
  return kAuralNotificationManager::MAX_NOTIFICATION_INTENSITY - kMath::sqrt(distanceSq) / m_radius;
}

float kAuralNotification::getRadiusAtIntensity(float intensity) const {
  return m_radius * (kAuralNotificationManager::MAX_NOTIFICATION_INTENSITY - intensity);
}

bool kAuralNotification::isActive() const { return m_enabled || m_timeToLive > kMath::K_ZERO_MARGIN; }
