#pragma once
// How every presentation state reaches the game: pushing presentations by name, menu music
// and sounds, starting a game, level lists, unlocked extras, cheats, game data and the save
// slot. The game authority state implements it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aCheatSequence;
class aGameData;
class aGameEngine;
class aGameMediator;
class aGamePlayStatistics;

class aiPresentationServices {
 public:
  virtual bool pushPresentation(const kToken& name, aGameEngine& engine, bool playSound) = 0;
  virtual aGameData* getGameData() = 0;
  virtual aGameMediator* getGameMediator() = 0;
  virtual void startMenuMusic() = 0;
  virtual void stopMenuMusic() = 0;
  virtual void playSoundEffect(const kToken& cue) = 0;
  virtual void pushAttractState(aGameEngine& engine) = 0;
  virtual bool startGameWithLevel(const kToken& level, aGameEngine& engine) = 0;
  virtual void setContinueAfterCurrentLevelComplete(bool proceed) = 0;
  virtual void getListOfCompletedLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const = 0;
  virtual void getListOfLevels(ktArray<kToken>& refs, ktArray<s32>& chapters) const = 0;
  virtual void getNextProgressiveLevel(kToken& level) const = 0;
  virtual const aGamePlayStatistics* getGameplayStatistics() const = 0;
  virtual aGamePlayStatistics* getGameplayStatistics() = 0;
  virtual void loadGameData(unsigned char* bytes, u32 size) = 0;
  virtual void setSaveGameSlot(s32 slot) = 0;
  virtual s32 getSaveGameSlot() = 0;
  virtual const ktArray<kToken>* getCurrentPuffwickUnlockedExtras() const = 0;
  virtual const ktArray<kToken>* getCurrentRedovizuduUnlockedExtras() const = 0;
  virtual const ktArray<kToken>* getNewlyUnlockedPuffwickExtras() const = 0;
  virtual const ktArray<kToken>* getNewlyUnlockedRedovizuduExtras() const = 0;
  virtual void clearNewlyUnlockedPuffwickExtras() = 0;
  virtual void clearNewlyUnlockedRedovizuduExtras() = 0;
  virtual bool parseCheatSequence(const aCheatSequence& entered) = 0;
  virtual void getActivatedCheats(ktArray<kToken>& names) const = 0;
  virtual void getBeneficialActivatedCheats(ktArray<kToken>& names) const = 0;
  virtual void getAllPossibleCheats(ktArray<kToken>& names) const = 0;
  virtual void turnOnSpecificCheat(const kToken& name) = 0;
  virtual void deactivateCheatGroup(const kToken& group) = 0;
  virtual void clearCheats() = 0;
  virtual void resetAll() = 0;

 protected:
  ~aiPresentationServices() = default;
};
