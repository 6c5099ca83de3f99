#pragma once
// The level's registry of noises and of the characters that hear them. Instant
// notifications are heard when fired; lasting ones are stored under an id and heard by every
// listener in range at each shared half-second boundary while they stay active.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "engine/framework/AuralNotificationSystem/kiAuralNotificationListener.h"

class kAuralNotificationManager : public kObject {
 public:
  static const kToken DEFAULT_NOTIFICATION_TYPE;
  static constexpr float NOTIFICATION_FIRING_INTERVAL = 0.5f;
  static constexpr float MAX_NOTIFICATION_INTENSITY = 1.0f;
  // Debugging switch: fired notifications leave spheres drawn for a second.
  static inline bool s_debugDrawNotificationSpheres = false;

  struct tDebugSphere {
    kVectorF3 centre;
    float radius;
    kColour colour;
    float life;
  };

  kAuralNotificationManager() : m_timeSinceFiring(0.0f), m_nextId(1) {}
  virtual ~kAuralNotificationManager();

  // False for none; a listener already registered stays once.
  bool registerListener(kiAuralNotificationListener* listener);
  void deregisterListener(kiAuralNotificationListener* listener);

  // Stores an owned copy under the next id; -1 when it cannot be allocated.
  s32 createNotification(const kAuralNotification& notification);
  void releaseNotification(s32 id);
  // The stored notification, changeable in place; null for an id not stored.
  kAuralNotification* getNotification(s32 id);
  bool notificationExists(s32 id) const;

  // Tells every listener within the radius now; false (nobody told) for a negative radius.
  bool fireNotification(const kAuralNotification& notification);
  void tick(float timeStep);

  s32 getListenerCount() const { return m_listeners.getCount(); }
  s32 getNotificationCount() const { return m_notifications.getCount(); }
  const ktArray<tDebugSphere>& getDebugSpheres() const { return m_debugSpheres; }

 private:
  void addDebugSpheres(const kAuralNotification& notification);
  void tickDebugSpheres(float timeStep);

  ktArray<kiAuralNotificationListener*> m_listeners;
  ktArrayMap<s32, kAuralNotification*> m_notifications;
  ktArray<tDebugSphere> m_debugSpheres;
  float m_timeSinceFiring;
  s32 m_nextId;
};
