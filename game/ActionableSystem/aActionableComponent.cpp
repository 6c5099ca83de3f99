#include "game/ActionableSystem/aActionableComponent.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kTypeInfo aActionableComponent::s_typeinfo = {"aActionableComponent", nullptr};

namespace {
const kToken ACTION_HINT_TEXT("actionHintText");
const kToken ACTION_BOUNDS("actionBounds");
const kToken ACTION_BOUNDS_OFFSET("actionBoundsOffset");
const kToken ACTION_TRIGGERS_MASK("actionTriggersMask");
const kToken MESSAGE_SET_HINT_POPUP("message_setHintPopup");

// Empties a list but keeps its storage: the lists are refilled every tick.
void emptyActionableList(ktArray<kGameObject*>& objects) {
  while (objects.getCount() > 0) objects.removeAt(objects.getCount() - 1);
}

bool isListed(const ktArray<kGameObject*>& objects, const kGameObject* object) {
  for (s32 i = 0; i < objects.getCount(); ++i)
    if (objects[i] == object) return true;
  return false;
}

template <class T>
void removeEvery(ktArray<T>& items, const T& item) {
  for (s32 i = items.getCount() - 1; i >= 0; --i)
    if (items[i] == item) items.removeAt(i);
}

// The game object holding the interface, when the interface really belongs to one.
template <class I>
kGameObject* gameObjectOf(const I* part, const char* name) {
  if (part == nullptr || part->getThunk(name) < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(const_cast<I*>(part));
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}
}  // namespace

bool aActionableArchetypeComponent::initialise(const kArchetypeRecord& record, kString& error) {
  const kToken& id = kGameObjectArchetype::getValueFromRecord<kToken>(record, ACTION_HINT_TEXT, error);
  if (!error.isEmpty()) return false;
  if (!id.isEmpty()) {
    kToken text;
    const aTranslationSystem* translation = aTranslationSystem::get();
    if (translation != nullptr && translation->getLineText(id, text)) m_hintText = text;
  }
  return error.isEmpty();
}

const kTypeInfo& aActionableComponent::typeinfo() const { return s_typeinfo; }

s32 aActionableComponent::getThunk(const char* name) const {
  return kToken(name) == kToken("kABCCollisionListener") ? 0 : -1;
}

aActionableComponent::~aActionableComponent() {
  if (m_pInstance != nullptr) {
    m_pInstance->setListener(nullptr);
    m_pInstance->submitDestroyTransaction();
    m_pInstance = nullptr;
  }
  for (s32 i = 0; i < m_inReach.getCount(); ++i)
    if (m_inReach[i].key() != nullptr) dereference(*m_inReach[i].key());
  for (s32 i = 0; i < m_touchingNow.getCount(); ++i) dereference(*m_touchingNow[i]);
  if (m_indicatorCount > 0) broadcastHint(kToken(), false);
}

kTransform aActionableComponent::boundsTransform(const kTransform& transform) const {
  kTransform placed = transform;
  const kVectorF3& at = transform.getTranslate();
  kVectorF3 moved = at;
  moved.x += m_offset.x;
  moved.y += m_offset.y;
  moved.z += m_offset.z;
  placed.setTranslate(moved);
  return placed;
}

bool aActionableComponent::initialise(aiActionable& owner, const kGameObjectRecord& record, const kTransform& transform,
                                      kiGameLevel& level, const aActionableArchetypeComponent& archetype,
                                      kString& error) {
  m_pOwner = &owner;
  m_pLevel = &level;
  m_pArchetype = &archetype;
  const kVectorF3 bounds = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, ACTION_BOUNDS, error);
  if (!error.isEmpty()) return false;
  m_offset = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, ACTION_BOUNDS_OFFSET, error);
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& triggers =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, ACTION_TRIGGERS_MASK, error);
  if (!error.isEmpty()) return false;
  kObjectMask collidesWith(0u);
  for (s32 i = 0; i < triggers.getCount(); ++i) collidesWith |= kObjectMask::getMaskFromToken(triggers[i]);

  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  kCollisionBox* box = collision != nullptr ? collision->loadCollisionBox(bounds, 0u, collidesWith.toMask()) : nullptr;
  if (box == nullptr) {
    error = "Failed to create the action bounds collision element.";
    return false;
  }
  m_pInstance = static_cast<kCollisionInstance*>(box->createInstance(boundsTransform(transform)));
  if (m_pInstance == nullptr) {
    error = "Failed to create an action bounds collision instance.";
    return false;
  }
  m_pInstance->setListener(this);
  return true;
}

void aActionableComponent::reference(kGameObject& object) {
  kGameObjectManager* manager = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (manager != nullptr) manager->registerReference(object, *this);
}

void aActionableComponent::dereference(kGameObject& object) {
  kGameObjectManager* manager = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (manager != nullptr) manager->deregisterReference(object, *this);
}

void aActionableComponent::onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener* otherListener,
                                     const kContactData&) {
  if (m_pLevel == nullptr || otherListener == nullptr) return;
  kGameObject* object = gameObjectOf(otherListener, "kABCCollisionListener");
  if (object == nullptr || !m_canBeActioned) return;
  if (isListed(m_touchingNow, object)) return;
  m_touchingNow.add(object);
  reference(*object);
}

kGameObject* aActionableComponent::ownerObject() const { return gameObjectOf(m_pOwner, "aiActionable"); }

void aActionableComponent::sendToActionee(kGameObject& actionee, const char* message) const {
  const kGameObject* owner = ownerObject();
  if (owner == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(owner->getID()));
  actionee.processMessage(kToken(message), arguments);
}

void aActionableComponent::broadcastHint(const kToken& text, bool show) const {
  if (m_pLevel == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(text));
  arguments.add(kMessageVariant(show));
  m_pLevel->broadcastLevelMessage(MESSAGE_SET_HINT_POPUP, arguments);
}

void aActionableComponent::tick(float) {
  ktArray<kGameObject*>& entered = m_entered;
  ktArray<kGameObject*>& exited = m_exited;
  emptyActionableList(entered);
  emptyActionableList(exited);
  for (s32 i = 0; i < m_touchingNow.getCount(); ++i) {
    kGameObject* object = m_touchingNow[i];
    if (isListed(m_touchingLastTick, object)) continue;
    m_inReach.insert(object, false);
    entered.add(object);
  }
  for (s32 i = 0; i < m_touchingLastTick.getCount(); ++i) {
    kGameObject* object = m_touchingLastTick[i];
    if (isListed(m_touchingNow, object)) continue;
    ktKeyPair<kGameObject*, bool>* entry = m_inReach.find(object);
    if (entry != m_inReach.end()) {
      if (entry->data()) sendToActionee(*object, "message_removeActionableObject");
      m_inReach.removeAt(static_cast<s32>(entry - m_inReach.begin()));
    }
    exited.add(object);
  }
  if (m_pOwner != nullptr) {
    for (s32 i = 0; i < entered.getCount(); ++i) {
      reference(*entered[i]);
      m_pOwner->onEnteredActionableRadius(*entered[i]);
    }
    for (s32 i = 0; i < exited.getCount(); ++i) {
      dereference(*exited[i]);
      m_pOwner->onExitedActionableRadius(*exited[i]);
    }
    for (s32 i = 0; i < m_inReach.getCount(); ++i) {
      kGameObject* object = m_inReach[i].key();
      if (object == nullptr) continue;
      const bool allow = m_pOwner->shouldAllowAction(*object);
      if (allow && !m_inReach[i].data()) sendToActionee(*object, "message_addActionableObject");
      if (!allow && m_inReach[i].data()) sendToActionee(*object, "message_removeActionableObject");
      m_inReach[i].data() = allow;
    }
  }
  emptyActionableList(m_touchingLastTick);
  if (m_touchingLastTick.reserve(m_touchingNow.getCount()))
    for (s32 i = 0; i < m_touchingNow.getCount(); ++i) m_touchingLastTick.add(m_touchingNow[i]);
  emptyActionableList(m_touchingNow);
}

void aActionableComponent::onFinalizeTransform(const kTransform& transform) {
  if (m_pInstance != nullptr) m_pInstance->submitTransformTransaction(boundsTransform(transform));
}

void aActionableComponent::setCanBeActioned(bool canBeActioned) {
  m_canBeActioned = canBeActioned;
  if (m_pInstance != nullptr) m_pInstance->setEnabled(canBeActioned);
}

void aActionableComponent::showActionableIndicator(bool show) {
  m_indicatorCount += show ? 1 : -1;
  if (m_indicatorCount == 1)
    broadcastHint(m_pArchetype != nullptr ? m_pArchetype->getHintText() : kToken(), true);
  else if (m_indicatorCount == 0)
    broadcastHint(kToken(), false);
}

kVectorF3 aActionableComponent::getActionablePoint() const {
  return m_pInstance != nullptr ? m_pInstance->getPosition() : kVectorF3();
}

void aActionableComponent::clearCurrentState() {
  // The references of the lists emptied here go with them, or the manager would keep telling
  // this component (even once destroyed) about objects it no longer tracks. The contacts of
  // this tick stay, and so do their references; the restore registers what it brings back.
  for (s32 i = 0; i < m_touchingLastTick.getCount(); ++i)
    if (!isListed(m_touchingNow, m_touchingLastTick[i])) dereference(*m_touchingLastTick[i]);
  for (s32 i = 0; i < m_inReach.getCount(); ++i) {
    kGameObject* object = m_inReach[i].key();
    if (object != nullptr && !isListed(m_touchingNow, object)) dereference(*object);
  }
  m_indicatorCount = 0;
  m_touchingLastTick = ktArray<kGameObject*>();
  m_inReach = ktArrayMap<kGameObject*, bool>();
  m_canBeActioned = true;
}

void aActionableComponent::recordLevelProgressionAdvanceState() {
  m_savedTouchingLastTick.clear();
  for (s32 i = 0; i < m_touchingLastTick.getCount(); ++i) m_savedTouchingLastTick.add(m_touchingLastTick[i]->getID());
  m_savedInReach.clear();
  for (s32 i = 0; i < m_inReach.getCount(); ++i)
    if (m_inReach[i].key() != nullptr) m_savedInReach.add(tSavedEntry{m_inReach[i].key()->getID(), m_inReach[i].data()});
  m_savedIndicatorCount = m_indicatorCount;
  m_savedCanBeActioned = m_canBeActioned;
  broadcastHint(kToken(), false);
}

void aActionableComponent::setLevelProgressionBackTrackState() {
  // Objects destroyed since the record are gone from the manager and are dropped.
  kGameObjectManager* manager = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  m_touchingLastTick.clear();
  m_inReach.clear();
  for (s32 i = 0; manager != nullptr && i < m_savedTouchingLastTick.getCount(); ++i) {
    kGameObject* object = manager->getGameObject(m_savedTouchingLastTick[i]);
    if (object == nullptr) continue;
    m_touchingLastTick.add(object);
    reference(*object);
  }
  for (s32 i = 0; manager != nullptr && i < m_savedInReach.getCount(); ++i) {
    kGameObject* object = manager->getGameObject(m_savedInReach[i].id);
    if (object == nullptr) continue;
    m_inReach.insert(object, m_savedInReach[i].actionee);
    reference(*object);
  }
  m_indicatorCount = m_savedIndicatorCount;
  m_canBeActioned = m_savedCanBeActioned;
  broadcastHint(kToken(), false);
}

void aActionableComponent::detachReference(kGameObject& object) {
  removeEvery<kGameObject*>(m_touchingLastTick, &object);
  removeEvery<kGameObject*>(m_touchingNow, &object);
  removeEvery<s32>(m_savedTouchingLastTick, object.getID());
  ktKeyPair<kGameObject*, bool>* entry = m_inReach.find(&object);
  if (entry != m_inReach.end()) m_inReach.removeAt(static_cast<s32>(entry - m_inReach.begin()));
  for (s32 i = m_savedInReach.getCount() - 1; i >= 0; --i)
    if (m_savedInReach[i].id == object.getID()) m_savedInReach.removeAt(i);
  if (m_pOwner != nullptr) m_pOwner->onExitedActionableRadius(object);
}

bool aActionableComponent::isInReach(const kGameObject& object) const {
  return m_inReach.find(const_cast<kGameObject*>(&object)) != m_inReach.end();
}

bool aActionableComponent::isActionee(const kGameObject& object) const {
  const ktKeyPair<kGameObject*, bool>* entry = m_inReach.find(const_cast<kGameObject*>(&object));
  return entry != m_inReach.end() && entry->data();
}
