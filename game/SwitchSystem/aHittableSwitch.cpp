#include "game/SwitchSystem/aHittableSwitch.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aHittableSwitch::s_typeinfo = {"aHittableSwitch", &aBaseSwitch::s_typeinfo};
const kFrameworkTypeInfo aHittableSwitchNeo::s_typeinfo = {"aHittableSwitchNeo", &aBaseSwitchNeo::s_typeinfo};
const kFrameworkTypeInfo aHittableSwitchArchetype::s_typeinfo = {"aHittableSwitchArchetype",
                                                                 &aBaseSwitchArchetype::s_typeinfo};
const kFrameworkTypeInfo aHittableSwitchNeoArchetype::s_typeinfo = {"aHittableSwitchNeoArchetype",
                                                                    &aBaseSwitchNeoArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aHittableSwitchArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aHittableSwitchNeoArchetype)

namespace {

const kToken& switchHitMessage() {
  static const kToken s_name("message_hit");
  return s_name;
}

kCollisionComponent* switchCollisionOf(const kGameObjectArchetype& archetype) {
  kiGameLevel* level = archetype.getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  return world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
}

kCollisionBox* loadHitBoxElement(const kGameObjectArchetype& archetype, const aHitSettings& hit) {
  kCollisionComponent* collision = switchCollisionOf(archetype);
  return collision != nullptr ? collision->loadCollisionBox(hit.hittableBounds,
                                                            ktPrimitiveMask<u32>(hit.colliderMask.toMask()),
                                                            ktPrimitiveMask<u32>(0u))
                              : nullptr;
}

}  // namespace

template <class R>
bool aHitSettings::read(const R& record, kString& error) {
  struct tType {
    const char* key;
    const char* damageType;
  };
  const tType types[4] = {{"respondsToRangedDamage", "Ranged"},
                          {"respondsToMeleeDamage", "Melee"},
                          {"respondsToLightHitDamage", "LightHit"},
                          {"respondsToHeavyHitDamage", "HeavyHit"}};
  for (const tType& t : types) {
    bool responds = false;
    if (!readItem(record, kToken(t.key), responds, error)) return false;
    if (responds) respondToDamageMask += kToken(t.damageType);
    if (t.damageType[0] == 'R') respondsToRangedDamage = responds;
  }
  if (!kRecordItems::addMask(record, kToken("respondToAdditionalDamageTypes"), respondToDamageMask, error))
    return false;
  struct tActivator {
    const char* key;
    const char* damageType;
    const char* category;
  };
  const tActivator activators[2] = {{"canBeActivatedByPlayers", "PlayerGenerated", "PlayerWhackable"},
                                    {"canBeActivatedByNPCs", "NPCGenerated", "NPCWhackable"}};
  for (const tActivator& a : activators) {
    bool allowed = false;
    if (!readItem(record, kToken(a.key), allowed, error)) return false;
    if (!allowed) continue;
    activatorDamageMask += kToken(a.damageType);
    colliderMask += kToken(a.category);
  }
  return readItem(record, kToken("hittableBounds"), hittableBounds, error);
}

template <class Base>
aHittableSwitchOf<Base>::~aHittableSwitchOf() {
  if (m_pHitBox == nullptr) return;
  m_pHitBox->setListener(nullptr);
  m_pHitBox->submitDestroyTransaction();
  m_pHitBox = nullptr;
}

template <class Base>
bool aHittableSwitchOf<Base>::placeHitBox(kCollisionBox* element, kString& error) {
  kInstance* made = element->createInstance(this->getTransform());
  if (made == nullptr) {
    error = "Failed to create the collision box instance.";
    return false;
  }
  m_pHitBox = static_cast<kCollisionInstance*>(made);
  m_pHitBox->setListener(static_cast<kABCCollisionListener*>(this));
  return true;
}

template <class Base>
void aHittableSwitchOf<Base>::tick(float dt) {
  Base::tick(dt);
  if (m_pHitBox != nullptr)
    m_pHitBox->submitTransformTransaction(this->getChildElements().getCurrentChildElementBaseTransform());
}

template <class Base>
void aHittableSwitchOf<Base>::onActivate() {
  Base::onActivate();
  this->registerMessage(switchHitMessage(), ktMessageFunc(*this, &aHittableSwitchOf<Base>::message_hit));
}

template <class Base>
void aHittableSwitchOf<Base>::message_hit(s32, s32 damageTypes, const kVectorF3&, float, const kToken&) {
  const aDamageMask hit(static_cast<u32>(damageTypes));
  if (hit.intersects(m_respondToDamageMask) && hit.intersects(m_activatorDamageMask)) this->tryToUseSwitch();
}

template class aHittableSwitchOf<aBaseSwitch>;
template class aHittableSwitchOf<aBaseSwitchNeo>;

kGameObject* aHittableSwitchArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aHittableSwitch>(*this, record, error);
}

bool aHittableSwitch::initialise(const kGameObjectRecord& record, const aHittableSwitchArchetype& archetype,
                                 kString& error) {
  if (!aBaseSwitch::initialise(record, archetype, error)) return false;
  aHitSettings hit;
  if (!hit.read(record, error)) return false;
  m_respondToDamageMask = hit.respondToDamageMask;
  m_activatorDamageMask = hit.activatorDamageMask;
  kCollisionBox* element = loadHitBoxElement(archetype, hit);
  if (element == nullptr) {
    error = "Failed to create the collision box element.";
    return false;
  }
  if (!placeHitBox(element, error)) return false;
  setMechanicEffectFlags(hit.respondsToRangedDamage, false, false);
  return true;
}

bool aHittableSwitchNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!aBaseSwitchNeoArchetype::initialise(record, manager, level, error)) return false;
  if (!m_hit.read(record, error)) return false;
  m_pHitBoxElement = loadHitBoxElement(*this, m_hit);
  if (m_pHitBoxElement == nullptr) {
    error = "Failed to create the hittable bounds collision box element.";
    return false;
  }
  return true;
}

kGameObject* aHittableSwitchNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return aStateMachineObjects::instantiate<aHittableSwitchNeo>(*this, record, error);
}

bool aHittableSwitchNeo::initialise(const kGameObjectRecord& record, const aHittableSwitchNeoArchetype& archetype,
                                    kString& error) {
  if (!aBaseSwitchNeo::initialise(record, archetype, error)) return false;
  const aHitSettings& hit = archetype.getHitSettings();
  m_respondToDamageMask = hit.respondToDamageMask;
  m_activatorDamageMask = hit.activatorDamageMask;
  if (!placeHitBox(archetype.getHitBoxElement(), error)) return false;
  setMechanicEffectFlags(hit.respondsToRangedDamage, false, false);
  return true;
}
