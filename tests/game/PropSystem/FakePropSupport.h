#pragma once
// A prop instance outside any world for the tests of the objects that animate one: it notes
// play requests as text and runs them as the test says (start, finish, tags), can be lent a
// model, and can be made active.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "tests/support/FakeProp.h"
#include "tests/support/SoundDoubles.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace proptest {

// A prop element outside any world whose instances are fake props; it notes where it made
// them, and gives none while refusing.
class FakePropElement : public kPropElement {
 public:
  kInstance* createInstance(const kTransform& transform) override {
    if (refuse) return nullptr;
    made.push_back(transform);
    return &instances.emplace_back();
  }
  std::vector<kTransform> made;
  std::deque<FakeProp> instances;
  bool refuse = false;
};

// Banks that note the one-shot cues asked for (loops are read back from the tracks); each
// one-shot is looked up twice, so take() keeps every other name.
class CueNotingBanks : public soundtest::RecordingBankManager {
 public:
  kSoundCue* getSoundCue(const kToken& cue) const override {
    const std::string name = cue.str();
    if (name.find("LOOP") == std::string::npos) played.push_back(name);
    return soundtest::RecordingBankManager::getSoundCue(cue);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < played.size(); i += 2) out.push_back(played[i]);
    played.clear();
    return out;
  }
  mutable std::vector<std::string> played;
};

// The alpha-prop items of the objects that carry child elements.
inline const char* const kAlphaItems =
    "string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\nvector alphaPropBoundingBox = (0, 0, 0);\n"
    "bool isAlphaProp = false;\nfloat alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
    "float alphaPropFadeInAlphaTime = 0.25;\n";

// Waits while "hasTriggered" is false, acts once when it turns true, then rests finished; a
// reset with the flag set goes straight to the finished state.
inline const char* const kTriggeredSel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StateEngine>\n  <Data>\n    <Variables>\n"
    "      <Variable name=\"hasTriggered\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"read\" "
    "externalPermissions=\"all\"/>\n    </Variables>\n  </Data>\n  <States defaultState=\"Reset\">\n"
    "    <State name=\"Reset\" type=\"classic\">\n      <StateTransitions>\n"
    "        <StateTransition ifVariable=\"hasTriggered == false\" transitionTo=\"Waiting\"/>\n"
    "        <StateTransition ifVariable=\"hasTriggered == true\" transitionTo=\"Finished\"/>\n"
    "      </StateTransitions>\n    </State>\n"
    "    <State name=\"Waiting\" type=\"classic\">\n      <OnEnterActions>\n"
    "        <Action sendMessage=\"se_playWaitingAnimation()\"/>\n      </OnEnterActions>\n"
    "      <StateTransitions>\n        <StateTransition ifVariable=\"hasTriggered == true\" transitionTo=\"Action\"/>\n"
    "      </StateTransitions>\n    </State>\n"
    "    <State name=\"Action\" type=\"classic\">\n      <OnEnterActions>\n"
    "        <Action sendMessage=\"se_playActionAnimation()\"/>\n      </OnEnterActions>\n"
    "      <StateTransitions>\n        <StateTransition ifEvent=\"ANIMATION_FINISHED\" transitionTo=\"Finished\"/>\n"
    "      </StateTransitions>\n    </State>\n"
    "    <State name=\"Finished\" type=\"classic\">\n      <OnEnterActions>\n"
    "        <Action sendMessage=\"se_playFinishedAnimation()\"/>\n      </OnEnterActions>\n"
    "      <StateTransitions>\n        <StateTransition ifEvent=\"NEVER_SENT\" transitionTo=\"Finished\"/>\n"
    "      </StateTransitions>\n    </State>\n"
    "  </States>\n</StateEngine>\n";

// The sample door's state machine, from the sample disc's SEL pack.
inline std::string doorSel() {
  std::vector<qvtools::TextPakFile> files;
  std::string error;
  qvtools::collectTextFolder(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/textpaks/GAMEDATA/SEL/SEL_PAK", files,
                             error);
  for (const qvtools::TextPakFile& f : files)
    if (f.path.find("SAMPLEDOOR.SEL") != std::string::npos) return f.text;
  return "";
}

// The same machine with the elevator's names.
inline std::string elevatorSel() {
  std::string text = doorSel();
  const std::pair<const char*, const char*> renames[] = {
      {"se_playClosedAnimation", "se_playOffAnimation"},   {"se_playOpeningAnimation", "se_playOffToOnAnimation"},
      {"se_playOpenAnimation", "se_playOnAnimation"},      {"se_playClosingAnimation", "se_playOnToOffAnimation"},
      {"isClosed", "isOff"},                               {"OPEN_DOOR", "TURN_ON"},
      {"CLOSE_DOOR", "TURN_OFF"}};
  for (const auto& r : renames)
    for (size_t at = text.find(r.first); at != std::string::npos; at = text.find(r.first, at))
      text.replace(at, std::strlen(r.first), r.second);
  return text;
}


}  // namespace proptest
