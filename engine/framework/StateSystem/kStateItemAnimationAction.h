#pragma once
// play: asks the owner to play an animation. The value is a comma-separated option list:
// animName, animSpeed and resetsSameAnim as constants or, after "@", state variables read
// when the item fires; blendTime and blendType as constants. The animation loops unless
// the state is visual, whose animation's end ends the state.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kStateItemAction.h"

namespace kStateItemAnimationActionNameResolution {

template <class T>
class kiPlayAnimationProperty : public kObject {
 public:
  virtual ~kiPlayAnimationProperty() {}
  virtual T get(const kStateEngineWorkingData& wd) const = 0;
  virtual kiPlayAnimationProperty* clone() const = 0;
};

template <class T>
class kConstantPlayAnimationProperty : public kiPlayAnimationProperty<T> {
 public:
  explicit kConstantPlayAnimationProperty(const T& value) : m_value(value) {}
  T get(const kStateEngineWorkingData&) const override { return m_value; }
  kiPlayAnimationProperty<T>* clone() const override {
    return new (kMemorySystem::whatHeap(this)) kConstantPlayAnimationProperty(m_value);
  }

 private:
  T m_value;
};

template <class T>
class kVariablePlayAnimationProperty : public kiPlayAnimationProperty<T> {
 public:
  explicit kVariablePlayAnimationProperty(const kToken& name) : m_name(name) {}
  // A variable the owner's data lacks (or holds with another type) reads as zero, false or
  // the empty token.
  T get(const kStateEngineWorkingData& wd) const override {
    T value = T();
    wd.getVariable(m_name, value, false);
    return value;
  }
  kiPlayAnimationProperty<T>* clone() const override {
    return new (kMemorySystem::whatHeap(this)) kVariablePlayAnimationProperty(m_name);
  }
  const kToken& getName() const { return m_name; }

 private:
  kToken m_name;
};

}  // namespace kStateItemAnimationActionNameResolution

class kStateItemAnimationAction : public kStateItemAction {
 public:
  static const float DFLT_ANIM_BLEND_TIME;
  static const float DFLT_ANIM_PLAY_SPEED;

  template <class T>
  using tProperty = kStateItemAnimationActionNameResolution::kiPlayAnimationProperty<T>;

  kStateItemAnimationAction();
  ~kStateItemAnimationAction() override;
  kStateItemAnimationAction(const kStateItemAnimationAction&) = delete;
  kStateItemAnimationAction& operator=(const kStateItemAnimationAction&) = delete;

  static kStateItemAction* creator(kABCHeap& heap);

  kStateItemAction* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool doAction(kStateEngineWorkingData& wd) const override;

  const tProperty<kToken>* getAnimationName() const { return m_pAnimationName; }
  const tProperty<float>* getPlaySpeed() const { return m_pPlaySpeed; }
  const tProperty<bool>* getRestart() const { return m_pRestart; }
  float getBlendTime() const { return m_blendTime; }
  s32 getBlendType() const { return m_blendType; }
  bool getLoop() const { return m_loop; }

 private:
  tProperty<kToken>* m_pAnimationName;
  tProperty<float>* m_pPlaySpeed;
  tProperty<bool>* m_pRestart;
  float m_blendTime;
  s32 m_blendType;
  bool m_loop;
};
