#include "engine/core/GuiSystem/kGuiRenderable.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/floatcast.h"

// NaN counts as transparent.
u8 kGuiRenderable::alphaByte(float alpha) { return FloatToColorByte(alpha); }

void kGuiRenderable::queue(kiGuiRenderQueue& queue) {
  if (!isVisible()) return;
  refreshFromParent();
  if (kABCGeometryGroup* group = m_geometryGroup.getObject()) {
    for (s32 i = 0; i < eTintCount; ++i) {
      const keTintChannel channel = static_cast<keTintChannel>(i);
      if (isEffectiveTintSet(channel))
        group->setMaterialColour(static_cast<keMaterialColour>(i), getEffectiveTint(channel));
    }
    if (isEffectiveAlphaSet()) group->setMaterialValue(eMaterialValueAlpha, alphaByte(getEffectiveAlpha()));
  }
  queue.queueRenderable(*this);
}

void kGuiRenderable::destroyGeometryGroup() {
  if (m_geometryGroup.isValid()) kRenderer::get().destroyGeometryGroup(m_geometryGroup);
  m_geometryGroup = kGeometryGroup();
}

void kGuiRenderable::setStringProperty(const kToken& name, const kString& value, u32) {
  if (name == kGuiProperties::layerName()) m_layerName = kToken(value);
}

kString kGuiRenderable::getStringProperty(const kToken& name, u32) const {
  return name == kGuiProperties::layerName() ? kString(m_layerName) : kString();
}

kGuiModel::kGuiModel(const kToken& name, kGuiContext& context, kAnimatedData& data)
    : kGuiRenderable(name, context), m_data(data) {
  context.getActionRegistry().registerAction(name, kGuiActions::cDefinitionPlayAnimation, this);
}

kGuiModel::~kGuiModel() {
  releaseModel();
  for (; m_dataLoads > 0; --m_dataLoads) m_data.unload();
}

void kGuiModel::releaseModel() {
  destroyGeometryGroup();
  delete m_pModel;
  m_pModel = nullptr;
}

void kGuiModel::populateAssets() {
  m_data.load(false);
  ++m_dataLoads;
}

void kGuiModel::depopulateAssets() {
  releaseModel();
  // Only the loads this model took: the data is shared with other models.
  if (m_dataLoads == 0) return;
  --m_dataLoads;
  m_data.unload();
}

bool kGuiModel::isPopulated() {
  if (!m_data.isLoaded()) return m_data.hasErrors();
  if (m_pModel == nullptr) {
    m_pModel = new (kMemorySystem::whatHeap(this)) kAnimatedModel(m_data, kAnimationState(), 1.0f);
    if (m_pModel == nullptr) return true;
    m_pModel->initialise(m_animationTime);
    if (m_pModel->getRendererModel().isValid())
      setGeometryGroup(kRenderer::get().createGeometryGroup(m_pModel->getRendererModel(), kGeometryMask()));
  }
  return true;
}

void kGuiModel::tick(float dt) {
  if (!isEnabled()) return;
  kGuiRenderable::tick(dt);
  m_animationTime += dt;
  if (m_pModel != nullptr) m_pModel->update(m_animationTime, kAnimatedModel::tListeners());
}

void kGuiModel::layout(const kVectorF3&) {
  if (hasFixedExtents()) return;
  kVectorF3 extents(0.0f, 0.0f, 0.0f);
  kGuiObject::setExtents(extents);
  if (m_pModel == nullptr) return;
  const u32 count = m_pModel->getBoneCount();
  for (u32 bone = 0; bone < count; ++bone) {
    if (!m_pModel->updateForTransform(bone, true)) continue;
    const kVectorF3& t = m_pModel->getBoneTransform(bone).getTranslate();
    extents.x = kMath::maximum(extents.x, std::fabs(t.x));
    extents.y = kMath::maximum(extents.y, std::fabs(t.y));
    extents.z = kMath::maximum(extents.z, std::fabs(t.z));
  }
  kGuiObject::setExtents(extents * 1.1f);
  setExtentsComputed(true);
}

void kGuiModel::render(const kFrustum& frustum) {
  if (m_pModel != nullptr) m_pModel->render(getWorldTransform(), frustum, true, true);
}

void kGuiModel::addLights(const ktArray<kiGuiLight*>& lights) {
  if (m_pModel == nullptr) return;
  kABCModel* model = m_pModel->getRendererModel().getObject();
  for (kiGuiLight* light : lights) {
    kABCLight* handle = light->getLight().getObject();
    if (handle != nullptr && model != nullptr) model->addLight(*handle);
  }
}

void kGuiModel::removeLights(const ktArray<kiGuiLight*>& lights) {
  if (m_pModel == nullptr) return;
  kABCModel* model = m_pModel->getRendererModel().getObject();
  for (kiGuiLight* light : lights) {
    kABCLight* handle = light->getLight().getObject();
    if (handle != nullptr && model != nullptr) model->removeLight(*handle);
  }
}

void kGuiModel::actionPlayAnimation(const kGuiNamedArgs& args) {
  if (m_pModel == nullptr) return;
  kToken name;
  bool reset = false;
  bool loop = false;
  bool manual = false;
  float timeScale = 1.0f;
  if (!args.retrieveArgumentValue(kGuiParams::animationName(), name) ||
      !args.retrieveArgumentValue(kGuiParams::reset(), reset) || !args.retrieveArgumentValue(kGuiParams::loop(), loop) ||
      !args.retrieveArgumentValue(kGuiParams::manual(), manual) ||
      !args.retrieveArgumentValue(kGuiParams::timeScale(), timeScale))
    return;
  if (m_pModel->getState().m_name == name && !reset) return;
  kAnimationParams params;
  params.m_playSpeed = timeScale;
  params.m_blendMode = 0;
  params.m_blendType = 0;
  params.m_blendTime = 0.1f;
  params.m_blendControl = 0.0f;
  params.m_loop = loop;
  params.m_held = manual;
  params.m_clockSynchronised = false;
  m_pModel->playAnimation(m_animationTime, name, params);
}

void kGuiModel::setFloatProperty(const kToken& name, float value, u32 channel) {
  const bool time = name == kGuiProperties::animTime();
  if (!time && !(name == kGuiProperties::animTimeFraction())) {
    kGuiRenderable::setFloatProperty(name, value, channel);
    return;
  }
  if (m_pModel == nullptr) return;
  kAnimationState& state = m_pModel->getState();
  if (!state.m_held) return;
  state.m_heldPosition = time ? value : value * state.m_duration;
}

float kGuiModel::getFloatProperty(const kToken& name, u32 channel) const {
  const bool time = name == kGuiProperties::animTime();
  if (!time && !(name == kGuiProperties::animTimeFraction())) return kGuiRenderable::getFloatProperty(name, channel);
  if (m_pModel == nullptr) return 0.0f;
  const kAnimationState& state = m_pModel->getState();
  // A manual animation is where it was last set, though the model only moves there at its next
  // tick: an interpolation started right after the set starts from the set value.
  const float position = state.m_held ? kMath::maximum(state.m_heldPosition, 0.0f) : state.m_position;
  const float elapsed = kMath::minimum(position, state.m_duration);
  if (time) return elapsed;
  // An animation of no length has no fraction to report.
  return state.m_duration > 0.0f ? elapsed / state.m_duration : 0.0f;
}
