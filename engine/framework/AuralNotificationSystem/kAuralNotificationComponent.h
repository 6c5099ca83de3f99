#pragma once
// A character's noises: fires instant and timed notifications through the level's manager
// and keeps its controlled notifications under names, releasing them when it is reset or
// destroyed.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"

class kAuralNotificationManager;

class kAuralNotificationComponent : public kObject {
 public:
  kAuralNotificationComponent() : m_pManager(nullptr) {}
  virtual ~kAuralNotificationComponent();

  // Binds the manager and clears the component; always true.
  bool initialise(kAuralNotificationManager& manager, kString& error);
  void processResetMessage(bool) { clearAuralNotifications(); }
  // Releases every notification the component started.
  void clearAuralNotifications();

  // An active notification is stored as a lasting one and its id returned; any other is
  // heard once now and -1 returned.
  s32 fireNotification(const kAuralNotification& notification);
  // Starts a controlled copy under the name: its id, -1 when the name already runs (the
  // running one keeps its settings), or the manager's failure value.
  s32 fireControlledNotification(const kToken& name, const kAuralNotification& notification);
  // The notification started under the name, or null; a name whose notification the
  // manager no longer holds is dropped.
  kAuralNotification* getNotification(const kToken& name);
  void endNotification(const kToken& name);

  s32 getNameCount() const { return m_names.getCount(); }

 private:
  ktArrayMap<kToken, s32> m_names;
  kAuralNotificationManager* m_pManager;
};
