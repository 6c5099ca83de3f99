#pragma once
// Test support for the front-end states: screens that load at once in place of the prompt,
// save-and-load and main menu screens (made by kind), a log of every event fired into a
// screen, a scripted save system and presentation services that write their calls to a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "game/GameManagement/aCheatSequence.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aGameMediator.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aBasePresentation.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

namespace fronttest {

// A screen that loads at once and keeps its kind's name.
class ScreenDouble : public aBasePresentation {
 public:
  explicit ScreenDouble(const char* name, bool handleInput = false)
      : aBasePresentation(kToken(name), kCameraParams(), handleInput) {}
  bool createPresentation() override { return true; }
  // An event of the screen's own (an answer), heard by its listeners.
  void press(const char* event) { fireEvent(kGuiEvent(kToken(event), kGuiNamedArgs())); }
};

struct Screens {
  static inline ScreenDouble* prompt = nullptr;
  static inline ScreenDouble* saveAndLoad = nullptr;
  static inline ScreenDouble* menu = nullptr;
  static inline std::vector<std::string> fired;
};

inline void recordFired(const aBasePresentation& screen, const kGuiEvent& event, void*) {
  Screens::fired.push_back(std::string(screen.getName().str()) + ": " + screentest::describe(event));
}

inline void installScreens() {
  Screens::prompt = Screens::saveAndLoad = Screens::menu = nullptr;
  Screens::fired.clear();
  aPresentationCreators::reg(aPresentationCreators::PROMPT_PRESENTATION, [](kABCHeap& heap, s32, u32) {
    return static_cast<aBasePresentation*>(Screens::prompt = new (heap) ScreenDouble("prompt"));
  });
  aPresentationCreators::reg(aPresentationCreators::SAVE_AND_LOAD_PRESENTATION, [](kABCHeap& heap, s32, u32) {
    return static_cast<aBasePresentation*>(Screens::saveAndLoad = new (heap) ScreenDouble("saveAndLoad"));
  });
  aPresentationCreators::reg(aPresentationCreators::MAIN_MENU_PRESENTATION, [](kABCHeap& heap, s32, u32) {
    return static_cast<aBasePresentation*>(Screens::menu = new (heap) ScreenDouble("menu"));
  });
  aBasePresentation::setFireEventTrace(&recordFired, nullptr);
}

inline void removeScreens() {
  aBasePresentation::setFireEventTrace(nullptr, nullptr);
  aPresentationCreators::reg(aPresentationCreators::PROMPT_PRESENTATION, nullptr);
  aPresentationCreators::reg(aPresentationCreators::SAVE_AND_LOAD_PRESENTATION, nullptr);
  aPresentationCreators::reg(aPresentationCreators::MAIN_MENU_PRESENTATION, nullptr);
}

// Takes what was fired so far.
inline std::vector<std::string> takeFired() {
  std::vector<std::string> out;
  out.swap(Screens::fired);
  return out;
}

// What the save-and-load screen was told in one frame: "-" for nothing, "wait", "file" (with
// the hint after a colon when there is one) or a prompt's buttons, "ok", "ok+cancel" or "none".
inline std::string dialogOf(const std::vector<std::string>& fired) {
  std::string kind = "-", hint;
  bool ok = false, cancel = false;
  for (const std::string& line : fired) {
    if (line.rfind("saveAndLoad: ", 0) != 0) continue;
    const std::string event = line.substr(13, line.find(' ', 13) - 13);
    if (event == "okEvent") ok = true;
    if (event == "hideOkEvent") ok = false;
    if (event == "cancelEvent") cancel = true;
    if (event == "hideCancelEvent") cancel = false;
    if (event == "waitEvent" || event == "promptEvent" || event == "fileEvent") kind = event;
    if (event == "hintEvent") hint = line.substr(line.find('=') + 1);
  }
  if (kind == "waitEvent") return "wait";
  if (kind == "fileEvent") return hint.empty() ? "file" : "file:" + hint;
  if (kind == "promptEvent") return ok && cancel ? "ok+cancel" : (ok ? "ok" : (cancel ? "cancel" : "none"));
  return kind;
}

// The last text of each file button fired in these events ("" for none), joined with "|".
inline std::string slotTextsOf(const std::vector<std::string>& fired) {
  std::string texts[3];
  for (const std::string& line : fired)
    for (int i = 0; i < 3; ++i)
      if (line.rfind("saveAndLoad: file" + std::to_string(i + 1) + "SetTextEvent", 0) == 0)
        texts[i] = line.substr(line.find('=') + 1);
  return texts[0] + "|" + texts[1] + "|" + texts[2];
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : ", ") + line;
  return out;
}

// The save system as a script: the session state the test sets, slots and devices it holds,
// and every call written to the log.
class SaveSystemDouble : public kSaveSystem {
 public:
  SaveSystemDouble() { ktSingleton<kSaveSystem>::set(this); }
  ~SaveSystemDouble() override { ktSingleton<kSaveSystem>::set(nullptr); }

  void startLoadSession(u32 owner) override { note("startLoad " + std::to_string(owner)); }
  void startSaveSession(u32 size, u32 slot, u32 owner) override {
    note("startSave " + std::to_string(size) + " " + std::to_string(slot) + " " + std::to_string(owner));
  }
  void endSession() override { note("end"); }
  u32 getSessionState() override { return state; }
  void getDeviceList(ktArray<kToken>& names) const override {
    for (const std::string& device : devices) names.add(kToken(device.c_str()));
  }
  s32 selectDevice(u32 index) override {
    note("selectDevice " + std::to_string(index));
    return 0;
  }
  bool slotExists(u32 slot) const override { return slot < 3 && !descriptions[slot].empty(); }
  u32 isSpaceAvailable(u32, u32) const override { return space; }
  bool getSlotDescription(u32 slot, kString& description) const override {
    if (slot >= 3) return false;
    description = kString(descriptions[slot].c_str());
    return true;
  }
  void requestSave(const kString& description, const u8* data) override {
    note(std::string("requestSave ") + description.str());
    saved.assign(data, data + aSaveGameData::SAVE_FILE_SIZE);
  }
  void requestLoad(u32 slot, u8* buffer, u32 size) override {
    note("requestLoad " + std::to_string(slot) + " " + std::to_string(size));
    for (u32 i = 0; i < size && i < record.size(); ++i) buffer[i] = record[i];
  }
  void selectYesNo(bool yes) override { note(yes ? "yes" : "no"); }
  void selectOk() override { note("ok"); }
  bool isUserSignedIn(u32, bool) const override { return signedIn; }
  void doLotCheckClearFileThanks(u32 slot) override { note("delete " + std::to_string(slot)); }
  const kToken& getSpaceRequired() const override { return spaceRequired; }
  const kToken& getDeviceName() const override { return deviceName; }

  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  u32 state = 0;
  std::vector<std::string> devices{"NAND"};
  std::string descriptions[3];
  u32 space = 0;
  bool signedIn = true;
  kToken spaceRequired;
  kToken deviceName;
  std::vector<u8> record;  // what a load copies
  std::vector<u8> saved;   // the last buffer handed over to save
  std::vector<std::string> log;

 private:
  void note(const std::string& what) { log.push_back(what); }
};

// A record of the current version with nothing else in it.
inline std::vector<u8> recordOfVersion(u32 version) {
  std::vector<u8> bytes(aSaveGameData::SAVE_FILE_SIZE, 0);
  bytes[0] = static_cast<u8>(version >> 24);
  bytes[1] = static_cast<u8>(version >> 16);
  bytes[2] = static_cast<u8>(version >> 8);
  bytes[3] = static_cast<u8>(version);
  return bytes;
}

// The services every presentation state is given, writing what it is asked to do.
class ServicesDouble : public aiPresentationServices {
 public:
  bool pushPresentation(const kToken& name, aGameEngine&, bool) override {
    note(std::string("push ") + name.str());
    return true;
  }
  aGameData* getGameData() override { return &data; }
  aGameMediator* getGameMediator() override { return &mediator; }
  void startMenuMusic() override {}
  void stopMenuMusic() override {}
  void playSoundEffect(const kToken& cue) override { note(std::string("sound ") + cue.str()); }
  void pushAttractState(aGameEngine&) override {}
  bool startGameWithLevel(const kToken& level, aGameEngine&) override {
    note(std::string("start ") + level.str());
    return true;
  }
  void setContinueAfterCurrentLevelComplete(bool proceed) override { note(proceed ? "continue 1" : "continue 0"); }
  void getListOfCompletedLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const override {
    for (const auto& level : completed) {
      refs.add(kToken(level.first));
      if (chapters.find(level.second) == chapters.end()) chapters.add(level.second);
    }
  }
  void getListOfLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const override {
    for (const auto& level : levels) {
      refs.add(kToken(level.first));
      if (chapters.find(level.second) == chapters.end()) chapters.add(level.second);
    }
  }
  void getNextProgressiveLevel(kToken& level) const override { level = kToken(nextLevel); }
  const aGamePlayStatistics* getGameplayStatistics() const override { return nullptr; }
  aGamePlayStatistics* getGameplayStatistics() override { return nullptr; }
  void loadGameData(unsigned char*, u32 size) override { note("loadGameData " + std::to_string(size)); }
  void setSaveGameSlot(s32 value) override {
    slot = value;
    note("slot " + std::to_string(value));
  }
  s32 getSaveGameSlot() override { return slot; }
  const ktArray<kToken>* getCurrentPuffwickUnlockedExtras() const override { return &puffwickExtras; }
  const ktArray<kToken>* getCurrentRedovizuduUnlockedExtras() const override { return &bananaExtras; }
  const ktArray<kToken>* getNewlyUnlockedPuffwickExtras() const override { return nullptr; }
  const ktArray<kToken>* getNewlyUnlockedRedovizuduExtras() const override { return nullptr; }
  void clearNewlyUnlockedPuffwickExtras() override {}
  void clearNewlyUnlockedRedovizuduExtras() override {}
  bool parseCheatSequence(const aCheatSequence& entered) override {
    note("parse " + std::to_string(entered.getLength()));
    return entered.getLength() == cheatLength;
  }
  void getActivatedCheats(ktArray<kToken>& names) const override {
    for (const kToken& cheat : activeCheats) names.add(cheat);
  }
  void getBeneficialActivatedCheats(ktArray<kToken>& names) const override {
    for (const kToken& cheat : beneficialCheats) names.add(cheat);
  }
  void getAllPossibleCheats(ktArray<kToken>&) const override {}
  void turnOnSpecificCheat(const kToken& name) override { note(std::string("cheatOn ") + name.str()); }
  void deactivateCheatGroup(const kToken& group) override { note(std::string("cheatGroupOff ") + group.str()); }
  void clearCheats() override { note("clearCheats"); }
  void resetAll() override { note("resetAll"); }

  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  aGameData data;
  aGameMediator mediator;
  s32 slot = -1;
  std::vector<std::pair<const char*, s32>> completed;
  std::vector<std::pair<const char*, s32>> levels;
  const char* nextLevel = "";
  ktArray<kToken> puffwickExtras;
  ktArray<kToken> bananaExtras;
  ktArray<kToken> activeCheats;
  ktArray<kToken> beneficialCheats;
  s32 cheatLength = -1;  // the length of an entered sequence that matches a cheat
  std::vector<std::string> log;

 private:
  void note(const std::string& what) { log.push_back(what); }
};

}  // namespace fronttest
