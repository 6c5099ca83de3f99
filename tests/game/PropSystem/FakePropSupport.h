#pragma once
// A prop instance outside any world for the tests of the objects that animate one: it notes
// play requests as text and runs them as the test says (start, finish, tags), can be lent a
// model, and can be made active.
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropInstance.h"

namespace proptest {

typedef std::vector<std::string> tPlays;

class FakeProp : public kPropInstance {
 public:
  ~FakeProp() override { m_pModel = nullptr; }
  // "name +" or "name -" by speed, then " loop" when looping.
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_playSpeed > 0.0f ? " +" : " -") + (params.m_loop ? " loop" : ""));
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
  tPlays take() {
    tPlays out;
    out.swap(plays);
    return out;
  }
  void lend(kAnimatedModel* model) { m_pModel = model; }
  void setActive(bool active) { changeFlag(kInstance::eFlagActive, active); }

  tPlays plays;
};

}  // namespace proptest
