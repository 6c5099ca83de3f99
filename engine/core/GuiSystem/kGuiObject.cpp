#include "engine/core/GuiSystem/kGuiObject.h"

#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

const kToken kGuiObject::cInitialStateName(kStaticString("__init"));

kGuiObject::kGuiObject(const kToken& name, kGuiContext& context)
    : m_name(name), m_context(context), m_initialStateName(cInitialStateName) {
  m_tints[eTintAmbient] = kColour(0.5f, 0.5f, 0.5f, 1.0f);
  m_tints[eTintDiffuse] = kColour(0.5f, 0.5f, 0.5f, 1.0f);
  m_tints[eTintSpecular] = kColour(0.0f, 0.0f, 0.0f, 1.0f);
  m_tints[eTintEmissive] = kColour(0.0f, 0.0f, 0.0f, 1.0f);
  for (s32 i = 0; i < eTintCount; ++i) m_effectiveTints[i] = m_tints[i];
  m_flags.enabled = 1;
  m_flags.visible = 1;
  m_flags.eventEnabled = 1;
  m_flags.mask = 0;
  m_flags.inverseMask = 0;
  m_flags.propagateStates = 1;
  m_flags.uniformObjectScale = 0;
  m_flags.alphaSet = 0;
  m_flags.effectiveAlphaSet = 0;

  kiGuiActionRegistry& registry = context.getActionRegistry();
  registry.registerAction(m_name, kGuiActions::cDefinitionInterpolatePropertyBy, this);
  registry.registerAction(m_name, kGuiActions::cDefinitionInterpolatePropertyTo, this);
  registry.registerAction(m_name, kGuiActions::cDefinitionSetProperty, this);
  registry.registerAction(m_name, kGuiActions::cDefinitionSetState, this);
}

kGuiObject::~kGuiObject() { m_context.getActionRegistry().unregisterActions(m_name); }

void kGuiObject::tick(float dt) {
  if (!m_flags.enabled) return;
  m_stateTime += dt;
}

const kToken& kGuiObject::getRootName() const {
  const kGuiObject* object = this;
  while (object->m_pParent != nullptr) object = object->m_pParent;
  return object->m_name;
}

void kGuiObject::refreshFromParent() {
  const kGuiObject* parent = m_pParent;
  if (parent == nullptr) {
    m_world = m_local;
    for (s32 i = 0; i < eTintCount; ++i) m_effectiveTints[i] = m_tints[i];
    m_effectiveTintSet = m_tintSet;
    m_effectiveAlpha = m_alpha;
    m_flags.effectiveAlphaSet = m_flags.alphaSet;
    return;
  }
  const kTransform& up = parent->m_world;
  const float parentScale = up.getScale();
  kVectorF3 translate = up.getTranslate() + up.getRotate().rotated(m_local.getTranslate()) * parentScale;
  m_world.setRotate(up.getRotate() * m_local.getRotate());
  m_world.setTranslate(translate);
  m_world.setScale(m_local.getScale() * parentScale);

  for (s32 i = 0; i < eTintCount; ++i) {
    const u32 bit = 1u << i;
    if ((parent->m_effectiveTintSet & bit) == 0)
      m_effectiveTints[i] = m_tints[i];
    else if ((m_tintSet & bit) != 0)
      m_effectiveTints[i] = parent->m_effectiveTints[i] * m_tints[i];
    else
      m_effectiveTints[i] = parent->m_effectiveTints[i];
  }
  m_effectiveTintSet = m_tintSet | parent->m_effectiveTintSet;
  if (!parent->m_flags.effectiveAlphaSet)
    m_effectiveAlpha = m_alpha;
  else if (m_flags.alphaSet)
    m_effectiveAlpha = parent->m_effectiveAlpha * m_alpha;
  else
    m_effectiveAlpha = parent->m_effectiveAlpha;
  m_flags.effectiveAlphaSet = m_flags.alphaSet | parent->m_flags.effectiveAlphaSet;
}

void kGuiObject::queue(kiGuiRenderQueue&) { refreshFromParent(); }

void kGuiObject::setEnabled(bool enabled) {
  m_flags.enabled = enabled;
  onEnabledChange();
}

void kGuiObject::setVisible(bool visible) {
  m_flags.visible = visible;
  onVisibleChange();
}

void kGuiObject::setEventEnabled(bool enabled) {
  m_flags.eventEnabled = enabled;
  onEventEnabledChange();
}

void kGuiObject::setLocalTranslate(const kVectorF3& translate) {
  m_local.setTranslate(translate);
  onLocalTranslateChange();
  onLocalTransformChange();
}

void kGuiObject::setTranslateComponent(s32 axis, float value) {
  kVectorF3 translate = m_local.getTranslate();
  (axis == 0 ? translate.x : axis == 1 ? translate.y : translate.z) = value;
  setLocalTranslate(translate);
}

void kGuiObject::setLocalRotate(const kQuatF4& rotate) {
  m_local.setRotate(rotate);
  onLocalRotateChange();
  onLocalTransformChange();
}

void kGuiObject::setLocalScale(const kVectorF3& scale) {
  m_local.setScale(scale.x);
  onLocalScaleChange();
  onLocalTransformChange();
}

void kGuiObject::setAlpha(float alpha) {
  m_flags.alphaSet = 1;
  m_alpha = alpha;
  onAlphaChange();
}

void kGuiObject::setTint(keTintChannel channel, const kColour& colour) {
  m_tintSet |= 1u << channel;
  m_tints[channel] = colour;
  switch (channel) {
    case eTintAmbient:
      onAmbientTintChange();
      break;
    case eTintDiffuse:
      onDiffuseTintChange();
      break;
    case eTintSpecular:
      onSpecularTintChange();
      break;
    default:
      onEmissiveTintChange();
      break;
  }
}

void kGuiObject::setBooleanProperty(const kToken& name, bool value, u32) {
  if (name == kGuiProperties::enabled()) {
    setEnabled(value);
  } else if (name == kGuiProperties::eventEnabled()) {
    setEventEnabled(value);
  } else if (name == kGuiProperties::propagateStates()) {
    m_flags.propagateStates = value;
    onPropagateStatesChange();
  } else if (name == kGuiProperties::visible()) {
    setVisible(value);
  } else if (name == kGuiProperties::mask()) {
    m_flags.mask = value;
    onMaskChange();
  } else if (name == kGuiProperties::inverseMask()) {
    m_flags.inverseMask = value;
    onMaskChange();
  }
}

bool kGuiObject::getBooleanProperty(const kToken& name, u32) const {
  if (name == kGuiProperties::enabled()) return m_flags.enabled;
  if (name == kGuiProperties::eventEnabled()) return m_flags.eventEnabled;
  if (name == kGuiProperties::propagateStates()) return m_flags.propagateStates;
  if (name == kGuiProperties::visible()) return m_flags.visible;
  if (name == kGuiProperties::mask()) return m_flags.mask;
  if (name == kGuiProperties::inverseMask()) return m_flags.inverseMask;
  return false;
}

void kGuiObject::setFloatProperty(const kToken& name, float value, u32) {
  if (name == kGuiProperties::alpha()) {
    setAlpha(value);
  } else if (name == kGuiProperties::slider()) {
    m_slider = value;
    onSliderChange();
  } else if (name == kGuiProperties::localTranslateX()) {
    setTranslateComponent(0, value);
  } else if (name == kGuiProperties::localTranslateY()) {
    setTranslateComponent(1, value);
  } else if (name == kGuiProperties::localTranslateZ()) {
    setTranslateComponent(2, value);
  }
}

float kGuiObject::getFloatProperty(const kToken& name, u32) const {
  if (name == kGuiProperties::alpha()) return m_alpha;
  if (name == kGuiProperties::slider()) return m_slider;
  if (name == kGuiProperties::localTranslateX()) return m_local.getTranslate().x;
  if (name == kGuiProperties::localTranslateY()) return m_local.getTranslate().y;
  if (name == kGuiProperties::localTranslateZ()) return m_local.getTranslate().z;
  return 0.0f;
}

void kGuiObject::setVectorProperty(const kToken& name, const kVectorF3& value, u32) {
  if (name == kGuiProperties::localScale())
    setLocalScale(value);
  else if (name == kGuiProperties::localTranslate())
    setLocalTranslate(value);
}

kVectorF3 kGuiObject::getVectorProperty(const kToken& name, u32) const {
  if (name == kGuiProperties::localScale()) return kVectorF3(m_local.getScale());
  if (name == kGuiProperties::localTranslate()) {
    const kVectorF3& t = m_local.getTranslate();
    return kVectorF3(t.x, t.y, t.z);
  }
  return kVectorF3(0.0f, 0.0f, 0.0f);
}

void kGuiObject::setQuaternionProperty(const kToken& name, const kQuatF4& value, u32) {
  if (name == kGuiProperties::localRotate()) setLocalRotate(value);
}

kQuatF4 kGuiObject::getQuaternionProperty(const kToken& name, u32) const {
  if (name == kGuiProperties::localRotate()) return m_local.getRotate();
  return kQuatF4();
}

void kGuiObject::setColourProperty(const kToken& name, const kColour& value, u32) {
  if (name == kGuiProperties::tintAmbient())
    setTint(eTintAmbient, value);
  else if (name == kGuiProperties::tintDiffuse())
    setTint(eTintDiffuse, value);
  else if (name == kGuiProperties::tintSpecular())
    setTint(eTintSpecular, value);
  else if (name == kGuiProperties::tintEmissive())
    setTint(eTintEmissive, value);
}

kColour kGuiObject::getColourProperty(const kToken& name, u32) const {
  if (name == kGuiProperties::tintAmbient()) return m_tints[eTintAmbient];
  if (name == kGuiProperties::tintDiffuse()) return m_tints[eTintDiffuse];
  if (name == kGuiProperties::tintSpecular()) return m_tints[eTintSpecular];
  if (name == kGuiProperties::tintEmissive()) return m_tints[eTintEmissive];
  return kColour();
}

kString kGuiObject::getProperty(const kToken& name, u32 channel) const {
  switch (kGuiProperties::getType(name)) {
    case kGuiProperties::eBoolean:
      return kGuiStringConverter::toString<bool>(getBooleanProperty(name, channel));
    case kGuiProperties::eInteger:
      return kGuiStringConverter::toString<s32>(getIntegerProperty(name, channel));
    case kGuiProperties::eFloat:
      return kGuiStringConverter::toString<float>(getFloatProperty(name, channel));
    case kGuiProperties::eString:
      return getStringProperty(name, channel);
    case kGuiProperties::eVector:
      return kGuiStringConverter::toString<kVectorF3>(getVectorProperty(name, channel));
    case kGuiProperties::eQuaternion:
      return kGuiStringConverter::toString<kQuatF4>(getQuaternionProperty(name, channel));
    case kGuiProperties::eColour:
      return kGuiStringConverter::toString<kColour>(getColourProperty(name, channel));
    default:
      return kString();
  }
}
