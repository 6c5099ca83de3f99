#pragma once
// A prop instance outside any world for the tests of kinds that drive props: it notes the
// play requests, plays their starts and ends when the test says, can be posed by a model the
// test lends it, and is made by a prop element that hands out the instance the test chose.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"

namespace proptest {

typedef std::vector<std::string> tPlays;

class FakeProp : public kPropInstance {
 public:
  FakeProp() = default;
  // One of the element, outside any world.
  explicit FakeProp(kElement& element) : kPropInstance(element, kTransform(), 1.0f, ktPrimitiveMask<u32>(0u)) {}
  ~FakeProp() override { m_pModel = nullptr; }
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_playSpeed > 0.0f ? " +" : " -") + (params.m_loop ? " loop" : ""));
    lastParams = params;
    m_state.m_name = name;
    m_state.m_speed = params.m_playSpeed;
    m_state.m_mode = kAnimationState::MODE_PLAYING;
    m_state.m_duration = 2.0f;
    m_state.m_position = 0.0f;
  }
  // What the model does when a requested animation starts, passes a tag, and reaches its end.
  void start(kiAnimationStateListener& listener) { listener.onAnimationStart(m_state.m_name); }
  void tag(kiAnimationStateListener& listener, const char* tag) {
    listener.onAnimationTag(m_state.m_name, kToken(tag), 0.0f);
  }
  void finish(kiAnimationStateListener& listener) {
    m_state.m_mode = kAnimationState::MODE_FINISHED;
    listener.onAnimationEnd(m_state.m_name);
  }
  // Starts and ends heard by every registered listener, as the model tells them.
  void startAll() {
    for (kiAnimationStateListener* l : getListeners()) l->onAnimationStart(m_state.m_name);
  }
  void finishAll() {
    m_state.m_mode = kAnimationState::MODE_FINISHED;
    const kToken name = m_state.m_name;
    const tListeners listeners = getListeners();
    for (kiAnimationStateListener* l : listeners) l->onAnimationEnd(name);
  }
  tPlays take() {
    tPlays out;
    out.swap(plays);
    return out;
  }
  void lend(kAnimatedModel* model) { m_pModel = model; }
  void setActive(bool active) { changeFlag(kInstance::eFlagActive, active); }

  // Bone poses on the lent model: the named bone held at a local transform (or only a uniform
  // scale) until posed again; false without a model or such a bone.
  bool poseBone(const char* bone, const kTransform& local) {
    return m_pModel != nullptr && m_pModel->overrideBone(m_pModel->getBoneIndex(kToken(bone)), local);
  }
  bool setBoneScale(const char* bone, float scale) { return poseBone(bone, kTransform(kVectorF3(), kQuatF4(), scale)); }
  // Scripted tags: each heard by every registered listener, in order, at its time.
  void tagAll(const std::vector<std::pair<std::string, float>>& tags) {
    const tListeners listeners = getListeners();
    for (const auto& t : tags)
      for (kiAnimationStateListener* l : listeners) l->onAnimationTag(m_state.m_name, kToken(t.first.c_str()), t.second);
  }

  tPlays plays;
  kAnimationParams lastParams;
};

// Hands out the given instance (none while null) and notes where it was asked to place it.
class GivenPropElement : public kPropElement {
 public:
  kInstance* createInstance(const kTransform& transform) override {
    asked.push_back(transform);
    return next;
  }
  kInstance* next = nullptr;
  std::vector<kTransform> asked;
};

}  // namespace proptest
