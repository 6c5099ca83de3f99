#include "engine/core/InputSystem/kPlatformInputSystemBase.h"

kPlatformInputSystemBase::kPlatformInputSystemBase() { m_connectReceivers.reserve(4); }

kPlatformInputSystemBase::~kPlatformInputSystemBase() = default;

s32 kPlatformInputSystemBase::addConnectReceiver(kABCInputConnectReceiver* receiver) {
  if (!m_connectReceivers.add(receiver)) return -1;
  return m_connectReceivers.getCount() - 1;
}

void kPlatformInputSystemBase::removeConnectReceiver(kABCInputConnectReceiver* receiver) {
  for (kABCInputConnectReceiver** it = m_connectReceivers.begin(); it != m_connectReceivers.end(); ++it)
    if (*it == receiver) it = m_connectReceivers.remove(it);
}

void kPlatformInputSystemBase::notifyConnect(s32 port, s32 flags) {
  for (s32 i = 0; i < m_connectReceivers.getCount(); ++i)
    if (kABCInputConnectReceiver* receiver = m_connectReceivers[i]) receiver->onConnect(port, flags);
}

void kPlatformInputSystemBase::notifyDisconnect(s32 port, s32 flags) {
  for (s32 i = 0; i < m_connectReceivers.getCount(); ++i)
    if (kABCInputConnectReceiver* receiver = m_connectReceivers[i]) receiver->onDisconnect(port, flags);
}
