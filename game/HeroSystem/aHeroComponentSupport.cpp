#include "game/HeroSystem/aHeroComponentSupport.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AvatarSystem/aVisualsComponent.h"

namespace aHeroComponentSupport {

namespace {
kAnimatedModel* modelOf(const aVisualsComponent* visuals) {
  kAnimatedInstance* instance = visuals != nullptr ? visuals->getAnimatedInstance() : nullptr;
  return instance != nullptr ? instance->getAnimatedModel() : nullptr;
}
}  // namespace

kTransform boneModelTransform(const aVisualsComponent* visuals, const kToken& bone) {
  kAnimatedModel* model = modelOf(visuals);
  if (model == nullptr) return kTransform();
  const u32 index = model->getBoneIndex(bone);
  if (index == 255u || !model->updateForTransform(index, true)) return kTransform();
  return model->getBoneTransform(index);
}

float animationTimeLeft(const aVisualsComponent* visuals) {
  kAnimatedModel* model = modelOf(visuals);
  if (model == nullptr) return 0.0f;
  const kAnimationState& state = model->getState();
  const float length = state.m_duration;
  const float elapsed = state.m_position < length ? state.m_position : length;
  return length - elapsed;
}

kVectorF3 flattened(const kVectorF3& v) { return kVectorF3(v.x, v.y, 0.0f).normalized(); }

kVectorF3 facingOf(const kQuatF4& rotation) { return rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f)); }

void swapReference(kGameObjectManager* manager, kiGameObjectReferent& referent, kGameObject*& held,
                   kGameObject* replacement) {
  if (held == replacement) return;
  if (held != nullptr && manager != nullptr) manager->deregisterReference(*held, referent);
  held = replacement;
  if (held != nullptr && manager != nullptr) manager->registerReference(*held, referent);
}

}  // namespace aHeroComponentSupport
