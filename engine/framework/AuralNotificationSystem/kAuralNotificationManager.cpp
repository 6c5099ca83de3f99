#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

const kToken kAuralNotificationManager::DEFAULT_NOTIFICATION_TYPE("Default");

kAuralNotificationManager::~kAuralNotificationManager() {
  for (s32 i = 0; i < m_notifications.getCount(); ++i) delete m_notifications[i].data();
  m_notifications.clear();
}

bool kAuralNotificationManager::registerListener(kiAuralNotificationListener* listener) {
  if (listener == nullptr) return false;
  if (m_listeners.find(listener) != m_listeners.end()) return true;
  return m_listeners.add(listener) != nullptr;
}

void kAuralNotificationManager::deregisterListener(kiAuralNotificationListener* listener) {
  for (s32 i = m_listeners.getCount() - 1; i >= 0; --i)
    if (m_listeners[i] == listener) m_listeners.removeAt(i);
}

s32 kAuralNotificationManager::createNotification(const kAuralNotification& notification) {
  kAuralNotification* copy = new (kMemorySystem::whatHeap(this)) kAuralNotification(notification);
  if (copy == nullptr) return -1;
  const s32 id = m_nextId;
  if (m_notifications.replace(id, copy) == nullptr) {
    delete copy;
    return -1;
  }
  ++m_nextId;
  return id;
}

void kAuralNotificationManager::releaseNotification(s32 id) {
  ktArrayMap<s32, kAuralNotification*>::tPair* pair = m_notifications.find(id);
  if (pair == m_notifications.end()) return;
  kAuralNotification* notification = pair->data();
  m_notifications.remove(pair);
  delete notification;
}

kAuralNotification* kAuralNotificationManager::getNotification(s32 id) {
  ktArrayMap<s32, kAuralNotification*>::tPair* pair = m_notifications.find(id);
  return pair == m_notifications.end() ? nullptr : pair->data();
}

bool kAuralNotificationManager::notificationExists(s32 id) const { return m_notifications.exists(id); }

bool kAuralNotificationManager::fireNotification(const kAuralNotification& notification) {
  if (notification.getRadius() < 0.0f) return false;
  if (s_debugDrawNotificationSpheres) addDebugSpheres(notification);
  // A listener may deregister itself or others while it is told: the walk only moves on
  // when the entry it just told is still in its place.
  const kVectorF3 source = notification.getSourcePosition();
  for (s32 i = 0; i < m_listeners.getCount();) {
    kiAuralNotificationListener* listener = m_listeners[i];
    const kVectorF3 d = source - listener->getListenerPosition();
    const float distanceSq = d.z * d.z + (d.x * d.x + d.y * d.y);
    if (notification.getRadiusSq() >= distanceSq) listener->handleAuralNotification(notification, distanceSq);
    if (i < m_listeners.getCount() && m_listeners[i] == listener) ++i;
  }
  return true;
}

void kAuralNotificationManager::tick(float timeStep) {
  tickDebugSpheres(timeStep);
  m_timeSinceFiring += timeStep;
  if (m_timeSinceFiring < NOTIFICATION_FIRING_INTERVAL) return;
  // Walked by id: a listener may create or release notifications while it is told.
  for (s32 i = 0; i < m_notifications.getCount(); ++i) {
    const s32 id = m_notifications[i].key();
    kAuralNotification& notification = *m_notifications[i].data();
    notification.setTimeToLive(notification.getTimeToLive() - m_timeSinceFiring);
    if (notification.isActive()) {
      fireNotification(notification);
      i = m_notifications.lowerBound(id + 1) - 1;
    }
  }
  for (s32 i = m_notifications.getCount() - 1; i >= 0; --i) {
    kAuralNotification* notification = m_notifications[i].data();
    if (notification->isActive() || notification->isControlled()) continue;
    m_notifications.removeAt(i);
    delete notification;
  }
  m_timeSinceFiring = 0.0f;
}

void kAuralNotificationManager::addDebugSpheres(const kAuralNotification& notification) {
  const float intensities[3] = {0.75f, 0.5f, 0.0f};
  const kColour colours[3] = {kColour(1.0f, 0.0f, 0.0f, 0.5f), kColour(0.0f, 1.0f, 0.0f, 0.5f),
                              kColour(0.0f, 0.0f, 1.0f, 0.5f)};
  for (s32 i = 0; i < 3; ++i) {
    tDebugSphere sphere{notification.getSourcePosition(), notification.getRadiusAtIntensity(intensities[i]),
                        colours[i], 1.0f};
    m_debugSpheres.add(sphere);
  }
}

void kAuralNotificationManager::tickDebugSpheres(float timeStep) {
  kABCRenderer* renderer = kRenderer::s_renderer;
  for (s32 i = m_debugSpheres.getCount() - 1; i >= 0; --i) {
    tDebugSphere& sphere = m_debugSpheres[i];
    sphere.life -= timeStep;
    if (sphere.life < kMath::K_ZERO_MARGIN) {
      m_debugSpheres.removeAt(i);
      continue;
    }
    sphere.colour.setAlphaF(sphere.life * 0.5f);
    if (renderer != nullptr) renderer->debugSphere(sphere.centre, sphere.radius, sphere.colour);
  }
}
