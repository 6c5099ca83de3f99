#pragma once
// The holder of a carried throwable, watched through the object manager as the game object
// behind it (when it is one), so that a holder destroyed first reads as none.
class aiThrowableObjectHandler;
class kGameObject;
class kGameObjectManager;
class kiGameObjectReferent;

class aThrowableHolder {
 public:
  aThrowableHolder() = default;
  // Gives up the reference it still holds.
  ~aThrowableHolder() { clear(); }
  aThrowableHolder(const aThrowableHolder&) = delete;
  aThrowableHolder& operator=(const aThrowableHolder&) = delete;

  aiThrowableObjectHandler* get() const { return m_pHandler; }
  // Records the handler in place of any other; the referent is registered against the
  // handler's game object, and must pass its detachReference calls on to detach.
  void set(aiThrowableObjectHandler& handler, kGameObjectManager* manager, kiGameObjectReferent& referent);
  // Forgets the holder without telling it, giving up the reference.
  void clear();
  // True, with the holder forgotten, when the object going away is the holder's. Called from
  // inside the manager's walk of the object's referents, it leaves the reference alone.
  bool detach(const kGameObject& gone);

  // The game object behind a handler, when there is one.
  static kGameObject* objectOf(aiThrowableObjectHandler* handler);

 private:
  void forget();

  aiThrowableObjectHandler* m_pHandler = nullptr;
  kGameObject* m_pWatched = nullptr;
  kGameObjectManager* m_pManager = nullptr;
  kiGameObjectReferent* m_pReferent = nullptr;
};
