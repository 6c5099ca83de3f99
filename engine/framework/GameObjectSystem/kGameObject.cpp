#include "engine/framework/GameObjectSystem/kGameObject.h"

#include <cstdint>

#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kAttachmentPoint.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kMinaret.h"
#include "engine/framework/GameObjectSystem/kiConstraint.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/ProximitySystem/kProximityObject.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/framework/ScriptSystem/SqPlus.h"
#include "engine/framework/ScriptSystem/kScript.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"
#include "engine/framework/ScriptSystem/kScriptObjectTable.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"

#include <cstdio>
#include <cstring>

const kFrameworkTypeInfo kGameObject::s_typeinfo = {"kGameObject", nullptr};
const kToken kGameObject::DDFVALUE_SCRIPT("script");
const kToken kGameObject::DDFVALUE_ACTIVATION_RADIUS("activationRadius");
const kToken kGameObject::DDFVALUE_CONSTRAINT_OBJECT("constraintObject");
const kToken kGameObject::DDFVALUE_ATTACHEE_NAME("attacheeName");
const kToken kGameObject::DDFVALUE_ATTACHEE_BONE_NAME("attacheeBoneName");
const kToken kGameObject::DDFVALUE_IGNORE_ATTACHMENT_SCALE("ignoreAttachmentScale");
const kToken kGameObject::FUNCNAME_SET_POSITION("setPosition");
const kToken kGameObject::EVENT_NAME_ON_INITIALISE("onInitialise");
const kToken kGameObject::DEFAULT_TOKEN("DEFAULT");
const kToken kGameObject::NONE_TOKEN("NONE");
const kToken kGameObject::BLANK_TOKEN;
const char* const kGameObject::SCRIPT_TEXT =
    "class %s extends aGameObjectScript { \n\tfunction initialiseSelf(pSelf) { \n\t\tself = pSelf; "
    "\n\t\tsetSelf(pSelf); \n\t} \n\tself = null; \n\t";
const char* const kGameObject::SCRIPT_TEXT_END = " \n}";

namespace {
// Bit 0 of an animated instance's flags: the instance is live; property bit 0x800: its
// bones move objects attached to it every frame.
constexpr u32 kGameObjectInstanceLiveFlag = 1u;
constexpr u32 kGameObjectInstanceNudgeProperty = 0x800u;
}  // namespace

constinit kGameObjectDirtyList kGameObject::s_unmanagedDirtyList(INT32_MIN);

// ---- the dirty list ---------------------------------------------------------------------

kGameObjectDirtyList::~kGameObjectDirtyList() {
  // Whatever is still queued forgets its place: the list's memory goes.
  while (removeHead() != nullptr) {
  }
  if (m_pSlots != nullptr) kMemorySystem::free(m_pSlots - LOOKAHEAD);
}

kGameObject* kGameObjectDirtyList::getHead() const {
  for (s32 i = m_count - 1; i >= 0; --i)
    if (m_pSlots[i] != nullptr) return m_pSlots[i];
  return m_pOverflowHead;
}

void kGameObjectDirtyList::addHeadSlow(kGameObject* object) {
  const s32 index = object->m_tDirtyList.index;
  if (object->m_pDirtyList == this && index >= 0 && index == m_count - 1) return;
  if (object->m_pDirtyList != this) {
    remove(object);
    object->m_pDirtyList = this;
  } else if (object->m_tDirtyList.isLinked()) {
    removeSlow(object);
  }
  if (m_count == m_capacity && !makeRoom()) {
    // No memory for a larger array: the object waits on the overflow chain, newest first.
    ktLiteLink<kGameObject>& link = object->m_tDirtyOverflow;
    link.m_pNext = m_pOverflowHead;
    link.m_ppPrev = &m_pOverflowHead;
    if (m_pOverflowHead != nullptr) m_pOverflowHead->m_tDirtyOverflow.m_ppPrev = &link.m_pNext;
    m_pOverflowHead = object;
    object->m_tDirtyList.index = kGameObject::tDirtyPlace::OVERFLOW;
    return;
  }
  object->m_tDirtyList.index = m_count;
  m_pSlots[m_count++] = object;
}

kGameObject* kGameObjectDirtyList::removeOverflowHead() {
  kGameObject* object = m_pOverflowHead;
  removeSlow(object);
  return object;
}

void kGameObjectDirtyList::removeSlow(kGameObject* object) {
  s32& index = object->m_tDirtyList.index;
  if (index == kGameObject::tDirtyPlace::OVERFLOW) {
    ktLiteLink<kGameObject>& link = object->m_tDirtyOverflow;
    *link.m_ppPrev = link.m_pNext;
    if (link.m_pNext != nullptr) link.m_pNext->m_tDirtyOverflow.m_ppPrev = link.m_ppPrev;
    link.m_pNext = nullptr;
    link.m_ppPrev = nullptr;
  } else if (index >= 0 && index < m_count && m_pSlots[index] == object) {
    m_pSlots[index] = nullptr;
    // Blanks on top are dropped at once, so that the newest object sits on top.
    while (m_count > 0 && m_pSlots[m_count - 1] == nullptr) --m_count;
  }
  index = kGameObject::tDirtyPlace::UNQUEUED;
}

bool kGameObjectDirtyList::makeRoom() {
  s32 kept = 0;
  for (s32 i = 0; i < m_count; ++i) {
    kGameObject* object = m_pSlots[i];
    if (object == nullptr) continue;
    object->m_tDirtyList.index = kept;
    m_pSlots[kept++] = object;
  }
  const s32 blanks = m_count - kept;
  m_count = kept;
  // Squeezing pays when it frees a good share of the array; otherwise it grows.
  if (blanks > 0 && blanks * 4 >= m_capacity) return true;
  // Far beyond any level's objects; doubling further would overflow the sizes.
  if (m_capacity >= (1 << 24)) return m_count < m_capacity;
  const s32 capacity = m_capacity < 64 ? 64 : m_capacity * 2;
  void* memory = kMemorySystem::malloc(static_cast<u32>((LOOKAHEAD + capacity) * sizeof(kGameObject*)),
                                       alignof(kGameObject*), kMemorySystem::whatHeap(this));
  if (memory == nullptr) return m_count < m_capacity;
  kGameObject** slots = static_cast<kGameObject**>(memory) + LOOKAHEAD;
  for (s32 i = -LOOKAHEAD; i < 0; ++i) slots[i] = nullptr;
  for (s32 i = 0; i < m_count; ++i) slots[i] = m_pSlots[i];
  if (m_pSlots != nullptr) kMemorySystem::free(m_pSlots - LOOKAHEAD);
  m_pSlots = slots;
  m_capacity = capacity;
  return true;
}

kGameObject::kGameObject()
    : m_finalizeStamp(0),
      m_pAttachmentPointInstance(nullptr),
      m_constraintEnabled(true),
      m_ignoreAttachmentScale(false),
      m_destroyed(false),
      m_teleportPending(false),
      m_hasAttachments(false),
      m_moveLinked(false),
      m_finalizeLinked(false),
      m_finalizePlain(false),
      m_pAttachmentPoint(nullptr),
      m_pBody(nullptr),
      m_pConstraint(nullptr),
      m_pProximityObject(nullptr),
      m_pArchetype(nullptr),
      m_pMessageComponent(nullptr),
      m_pScriptInstance(nullptr),
      m_pMinaret(nullptr),
      m_defaultAttachmentBone(NONE_TOKEN),
      m_activationRadius(1.0f),
      m_constraintRadius(0.0f),
      m_id(-1),
      m_dispatchDepth(0),
      m_initialiseSent(true),
      m_keepsBaseFinalize(false) {}

kGameObject::~kGameObject() {
  // An object dropped while on the manager's dirty list (one whose initialise failed after it
  // moved) must not leave the list pointing at freed memory.
  kGameObjectDirtyList::remove(this);
  if (m_pAttachmentPoint != nullptr) unlinkFromHost();
  detachAttachments();
  clearEventListenerRegistrations();
  // Scripts that still hold this object read null from now on.
  kScriptObjectTable::forget(*this);
  releaseScriptInstance();
  kGameObjectManager* manager = getGameObjectManager();
  if (m_pProximityObject != nullptr && manager != nullptr) manager->releaseProximityObject(*m_pProximityObject);
  m_pProximityObject = nullptr;
  m_pProximitySlot = nullptr;
  if (m_pBody != nullptr && getGameLevel() != nullptr) getGameLevel()->releaseBody(*m_pBody);
  m_pBody = nullptr;
  setConstraint(nullptr);
  refreshLinkFlags();
  delete m_pMinaret;
  m_pMinaret = nullptr;
  releaseMessageComponent();
  m_dispatchDepth = 0;
  endDispatch();
  m_attachments.clear();
  m_hasAttachments = false;
  refreshLinkFlags();
}

void kGameObject::del() { delete this; }

void kGameObject::setConstraint(kiConstraint* constraint) {
  kGameObject* holder = constraint != nullptr ? constraint->getGameObject() : nullptr;
  kGameObjectManager* manager = getGameObjectManager();
  // An object is never its own referent: it is gone when its constraint would be.
  if (holder == this || manager == nullptr) holder = nullptr;
  if (holder != m_constraintHold.m_pHolder) {
    if (m_constraintHold.m_pHolder != nullptr && manager != nullptr)
      manager->deregisterReference(*m_constraintHold.m_pHolder, m_constraintHold);
    if (holder != nullptr) manager->registerReference(*holder, m_constraintHold);
    m_constraintHold.m_pHolder = holder;
  }
  m_pConstraint = constraint;
  refreshLinkFlags();
}

void kGameObject::tConstraintHold::detachReference(kGameObject& object) {
  if (&object != m_pHolder) return;
  m_pHolder = nullptr;
  m_owner.m_pConstraint = nullptr;
  m_owner.refreshLinkFlags();
}

bool kGameObject::keepsBaseFinalize() const {
#if defined(__GNUC__) && !defined(__clang__)
  // g++ turns a bound pointer to a virtual member into the address its call would reach.
  typedef void (*tFinalize)(kGameObject*, const kTransform&);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  kGameObject* self = const_cast<kGameObject*>(this);
  return (tFinalize)(self->*(&kGameObject::onFinalizeTransform)) == (tFinalize)(&kGameObject::onFinalizeTransform);
#pragma GCC diagnostic pop
#else
  return false;
#endif
}

s32 kGameObject::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiEventListener")) return thunkOffset<kiEventListener>();
  return -1;
}

void kGameObject::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  scribe.transcribeRevision("kGameObject", 1, 1);
}

// ---- lifecycle --------------------------------------------------------------------------

bool kGameObject::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                             kString& error) {
  m_pArchetype = &archetype;
  // The archetype is initialised: its manager and update order hold from here on.
  const s32 order = archetype.getUpdateOrder();
  m_updateOrder = static_cast<s8>(order < -128 ? -128 : order > 127 ? 127 : order);
  // The object is whole by now: its virtual table is its kind's.
  m_keepsBaseFinalize = keepsBaseFinalize();
  refreshLinkFlags();
  if (kGameObjectManager* manager = archetype.getGameObjectManager()) {
    // A place on another manager's list means nothing to this one.
    kGameObjectDirtyList::remove(this);
    m_pDirtyList = &manager->getDirtyQueue();
  }
  m_transform = record.getTransform();
  m_savedTransform = record.getTransform();
  m_name = record.getName();
  m_id = record.getID();

  const kToken& script = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_SCRIPT, error);
  if (!error.isEmpty()) return false;
  if (!script.isEmpty()) createScript(script);

  m_activationRadius = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_ACTIVATION_RADIUS, error);
  if (!error.isEmpty()) return false;

  kGameObjectManager* manager = getGameObjectManager();
  if (manager != nullptr) {
    m_pProximityObject = manager->createProximityObject(m_transform.getTranslate(), m_activationRadius, *this);
    if (m_pProximityObject != nullptr) m_pProximitySlot = m_pProximityObject->getPositionSlot();
  }

  m_ignoreAttachmentScale =
      kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_IGNORE_ATTACHMENT_SCALE, error);
  return error.isEmpty();
}

void kGameObject::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObjectManager* manager = getGameObjectManager();
  const kDDFVariant* hostName = record.getVariant(DDFVALUE_ATTACHEE_NAME);
  if (hostName != nullptr && hostName->isType<kToken>() && !hostName->get<kToken>().isEmpty()) {
    const kDDFVariant* boneName = record.getVariant(DDFVALUE_ATTACHEE_BONE_NAME);
    if (boneName != nullptr && boneName->isType<kToken>() && manager != nullptr) {
      kGameObject* host = manager->getGameObject(hostName->get<kToken>());
      if (host != nullptr) attachToObjectSpace(*host, boneName->get<kToken>(), false);
    }
  }
  const kToken& constraintName =
      kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_CONSTRAINT_OBJECT, error);
  if (!constraintName.isEmpty() && manager != nullptr) {
    kGameObject* owner = manager->getGameObject(constraintName);
    if (owner != nullptr) setConstraint(owner->getInterface<kiConstraint>("kiConstraint"));
  }
  m_initialiseSent = false;
}

void kGameObject::nudgeFromAttachmentInstance() {
  if (m_pAttachmentPointInstance->getFlags().testFlag(kGameObjectInstanceLiveFlag) &&
      (m_pAttachmentPointInstance->getPropertyMask() & kGameObjectInstanceNudgeProperty) != 0)
    nudgeAttachments(false);
}

void kGameObject::activate() {
  if (m_pArchetype != nullptr) m_pArchetype->load();
  onActivate();
  if (m_initialiseSent) return;
  m_initialiseSent = true;
  if (shouldBroadcast()) {
    kMessageVariantArray args(this);
    broadcastMessage(EVENT_NAME_ON_INITIALISE, args);
  }
}

void kGameObject::deactivate() {
  if (m_pArchetype != nullptr) m_pArchetype->deload();
  onDeactivate();
}

bool kGameObject::isActive() const { return m_pProximityObject != nullptr && m_pProximityObject->isActive(); }

void kGameObject::onActivate() {
  registerMessage(FUNCNAME_SET_POSITION, ktMessageFunc(*this, &kGameObject::setPosition));
}

void kGameObject::onDeactivate() {
  releaseMessageComponent();
  if (m_pArchetype != nullptr && m_pArchetype->getClearEventListeningOnDeactivate())
    clearEventListenerRegistrations();
}

void kGameObject::levelProgressionHasBackTracked() {
  onLevelProgressionBackTrackInitialiseState();
  onLevelProgressionBackTrackPostInitialiseState();
}

void kGameObject::levelProgressionHasAdvanced() { onLevelProgressionAdvance(); }

void kGameObject::onLevelProgressionAdvance() { m_savedTransform = m_transform; }

void kGameObject::onLevelProgressionBackTrackInitialiseState() {
  if (m_pArchetype == nullptr) return;
  if (m_pArchetype->getDestroyGameObjectOnLevelProgressionBackTrack()) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
    return;
  }
  if (m_pArchetype->getResetInitialTransformOnLevelProgressionBackTrack()) {
    setTransform(m_savedTransform);
    if (m_pAttachmentPoint != nullptr) unlinkFromHost();
  }
}

kDynamicsBody* kGameObject::createBody() {
  kiGameLevel* level = getGameLevel();
  if (level != nullptr) m_pBody = level->createBody(*this, m_transform.getTranslate());
  refreshLinkFlags();
  return m_pBody;
}

// ---- transform ----------------------------------------------------------------------------

void kGameObject::requestMove(const kVectorF3& position) {
  m_transform.setTranslate(position);
  onTransformChanged(false);
}

void kGameObject::addRotation(const kQuatF4& rotation) {
  m_transform.setRotate(m_transform.getRotate() * rotation);
  onTransformChanged(false);
}

void kGameObject::setRotation(const kQuatF4& rotation) {
  m_transform.setRotate(rotation);
  onTransformChanged(false);
}

void kGameObject::setScale(float scale) {
  m_transform.setScale(scale);
  onTransformChanged(false);
}

void kGameObject::setPosition(const kVectorF3& position) {
  m_transform.setTranslate(position);
  onTransformChanged(true);
}

void kGameObject::setTransform(const kTransform& transform) {
  m_transform = transform;
  onTransformChanged(true);
}

void kGameObject::flagTransformModified(bool teleport) { onTransformChanged(teleport); }

void kGameObject::onLinkedTransformChanged(bool teleport) {
  if (m_pAttachmentPoint != nullptr) m_pAttachmentPoint->flagAttachmentTransformModified();
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr || m_pArchetype->getUpdateOrder() > manager->getCurrentUpdateGroup()) return;
  manager->flagDirty(*this);
  // Most objects carry nothing: skip the walk (and its set-up) for them.
  if (m_attachments.getCount() != 0) nudgeAttachments(teleport);
  if (teleport) m_teleportPending = true;
}

void kGameObject::nudgeAttachments(bool teleport) {
  kGameObjectManager* manager = getGameObjectManager();
  // Links that would close a cycle are refused, so every chain ends.
  for (s32 i = 0; i < m_attachments.getCount(); ++i) {
    const tAttachment attachment = m_attachments[i];
    attachment.point->flagAttacheeTransformModified(teleport);
    kGameObject* attached = attachment.object;
    if (manager == nullptr || attached->m_pArchetype == nullptr ||
        attached->m_pArchetype->getUpdateOrder() > manager->getCurrentUpdateGroup())
      continue;
    manager->flagDirty(*attached);
    attached->nudgeAttachments(teleport);
    if (teleport) attached->m_teleportPending = true;
  }
}

void kGameObject::finalizeLinks(s32 pass) {
  if (m_pAttachmentPoint != nullptr) {
    m_pAttachmentPoint->getAttachee()->finalizeTransform(pass);
    if (m_pAttachmentPoint != nullptr) {
      const kTransform before = m_transform;
      m_pAttachmentPoint->calculateAttachmentWorldTransform(m_transform, m_pBody != nullptr || m_pConstraint != nullptr);
      // A body riding in its host's space goes with the host before its own move is swept:
      // a slow carrier's step per frame is shorter than a sweep takes, and would be lost.
      if (m_pBody != nullptr && !m_pAttachmentPoint->isRigid() && m_pAttachmentPoint->hasPointMoved())
        m_pBody->setPosition(m_pBody->getPosition() * m_pAttachmentPoint->getPointMove());
      if (m_ignoreAttachmentScale) m_transform.setScale(before.getScale());
      onAttachmentMovement(before, m_transform);
    }
  }
  if (m_pConstraint != nullptr && m_constraintEnabled) {
    if (kGameObject* owner = m_pConstraint->getGameObject()) owner->finalizeTransform(pass);
    if (m_pConstraint->repositionWithinConstraints(m_constraintRadius, m_transform))
      onTransformRepositionedInsideConstraints();
  }
  if (m_pBody != nullptr) finalizeBody();
}

void kGameObject::finalizeBody() {
  if (m_pBody == nullptr) return;
  // Held rigidly by what it is attached to (a vine, a hand), the body is not the ground's.
  m_pBody->setCarried(m_pAttachmentPoint != nullptr && m_pAttachmentPoint->isRigid());
  if (m_teleportPending) {
    m_pBody->teleport(m_transform.getTranslate());
    return;
  }
  bool stillHitting = false;
  // A move that ran leaves the object where the body got to; one whose query failed leaves
  // the object's own position.
  if (m_pBody->sweepTo(m_transform.getTranslate(), stillHitting) == 0) m_transform.setTranslate(m_pBody->getPosition());
}

// ---- accessors ----------------------------------------------------------------------------

void kGameObject::setActivationRadius(float radius) {
  m_activationRadius = radius;
  if (m_pProximityObject != nullptr) m_pProximityObject->setActivationRadius(radius);
}

kGameObjectManager* kGameObject::getGameObjectManager() const {
  return m_pArchetype != nullptr ? m_pArchetype->getGameObjectManager() : nullptr;
}

kiGameLevel* kGameObject::getGameLevel() const {
  return m_pArchetype != nullptr ? m_pArchetype->getGameLevel() : nullptr;
}

kObjectMask kGameObject::getObjectMask() const {
  return m_pArchetype != nullptr ? m_pArchetype->getObjectMask() : kObjectMask();
}

bool kGameObject::isObjectType(const kToken& typeName) const {
  return m_pArchetype != nullptr && m_pArchetype->isObjectType(typeName);
}

void kGameObject::setAttachmentPointInstance(kAnimatedInstance* instance, const kToken& defaultBone) {
  m_pAttachmentPointInstance = instance;
  m_defaultAttachmentBone = defaultBone;
}

// ---- messages ----------------------------------------------------------------------------

kMessageComponent* kGameObject::createMessageComponent() {
  if (kMessageSystem* system = kMessageSystem::get()) return system->createMessageComponent();
  return new (kMemorySystem::whatHeap(this)) kMessageComponent();
}

void kGameObject::disposeComponent(kMessageComponent* component) {
  if (component == nullptr) return;
  if (m_dispatchDepth > 0 && m_retiredComponents.add(component) != nullptr) return;
  if (kMessageSystem* system = kMessageSystem::get()) {
    system->releaseMessageComponent(*component);
  } else {
    delete component;
  }
}

void kGameObject::endDispatch() {
  if (m_dispatchDepth > 0 && --m_dispatchDepth > 0) return;
  while (!m_retiredComponents.isEmpty()) {
    kMessageComponent* component = m_retiredComponents[m_retiredComponents.getCount() - 1];
    m_retiredComponents.removeAt(m_retiredComponents.getCount() - 1);
    disposeComponent(component);
  }
  m_retiredComponents.clear();
}

void kGameObject::releaseMessageComponent() {
  kMessageComponent* component = m_pMessageComponent;
  m_pMessageComponent = nullptr;
  disposeComponent(component);
}

void kGameObject::registerMessage(const kToken& name, const ktMessageFunc& handler) {
  if (m_pMessageComponent == nullptr) m_pMessageComponent = createMessageComponent();
  if (m_pMessageComponent != nullptr) m_pMessageComponent->registerMessageFunc(name, handler);
}

bool kGameObject::callScriptFunction(const kToken& name, const kMessageVariantArray& args) {
  if (m_pScriptInstance == nullptr || !m_pScriptInstance->isLive()) return false;
  HSQUIRRELVM v = m_pScriptInstance->getVM();
  const SQInteger top = sq_gettop(v);
  const s32 count = m_pScriptInstance->pushFunction(name.str(), args.getCount());
  if (count < 0) return false;
  for (s32 i = 0; i < count; ++i) SqPlus::PushVariant(v, args[i]);
  kScriptInstance::doCall(v, count);
  sq_settop(v, top);
  return true;
}

namespace {
// A class name pasted into script source must be a plain identifier.
bool kGameObjectIsScriptIdentifier(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && p != text)) return false;
  }
  return true;
}
}  // namespace

kToken kGameObject::getScriptClassName() const {
  static const kToken s_defaultClassName("GameObjectScript");
  return kGameObjectIsScriptIdentifier(m_name.str()) ? m_name : s_defaultClassName;
}

void kGameObject::createScript(const kToken& body) {
  kScriptSystem* scripts = kScriptSystem::get();
  if (scripts == nullptr || !scripts->isStarted() || m_pScriptInstance != nullptr) return;
  const kToken className = getScriptClassName();
  const s32 headLength = static_cast<s32>(strlen(SCRIPT_TEXT)) + static_cast<s32>(className.length()) + 1;
  char* head = new char[static_cast<size_t>(headLength)];
  snprintf(head, static_cast<size_t>(headLength), SCRIPT_TEXT, className.str());
  kString text(head);
  delete[] head;
  text += body.str();
  text += SCRIPT_TEXT_END;
  for (s32 i = 0; i < text.length(); ++i)
    if (text[i] == '\r') text[i] = '\n';

  kScript* script = scripts->loadScript(text, nullptr, kString(className));
  if (script == nullptr) return;
  m_pScriptInstance = scripts->createScriptInstance(className, script);
  scripts->sendScriptToDebugger(className, text);
  if (m_pScriptInstance != nullptr) {
    HSQUIRRELVM v = m_pScriptInstance->getVM();
    const SQInteger top = sq_gettop(v);
    const s32 count = m_pScriptInstance->pushFunction("initialiseSelf", 1);
    if (count >= 0) {
      if (count == 1) SqPlus::PushGameObject(v, this);
      kScriptInstance::doCall(v, count);
    }
    sq_settop(v, top);
  }
  scripts->unloadScript(*script);
}

void kGameObject::releaseScriptInstance() {
  kScriptInstance* instance = m_pScriptInstance;
  m_pScriptInstance = nullptr;
  if (instance == nullptr) return;
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->releaseScriptInstance(*instance);
  else delete instance;
}

bool kGameObject::processMessage(const kToken& name, const kMessageVariantArray& args) {
  const bool scriptRan = callScriptFunction(name, args);
  bool handled = false;
  if (m_pMessageComponent != nullptr) {
    beginDispatch();
    handled = m_pMessageComponent->processMessage(name, args);
    endDispatch();
  }
  return scriptRan || handled;
}

void kGameObject::broadcastMessage(const kToken& name, const kMessageVariantArray& args) {
  callScriptFunction(name, args);
  if (m_pMinaret != nullptr) m_pMinaret->broadcast(name, args);
}

bool kGameObject::shouldBroadcast() const {
  return m_pScriptInstance != nullptr || (m_pMinaret != nullptr && m_pMinaret->getListenerCount() > 0);
}

void kGameObject::registerEventCallback(const kiEventCallback& callback, kGameObject& listener, const kToken& name,
                                        const kMessageVariantArray& filter, bool persistent) {
  if (m_pMinaret == nullptr) {
    kGameObjectManager* manager = getGameObjectManager();
    if (manager == nullptr) return;
    m_pMinaret = new (kMemorySystem::whatHeap(this)) kMinaret(*manager);
    if (m_pMinaret == nullptr) return;
  }
  m_pMinaret->registerEventCallback(callback, listener, name, filter, persistent);
}

// ---- attachments --------------------------------------------------------------------------

bool kGameObject::isAttachedTo(const kGameObject& object) const {
  for (const kGameObject* current = this; current != nullptr; current = current->getAttachee())
    if (current == &object) return true;
  return false;
}

kGameObject* kGameObject::getAttachee() const {
  return m_pAttachmentPoint != nullptr ? m_pAttachmentPoint->getAttachee() : nullptr;
}

kAnimatedInstance* kGameObject::chooseAttachmentInstance(const kGameObject& host, kToken& boneName) {
  if (boneName == DEFAULT_TOKEN) boneName = host.m_defaultAttachmentBone;
  if (boneName == NONE_TOKEN) return nullptr;
  return host.m_pAttachmentPointInstance;
}

void kGameObject::linkToHost(kGameObject& host, kAttachmentPoint& point) {
  if (m_pAttachmentPoint != nullptr) unlinkFromHost();
  m_pAttachmentPoint = &point;
  refreshLinkFlags();
  host.onAttach(*this, point);
}

void kGameObject::unlinkFromHost() {
  kAttachmentPoint* point = m_pAttachmentPoint;
  if (point == nullptr) return;
  if (kGameObject* host = point->getAttachee()) host->onDetach(*this, *point);
  if (m_pAttachmentPoint == point) m_pAttachmentPoint = nullptr;
  refreshLinkFlags();
  delete point;
}

bool kGameObject::attachToObjectSpace(kGameObject& host, const kToken& boneName, bool upright) {
  if (host.isAttachedTo(*this)) return false;
  kToken bone(boneName);
  kAnimatedInstance* instance = chooseAttachmentInstance(host, bone);
  kAttachmentPoint* point = new (kMemorySystem::whatHeap(&host)) kAttachmentPoint();
  if (point == nullptr) return false;
  point->initialise(host, instance, bone, upright);
  linkToHost(host, *point);
  return true;
}

bool kGameObject::attachRigidlyToObject(kGameObject& host, const kToken& boneName, const kTransform& offset,
                                        bool upright) {
  if (host.isAttachedTo(*this)) return false;
  kToken bone(boneName);
  kAnimatedInstance* instance = chooseAttachmentInstance(host, bone);
  kAttachmentPoint* point = new (kMemorySystem::whatHeap(&host)) kAttachmentPoint();
  if (point == nullptr) return false;
  point->initialise(host, instance, bone, upright);
  point->setToRigid(offset);
  linkToHost(host, *point);
  return true;
}

void kGameObject::changeRigidAttachmentTransform(const kTransform& offset) {
  if (m_pAttachmentPoint != nullptr) m_pAttachmentPoint->setToRigid(offset);
}

kGameObject* kGameObject::createAttachment(const kToken& archetypeName, const kToken& boneName, bool upright,
                                           const kTransform& offset) {
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) return nullptr;
  kToken bone(boneName);
  kAnimatedInstance* instance = chooseAttachmentInstance(*this, bone);
  kAttachmentPoint* point = new (kMemorySystem::whatHeap(this)) kAttachmentPoint();
  if (point == nullptr) return nullptr;
  point->initialise(*this, instance, bone, upright);
  kTransform pointTransform;
  point->getAttachmentPointTransform(pointTransform);
  kGameObject* object = manager->createGameObject(archetypeName, offset * pointTransform);
  if (object == nullptr) {
    delete point;
    return nullptr;
  }
  point->setToRigid(offset);
  object->linkToHost(*this, *point);
  return object;
}

void kGameObject::detach() { unlinkFromHost(); }

void kGameObject::detachAttachments() {
  // onDetach may change the list: work from a copy, and only on objects still attached here.
  const ktArray<tAttachment> attachments(m_attachments);
  for (s32 i = 0; i < attachments.getCount(); ++i) {
    kGameObject* object = attachments[i].object;
    kAttachmentPoint* point = object->m_pAttachmentPoint;
    if (point == nullptr || point != attachments[i].point || point->getAttachee() != this) continue;
    onDetach(*object, *point);
    object->m_pAttachmentPoint = nullptr;
    object->refreshLinkFlags();
    delete point;
  }
}

void kGameObject::onAttach(kGameObject& object, kAttachmentPoint& point) {
  m_attachments.add(tAttachment{&object, &point});
  m_hasAttachments = m_attachments.getCount() != 0;
  refreshLinkFlags();
}

void kGameObject::onDetach(kGameObject&, kAttachmentPoint& point) {
  for (s32 i = 0; i < m_attachments.getCount(); ++i) {
    if (m_attachments[i].point == &point) {
      m_attachments.removeAt(i);
      m_hasAttachments = m_attachments.getCount() != 0;
      refreshLinkFlags();
      return;
    }
  }
}

// ---- level events -------------------------------------------------------------------------

namespace {
// The position of the change kind's entry in the sorted listener table (bisection), or
// where it belongs.
s32 kGameObjectFindListenerEntry(const ktArray<kGameObject::tEventListener>& listeners, s32 change) {
  s32 lo = -1;
  s32 hi = listeners.getCount();
  while (hi - lo > 1) {
    const s32 mid = (lo + hi) / 2;
    if (listeners[mid].change < change)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}
}  // namespace

void kGameObject::listenForEvent(const kToken& eventName, const keEventStatusChangeType& change,
                                 const ktMessageFunc& handler) {
  if (eventName.isEmpty()) return;
  const s32 pos = kGameObjectFindListenerEntry(m_eventListeners, change);
  tEventListener* entry = nullptr;
  if (pos < m_eventListeners.getCount() && m_eventListeners[pos].change == change) {
    entry = &m_eventListeners[pos];
    // Objects listen again at every activation: a handler already held for this event and
    // change type adds nothing, neither a second handler nor a second registration.
    if (const kMessageComponent::tHandlerList* known = entry->handlers->findHandlers(eventName)) {
      const ktMessageFuncImpl* wanted = handler.getImpl();
      for (const ktMessageFuncImpl* held : *known)
        if (wanted != nullptr && held != nullptr && held->isSameHandler(*wanted)) return;
    }
  } else {
    kMessageComponent* handlers = new (kMemorySystem::whatHeap(this)) kMessageComponent();
    if (handlers == nullptr) return;
    entry = m_eventListeners.insertAt(pos, tEventListener{change, handlers});
    if (entry == nullptr) {
      delete handlers;
      return;
    }
  }
  entry->handlers->registerMessageFunc(eventName, handler);
  updateEventManagerRegistration(eventName, change, true);
}

void kGameObject::onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change,
                                      s32 runningCount, const kMessageVariantArray& args) {
  const s32 pos = kGameObjectFindListenerEntry(m_eventListeners, change);
  if (pos >= m_eventListeners.getCount() || m_eventListeners[pos].change != change) return;
  kMessageComponent* handlers = m_eventListeners[pos].handlers;
  kMessageVariantArray eventArgs;
  if (!eventArgs.reserve(args.getCount() + 2)) return;
  kABCHeap& heap = kMemorySystem::whatHeap(&eventArgs);
  eventArgs.add(kMessageVariant(instigatorId, heap));
  eventArgs.add(kMessageVariant(runningCount, heap));
  for (s32 i = 0; i < args.getCount(); ++i) eventArgs.add(args[i]);
  // A handler may withdraw the object's listening: its table then waits for the dispatch end.
  beginDispatch();
  handlers->processMessage(name, eventArgs);
  endDispatch();
}

void kGameObject::clearEventListenerRegistrations() {
  for (s32 i = 0; i < m_eventListeners.getCount(); ++i) {
    const tEventListener& entry = m_eventListeners[i];
    for (s32 n = 0; n < entry.handlers->getNameCount(); ++n)
      updateEventManagerRegistration(entry.handlers->getName(n), entry.change, false);
  }
  ktArray<tEventListener> listeners(m_eventListeners);
  m_eventListeners.clear();
  for (s32 i = 0; i < listeners.getCount(); ++i) disposeComponent(listeners[i].handlers);
}

void kGameObject::updateEventManagerRegistration(const kToken& eventName, s32 change, bool add) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const keEventStatusChangeType kind = static_cast<keEventStatusChangeType>(change);
  if (add) {
    events->registerEventListener(*this, eventName, kind);
  } else {
    events->unregisterEventListener(*this, eventName, kind);
  }
}
