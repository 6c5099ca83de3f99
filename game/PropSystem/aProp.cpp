#include "game/PropSystem/aProp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aPropElementSource.h"

const kFrameworkTypeInfo aPropArchetype::s_typeinfo = {"aPropArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aProp::s_typeinfo = {"aProp", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aItemActivatedPropArchetype::s_typeinfo = {"aItemActivatedPropArchetype",
                                                                    &aPropArchetype::s_typeinfo};
const kFrameworkTypeInfo aItemActivatedProp::s_typeinfo = {"aItemActivatedProp", &aProp::s_typeinfo};
const kToken aProp::FUNCNAME_MESSAGE_HIT("message_hit");
const kToken aItemActivatedProp::MESSAGE_ON_NOT_ENOUGH_ITEMS("onNotEnoughItems");
const char* const aItemActivatedProp::ERROR_EMPTY_ITEM_NAME =
    "Item activated props must specify an item name. If you don't wan't one, leave the default item name and give "
    "it a required count of zero.";
const char* const aItemActivatedProp::ERROR_NEGATIVE_ITEM_COUNT =
    "Item activated props can not specify a negative number as an item count.";

K_IMPLEMENT_REGISTER_FACTORY(aPropArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aItemActivatedPropArchetype)

namespace {
const kToken DDFVALUE_REQUIRED_ITEM_NAME("requiredItemName");
const kToken DDFVALUE_REQUIRED_ITEM_COUNT("requiredItemCount");
const kToken DDFVALUE_USE_CONSUMES_ITEMS("useConsumesItems");

template <class T>
kGameObject* propInstantiate(const aPropArchetype& archetype, const kGameObjectRecord& record, kString& error) {
  T* prop = new (kMemorySystem::whatHeap(&archetype)) T();
  if (prop == nullptr) {
    error = "Out of memory for a prop.";
    return nullptr;
  }
  if (!prop->initialise(record, archetype, error)) {
    prop->del();
    return nullptr;
  }
  return prop;
}
}  // namespace

// ---- archetypes -------------------------------------------------------------------------------

bool aPropArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pPropElement = aPropElementSource::load(record, level, error);
  if (!error.isEmpty()) return false;
  if (m_pPropElement == nullptr) {
    error = "Failed to create the prop element.";
    return false;
  }
  const bool actionable = m_actionable.initialise(record, error);
  return m_prop.initialise(*this, record, manager, level, getObjectMask(), error) && actionable;
}

void aPropArchetype::onLoad() const {
  m_prop.onLoad();
  m_actionable.onLoad();
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aPropArchetype::onDeload() const {
  m_prop.onDeload();
  m_actionable.onDeload();
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
}

kGameObject* aPropArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return propInstantiate<aProp>(*this, record, error);
}

kGameObject* aItemActivatedPropArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return propInstantiate<aItemActivatedProp>(*this, record, error);
}

// ---- the prop ---------------------------------------------------------------------------------

aProp::~aProp() {
  // The component submits the same request from its destructor in this same frame; the scene
  // database keeps one.
  if (m_pPropInstance != nullptr) m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
}

s32 aProp::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiStackableProp")) return aInterfaceThunk<aiStackableProp>(*this);
  if (wanted == kToken("kiEventListener")) return kGameObject::getThunk(name);
  return -1;
}

bool aProp::initialise(const kGameObjectRecord& record, const aPropArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kPropElement* element = archetype.getPropElement();
  kInstance* instance = element != nullptr ? element->createInstance(getTransform()) : nullptr;
  if (instance == nullptr) {
    error = "Failed to create the Prop Instance.";
    return false;
  }
  m_pPropInstance = static_cast<kPropInstance*>(instance);
  if (!m_prop.initialise(*this, record, archetype.getPropArchetypeComponent(), *m_pPropInstance, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "A prop needs a level.";
    return false;
  }
  if (!m_actionable.initialise(*this, record, getTransform(), *level, archetype.getActionableArchetypeComponent(),
                               error))
    return false;
  setAttachmentPointInstance(m_pPropInstance, kGameObject::NONE_TOKEN);
  return true;
}

void aProp::tick(float dt) {
  kGameObject::tick(dt);
  m_actionable.tick(dt);
  m_prop.tick(dt);
}

void aProp::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  m_actionable.onFinalizeTransform(transform);
  m_prop.onFinalizeTransform(transform);
}

void aProp::onActivate() {
  kGameObject::onActivate();
  if (m_prop.shouldRegisterHitEvent()) registerMessage(FUNCNAME_MESSAGE_HIT, ktMessageFunc(*this, &aProp::message_onHit));
  registerMessage(kToken("disableCollisions"), ktMessageFunc(*this, &aProp::disableCollisions));
  registerMessage(kToken("enableCollisions"), ktMessageFunc(*this, &aProp::enableCollisions));
  registerMessage(kToken("disable"), ktMessageFunc(*this, &aProp::disable));
  registerMessage(kToken("enable"), ktMessageFunc(*this, &aProp::enable));
  registerMessage(kToken("playAnimation"), ktMessageFunc(*this, &aProp::playAnimation));
  m_prop.onActivate();
}

void aProp::onDeactivate() {
  m_prop.onDeactivate();
  kGameObject::onDeactivate();
}

void aProp::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_actionable.recordLevelProgressionAdvanceState();
}

void aProp::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_actionable.clearCurrentState();
  m_prop.processResetMessage();
}

void aProp::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_actionable.setLevelProgressionBackTrackState();
}

void aProp::sufferDamage(s32 attackerId, const aDamageMask& damage, const kVectorF3& direction, float amount,
                         const kToken& bodyPart) {
  m_prop.onHit(attackerId, damage.toS32(), direction, amount, bodyPart);
}

void aProp::message_onHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float amount,
                          const kToken& bodyPart) {
  sufferDamage(attackerId, aDamageMask(static_cast<u32>(damageBits)), direction, amount, bodyPart);
}

// ---- the item-activated prop ------------------------------------------------------------------

bool aItemActivatedProp::initialise(const kGameObjectRecord& record, const aPropArchetype& archetype,
                                    kString& error) {
  if (!aProp::initialise(record, archetype, error)) return false;
  // A bad value waits for the next key to be read: a missing key after it is what the record
  // reports, replacing the value's text.
  auto read = [&record, &error](const kToken& key, auto& out) {
    kString missing;
    if (kRecordItems::readItem(record, key, out, missing)) return true;
    error = missing;
    return false;
  };
  if (!read(DDFVALUE_REQUIRED_ITEM_NAME, m_requiredItemName)) return false;
  if (m_requiredItemName.isEmpty()) error = ERROR_EMPTY_ITEM_NAME;
  if (!read(DDFVALUE_REQUIRED_ITEM_COUNT, m_requiredItemCount) || !error.isEmpty()) return false;
  if (m_requiredItemCount < 0) error = ERROR_NEGATIVE_ITEM_COUNT;
  if (!read(DDFVALUE_USE_CONSUMES_ITEMS, m_useConsumesItems)) return false;
  return error.isEmpty();
}

void aItemActivatedProp::onAction(kGameObject& actor) {
  kiGameLevel* level = getGameLevel();
  kInventory* inventory = level != nullptr ? level->getInventory() : nullptr;
  if (inventory != nullptr && inventory->exists(m_requiredItemName, m_requiredItemCount)) {
    if (m_useConsumesItems) inventory->removeItem(m_requiredItemName, m_requiredItemCount);
    aProp::onAction(actor);
    return;
  }
  if (!shouldBroadcast()) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(static_cast<kGameObject*>(this)));
  args.add(kMessageVariant(false));
  broadcastMessage(MESSAGE_ON_NOT_ENOUGH_ITEMS, args);
}
