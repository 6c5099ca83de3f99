#pragma once
// A game object's broadcaster: the event callbacks that other objects registered on it,
// called when it broadcasts. Listeners are kept by id and the broadcaster is a referent of
// each, so a listener that dies takes its callbacks with it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kGameObject;
class kGameObjectManager;
class kiEventCallback;

class kMinaret : public kObject, public kiGameObjectReferent {
 public:
  struct tListener {
    kMessageVariantArray filter;
    s32 listenerId;
    kiEventCallback* callback;  // owned
    kToken eventName;
    bool persistent;
    // Removed while a broadcast walks the list: skipped, and erased when the walk ends.
    bool removed;
  };

  explicit kMinaret(kGameObjectManager& manager);
  virtual ~kMinaret();
  kMinaret(const kMinaret&) = delete;
  kMinaret& operator=(const kMinaret&) = delete;

  // Stores a clone of the callback at the front (walks run newest first) and registers the
  // broadcaster as a referent of the listener.
  void registerEventCallback(const kiEventCallback& callback, kGameObject& listener, const kToken& eventName,
                             const kMessageVariantArray& filter, bool persistent);
  // Calls every callback registered for the name whose filter matches the arguments from the
  // second one on; one-shot entries go after they are reached.
  void broadcast(const kToken& eventName, const kMessageVariantArray& args);
  // Drops every entry of that listener without calling it.
  void detachReference(kGameObject& object) override;

  // Live registrations.
  s32 getListenerCount() const;
  const ktLinkedList<tListener>& getListeners() const { return m_listeners; }

 private:
  static bool filterMatches(const kMessageVariantArray& filter, const kMessageVariantArray& args);
  // Drops an entry now, or marks it while a walk runs.
  ktLinkedList<tListener>::iterator removeEntry(ktLinkedList<tListener>::iterator it);
  // The broadcaster stays a referent of a listener while any live entry names it.
  bool hasLiveEntryFor(s32 listenerId) const;
  void purgeRemoved();

  ktLinkedList<tListener> m_listeners;
  kGameObjectManager& m_manager;
  s32 m_walkDepth;
};
