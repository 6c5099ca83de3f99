#pragma once
// The long-lived root of the front end. It reads its authority file and, through it, the
// presentation, levels and cheats files (all of them, or the state is refused), pushes the
// start presentation whenever it is the top state, pushes further presentations by name for
// the screens, plays the menu music and sound effects, starts games and answers the game
// manager's level-flow questions. It owns the game mediator and the cheat manager, so the
// player's progress lasts as long as it does.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "game/GameEngine/aXmlGameState.h"
#include "game/GameManagement/aCheatManager.h"
#include "game/GameManagement/aGameMediator.h"
#include "game/PresentationStates/aiGameManagerServices.h"
#include "game/PresentationStates/aiPresentationServices.h"

class aGameAuthorityState : public aXmlGameState, public aiGameManagerServices, public aiPresentationServices {
 public:
  K_DECLARE_FACTORY(aGameAuthorityState, aXmlGameState)
 public:
  struct tPresentationInfo {
    kToken name;
    kTokenPath file;
    kToken type;
  };
  typedef ktHashMap<kToken, tPresentationInfo, 0, 31> tPresentationTable;

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DEFAULT_PRESENTATION_TYPE;

  aGameAuthorityState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aGameAuthorityState() override;

  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine&) override {}
  // The entry's file names the authority file; false unless every file it names reads.
  bool initialise(const kXmlElement& entry) override;
  using aXmlGameState::initialise;

  bool parseAuthorityData(const kString& path);
  bool getDataFromAuthorityXml(const kString& path, kString& presentations, kString& levels, kString& achievements,
                               kString& cheats);
  bool parsePresentationDataXml(const kString& path);

  // aiPresentationServices
  bool pushPresentation(const kToken& name, aGameEngine& engine, bool playSound) override;
  aGameData* getGameData() override { return &m_mediator.getGameData(); }
  aGameMediator* getGameMediator() override { return &m_mediator; }
  void startMenuMusic() override;
  void stopMenuMusic() override;
  void playSoundEffect(const kToken& cue) override;
  void pushAttractState(aGameEngine& engine) override;
  bool startGameWithLevel(const kToken& level, aGameEngine& engine) override;
  void setContinueAfterCurrentLevelComplete(bool proceed) override { m_continueAfterLevel = proceed; }
  void getListOfCompletedLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const override {
    m_mediator.getListOfCompletedLevels(refs, chapters);
  }
  void getListOfLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const override {
    m_mediator.getListOfLevels(refs, chapters);
  }
  void getNextProgressiveLevel(kToken& level) const override { m_mediator.getNextProgressiveLevel(level); }
  const aGamePlayStatistics* getGameplayStatistics() const override { return &m_mediator.getGameplayStatistics(); }
  aGamePlayStatistics* getGameplayStatistics() override { return &m_mediator.getGameplayStatistics(); }
  void loadGameData(unsigned char* bytes, u32 size) override { m_mediator.loadData(bytes, size); }
  void setSaveGameSlot(s32 slot) override { m_mediator.setSaveSlot(slot); }
  s32 getSaveGameSlot() override { return m_mediator.getSaveSlot(); }
  const ktArray<kToken>* getCurrentPuffwickUnlockedExtras() const override {
    return m_mediator.getCurrentPuffwickUnlockedExtras();
  }
  const ktArray<kToken>* getCurrentRedovizuduUnlockedExtras() const override {
    return m_mediator.getCurrentRedovizuduUnlockedExtras();
  }
  const ktArray<kToken>* getNewlyUnlockedPuffwickExtras() const override {
    return m_mediator.getNewlyUnlockedPuffwickExtras();
  }
  const ktArray<kToken>* getNewlyUnlockedRedovizuduExtras() const override {
    return m_mediator.getNewlyUnlockedRedovizuduExtras();
  }
  void clearNewlyUnlockedPuffwickExtras() override { m_mediator.clearNewlyUnlockedPuffwickExtras(); }
  void clearNewlyUnlockedRedovizuduExtras() override { m_mediator.clearNewlyUnlockedRedovizuduExtras(); }
  bool parseCheatSequence(const aCheatSequence& entered) override { return m_cheats.parseCheatSequence(entered); }
  void getActivatedCheats(ktArray<kToken>& names) const override { m_cheats.getActivatedCheats(names); }
  void getBeneficialActivatedCheats(ktArray<kToken>& names) const override {
    m_cheats.getBeneficialActivatedCheats(names);
  }
  void getAllPossibleCheats(ktArray<kToken>& names) const override { m_cheats.getAllPossibleCheats(names); }
  void turnOnSpecificCheat(const kToken& name) override { m_cheats.turnOnSpecificCheat(name); }
  void deactivateCheatGroup(const kToken& group) override { m_cheats.deactivateGroup(group); }
  void clearCheats() override { m_cheats.clearCheats(); }
  void resetAll() override { m_mediator.resetAll(); }

  // aiGameManagerServices
  bool shouldProceedToNextLevel() const override { return wasLastLevelCompleted() && m_continueAfterLevel; }
  bool loadLevel(const kToken& level, aGameEngine& engine) override;
  bool loadNextSequentialLevel(aGameEngine& engine) override;
  bool isLastLevel() override { return m_mediator.isLastLevel(); }
  void resetLastLevelPlayed() override { m_mediator.resetLastLevelPlayed(); }
  bool wasLastLevelCompleted() const override { return m_mediator.wasLastLevelCompleted(); }
  bool shouldSaveAfterLastLevelPlayed() const override { return m_mediator.saveAfterCurrentLevelComplete(); }
  // Pushes the save state, which asks the player (false when it cannot be made).
  bool pushSavePrompt(aGameEngine& engine) override;

  const tPresentationTable& getPresentations() const { return m_presentations; }
  const kToken& getStartPresentation() const { return m_startPresentation; }
  const kTokenPath& getAttractVideo() const { return m_attractVideo; }
  const kTokenPath& getMenuMusic() const { return m_menuMusic; }
  const ktArray<kTokenPath>& getMenuSoundBanks() const { return m_menuSoundBanks; }
  kStreamHandle getMenuMusicStream() const { return m_menuMusicStream; }
  bool areBanksLoaded() const { return m_banksLoaded; }
  aCheatManager& getCheatManager() { return m_cheats; }

 private:
  tPresentationTable m_presentations;
  aGameMediator m_mediator;
  aCheatManager m_cheats;
  kToken m_startPresentation;
  kTokenPath m_attractVideo;
  kTokenPath m_menuMusic;
  ktArray<kTokenPath> m_menuSoundBanks;
  kStreamHandle m_menuMusicStream;
  bool m_banksLoaded;
  bool m_continueAfterLevel;
};

K_DECLARE_REGISTER_FACTORY(aGameAuthorityState);
