#pragma once
// One noise for AI hearing: a source, a type and a radius within which it is heard, with an
// intensity falling linearly from 1 at the source to 0 at the radius. A notification with a
// time to live is heard until it runs out; an enabled one until it is disabled.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"

class kAuralNotification : public kObject {
 public:
  kAuralNotification();
  // No time to live, not enabled.
  kAuralNotification(float radius, const kVectorF3& position, const kToken& type);
  kAuralNotification(float radius, const kVectorF3& position, const kToken& type, float timeToLive);
  // No time to live.
  kAuralNotification(float radius, const kVectorF3& position, const kToken& type, bool enabled);
  // Copies every field but the controlled flag, which the copy takes from the argument.
  kAuralNotification(const kAuralNotification& other, bool controlled);
  kAuralNotification(const kAuralNotification& other) = default;
  kAuralNotification& operator=(const kAuralNotification& other) = default;

  // 0 for a radius of (nearly) zero; otherwise 1 at the source, 0 at the radius, negative
  // beyond.
  float getIntensityAtDistanceSq(float distanceSq) const;
  float getRadiusAtIntensity(float intensity) const;

  float getRadius() const { return m_radius; }
  float getRadiusSq() const { return m_radiusSq; }
  const kVectorF3& getSourcePosition() const { return m_sourcePosition; }
  const kToken& getNotificationType() const { return m_type; }
  bool isControlled() const { return m_controlled; }
  bool isEnabled() const { return m_enabled; }
  float getTimeToLive() const { return m_timeToLive; }
  // Enabled, or time to live left.
  bool isActive() const;

  void setRadius(float radius) {
    m_radius = radius;
    m_radiusSq = radius * radius;
  }
  void setNotificationType(const kToken& type) { m_type = type; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  void setTimeToLive(float timeToLive) { m_timeToLive = timeToLive; }

 private:
  kVectorF3 m_sourcePosition;
  kToken m_type;
  float m_radius;
  float m_radiusSq;
  float m_timeToLive;
  bool m_enabled;
  bool m_controlled;
};
