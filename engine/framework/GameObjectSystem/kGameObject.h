#pragma once
// The base class of every object placed in a level or spawned while it runs. An object is
// made from its placement record by its archetype, registered and ticked by its level's
// object manager, moved through the manager's dirty list with one finalisation per pass,
// activated by the players' proximity, attached to other objects, and talks through
// messages, broadcasts and level events.
#include <cstddef>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/ProximitySystem/kProximityObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class kAnimatedInstance;
class kAttachmentPoint;
class kDynamicsBody;
class kGameObjectArchetype;
class kGameObjectManager;
class kGameObjectRecord;
class kMessageComponent;
class kMinaret;
class kScribe;
class kScriptInstance;
struct SQVM;
class kiConstraint;
class kiEventCallback;
class kiGameLevel;

// The object manager's dirty list: the objects whose transform waits for finalisation, newest
// first. It is a stack of objects: a move pushes the object (first blanking the place it held,
// if it was queued already) and the finalisation pass pops; each object keeps its place in
// kGameObject::m_tDirtyList. Walking an array needs no object's memory to find the next one,
// as a chain through the objects would. Blanked places are squeezed out when the array fills.
// Should memory for a larger array run out, the objects that find no place queue on a chain
// through kGameObject::m_tDirtyOverflow, popped once the array is empty.
// The list sits beside the number of the update group being ticked; every object keeps a
// pointer to it, so that a move reaches both without a look through its archetype and manager.
class kGameObjectDirtyList {
 public:
  kGameObjectDirtyList() = default;
  constexpr explicit kGameObjectDirtyList(s32 currentUpdateGroup) : m_currentUpdateGroup(currentUpdateGroup) {}
  ~kGameObjectDirtyList();
  kGameObjectDirtyList(const kGameObjectDirtyList&) = delete;
  kGameObjectDirtyList& operator=(const kGameObjectDirtyList&) = delete;

  // The object the next removeHead returns; null when the list is empty.
  kGameObject* getHead() const;
  bool isEmpty() const { return getHead() == nullptr; }
  // Queues the object as the newest, taking it from where it was queued before.
  inline void addHead(kGameObject* object);
  // Unqueues and returns the newest object; null when the list is empty.
  inline kGameObject* removeHead();
  // Null slots below the array's first: a walk down the array may read that many places
  // ahead of itself without a test.
  static constexpr s32 LOOKAHEAD = 8;
  // Unqueues the object from whatever dirty list holds it.
  static inline void remove(kGameObject* object);

  // The update group the manager ticks now; moves of objects in later groups wait.
  s32 m_currentUpdateGroup = 0;

 private:
  friend class kGameObjectManager;

  // An object queued already moves to the top (it is there when it is the newest); one queued
  // on another list comes off it first; a full array makes room.
  [[gnu::noinline]] void addHeadSlow(kGameObject* object);
  [[gnu::noinline]] kGameObject* removeOverflowHead();
  void removeSlow(kGameObject* object);
  // Squeezes out the blanked places, or grows the array; false when neither found room.
  bool makeRoom();

  kGameObject** m_pSlots = nullptr;
  s32 m_count = 0;
  s32 m_capacity = 0;
  kGameObject* m_pOverflowHead = nullptr;
};

class kGameObject : public kObject, public kiMessageHandler, public kiEventListener, public kABCScribable {
 public:
  struct tAttachment {
    kGameObject* object;
    kAttachmentPoint* point;  // owned by the attached object
  };
  struct tEventListener {
    s32 change;                    // keEventStatusChangeType
    kMessageComponent* handlers;   // owned
  };

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_SCRIPT;
  static const kToken DDFVALUE_ACTIVATION_RADIUS;
  static const kToken DDFVALUE_CONSTRAINT_OBJECT;
  static const kToken DDFVALUE_ATTACHEE_NAME;
  static const kToken DDFVALUE_ATTACHEE_BONE_NAME;
  static const kToken DDFVALUE_IGNORE_ATTACHMENT_SCALE;
  static const kToken FUNCNAME_SET_POSITION;
  static const kToken EVENT_NAME_ON_INITIALISE;
  static const kToken DEFAULT_TOKEN;
  static const kToken NONE_TOKEN;
  static const kToken BLANK_TOKEN;
  static const char* const SCRIPT_TEXT;
  static const char* const SCRIPT_TEXT_END;

  kGameObject();

  // ---- virtual interface -------------------------------------------------------------
  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  // The offset of the named interface within this object, or -1 when it has none.
  virtual s32 getThunk(const char* name) const;
  virtual void del();
  virtual const char* getScribeName() const { return "kGameObject"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  ~kGameObject() override;

  // Attachment to the host named by the data, and the constraint object.
  virtual void onPostCreate(const kGameObjectRecord& record, kString& error);
  // Inline so that a derived tick calling this one pays nothing when the object rides no
  // animated instance.
  virtual void tick(float) {
    if (m_pAttachmentPointInstance != nullptr) nudgeFromAttachmentInstance();
  }
  virtual void levelProgressionHasBackTracked();
  virtual void levelProgressionHasAdvanced();
  virtual void onScriptedSequenceStart() {}
  virtual void onScriptedSequenceEnd() {}
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change,
                           s32 runningCount, const kMessageVariantArray& args) override;
  // The script function of the name first, then the native handlers; true when the script
  // ran or every handler accepted the arguments.
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override;
  // Inline, as is tick: the finalisation pass can then run this one without a call when the
  // object keeps it.
  virtual void onFinalizeTransform(const kTransform& transform) {
    if (m_pProximitySlot != nullptr) kProximityObject::writePosition(m_pProximitySlot, transform.getTranslate());
  }
  virtual void onAttach(kGameObject& object, kAttachmentPoint& point);
  virtual void onDetach(kGameObject& object, kAttachmentPoint& point);
  virtual void onActivate();
  virtual void onDeactivate();
  virtual void onAttachmentMovement(const kTransform&, const kTransform&) {}
  virtual void onTransformRepositionedInsideConstraints() {}
  virtual void onLevelProgressionBackTrackInitialiseState();
  virtual void onLevelProgressionBackTrackPostInitialiseState() {}
  virtual void onLevelProgressionAdvance();
  virtual kDynamicsBody* createBody();

  // ---- lifecycle ----------------------------------------------------------------------
  // Reads the object's data from its record; false (error written) when an item is missing.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void activate();
  void deactivate();
  bool isActive() const;
  bool isDestroyed() const { return m_destroyed; }

  // ---- transform ----------------------------------------------------------------------
  const kTransform& getTransform() const { return m_transform; }
  const kTransform& getSavedTransform() const { return m_savedTransform; }
  kVectorF3 getPosition() const { return m_transform.getTranslate(); }
  kQuatF4 getRotation() const { return m_transform.getRotate(); }
  void requestMove(const kVectorF3& position);
  // Inline: callers build the impulse from single floats, and a call would pass it through
  // memory, where one wide load of lanes written one by one waits for the stores.
  void addImpulse(const kVectorF3& impulse) {
    m_transform.setTranslate(m_transform.getTranslate() + impulse);
    onTransformChanged(false);
  }
  void addRotation(const kQuatF4& rotation);
  void setRotation(const kQuatF4& rotation);
  void setPosition(const kVectorF3& position);
  void setScale(float scale);
  void setTransform(const kTransform& transform);
  // The caller changed the transform itself.
  void flagTransformModified(bool teleport);
  // Inline: the object manager's finalisation runs this for every object that moved.
  void finalizeTransform(s32 pass) {
    if (pass == m_finalizeStamp) return;
    m_finalizeStamp = pass;
    // Most objects hang from nothing and carry no body: the common case runs straight through.
    if (m_finalizeLinked) [[unlikely]] finalizeLinks(pass);
    m_teleportPending = false;
    onFinalizeTransform(m_transform);
  }
  void nudgeAttachments(bool teleport);
  bool isTeleportPending() const { return m_teleportPending; }
  s32 getFinalizeStamp() const { return m_finalizeStamp; }

  // ---- accessors ----------------------------------------------------------------------
  const kToken& getName() const { return m_name; }
  s32 getID() const { return m_id; }
  kDynamicsBody* getBody() const { return m_pBody; }
  float getActivationRadius() const { return m_activationRadius; }
  void setActivationRadius(float radius);
  const kGameObjectArchetype* getArchetype() const { return m_pArchetype; }
  kGameObjectManager* getGameObjectManager() const;
  kiGameLevel* getGameLevel() const;
  kObjectMask getObjectMask() const;
  bool isObjectType(const kToken& typeName) const;
  kProximityObject* getProximityObject() const { return m_pProximityObject; }
  kMessageComponent* getMessageComponent() const { return m_pMessageComponent; }
  kScriptInstance* getScriptInstance() const { return m_pScriptInstance; }
  kMinaret* getMinaret() const { return m_pMinaret; }
  // The constraint's object is held through the manager's references: once it is removed from
  // the game the object has no constraint.
  kiConstraint* getConstraint() const { return m_pConstraint; }
  void setConstraint(kiConstraint* constraint);
  bool isConstraintEnabled() const { return m_constraintEnabled; }
  void setConstraintEnabled(bool enabled) { m_constraintEnabled = enabled; }
  float getConstraintRadius() const { return m_constraintRadius; }
  void setConstraintRadius(float radius) { m_constraintRadius = radius; }
  bool getIgnoreAttachmentScale() const { return m_ignoreAttachmentScale; }
  // The script side: the class "kGameObject" bound into each new VM; a missing member read
  // by a script becomes a function that sends the member's name as a message.
  typedef s32 (kGameObject::*tRedispatch)(SQVM*);
  static void staticScriptInitFunction();
  tRedispatch _get(const char* name);
  s32 redispatch(SQVM* v);
  const char* _typeof() const;
  // Builds the object's script class from a script body (the DDF item "script") and makes
  // its instance; initialise does this for placed objects.
  void createScript(const kToken& body);
  void releaseScriptInstance();
  // The class name of the object's script: its name when that is a valid script identifier,
  // otherwise "GameObjectScript".
  kToken getScriptClassName() const;
  // The member most recently requested by a script: a token, so the text outlives the VM's.
  const kToken& getRedispatchName() const { return m_redispatchName; }
  void setRedispatchName(const kToken& name) { m_redispatchName = name; }
  // The number scripts hold this object by (0 until a script first sees it).
  u32 getScriptHandle() const { return m_scriptHandle; }
  void setScriptHandle(u32 handle) { m_scriptHandle = handle; }

  void setAttachmentPointInstance(kAnimatedInstance* instance, const kToken& defaultBone);
  kAnimatedInstance* getAttachmentPointInstance() const { return m_pAttachmentPointInstance; }
  const kToken& getDefaultAttachmentBone() const { return m_defaultAttachmentBone; }

  // ---- messages and events ------------------------------------------------------------
  // Makes the message component when there is none; the handler lives until the next
  // deactivation.
  void registerMessage(const kToken& name, const ktMessageFunc& handler);
  // The script's function of the name, then the callbacks registered on this object.
  void broadcastMessage(const kToken& name, const kMessageVariantArray& args);
  // True when a broadcast can reach anybody: the object has a script, or callbacks.
  bool shouldBroadcast() const;
  void registerEventCallback(const kiEventCallback& callback, kGameObject& listener, const kToken& name,
                             const kMessageVariantArray& filter, bool persistent);
  void listenForEvent(const kToken& eventName, const keEventStatusChangeType& change, const ktMessageFunc& handler);
  void clearEventListenerRegistrations();
  const ktArray<tEventListener>& getEventListeners() const { return m_eventListeners; }

  // ---- attachments --------------------------------------------------------------------
  // False (nothing changed) when the link would close a cycle: the host is this object or
  // is attached to it, directly or through a chain.
  bool attachToObjectSpace(kGameObject& host, const kToken& boneName, bool upright);
  bool attachRigidlyToObject(kGameObject& host, const kToken& boneName, const kTransform& offset, bool upright);
  void changeRigidAttachmentTransform(const kTransform& offset);
  // A new object of the archetype, attached rigidly to this one at the offset; null on
  // failure, with nothing attached.
  kGameObject* createAttachment(const kToken& archetypeName, const kToken& boneName, bool upright,
                                const kTransform& offset);
  void detach();
  void detachAttachments();
  kGameObject* getAttachee() const;
  kAttachmentPoint* getAttachmentPoint() const { return m_pAttachmentPoint; }
  const ktArray<tAttachment>& getAttachments() const { return m_attachments; }
  // True when the object is this one or this one's host chain reaches it.
  bool isAttachedTo(const kGameObject& object) const;

  // The interface named by getThunk, or null.
  template <class I>
  I* getInterface(const char* name) {
    const s32 offset = getThunk(name);
    return offset < 0 ? nullptr : reinterpret_cast<I*>(reinterpret_cast<char*>(this) + offset);
  }
  template <class I>
  const I* getInterface(const char* name) const {
    const s32 offset = getThunk(name);
    return offset < 0 ? nullptr : reinterpret_cast<const I*>(reinterpret_cast<const char*>(this) + offset);
  }

  // The object's place on its dirty list: an index into the list's array, or one of the marks.
  struct tDirtyPlace {
    static constexpr s32 UNQUEUED = -1;
    static constexpr s32 OVERFLOW = -2;
    bool isLinked() const { return index != UNQUEUED; }
    s32 index = UNQUEUED;
  };
  tDirtyPlace m_tDirtyList;

 protected:
  // The offset of the base-class sub-object I within this object.
  template <class I>
  s32 thunkOffset() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(this));
  }

 private:
  friend class kGameObjectManager;
  friend class kGameObjectDirtyList;

  // Every transform change ends here.
  // Inline: every moving object comes here each frame, mostly to join the dirty list.
  inline void onTransformChanged(bool teleport);
  // The same for an object that hangs from another, carries others or teleports.
  [[gnu::noinline]] void onLinkedTransformChanged(bool teleport);
  // Links this object to the host through a new point (old link dropped first).
  void linkToHost(kGameObject& host, kAttachmentPoint& point);
  // The bone name with "DEFAULT" replaced, and the host's instance (null for "NONE").
  static kAnimatedInstance* chooseAttachmentInstance(const kGameObject& host, kToken& boneName);
  // Drops the link to the host, telling it (onDetach).
  void unlinkFromHost();
  // The script's function of the name, when the object has a script and the function can
  // take the arguments; true when it ran. Objects have no script until the script system
  // provides one.
  bool callScriptFunction(const kToken& name, const kMessageVariantArray& args);
  void releaseMessageComponent();
  kMessageComponent* createMessageComponent();
  // Gives a component back now, or when the outermost dispatch ends.
  void disposeComponent(kMessageComponent* component);
  void beginDispatch() { ++m_dispatchDepth; }
  void endDispatch();
  // Passes the instance's movement on to what hangs from this object, when the instance is
  // live and asks for it.
  void nudgeFromAttachmentInstance();
  // The finalisation of a plain object (m_finalizePlain): the steps of finalizeTransform that
  // such an object runs, with the base onFinalizeTransform inline.
  void finalizePlainTransform(s32 pass) {
    m_finalizeStamp = pass;
    m_teleportPending = false;
    if (m_pProximitySlot != nullptr) kProximityObject::writePosition(m_pProximitySlot, m_transform.getTranslate());
  }
  // Finalisation steps of objects linked to others or carrying a body: follow the host,
  // keep within the constraint, move the body.
  void finalizeLinks(s32 pass);
  // After any change to the attachment point, the attachments, the constraint or the body.
  void refreshLinkFlags() {
    m_moveLinked = m_pAttachmentPoint != nullptr || m_hasAttachments;
    m_finalizeLinked = m_pAttachmentPoint != nullptr || m_pConstraint != nullptr || m_pBody != nullptr;
    m_finalizePlain = m_keepsBaseFinalize && !m_finalizeLinked;
  }
  // Whether the object's kind keeps kGameObject::onFinalizeTransform (known from initialise on;
  // false, the safe answer, before).
  bool keepsBaseFinalize() const;
  // Body step of finalisation: teleport or sweep the body to the translation.
  void finalizeBody();
  // Registration with the level's event manager (add) or its withdrawal.
  void updateEventManagerRegistration(const kToken& eventName, s32 change, bool add);

  // What a frame's tick and finalisation read comes first, next to the dirty-list place and
  // the virtual table: the first 80 bytes, at most two cache lines for an object on a 16-byte
  // boundary.
  // The manager's dirty list and the archetype's update order are kept from initialise on:
  // the archetype is shared by many objects and its update order is a virtual call.
  // Objects without a manager point at s_unmanagedDirtyList, whose group no order reaches.
  s32 m_finalizeStamp;
  kGameObjectDirtyList* m_pDirtyList = &s_unmanagedDirtyList;
  static kGameObjectDirtyList s_unmanagedDirtyList;
  kAnimatedInstance* m_pAttachmentPointInstance;
  bool m_constraintEnabled : 1;
  bool m_ignoreAttachmentScale : 1;
  bool m_destroyed : 1;
  bool m_teleportPending : 1;
  // m_attachments is not empty.
  bool m_hasAttachments : 1;
  // Kept by refreshLinkFlags, so that a frame's moves and finalisations test one bit each:
  // m_pAttachmentPoint or m_hasAttachments (a move reaches other objects) ...
  bool m_moveLinked : 1;
  // ... m_pAttachmentPoint, m_pConstraint or m_pBody (finalisation has links to follow) ...
  bool m_finalizeLinked : 1;
  // ... and neither that nor a kind with its own onFinalizeTransform: finalisation only
  // writes the proximity entry's position.
  bool m_finalizePlain : 1;
  // Orders beyond this range compare with the groups (0 to UPDATE_GROUP_COUNT) as they would.
  s8 m_updateOrder = 1;
  // The proximity entry's position slot: finalisation writes there without reading the entry.
  float* m_pProximitySlot = nullptr;
  kTransform m_transform;
  kAttachmentPoint* m_pAttachmentPoint;
  kDynamicsBody* m_pBody;
  kiConstraint* m_pConstraint;

 public:
  ktLiteLink<kGameObject> m_tGameObjectList;

 private:
  ktArray<tAttachment> m_attachments;
  kProximityObject* m_pProximityObject;
  const kGameObjectArchetype* m_pArchetype;
  kToken m_name;

  kTransform m_savedTransform;
  kMessageComponent* m_pMessageComponent;
  kScriptInstance* m_pScriptInstance;
  kMinaret* m_pMinaret;
  kToken m_defaultAttachmentBone;
  ktArray<tEventListener> m_eventListeners;
  float m_activationRadius;
  kToken m_redispatchName;
  u32 m_scriptHandle = 0;
  float m_constraintRadius;
  s32 m_id;
  // Message dispatch depth: components released while handlers run are freed when the
  // outermost dispatch ends.
  s32 m_dispatchDepth;
  ktArray<kMessageComponent*> m_retiredComponents;
  bool m_initialiseSent : 1;
  // The kind keeps kGameObject::onFinalizeTransform (see m_finalizePlain).
  bool m_keepsBaseFinalize : 1;

  // Told by the manager when the constraint's object goes. A member rather than a base, so
  // that kinds which are referents themselves keep one unambiguous base.
  class tConstraintHold : public kiGameObjectReferent {
   public:
    explicit tConstraintHold(kGameObject& owner) : m_owner(owner) {}
    void detachReference(kGameObject& object) override;
    kGameObject& m_owner;
    // The object registered with the manager, none when the constraint has none or no manager holds it.
    kGameObject* m_pHolder = nullptr;
  };
  tConstraintHold m_constraintHold{*this};

 public:
  // The chain of a dirty list's overflow (see kGameObjectDirtyList).
  ktLiteLink<kGameObject> m_tDirtyOverflow;
};

inline void kGameObjectDirtyList::addHead(kGameObject* object) {
  // The usual move: an object not queued yet, room on top.
  const s32 count = m_count;
  if (object->m_tDirtyList.index == kGameObject::tDirtyPlace::UNQUEUED && count != m_capacity &&
      object->m_pDirtyList == this) [[likely]] {
    object->m_tDirtyList.index = count;
    m_pSlots[count] = object;
    m_count = count + 1;
    return;
  }
  addHeadSlow(object);
}

inline kGameObject* kGameObjectDirtyList::removeHead() {
  while (m_count > 0) {
    kGameObject* object = m_pSlots[--m_count];
    if (object != nullptr) {
      object->m_tDirtyList.index = kGameObject::tDirtyPlace::UNQUEUED;
      return object;
    }
  }
  return m_pOverflowHead != nullptr ? removeOverflowHead() : nullptr;
}

inline void kGameObjectDirtyList::remove(kGameObject* object) {
  if (object->m_tDirtyList.isLinked()) object->m_pDirtyList->removeSlow(object);
}

inline void kGameObject::onTransformChanged(bool teleport) {
  // Most changes are moves of objects that hang from nothing and carry nothing: that case
  // stays free of calls.
  if (!m_moveLinked && !teleport) [[likely]] {
    if (m_updateOrder <= m_pDirtyList->m_currentUpdateGroup) m_pDirtyList->addHead(this);
    return;
  }
  onLinkedTransformChanged(teleport);
}
