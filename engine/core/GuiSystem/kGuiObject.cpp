#include "engine/core/GuiSystem/kGuiObject.h"

#include <cmath>
#include <limits>

#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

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

kGuiObject::~kGuiObject() {
  destroyAllInterpolators();
  m_context.getActionRegistry().unregisterActions(m_name);
}

void kGuiObject::tick(float dt) {
  if (!m_flags.enabled) return;
  m_stateTime += dt;
  if (m_interpolators.getCount() > 0) stepInterpolators(dt);
  if (m_pCurrentTimeline != nullptr)
    m_pCurrentTimeline->execute(m_stateTime - dt, m_stateTime, m_stateArguments, m_name, m_context.getActionRegistry());
}

void kGuiObject::handleEvent(const kGuiEvent& event) {
  if (m_flags.eventEnabled && m_pCurrentTimeline != nullptr)
    m_pCurrentTimeline->processEvent(event, *this, m_context.getActionRegistry());
}

void kGuiObject::insertState(const kToken& state, const kGuiTimeline& timeline, bool makeInitial) {
  if (m_states.replace(state, timeline) == nullptr) return;
  if (makeInitial) {
    m_initialStateName = state;
    m_currentStateName = state;
  }
  // The insertion may have moved every timeline.
  findCurrentTimeline();
}

void kGuiObject::findCurrentTimeline() {
  auto* entry = m_states.find(m_currentStateName);
  m_pCurrentTimeline = entry != m_states.end() ? &entry->data() : nullptr;
}

const kGuiTimeline* kGuiObject::getTimeline(const kToken& state) const {
  const auto* entry = m_states.find(state);
  return entry != m_states.end() ? &entry->data() : nullptr;
}

void kGuiObject::setState(const kToken& state, const kGuiNamedArgs& arguments, bool propagate, bool resetTime,
                          bool resetInterpolators) {
  m_currentStateName = state;
  findCurrentTimeline();
  // The arguments may be this object's own (a group passing its state on passes them).
  if (&arguments != &m_stateArguments) m_stateArguments = arguments;
  if (resetTime) {
    m_stateTime = 0.0f;
    if (m_pCurrentTimeline != nullptr) m_pCurrentTimeline->reset();
  }
  if (resetInterpolators) destroyAllInterpolators();
  onStateChange(propagate);
}

void kGuiObject::handleState(const kToken& state, const kGuiNamedArgs& arguments) {
  if (m_states.exists(state)) setState(state, arguments, true, true, true);
}

void kGuiObject::changeToInitialState() { setState(m_initialStateName, kGuiNamedArgs(), true, true, true); }

void kGuiObject::actionSetState(const kGuiNamedArgs& args) {
  bool propagate = false;
  bool resetTime = false;
  bool resetInterpolators = false;
  if (!args.retrieveArgumentValue(kGuiParams::propagate(), propagate) ||
      !args.retrieveArgumentValue(kGuiParams::resetTime(), resetTime) ||
      !args.retrieveArgumentValue(kGuiParams::resetInterpolators(), resetInterpolators))
    return;
  kGuiNamedArgs remaining(args);
  // Without "state" the current state restarts.
  kToken state = m_currentStateName;
  args.retrieveArgumentValue(kGuiParams::state(), state);
  remaining.removeArgument(kGuiParams::state());
  remaining.removeArgument(kGuiParams::propagate());
  remaining.removeArgument(kGuiParams::resetTime());
  remaining.removeArgument(kGuiParams::resetInterpolators());
  setState(state, remaining, propagate, resetTime, resetInterpolators);
}

namespace {

// The channel of a "setProperty" or of an event: atoi of non-empty text.
bool kGuiReadChannel(const kGuiNamedArgs& args, s32& channel) {
  const kString* text = args.findText(kGuiParams::channel());
  if (text == nullptr || text->isEmpty()) return false;
  channel = kSystem::atoi32(text->str());
  return true;
}

// A float product truncated toward zero, held to the integer range (and 0 for NaN) where
// the plain conversion would be undefined.
s32 kGuiScaleInteger(s32 value, float scalar) {
  const float product = static_cast<float>(value) * scalar;
  if (std::isnan(product)) return 0;
  if (product >= 2147483648.0f) return std::numeric_limits<s32>::max();
  if (product <= -2147483648.0f) return std::numeric_limits<s32>::min();
  return static_cast<s32>(product);
}

}  // namespace

void kGuiObject::actionSetProperty(const kGuiNamedArgs& args) {
  kToken name;
  s32 channel = 0;
  float scalar = 1.0f;
  if (!args.retrieveArgumentValue(kGuiParams::propertyName(), name) || !kGuiReadChannel(args, channel) ||
      !args.retrieveArgumentValue(kGuiParams::scalar(), scalar))
    return;
  // A channel past the per-channel bit words names no input channel: nothing is set.
  if (channel < 0 || channel >= cChannelCount) return;
  const u32 ch = static_cast<u32>(channel);
  const kGuiProperties::kePropertyType type = kGuiProperties::getType(name);
  if (type == kGuiProperties::eNotAProperty) return;
  stopInterpolator(name);
  const kString* found = args.findText(kGuiParams::propertyValue());
  const kString text = found != nullptr ? *found : kString();
  const bool scaled = scalar != 1.0f;
  switch (type) {
    case kGuiProperties::eBoolean:
      setBooleanProperty(name, text == kGuiStringConverter::guiTrue(), ch);
      break;
    case kGuiProperties::eInteger: {
      s32 value = text.isEmpty() ? 0 : kSystem::atoi32(text.str());
      if (scaled) value = kGuiScaleInteger(value, scalar);
      setIntegerProperty(name, value, ch);
      break;
    }
    case kGuiProperties::eFloat: {
      float value = 0.0f;
      kGuiStringConverter::fromString(text, value);
      if (scaled) value *= scalar;
      setFloatProperty(name, value, ch);
      break;
    }
    case kGuiProperties::eString:
      setStringProperty(name, text, ch);
      break;
    case kGuiProperties::eVector: {
      kVectorF3 value(0.0f, 0.0f, 0.0f);
      kGuiStringConverter::fromString(text, value);
      if (scaled) value = value * scalar;
      setVectorProperty(name, value, ch);
      break;
    }
    case kGuiProperties::eQuaternion: {
      kQuatF4 value;
      kGuiStringConverter::fromString(text, value);
      setQuaternionProperty(name, value, ch);
      break;
    }
    case kGuiProperties::eColour: {
      kColour value(1.0f, 1.0f, 1.0f, 1.0f);
      kGuiStringConverter::fromString(text, value);
      if (scaled) value = value * scalar;
      setColourProperty(name, value, ch);
      break;
    }
    default:
      break;
  }
}

void kGuiObject::actionInterpolatePropertyTo(const kGuiNamedArgs& args) { createInterpolator(args, eInterpolateTo); }

void kGuiObject::actionInterpolatePropertyBy(const kGuiNamedArgs& args) { createInterpolator(args, eInterpolateBy); }

void kGuiObject::createInterpolator(const kGuiNamedArgs& args, keInterpolationType kind) {
  kToken name;
  if (!args.retrieveArgumentValue(kGuiParams::propertyName(), name)) return;
  switch (kGuiProperties::getType(name)) {
    case kGuiProperties::eFloat:
      createInterpolator<float>(name, args, getFloatProperty(name, 0), kind);
      break;
    case kGuiProperties::eVector:
      createInterpolator<kVectorF3>(name, args, getVectorProperty(name, 0), kind);
      break;
    case kGuiProperties::eQuaternion:
      createInterpolator<kQuatF4>(name, args, getQuaternionProperty(name, 0), kind);
      break;
    case kGuiProperties::eColour:
      createInterpolator<kColour>(name, args, getColourProperty(name, 0), kind);
      break;
    default:
      break;
  }
}

namespace {

// The interpolator from the current value towards ("propertyValue") or by ("delta") the
// second value; null when that value does not read or memory ran out.
kInterpolator* kGuiMakeInterpolator(kABCHeap& heap, const float& start, const kString& text,
                                    kGuiObject::keInterpolationType kind, float duration) {
  float value = 0.0f;
  if (!kGuiStringConverter::fromString(text, value)) return nullptr;
  return new (heap) kInterpolator(start, kind == kGuiObject::eInterpolateTo ? value - start : value, duration);
}

kInterpolator* kGuiMakeInterpolator(kABCHeap& heap, const kVectorF3& start, const kString& text,
                                    kGuiObject::keInterpolationType kind, float duration) {
  kVectorF3 value(0.0f, 0.0f, 0.0f);
  if (!kGuiStringConverter::fromString(text, value)) return nullptr;
  return new (heap) kInterpolator(start, kind == kGuiObject::eInterpolateTo ? value - start : value, duration);
}

kInterpolator* kGuiMakeInterpolator(kABCHeap& heap, const kColour& start, const kString& text,
                                    kGuiObject::keInterpolationType kind, float duration) {
  kColour value;
  if (!kGuiStringConverter::fromString(text, value)) return nullptr;
  return new (heap) kInterpolator(start, kind == kGuiObject::eInterpolateTo ? value - start : value, duration);
}

kInterpolator* kGuiMakeInterpolator(kABCHeap& heap, const kQuatF4& start, const kString& text,
                                    kGuiObject::keInterpolationType kind, float duration) {
  if (kind == kGuiObject::eInterpolateTo) {
    kQuatF4 target;
    if (!kGuiStringConverter::fromString(text, target)) return nullptr;
    return new (heap) kInterpolator(start, target, duration);
  }
  // A turn: axis in x, y, z and the angle in radians in w.
  kVectorF4 turn;
  if (!turn.fromString(text.str())) return nullptr;
  return new (heap) kInterpolator(start, turn, duration);
}

}  // namespace

template <class T>
void kGuiObject::createInterpolator(const kToken& name, const kGuiNamedArgs& args, const T& current,
                                    keInterpolationType kind) {
  float duration = 0.0f;
  bool bezier = false;
  float y1 = 0.0f;
  float y2 = 0.0f;
  if (!args.retrieveArgumentValue(kGuiParams::duration(), duration) ||
      !args.retrieveArgumentValue(kGuiParams::bezier(), bezier) ||
      !args.retrieveArgumentValue(kGuiParams::Y1(), y1) || !args.retrieveArgumentValue(kGuiParams::Y2(), y2))
    return;
  const kString* text = args.findText(kind == eInterpolateTo ? kGuiParams::propertyValue() : kGuiParams::delta());
  if (text == nullptr) return;
  kInterpolator* interpolator = kGuiMakeInterpolator(kMemorySystem::whatHeap(this), current, *text, kind, duration);
  if (interpolator == nullptr) return;
  interpolator->setInterpolationType(bezier ? kInterpolator::INTERPOLATION_BEZIER : kInterpolator::INTERPOLATION_LINEAR);
  interpolator->setP1(y1);
  interpolator->setP2(y2);
  stopInterpolator(name);
  ++m_interpolatorEdits;
  if (m_interpolators.replace(name, interpolator) == nullptr) delete interpolator;
}

void kGuiObject::stopInterpolator(const kToken& name) {
  auto* entry = m_interpolators.find(name);
  if (entry == m_interpolators.end() || entry->data() == nullptr) return;
  kInterpolator* interpolator = entry->data();
  entry->data() = nullptr;
  ++m_interpolatorEdits;
  delete interpolator;
}

void kGuiObject::destroyAllInterpolators() {
  // Taken out first: a change hook cannot reach a half-emptied map.
  if (m_interpolators.getCount() == 0) return;
  const ktArrayMap<kToken, kInterpolator*> interpolators(m_interpolators);
  m_interpolators.clear();
  ++m_interpolatorEdits;
  for (const auto& entry : interpolators) delete entry.data();
}

u32 kGuiObject::getInterpolatorCount() const {
  u32 count = 0;
  for (const auto& entry : m_interpolators) count += entry.data() != nullptr ? 1u : 0u;
  return count;
}

bool kGuiObject::isInterpolating(const kToken& property) const {
  const auto* entry = m_interpolators.find(property);
  return entry != m_interpolators.end() && entry->data() != nullptr;
}

void kGuiObject::stepInterpolators(float dt) {
  for (s32 i = 0; i < m_interpolators.getCount();) {
    kInterpolator* interpolator = m_interpolators[i].data();
    bool finished = true;
    if (interpolator != nullptr) {
      // The setters compare the name before they call a hook, and a hook may stop, replace
      // or add interpolators (moving the map): the entry is found again afterwards, by the
      // identity of its name, whenever the map was edited.
      const kToken& name = m_interpolators[i].key();
      const kTokenData* identity = name.getData();
      const u32 edits = m_interpolatorEdits;
      switch (interpolator->getValueKind()) {
        case kInterpolator::KIND_FLOAT: {
          float value = 0.0f;
          finished = interpolator->interpolate(dt, value);
          setFloatProperty(name, value, 0);
          break;
        }
        case kInterpolator::KIND_VECTOR: {
          kVectorF3 value(0.0f, 0.0f, 0.0f);
          finished = interpolator->interpolate(dt, value);
          setVectorProperty(name, value, 0);
          break;
        }
        case kInterpolator::KIND_COLOUR: {
          kColour value;
          finished = interpolator->interpolate(dt, value);
          setColourProperty(name, value, 0);
          break;
        }
        default: {
          kQuatF4 value;
          finished = interpolator->interpolate(dt, value);
          setQuaternionProperty(name, value, 0);
          break;
        }
      }
      if (edits != m_interpolatorEdits) {
        s32 found = 0;
        while (found < m_interpolators.getCount() && m_interpolators[found].key().getData() != identity) ++found;
        // Gone with all the others: carry on from the same position.
        if (found == m_interpolators.getCount()) continue;
        i = found;
        if (m_interpolators[i].data() != interpolator) {
          // Stopped by a hook (already deleted), or replaced by a new one that runs on.
          finished = m_interpolators[i].data() == nullptr;
          interpolator = nullptr;
        }
      }
    }
    if (finished) {
      delete interpolator;
      m_interpolators.removeAt(i);
      ++m_interpolatorEdits;
    } else {
      ++i;
    }
  }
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

void kGuiObject::placeInCell(const kVectorF3& translate, float scale) {
  m_local.setTranslate(translate);
  m_local.setScale(scale);
  m_local.setRotate(kQuatF4());
  onLocalTranslateChange();
  onLocalRotateChange();
  onLocalScaleChange();
  onLocalTransformChange();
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
