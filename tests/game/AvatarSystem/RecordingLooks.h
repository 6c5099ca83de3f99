#pragma once
// A target for a character's hit looks that records every call as one line; object ids
// count up from 100.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/AvatarSystem/aDamageEffects.h"

namespace avatartest {

// Records every call as one line; object ids count up from 100.
class RecordingLooks : public aiDamageEffectsTarget {
 public:
  void setInstancesEmissiveColour(const kColour& c) override {
    log.push_back(fmt("emissive %g %g %g", c.getRedF(), c.getGreenF(), c.getBlueF()));
  }
  void restoreEmissiveColour() override { log.push_back("restore"); }
  void setInstancesAlpha(u8 alpha) override { log.push_back(fmt("alpha all %g", static_cast<float>(alpha))); }
  void setActorAlpha(u8 alpha) override { log.push_back(fmt("alpha actor %g", static_cast<float>(alpha))); }
  void setShadowVisible(bool visible) override { log.push_back(visible ? "shadow on" : "shadow off"); }
  void setActorVisible(bool visible) override { log.push_back(visible ? "actor on" : "actor off"); }
  void setStateVariable(const kToken& name, const kToken& value) override {
    log.push_back(std::string("var ") + name.str() + "=" + value.str());
  }
  s32 createObject(const kToken& archetype, const kTransform& t) override {
    log.push_back(std::string("create ") + archetype.str() + fmt(" at %g", t.getTranslate().x));
    return nextId++;
  }
  bool hasBone(const kToken& bone) const override { return bones.count(bone.str()) > 0; }
  s32 createAttachment(const kToken& archetype, const kToken& bone) override {
    log.push_back(std::string("attach ") + archetype.str() + " to " + bone.str());
    if (failAttachments) return -1;
    live.insert(nextId);
    return nextId++;
  }
  void destroyObject(s32 id) override {
    if (live.erase(id) > 0) log.push_back(fmt("destroy %g", static_cast<float>(id)));
  }
  void playLoopingTrack(aAudioComponent&, const kToken& sound) override {
    log.push_back(std::string("loop ") + sound.str());
  }

  static std::string fmt(const char* f, float a, float b = 0.0f, float c = 0.0f) {
    char text[96];
    std::snprintf(text, sizeof text, f, static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
    return text;
  }
  // The lines since the last take.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
  std::set<std::string> bones{"Head", "Arm"};
  std::set<s32> live;
  s32 nextId = 100;
  bool failAttachments = false;
};

}  // namespace avatartest
