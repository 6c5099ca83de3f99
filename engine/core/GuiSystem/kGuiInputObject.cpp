#include "engine/core/GuiSystem/kGuiInputObject.h"

#include <initializer_list>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiTimeline.h"
#include "engine/core/Math/kMath.h"

const kToken kGuiInputObject::cFocusingState(kStaticString("focusing"));
const kToken kGuiInputObject::cDefocusingState(kStaticString("defocusing"));
const kToken kGuiInputObject::cRefuseDefocusState(kStaticString("refuseDefocus"));
const kToken kGuiInputButton::cRefocusedState(kStaticString("refocused"));
const kToken kGuiInputButton::cDefocusedState(kStaticString("defocused"));
const kToken kGuiInputButton::cFocusedState(kStaticString("focused"));
const kToken kGuiInputButton::cDisabledState(kStaticString("disabled"));
const kToken kGuiInputButton::cPressedState(kStaticString("pressed"));
const kToken kGuiInputButton::cDefaultUntoggleState(kStaticString("defaultUntoggleState"));
const kToken kGuiSlider::cRefocusedState(kStaticString("refocused"));
const kToken kGuiSlider::cDefocusedState(kStaticString("defocused"));
const kToken kGuiSlider::cFocusedState(kStaticString("focused"));
const kToken kGuiSlider::cDisabledState(kStaticString("disabled"));
const kToken kGuiSlider::cChangedState(kStaticString("changed"));
const kToken kGuiSlider::cCappedState(kStaticString("capped"));

namespace {

// An input channel from its argument: false when absent, empty or past the 32 channel bits.
bool kGuiInputReadChannel(const kGuiNamedArgs& args, u32& channel) {
  s32 value = 0;
  if (!args.retrieveArgumentValue(kGuiParams::channel(), value)) return false;
  if (value < 0 || value >= kGuiObject::cChannelCount) return false;
  channel = static_cast<u32>(value);
  return true;
}

}  // namespace

kGuiInputObject::kGuiInputObject(const kToken& name, kGuiContext& context)
    : kGuiGroup(name, context),
      m_focusingState(cFocusingState),
      m_defocusingState(cDefocusingState),
      m_refuseDefocusState(cRefuseDefocusState) {
  kiGuiActionRegistry& registry = context.getActionRegistry();
  registry.registerAction(name, kGuiActions::cDefinitionMoveFocus, this);
  registry.registerAction(name, kGuiActions::cDefinitionPickObject, this);
}

void kGuiInputObject::setFocused(bool focused, u32 channel) {
  if (channel >= cChannelCount) return;
  const u32 bit = 1u << channel;
  if (focused && (m_focusMask & bit) == 0) {
    static u32 s_focusCount = 0;
    m_focusOrder = ++s_focusCount;
  }
  m_focusMask = focused ? (m_focusMask | bit) : (m_focusMask & ~bit);
}

void kGuiInputObject::takeFocus(u32 channel, const kGuiNamedArgs& args) {
  setFocused(true, channel);
  enterState(m_focusingState, args);
}

void kGuiInputObject::dropFocus(u32 channel, const kGuiNamedArgs& args) {
  setFocused(false, channel);
  enterState(m_defocusingState, args);
}

void kGuiInputObject::handleEvent(const kGuiEvent& event) {
  if (!isEventEnabled()) return;
  kGuiGroup::handleEvent(event);
  if (event.getName() == kGuiMoveEvent::name()) getContext().getPickQueue().queueFocusCandidate(*this);
}

void kGuiInputObject::setNeighbourLink(u32 direction, kGuiInputObject* object) {
  if (direction < cLinkCount) m_neighbours[direction] = object;
}

void kGuiInputObject::setFallbackLink(u32 direction, kGuiInputObject* object) {
  if (direction < cLinkCount) m_fallbacks[direction] = object;
}

void kGuiInputObject::enterState(const kToken& state, const kGuiNamedArgs& args) {
  setState(state, args, true, true, true);
}

void kGuiInputObject::actionMoveFocus(const kGuiNamedArgs& args) {
  s32 direction = 0;
  u32 channel = 0;
  if (!args.retrieveArgumentValue(kGuiParams::direction(), direction) || !kGuiInputReadChannel(args, channel)) return;
  if (direction < 0 || static_cast<u32>(direction) >= cLinkCount) return;
  if (!isFocused(channel)) return;
  const u32 d = static_cast<u32>(direction);
  // Links are free-form: a walk that comes round to an object it has seen (other than
  // this one) would never end, so each candidate is tried at most once.
  ktArray<const kGuiInputObject*> visited;
  kGuiInputObject* candidate = m_neighbours[d];
  if (candidate == nullptr) candidate = getContext().getPickQueue().findFocusNeighbour(*this, d, channel);
  while (candidate != nullptr && candidate != this) {
    bool seen = false;
    for (const kGuiInputObject* earlier : visited) seen = seen || earlier == candidate;
    if (seen) break;
    if (candidate->isFocusable(channel) && candidate->isEnabled()) {
      dropFocus(channel, args);
      candidate->takeFocus(channel, args);
      return;
    }
    visited.add(candidate);
    candidate = candidate->m_fallbacks[d] != nullptr ? candidate->m_fallbacks[d] : candidate->m_neighbours[d];
  }
  enterState(m_refuseDefocusState, args);
}

void kGuiInputObject::actionPickObject(const kGuiNamedArgs& args) {
  bool picked = false;
  u32 channel = 0;
  if (!args.retrieveArgumentValue(kGuiParams::picked(), picked) || !kGuiInputReadChannel(args, channel)) return;
  const u32 bit = 1u << channel;
  const bool wasPicked = (m_pickedMask & bit) != 0;
  m_pickedMask = picked ? (m_pickedMask | bit) : (m_pickedMask & ~bit);
  bool changed = picked != wasPicked;
  args.retrieveArgumentValue(kGuiParams::pickChanged(), changed);
  if (!changed) return;
  if (isFocused(channel)) {
    if (!picked) dropFocus(channel, args);
  } else if (picked && isFocusable(channel)) {
    takeFocus(channel, args);
  }
}

void kGuiInputObject::setBooleanProperty(const kToken& name, bool value, u32 channel) {
  if (name == kGuiProperties::focused()) {
    setFocused(value, channel);
  } else if (name == kGuiProperties::focusable()) {
    if (channel >= cChannelCount) return;
    const u32 bit = 1u << channel;
    m_focusableMask = value ? (m_focusableMask | bit) : (m_focusableMask & ~bit);
  } else {
    kGuiGroup::setBooleanProperty(name, value, channel);
  }
}

bool kGuiInputObject::getBooleanProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::focused()) return isFocused(channel);
  if (name == kGuiProperties::focusable()) return isFocusable(channel);
  return kGuiGroup::getBooleanProperty(name, channel);
}

namespace {

// The handler that answers a move by moving focus while the object has it.
kGuiEventHandler kGuiInputMoveHandler() {
  kGuiEventHandler handler(kGuiMoveEvent::name(), kGuiActionList(kGuiMoveFocusAction(kGuiAction::cTargetSelf)));
  handler.setPropertyFilter(kGuiProperties::focused(), true);
  return handler;
}

// A zero-length timeline that ends by entering next (none when next is empty).
kGuiTimeline kGuiInputPassThrough(const kToken& next) {
  kGuiTimeline timeline(0.0f);
  if (!next.isEmpty())
    timeline.setTerminatingActionList(kGuiActionList(kGuiSetStateAction(kGuiAction::cTargetSelf, next, true, true, true)));
  return timeline;
}

}  // namespace

kGuiInputButton::kGuiInputButton(const kToken& name, kGuiContext& context)
    : kGuiInputObject(name, context), m_untoggleState(cDefaultUntoggleState) {
  kGuiEventHandler press(kGuiPressEvent::name(),
                         kGuiActionList(kGuiSetStateAction(kGuiAction::cTargetSelf, cPressedState, true, true, true)));
  press.setArgumentFilter(kGuiParams::button(), kGuiPressEvent::accept());
  press.setPropertyFilter(kGuiProperties::focused(), true);
  const kGuiEventHandler move = kGuiInputMoveHandler();

  const kGuiTimeline endless(kGuiTimeline::cMaximumDuration);
  kGuiTimeline focusing = kGuiInputPassThrough(cFocusedState);
  kGuiTimeline focused = kGuiInputPassThrough(kToken());
  kGuiTimeline pressed = kGuiInputPassThrough(cRefocusedState);
  for (kGuiTimeline* timeline : {&focusing, &focused, &pressed}) {
    timeline->addEventHandler(move);
    timeline->addEventHandler(press);
  }
  insertState(cDefocusedState, endless, true);
  insertState(cFocusingState, focusing, false);
  insertState(cFocusedState, focused, false);
  insertState(cRefocusedState, focused, false);
  insertState(cDefocusingState, kGuiInputPassThrough(cDefocusedState), false);
  insertState(cDisabledState, endless, false);
  insertState(cPressedState, pressed, false);
  insertState(cRefuseDefocusState, pressed, false);

  kiGuiActionRegistry& registry = context.getActionRegistry();
  registry.registerAction(name, kGuiActions::cDefinitionSetToggleState, this);
  registry.registerAction(name, kGuiActions::cDefinitionToggle, this);
  registry.registerAction(name, kGuiActions::cDefinitionEnableToggleState, this);
}

void kGuiInputButton::addToggleState(const kToken& state, bool enabled) { m_toggleStates.add(tToggleState{state, enabled}); }

void kGuiInputButton::tellChildrenToggle(const kGuiNamedArgs& args) {
  const kToken current = m_toggleStates[static_cast<s32>(m_currentToggle)].state;
  for (kGuiObject* child : getChildren()) {
    child->handleState(m_untoggleState, args);
    child->handleState(current, args);
  }
}

void kGuiInputButton::actionToggle(const kGuiNamedArgs& args) {
  const u32 n = static_cast<u32>(m_toggleStates.getCount());
  if (n == 0) return;
  bool backward = false;
  if (!args.retrieveArgumentValue(kGuiParams::toggleBackward(), backward)) return;
  const u32 step = backward ? n - 1 : 1;
  const u32 c = m_currentToggle;
  u32 next = (c + step) % n;
  while (next != c && !m_toggleStates[static_cast<s32>(next)].enabled) next = (next + step) % n;
  m_currentToggle = next;
  tellChildrenToggle(args);
}

void kGuiInputButton::actionSetToggleState(const kGuiNamedArgs& args) {
  if (m_toggleStates.getCount() == 0) return;
  kToken state;
  if (!args.retrieveArgumentValue(kGuiParams::toggleState(), state)) return;
  for (s32 i = 0; i < m_toggleStates.getCount(); ++i) {
    if (m_toggleStates[i].state == state && m_toggleStates[i].enabled) {
      m_currentToggle = static_cast<u32>(i);
      break;
    }
  }
  tellChildrenToggle(args);
}

void kGuiInputButton::actionEnableToggleState(const kGuiNamedArgs& args) {
  kToken state;
  bool enabled = false;
  if (!args.retrieveArgumentValue(kGuiParams::toggleState(), state) ||
      !args.retrieveArgumentValue(kGuiParams::enabled(), enabled))
    return;
  for (tToggleState& entry : m_toggleStates) {
    if (entry.state == state) {
      entry.enabled = enabled;
      return;
    }
  }
}

void kGuiInputButton::setStringProperty(const kToken& name, const kString& value, u32) {
  if (!(name == kGuiProperties::toggleState())) return;
  const kToken state(value);
  for (s32 i = 0; i < m_toggleStates.getCount(); ++i) {
    if (m_toggleStates[i].state == state && m_toggleStates[i].enabled) {
      m_currentToggle = static_cast<u32>(i);
      return;
    }
  }
}

kString kGuiInputButton::getStringProperty(const kToken& name, u32) const {
  if (!(name == kGuiProperties::toggleState()) || m_toggleStates.getCount() == 0) return kString();
  return kString(m_toggleStates[static_cast<s32>(m_currentToggle)].state);
}

kGuiSlider::kGuiSlider(const kToken& name, kGuiContext& context, float minimum, float maximum, float delta,
                       keOrientation orientation)
    : kGuiInputObject(name, context), m_minimum(minimum), m_maximum(maximum), m_delta(delta), m_orientation(orientation) {
  // Along the slider's axis a move steps the value; across it, focus moves.
  kGuiEventHandler handlers[4] = {
      kGuiEventHandler(kGuiMoveEvent::name(), kGuiActionList()), kGuiEventHandler(kGuiMoveEvent::name(), kGuiActionList()),
      kGuiEventHandler(kGuiMoveEvent::name(), kGuiActionList()), kGuiEventHandler(kGuiMoveEvent::name(), kGuiActionList())};
  const bool vertical = orientation == eVertical;
  for (u32 direction = 0; direction < 4; ++direction) {
    const bool alongAxis = vertical ? direction >= 2 : direction < 2;
    // Right and up add the step.
    const bool increase = direction == 1 || direction == 2;
    kGuiActionList list;
    if (alongAxis)
      list.addAction(kGuiUpdateSliderAction(kGuiAction::cTargetSelf, increase ? delta : -delta, cChangedState,
                                            cCappedState, minimum, maximum));
    else
      list.addAction(kGuiMoveFocusAction(kGuiAction::cTargetSelf));
    handlers[direction] = kGuiEventHandler(kGuiMoveEvent::name(), list);
    handlers[direction].setArgumentFilter(kGuiParams::direction(), direction);
    handlers[direction].setPropertyFilter(kGuiProperties::focused(), true);
  }
  kGuiTimeline focusing = kGuiInputPassThrough(cFocusedState);
  kGuiTimeline focused = kGuiInputPassThrough(kToken());
  kGuiTimeline changed = kGuiInputPassThrough(cRefocusedState);
  for (kGuiTimeline* timeline : {&focusing, &focused, &changed})
    for (const kGuiEventHandler& handler : handlers) timeline->addEventHandler(handler);
  const kGuiTimeline endless(kGuiTimeline::cMaximumDuration);
  insertState(cDefocusedState, endless, false);
  insertState(cFocusingState, focusing, false);
  insertState(cRefocusedState, focused, false);
  insertState(cFocusedState, focused, false);
  insertState(cDefocusingState, kGuiInputPassThrough(cDefocusedState), false);
  insertState(cDisabledState, endless, false);
  insertState(cChangedState, changed, false);
  insertState(cCappedState, changed, false);
  insertState(cRefuseDefocusState, changed, false);

  context.getActionRegistry().registerAction(name, kGuiActions::cDefinitionUpdateSliderProperty, this);
}

void kGuiSlider::actionUpdateSliderProperty(const kGuiNamedArgs& args) {
  float d = 0.0f;
  float minimum = 0.0f;
  float maximum = 0.0f;
  kToken changedState;
  if (!args.retrieveArgumentValue(kGuiParams::delta(), d) || !args.retrieveArgumentValue(kGuiParams::minimum(), minimum) ||
      !args.retrieveArgumentValue(kGuiParams::maximum(), maximum) ||
      !args.retrieveArgumentValue(kGuiParams::changedState(), changedState))
    return;
  kToken cappedState = changedState;
  args.retrieveArgumentValue(kGuiParams::cappedState(), cappedState);
  const float v = getSlider();
  const float sum = v + d;
  const bool capped = d > 0.0f ? sum > maximum + kMath::K_ZERO_MARGIN : sum < minimum - kMath::K_ZERO_MARGIN;
  float value;
  kToken state;
  if (capped) {
    value = d > 0.0f ? maximum : minimum;
    state = cappedState;
  } else {
    value = sum < minimum ? minimum : (sum > maximum ? maximum : sum);
    state = changedState;
  }
  // The property write calls onSliderChange.
  kGuiObject::setFloatProperty(kGuiProperties::slider(), value, 0);
  enterState(state, args);
}
