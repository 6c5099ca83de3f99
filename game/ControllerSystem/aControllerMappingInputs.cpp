// The chains built for one input name: leaf, scale and bias, the always-active wrapper of
// compared keys, buttons and triggers, and the comparison.
#include "game/ControllerSystem/aControllerMapping.h"
#include "game/ControllerSystem/aInputTokens.h"

namespace {

// Wraps what chain holds in a new T built from it and the arguments; on exhaustion the
// chain is deleted and false returned.
template <class T, class... tArgs>
bool wrapInputChain(kABCHeap& heap, ktAutoPtr<aInputAction>& chain, tArgs... args) {
  aInputAction* node = new (heap) T(chain, args...);
  if (node == nullptr) {
    chain.reset();
    return false;
  }
  chain.reset(node);
  return true;
}

}  // namespace

aInputAction* aControllerMapping::finishChain(aInputAction* leaf, bool holdForComparison, float scale, float bias,
                                              keCompare compare, float threshold) {
  ktAutoPtr<aInputAction> chain(leaf);
  if (!chain) return nullptr;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  if ((scale != 1.0f || bias != 0.0f) && !wrapInputChain<aScaleBiasInputAction>(heap, chain, scale, bias)) return nullptr;
  if (compare == eCompareNone) return chain.release();
  // A compared key, button or trigger is judged by its value alone.
  if (holdForComparison && !wrapInputChain<aAlwaysActiveInputAction>(heap, chain)) return nullptr;
  bool built = false;
  switch (compare) {
    case eCompareLess: built = wrapInputChain<aInputCompare<aInputCompareLess>>(heap, chain, threshold); break;
    case eCompareLessEqual: built = wrapInputChain<aInputCompare<aInputCompareLessEqual>>(heap, chain, threshold); break;
    case eCompareEqual: built = wrapInputChain<aInputCompare<aInputCompareEqual>>(heap, chain, threshold); break;
    case eCompareGreater: built = wrapInputChain<aInputCompare<aInputCompareGreater>>(heap, chain, threshold); break;
    case eCompareGreaterEqual: built = wrapInputChain<aInputCompare<aInputCompareGreaterEqual>>(heap, chain, threshold); break;
    default: built = true; break;
  }
  return built ? chain.release() : nullptr;
}

aInputAction* aControllerMapping::createKey(kKeyCode key, float scale, float bias, keCompare compare, float threshold) {
  return finishChain(new (kMemorySystem::whatHeap(this)) aKey(key), true, scale, bias, compare, threshold);
}

aInputAction* aControllerMapping::createDigitalButton(keDigitalButton button, float scale, float bias, keCompare compare,
                                                      float threshold) {
  return finishChain(new (kMemorySystem::whatHeap(this)) aDigitalButton(button), true, scale, bias, compare, threshold);
}

aInputAction* aControllerMapping::createAnalogTrigger(keAnalogButton button, float scale, float bias, keCompare compare,
                                                      float threshold) {
  return finishChain(new (kMemorySystem::whatHeap(this)) aAnalogButton(button), true, scale, bias, compare, threshold);
}

aInputAction* aControllerMapping::createAnalogAxis(keAnalogAxis axis, float scale, float bias, keCompare compare,
                                                   float threshold) {
  return finishChain(new (kMemorySystem::whatHeap(this)) aAnalogAxis(axis), false, scale, bias, compare, threshold);
}

aInputAction* aControllerMapping::createOrientationAxis(keAccelerometer accelerometer, s32 component, float scale,
                                                        float bias, keCompare compare, float threshold) {
  return finishChain(new (kMemorySystem::whatHeap(this)) aDeviceOrientation(accelerometer, component), false, scale, bias,
                     compare, threshold);
}

bool aControllerMapping::createInputAction(ktAutoPtr<aInputAction>& action, u32 devices, const kString&,
                                           const kToken& name, float scale, float bias, keCompare compare,
                                           float threshold) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  m_refusedName = name;
  if (name == aInputTokens::NO_INPUT) {
    action.reset(new (heap) aNoInputAction());
    if (action.isNull()) m_refusal = eRefusedNothing;
    return !action.isNull();
  }
  action.reset();
  const aInputTokens::tInput* input = aInputTokens::findInput(name);
  if (input == nullptr) {
    m_refusal = eRefusedUnknownInput;
    return false;
  }
  switch (input->leaf) {
    case aInputTokens::eLeafDigital:
      action.reset(createDigitalButton(static_cast<keDigitalButton>(input->value), scale, bias, compare, threshold));
      break;
    case aInputTokens::eLeafAnalog:
      action.reset(createAnalogTrigger(static_cast<keAnalogButton>(input->value), scale, bias, compare, threshold));
      break;
    case aInputTokens::eLeafAxis:
      action.reset(createAnalogAxis(static_cast<keAnalogAxis>(input->value), scale, bias, compare, threshold));
      break;
    case aInputTokens::eLeafOrientation:
      action.reset(createOrientationAxis(static_cast<keAccelerometer>(input->value), input->second, scale, bias, compare,
                                         threshold));
      break;
    case aInputTokens::eLeafMotion:
      // Scale and comparison mean nothing to a motion.
      action.reset(new (heap) aInputMotion(static_cast<keAccelerometer>(input->value),
                                           static_cast<keInputMotion>(input->second)));
      break;
    case aInputTokens::eLeafKey:
      action.reset(createKey(static_cast<kKeyCode>(input->value), scale, bias, compare, threshold));
      break;
  }
  if (action.isNull()) {
    m_refusal = eRefusedNothing;
    return false;
  }
  if ((input->device & devices) == 0) {
    m_refusal = eRefusedDevice;
    return false;
  }
  return true;
}
