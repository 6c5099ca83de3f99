#include "game/InstanceGroupSystem/aInstanceGroup.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aInstanceGroupArchetype::s_typeinfo = {"aInstanceGroupArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aInstanceGroup::s_typeinfo = {"aInstanceGroup", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aInstanceGroupArchetype)

namespace groupnames {
const kToken DDFVALUE_INSTANCES("instances");
const kToken MESSAGE_SHOW_VISUALS("showVisuals");
const kToken MESSAGE_HIDE_VISUALS("hideVisuals");
const kToken MESSAGE_ENABLE_COLLISIONS("enableCollisions");
const kToken MESSAGE_DISABLE_COLLISIONS("disableCollisions");
const kToken MESSAGE_PLAY_ANIMATION("playAnimation");
const kToken MESSAGE_STOP_ANIMATION("stopAnimation");
const kToken MESSAGE_SET_ANIMATION_TIME_SCALE("setAnimationTimeScale");
}  // namespace groupnames

kGameObject* aInstanceGroupArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aInstanceGroup>(*this, record, error);
}

aInstanceGroup::~aInstanceGroup() {
  if (m_pWatchedDatabase != nullptr) m_pWatchedDatabase->removeView(m_watch);
  m_pWatchedDatabase = nullptr;
}

bool aInstanceGroup::initialise(const kGameObjectRecord& record, const aInstanceGroupArchetype& archetype,
                                kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!kRecordItems::readItem(record, groupnames::DDFVALUE_INSTANCES, m_instances, error)) return false;
  const kTransform& group = getTransform();
  // A group of no (or no real) size places its members as if it had none.
  float scale = group.getScale();
  if (scale == 0.0f || !std::isfinite(scale)) scale = 1.0f;
  const kQuatF4 inverse = group.getRotate().inverted();
  m_localTransforms.clear();
  for (s32 i = 0; i < m_instances.getCount(); ++i) {
    const kInstance* member = m_instances[i];
    const kTransform& placed = member != nullptr ? member->getTransform() : group;
    m_localTransforms.add(kTransform(inverse.rotated(placed.getTranslate() - group.getTranslate()) / scale,
                                     inverse * placed.getRotate(), placed.getScale() / scale));
  }
  kiGameLevel* level = archetype.getGameLevel();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  if (world != nullptr && m_instances.getCount() > 0) {
    m_pWatchedDatabase = &world->getSceneDatabase();
    m_pWatchedDatabase->addWatcher(m_watch);
  }
  return true;
}

void aInstanceGroup::tRemovalWatch::onTransaction(const kTransaction& transaction) {
  if ((static_cast<u32>(transaction.getChanged()) & kTransaction::eRemoved) != 0u)
    m_pGroup->forget(transaction.getInstance());
}

void aInstanceGroup::forget(const kInstance& instance) {
  for (s32 i = 0; i < m_instances.getCount(); ++i)
    if (m_instances[i] == &instance) m_instances[i] = nullptr;
}

void aInstanceGroup::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  for (s32 i = 0; i < m_instances.getCount(); ++i)
    if (m_instances[i] != nullptr) m_instances[i]->submitTransformTransaction(m_localTransforms[i] * transform);
}

void aInstanceGroup::onActivate() {
  kGameObject::onActivate();
  registerMessage(groupnames::MESSAGE_SHOW_VISUALS, ktMessageFunc(*this, &aInstanceGroup::showVisuals));
  registerMessage(groupnames::MESSAGE_HIDE_VISUALS, ktMessageFunc(*this, &aInstanceGroup::hideVisuals));
  registerMessage(groupnames::MESSAGE_ENABLE_COLLISIONS, ktMessageFunc(*this, &aInstanceGroup::enableCollisions));
  registerMessage(groupnames::MESSAGE_DISABLE_COLLISIONS, ktMessageFunc(*this, &aInstanceGroup::disableCollisions));
  registerMessage(groupnames::MESSAGE_PLAY_ANIMATION, ktMessageFunc(*this, &aInstanceGroup::playAnimation));
  registerMessage(groupnames::MESSAGE_STOP_ANIMATION, ktMessageFunc(*this, &aInstanceGroup::stopAnimation));
  registerMessage(groupnames::MESSAGE_SET_ANIMATION_TIME_SCALE, ktMessageFunc(*this, &aInstanceGroup::setAnimationTimeScale));
}

void aInstanceGroup::setVisible(bool visible) {
  for (kInstance* member : m_instances)
    if (member != nullptr && member->isKindOf(kRenderableInstance::s_typeinfo))
      member->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aInstanceGroup::setCollisionEnabled(bool enabled) {
  for (kInstance* member : m_instances)
    if (member != nullptr && member->isKindOf(kCollisionInstance::s_typeinfo))
      static_cast<kCollisionInstance*>(member)->setEnabled(enabled);
}

void aInstanceGroup::playAnimation(const kToken& name, bool looping, float speed) {
  kAnimationParams params;
  params.m_playSpeed = speed;
  params.m_loop = looping;
  for (kInstance* member : m_instances)
    if (member != nullptr && member->isKindOf(kAnimatedInstance::s_typeinfo))
      static_cast<kAnimatedInstance*>(member)->playAnimation(name, params);
}

void aInstanceGroup::setAnimationTimeScale(float scale) {
  for (kInstance* member : m_instances)
    if (member != nullptr && member->isKindOf(kAnimatedInstance::s_typeinfo))
      static_cast<kAnimatedInstance*>(member)->setTimeScale(scale);
}
