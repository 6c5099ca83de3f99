#include "main/aSampleLamp.h"

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "main/aSampleLampArchetype.h"
#include "platform/os/os.h"

const kToken aSampleLamp::EVENT_TOGGLE("TOGGLE");
const kToken aSampleLamp::EVENT_REPAIR("REPAIR");
const kToken aSampleLamp::STATE_BURNT_OUT("BurntOut");

namespace {
// One message argument as the lamp prints it: 5, 1.5, 'text', true.
kString sampleLampArgumentText(const kMessageVariant& value) {
  if (value.isType<s32>()) return kString::format("%d", static_cast<int>(value.get<s32>()));
  if (value.isType<float>()) return kString::format("%g", static_cast<double>(value.get<float>()));
  if (value.isType<bool>()) return kString(value.get<bool>() ? "true" : "false");
  if (value.isType<kToken>()) return kString::format("'%s'", value.get<kToken>().str());
  return kString("?");
}
}  // namespace

aSampleLamp::~aSampleLamp() {
  releaseClip();
  if (m_pStateEngine != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->releaseStateEngine(*m_pStateEngine);
    m_pStateEngine = nullptr;
  }
}

void aSampleLamp::onActivate() {
  kGameObject::onActivate();
  if (getBody() == nullptr && getGameLevel() != nullptr && createBody() == nullptr)
    OSReport("lamp %s: no memory for its body; it stays where it was placed\n", getName().str());
  if (m_pStateEngine != nullptr) return;
  const aSampleLampArchetype* kind = static_cast<const aSampleLampArchetype*>(getArchetype());
  kStateEngineSystem* states = kStateEngineSystem::get();
  if (kind == nullptr || kind->getStateMachine() == nullptr || states == nullptr) {
    OSReport("lamp %s: no state machine; staying dark\n", getName().str());
    return;
  }
  m_pStateEngine = states->createStateEngine(*kind->getStateMachine(), *this);
  if (m_pStateEngine == nullptr) {
    OSReport("lamp %s: no memory for its state machine\n", getName().str());
    return;
  }
  const kTokenPath& path = kind->getStateMachine()->getPath();
  OSReport("lamp %s: active, running %s.%s\n", getName().str(), path.getFilename().str(), path.getExtension().str());
}

void aSampleLamp::tick(float frameTime) {
  kGameObject::tick(frameTime);
  if (!m_restReported && getBody() != nullptr && getBody()->hasGroundContact()) {
    m_restReported = true;
    const kVectorF3 at = getPosition();
    OSReport("lamp %s: came to rest at (%g, %g, %g)\n", getName().str(), static_cast<double>(at.x),
             static_cast<double>(at.y), static_cast<double>(at.z));
  }
  if (m_pStateEngine == nullptr) return;
  ++m_activeFrames;
  if (m_activeFrames % TOGGLE_PERIOD_FRAMES == 0) {
    // A burnt-out lamp no longer answers the switch: it is repaired instead.
    const kToken& event = m_stateName == STATE_BURNT_OUT ? EVENT_REPAIR : EVENT_TOGGLE;
    OSReport("lamp %s: event %s\n", getName().str(), event.str());
    m_pStateEngine->setEvent(event);
  }
  m_clock += frameTime;
  if (m_endPending) {
    m_endPending = false;
    m_pStateEngine->visualRepresentationFinished();
  }
  if (m_pClip != nullptr) {
    if (m_listeners.isEmpty()) m_listeners.add(this);
    m_animation.update(*m_pClip, m_clock, 1.0f, m_listeners);
  }
  m_pStateEngine->tick(frameTime);
  reportStateChange();
}

void aSampleLamp::playAnimation(const kToken& name, kAnimationParams params, float, bool) {
  releaseClip();
  const aSampleLampArchetype* kind = static_cast<const aSampleLampArchetype*>(getArchetype());
  kAnimatedData* data = kind != nullptr ? kind->getAnimatedData() : nullptr;
  m_pClip = data != nullptr ? data->getAnimation(name) : nullptr;
  if (m_pClip != nullptr) {
    m_pClip->incRefCount();
    OSReport("lamp %s: play %s%s, %g s\n", getName().str(), name.str(), params.m_loop ? " (looping)" : "",
             static_cast<double>(m_pClip->getDuration()));
    m_animation.reset(m_clock, name, m_pClip->getDuration(), params.m_playSpeed, params.m_loop, params.m_held,
                      params.m_clockSynchronised);
    m_animation.fixLoopingDelta(m_clock, 1.0f);
  } else {
    OSReport("lamp %s: play %s%s (no clip)\n", getName().str(), name.str(), params.m_loop ? " (looping)" : "");
    // Nothing to wait for: a one-shot without a clip is over at the next tick.
    m_endPending = !params.m_loop;
  }
}

void aSampleLamp::onAnimationStart(const kToken& animation) {
  OSReport("lamp %s: %s starts\n", getName().str(), animation.str());
}

void aSampleLamp::onAnimationLoop(const kToken& animation) {
  OSReport("lamp %s: %s loops\n", getName().str(), animation.str());
}

void aSampleLamp::onAnimationEnd(const kToken& animation) {
  // The position the clip ended at: its own end.
  OSReport("lamp %s: %s ends at %g s\n", getName().str(), animation.str(), static_cast<double>(m_animation.m_position));
  if (m_pStateEngine != nullptr) m_pStateEngine->visualRepresentationFinished();
}

void aSampleLamp::releaseClip() {
  m_animation = kAnimationState();
  m_endPending = false;
  if (m_pClip == nullptr) return;
  m_pClip->decRefCount();
  m_pClip = nullptr;
}

bool aSampleLamp::processMessage(const kToken& name, const kMessageVariantArray& arguments) {
  kString text = kString::format("lamp %s: message %s(", getName().str(), name.str());
  for (s32 i = 0; i < arguments.getCount(); ++i) {
    if (i > 0) text += ", ";
    text += sampleLampArgumentText(arguments[i]);
  }
  OSReport("%s)\n", text.str());
  return kGameObject::processMessage(name, arguments);
}

void aSampleLamp::reportStateChange() {
  const kStateEngineWorkingData* data = m_pStateEngine->getWorkingData();
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  if (m_stateName.isEmpty()) {
    OSReport("lamp %s: state %s\n", getName().str(), state->getName().str());
  } else {
    OSReport("lamp %s: state %s -> %s\n", getName().str(), m_stateName.str(), state->getName().str());
  }
  m_stateName = state->getName();
}
