#include "engine/framework/AuralNotificationSystem/kAuralNotificationComponent.h"

#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"

kAuralNotificationComponent::~kAuralNotificationComponent() { clearAuralNotifications(); }

bool kAuralNotificationComponent::initialise(kAuralNotificationManager& manager, kString&) {
  m_pManager = &manager;
  clearAuralNotifications();
  return true;
}

void kAuralNotificationComponent::clearAuralNotifications() {
  if (m_pManager != nullptr)
    for (s32 i = 0; i < m_names.getCount(); ++i) m_pManager->releaseNotification(m_names[i].data());
  m_names.clear();
}

s32 kAuralNotificationComponent::fireNotification(const kAuralNotification& notification) {
  if (m_pManager == nullptr) return -1;
  if (notification.isActive()) return m_pManager->createNotification(notification);
  m_pManager->fireNotification(notification);
  return -1;
}

s32 kAuralNotificationComponent::fireControlledNotification(const kToken& name,
                                                            const kAuralNotification& notification) {
  if (m_pManager == nullptr) return -1;
  ktArrayMap<kToken, s32>::tPair* pair = m_names.find(name);
  if (pair != m_names.end()) {
    if (m_pManager->notificationExists(pair->data())) return -1;
    m_names.remove(pair);
  }
  const s32 id = m_pManager->createNotification(kAuralNotification(notification, true));
  if (id <= 0) return id;
  if (m_names.replace(name, id) == nullptr) {
    m_pManager->releaseNotification(id);
    return -1;
  }
  return id;
}

kAuralNotification* kAuralNotificationComponent::getNotification(const kToken& name) {
  ktArrayMap<kToken, s32>::tPair* pair = m_names.find(name);
  if (pair == m_names.end() || m_pManager == nullptr) return nullptr;
  kAuralNotification* notification = m_pManager->getNotification(pair->data());
  if (notification == nullptr) m_names.remove(pair);
  return notification;
}

void kAuralNotificationComponent::endNotification(const kToken& name) {
  ktArrayMap<kToken, s32>::tPair* pair = m_names.find(name);
  if (pair == m_names.end()) return;
  if (m_pManager != nullptr) m_pManager->releaseNotification(pair->data());
  m_names.remove(pair);
}
